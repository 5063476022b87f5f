#include "base/ui_shell_services.h"

#include "base/global.h"
#include "base/registry.h"

#include <QDesktopServices>

namespace {
UrlOpener &opener()
{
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

void SetUrlOpener(UrlOpener o) { opener() = std::move(o); }

void TellAssistant(int index, const QString &text)
{
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(index, text);
}
