/*
 * Opens outside addresses through one replaceable opener and passes assistant sentences on only
 * while the assistant window is loaded; OpenExternalUrlOrSay adds a message box to
 * OpenExternalUrl.
 */
#include "base/ui_shell_services.h"

#include "base/global.h"
#include "base/registry.h"
#include "platform/ui_msgbox.h"

#include <QDesktopServices>

namespace {
UrlOpener &opener()
{
    // Built on first use and shared by SetUrlOpener and OpenExternalUrl; while empty it tests
    // false, so the desktop opener runs.
    static UrlOpener o;
    return o;
}
}

bool OpenExternalUrl(const QUrl &url, const QStringList &allowed)
{
    const QUrl openable = OpenableUrl(url, allowed);
    if (!openable.isValid())
        return false;
    if (opener())
        return opener()(openable);
    return QDesktopServices::openUrl(openable);
}

bool OpenExternalUrlOrSay(QWidget *parent, const QUrl &url, const QStringList &allowed, const QString &title,
                          const QString &shown)
{
    const QUrl openable = OpenableUrl(url, allowed);
    if (!openable.isValid())
        return false;
    // The check above lets a refused address return false without a box, so the box below only
    // reports an open that failed.
    if (OpenExternalUrl(openable, allowed))
        return true;
    MsgBox::information(parent,
                        QStringLiteral("Die Adresse '%1' kann nicht geöffnet werden: Auf diesem System ist kein "
                                       "Programm dafür eingerichtet.")
                            .arg(shown.isEmpty() ? openable.toDisplayString() : shown),
                        title);
    return false;
}

void SetUrlOpener(UrlOpener o) { opener() = std::move(o); }

void TellAssistant(int index, const QString &text)
{
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(index, text);
}
