#include "shell/frm_help.h"

#include "platform/folders.h"
#include "platform/textfile.h"
#include "platform/ui_twips.h"
#include "base/links.h"
#include "base/ui_shell_services.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <optional>

namespace {
QPointer<Frm_Help> &instance()
{
    static QPointer<Frm_Help> w;
    return w;
}
}

namespace {
// Help pages and their pictures come from the user's data folder before the
// shipped one: each is read by the checked reader, so a pipe or a device put
// there is never waited for and a far too large file never read whole.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        // A page's pictures may be asked for before the page is the source:
        // they are found beside the page being loaded.
        const QUrl base = m_page.isValid() ? m_page : source();
        const QUrl url = name.isRelative() ? base.resolved(name) : name;
        if (type == QTextDocument::HtmlResource)
            m_page = url;
        if (url.scheme() == QLatin1String("qrc"))
            return QTextBrowser::loadResource(type, name);
        // Never a null answer: the document would then open the file itself.
        if (!url.isLocalFile())
            return QByteArray();
        FileError why;
        const std::optional<QByteArray> bytes = TextFile::readBytes(url.toLocalFile(), TextFile::MaxOwnFileSize, &why);
        if (bytes)
            return *bytes;
        // A page that is there but cannot be read says why in its place.
        if (type == QTextDocument::HtmlResource)
            return QStringLiteral("<html><body><h2>Seite nicht lesbar</h2><p>Die Hilfeseite <b>%1</b> kann nicht "
                                  "gelesen werden.</p><p>%2</p></body></html>")
                .arg(url.toLocalFile().toHtmlEscaped(), FileErrorText(why).toHtmlEscaped());
        return QByteArray();
    }

private:
    QUrl m_page;   // the page last loaded
};
}

// A fixed border: neither minimised nor maximised, only closed.
Frm_Help::Frm_Help(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("KUV HTML Editor 3.0 Hilfe"));
    setAttribute(Qt::WA_DeleteOnClose);
    Browser = new HelpBrowser(this);
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser);
    // A fixed border, as the help pages are laid out for this size.
    setFixedSize(Twips::toPixels(11400), Twips::toPixels(8400));
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { FollowLink(url); });

    const QString index = IndexPath();
    if (QFileInfo(index).isFile())
        Browser->setSource(QUrl::fromLocalFile(index));
    else
        showMissing(index);
}

QString Frm_Help::IndexPath() { return Folders::dataFile(QStringLiteral("support/index.htm")); }

Frm_Help *Frm_Help::Instance() { return instance(); }

void Frm_Help::ShowWindow()
{
    // No owner: the help stays open and usable beside the main window and
    // its dialogs, and does not hide or minimise with it.
    if (!instance())
        instance() = new Frm_Help(nullptr);
    instance()->show();
    instance()->raise();
    instance()->activateWindow();
}

void Frm_Help::FollowLink(const QUrl &url)
{
    const QUrl target = Browser->source().resolved(url);
    if (WebAndMailSchemes().contains(target.scheme().toLower())) {
        OpenExternalUrlOrSay(this, target, WebAndMailSchemes(), windowTitle());
        return;
    }
    if (!target.isLocalFile())
        return;     // other schemes (javascript:, file on another host, ...) go nowhere
    if (!QFileInfo(target.toLocalFile()).isFile()) {
        showMissing(target.toLocalFile());
        return;
    }
    Browser->setSource(target);
}

void Frm_Help::showMissing(const QString &path)
{
    Browser->setHtml(QStringLiteral("<html><body><h2>Seite nicht gefunden</h2>"
                                    "<p>Die Hilfeseite <b>%1</b> wurde nicht gefunden.</p></body></html>")
                         .arg(path.toHtmlEscaped()));
}
