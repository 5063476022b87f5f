#pragma once
// The document commands of the main window: new documents from templates,
// opening, saving, importing, closing and the backup copy. They keep the
// document state (Doc()) and status panels 1 and 2 (through the registry's
// panel signal) in step with the open document; the caption follows Doc().
// InstallDocumentCommands() puts the menu commands into the registry.
#include <QString>
#include <functional>

// The author types into the document next: the document window is the active
// one and its text has the keyboard focus. After an open or a new document
// (showing a docked panel activates that panel, and a dialog that closed
// hands the focus back to whatever held it before), and when a window that
// stood in front of the document goes.
void FocusDocument();

// File dialogs: title and filter (Qt form); returns the chosen path, empty
// when cancelled. Tests replace it so that no dialog opens.
enum class FileDialogKind { Open, Save };
using FileDialogFunction = std::function<QString(FileDialogKind kind, const QString &title, const QString &filter)>;
FileDialogFunction &FileDialogHook();
// Where the next file dialog starts: a file path (its folder, with its name
// filled in), a folder, or empty for the dialog's own choice. The commands set
// it before each dialog.
QString &FileDialogStartPath();
// The folder of the file opened or saved last in this run (empty before).
QString LastDocumentFolder();
// The file dialog through the hook, starting at start; filter in the
// "Text (*.x)|*.x" form.
QString AskFile(FileDialogKind kind, const QString &title, const QString &filter, const QString &start = QString());

// Puts the File menu's document commands into the registry, and lets the
// main window's caption follow the document (CaptionFollowsDocument).
void InstallDocumentCommands();
// The main window's caption shows the document's file, or the kind of a new
// document, and changes whenever they or whether one is open change.
void CaptionFollowsDocument();

// --- new documents ---
// A new document of the kind "HTML", "XHTML", "WML", "JavaScript" or "Text",
// without asking about unsaved changes (the start dialog and the project
// manager ask themselves, or need not).
void CreateNewDocument(const QString &kind);
void CreateNewHTMLFile();
void CreateNewXHTMLFile();
void CreateNewWMLFile();
void CreateNewJavaScript();
void CreateNewTextFile();
// File menu New entries: ask about unsaved changes first.
void Menu_File_NewPage_Click();
void Menu_File_NewXHTMLFile_Click();
void Menu_File_NewWAPPage_Click();
void Menu_File_NewFile_Click();
void Menu_File_NewDocument_Click();

// The save prompt before a document is replaced or closed, saved with the
// File menu's Save: true when the caller may go on (not modified, No, or Yes
// and the save succeeded). The document's own question (Doc().AskSaveFirst).
bool AskSaveChanges(const QString &title);
// Lets the document ask its "save first?" question with the program's
// question box. Done when the program starts; windows that ask call it
// again when they are built, which also links it into a test of that window.
void InstallSaveQuestion();

// --- open, save, import, close ---
// Opening is all or nothing: a file that cannot be read changes nothing.
void OpenFile(const QString &FileName, bool ViewPage);
// Writes the document to path; CurrentFile becomes path only on success.
// True when the file was written (Doc().SaveDone() is set then).
bool SaveDocumentFile(const QString &path, bool RefreshProject);
void Menu_File_Save_Click();
void FileSaveWithoutManager();
void Menu_File_SaveAs_Click();
void Menu_File_Open_Click();
void Menu_File_Import_Click();
void Menu_File_Close_Click();
void CloseDocument();
void Menu_File_Browser_Click();
void Menu_File_SaveBackUp_Click();
// Writes CurrentFile + ".bak"; false (after a message) when it was not written.
bool SaveBackUpFile();
// The program is being ended from outside: an open document's unsaved text
// goes to a recovery copy (see Recovery::WriteCopy), without a question or
// a message. The path written; empty when nothing was unsaved or nothing
// could be written.
QString SaveRecoveryCopy();
