#pragma once
// The small windows of the shell: start dialog, options, about and help.
#include <QUrl>
#include <functional>

// Installs ShowWelcome, ShowOptions, ShowHelp and ShowInfo into Hooks().
void InstallShellDialogs();

// Opens an address outside the editor. Only http, https and mailto go out;
// anything else is refused (false). Tests replace the opener to record calls.
bool OpenExternalUrl(const QUrl &url);
using UrlOpener = std::function<bool(const QUrl &)>;
void SetUrlOpener(UrlOpener opener);   // empty: the desktop's own opener

// Tells the assistant pane a sentence, only while the pane is loaded.
void TellAssistant(int index, const QString &text);
