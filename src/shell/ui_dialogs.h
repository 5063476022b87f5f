#pragma once
// The small windows of the shell: start dialog, options, about and help.
#include "base/links.h"

#include <QUrl>
#include <functional>

// Registers Frm_Welcome, Frm_Options, Frm_Help and Frm_Info in the registry.
void InstallShellDialogs();

// Opens an address outside the editor when OpenableUrl lets it out with the
// caller's allowed schemes (by default http, https and mailto); anything else
// is refused (false). Every window opens addresses through here, so tests
// replace the opener to record calls.
bool OpenExternalUrl(const QUrl &url, const QStringList &allowed = WebAndMailSchemes());
using UrlOpener = std::function<bool(const QUrl &)>;
void SetUrlOpener(UrlOpener opener);   // empty: the desktop's own opener

// Tells the assistant pane a sentence, only while the pane is loaded.
void TellAssistant(int index, const QString &text);
