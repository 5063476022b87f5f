#pragma once
// Small services every window uses: opening an address outside the editor and
// telling the assistant pane a sentence.
#include "base/links.h"

#include <QUrl>
#include <functional>

class QWidget;

// Opens an address outside the editor when OpenableUrl lets it out with the
// caller's allowed schemes (by default http, https and mailto); anything else
// is refused (false). Every window opens addresses through here, so tests
// replace the opener to record calls.
bool OpenExternalUrl(const QUrl &url, const QStringList &allowed = WebAndMailSchemes());
// The same for an address the author asked to open: when the desktop cannot
// open it (no program for it), a box with the title says so, naming the
// address as shown (its display form when empty). A refused address is the
// caller's to tell. False when nothing was opened.
bool OpenExternalUrlOrSay(QWidget *parent, const QUrl &url, const QStringList &allowed, const QString &title,
                          const QString &shown = QString());
using UrlOpener = std::function<bool(const QUrl &)>;
void SetUrlOpener(UrlOpener opener);   // empty: the desktop's own opener

// Tells the assistant pane a sentence, only while the pane is loaded.
void TellAssistant(int index, const QString &text);
