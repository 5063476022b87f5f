#pragma once
// The main window's commands that read or change the document text (Edit,
// Insert, Script and the tag-case and compaction items of Tools), and the
// four preview commands of View > Vorschau. Each adds its handlers, by menu
// item name, to the main window's command table.
#include <QHash>
#include <QString>
#include <functional>

class QWidget;

using CommandTable = QHash<QString, std::function<void()>>;

// owner: the window that owns the message boxes and dialogs.
void AddTextCommands(CommandTable &commands, QWidget *owner);
void AddPreviewCommands(CommandTable &commands, QWidget *owner);

// Edit > Ausschneiden / Kopieren / Einfügen, also for the context menu and the
// document window's keys. They do nothing while no document window is loaded.
void Menu_Edit_Cut_Click();
void Menu_Edit_Copy_Click();
void Menu_Edit_Paste_Click();
