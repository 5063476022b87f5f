#include "checks/frm_browser.h"
#include "platform/ui_plain_text.h"

#include "checks/preview_layout.h"
#include "editor/frm_code.h"
#include "platform/ui_twips.h"
#include "platform/ui_browser_control.h"
#include "platform/ui_msgbox.h"
#include "base/file_helpers.h"
#include "base/global.h"
#include "editor/document.h"
#include "editor/text_commands.h"
#include "platform/folders.h"
#include "base/links.h"
#include "base/ui_shell_services.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QCloseEvent>
#include <algorithm>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>

namespace {

constexpr double InnerWidth = 4320;
constexpr double InnerHeight = 3675;
constexpr double ControlMarginX = 120;
constexpr double ControlMarginY = 405;

Frm_Browser *s_instance = nullptr;

void ActivateFunktions()
{
    if (Shell *shell = TheShell())
        shell->ActivateFunktions();
}

} // namespace

short Frm_Browser::SimWindowState = 0;
double Frm_Browser::SavedLeft = 0, Frm_Browser::SavedTop = 0, Frm_Browser::SavedHeight = 0,
       Frm_Browser::SavedWidth = 0;

// --- creation and destruction ---

Frm_Browser *Frm_Browser::instance()
{
    if (s_instance)
        return s_instance;
    QString cause;
    if (!LoadBrowserModule(&cause)) {
        MsgBox::critical(TheShell() ? TheShell()->mainWidget() : nullptr,
                         QStringLiteral("Die Vorschau kann nicht gestartet werden: %1").arg(cause));
        return nullptr;
    }
    QMdiArea *area = TheShell() ? TheShell()->clientArea() : nullptr;
    auto *form = new Frm_Browser;
    s_instance = form;
    form->resize(form->sizeHint());
    if (area) {
        form->PlaceIn(area);
        QObject::connect(area, &QMdiArea::subWindowActivated, form, [form](QMdiSubWindow *w) {
            if (w && w == form->m_sub)
                form->FormActivate();
        });
        form->m_sub->show();
    } else {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    }
    form->FormLoad();
    return form;
}

bool Frm_Browser::exists() { return s_instance != nullptr; }

bool Frm_Browser::IsLoaded() { return s_instance && s_instance->m_loaded; }

void Frm_Browser::unload()
{
    if (!s_instance)
        return;
    Frm_Browser *form = s_instance;
    if (form->m_sub)
        form->m_sub->close();
    else
        form->close();
    if (s_instance == form)
        form->FormUnload();
}

QSize Frm_Browser::sizeHint() const { return QSize(Twips::toPixels(InnerWidth), Twips::toPixels(InnerHeight)); }

Frm_Browser::Frm_Browser(QWidget *parent)
    : DocumentAreaWindow({SimWindowState, SavedLeft, SavedTop, SavedWidth, SavedHeight}, parent)
{
    setWindowTitle(QStringLiteral("HTML Vorschau"));
    Browser = CreateBrowserControl(this);   // the module is loaded: instance() saw to it
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->move(0, 0);
    // The control cuts a page's title to a caption's length already.
    connect(Browser, &BrowserControl::TitleChange, this,
            [this](const QString &text) { setWindowTitle(PlainText::Shown(PreviewLayout::BrowserCaption(text))); });
    connect(Browser, &BrowserControl::DocumentComplete, this, &Frm_Browser::BrowserDocumentComplete);
    connect(Browser, &BrowserControl::ExternalLinkClicked, this, &Frm_Browser::BrowserExternalLinkClicked);
    connect(Browser, &BrowserControl::NavigationBlocked, this, &Frm_Browser::BrowserNavigationBlocked);
    // A page whose process ended leaves an empty preview: the bar says why.
    connect(Browser, &BrowserControl::PageTerminated, this,
            [](const QString &text) { TheRegistry().SetPanel(3, text); });
    // The control leaves the page menu to its owner: the engine's own offers
    // saving and a source view that do nothing here.
    connect(Browser, &QWidget::customContextMenuRequested, this, &Frm_Browser::ShowPageMenu);
}

Frm_Browser::~Frm_Browser()
{
    // Destroyed without a close (the main window going away).
    if (s_instance == this)
        s_instance = nullptr;
}

void Frm_Browser::FormLoad()
{
    // A new window is never maximised: the docked state starts off.
    SimWindowState = 0;
    m_loaded = true;
    Browser->SetOffline(true);
    setWindowTitle(QStringLiteral("HTML Vorschau"));
    if (G().AutoMaximize)
        Maximize();
    ActivateFunktions();
}

void Frm_Browser::FormActivate() { Browser->SetOffline(true); }

void Frm_Browser::closeEvent(QCloseEvent *e)
{
    FormUnload();
    e->accept();
}

void Frm_Browser::FormUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_loaded = false;
    if (s_instance == this)
        s_instance = nullptr;
    TheRegistry().UnloadWindow(WindowId::Frm_Navigation);   // nothing when it is not loaded
    TheRegistry().SetPanel(3, QString());
    TellAssistant(0, QString());
    ActivateFunktions();
    // The author goes on writing: the keys go to the document, not to the
    // next field the main window finds.
    FocusDocument();
}

// --- events of the control ---

void Frm_Browser::BrowserDocumentComplete(const QString &url)
{
    Q_UNUSED(url);   // the navigation bar takes the address itself
    TheRegistry().SetPanel(3, QString());
}

// The page stays; the author learns from the status bar why nothing happened
// (the navigation bar's caption has it already as the status text).
void Frm_Browser::BrowserNavigationBlocked(const QUrl &, const QString &text)
{
    TheRegistry().SetPanel(3, text);
}

// A link the author clicked that leaves the local files opens outside, once
// the author has agreed: the page chose the address, which may carry what it
// has seen, so the question shows all of it. Only what the desktop opens is
// asked about; the bar has said already that the preview did not load it.
void Frm_Browser::BrowserExternalLinkClicked(const QUrl &url)
{
    static const QStringList opened{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                    QStringLiteral("ftp")};
    const QUrl openable = OpenableUrl(url, opened);
    if (!openable.isValid())
        return;
    const QString question =
        QStringLiteral("Die Seite möchte %1 im Browser öffnen. Öffnen?").arg(ShownExternalAddress(openable));
    if (MsgBox::warningYesNoWhole(this, question, QStringLiteral("HTML Vorschau")) == QMessageBox::Yes)
        OpenExternalUrlOrSay(this, openable, opened, QStringLiteral("HTML Vorschau"), ShownExternalAddress(openable));
}

QString ShownExternalAddress(const QUrl &url)
{
    const QString full = url.toDisplayString();
    QString shown;
    for (qsizetype i = 0; i < full.size(); ++i) {
        qsizetype n = 1;
        char32_t c = full.at(i).unicode();
        if (full.at(i).isHighSurrogate() && i + 1 < full.size() && full.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(full.at(i), full.at(i + 1));
            n = 2;
        }
        const QStringView character = QStringView(full).mid(i, n);
        switch (QChar::category(c)) {
        case QChar::Other_Format:   // direction marks and isolates, joiners, zero widths
        case QChar::Other_Control:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            shown += QString::fromLatin1(character.toUtf8().toPercentEncoding());
            break;
        default:
            shown += character;
        }
        i += n - 1;
    }
    return shown;
}

// --- context menu ---

QMenu *Frm_Browser::CreatePageMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PageMenu"));
    QAction *back = menu->addAction(QStringLiteral("Zurück"), Browser, &BrowserControl::GoBack);
    back->setEnabled(Browser->CanGoBack());
    QAction *forward = menu->addAction(QStringLiteral("Vorwärts"), Browser, &BrowserControl::GoForward);
    forward->setEnabled(Browser->CanGoForward());
    menu->addAction(QStringLiteral("Neu laden"), Browser, &BrowserControl::Refresh);
    menu->addSeparator();
    QAction *copy = menu->addAction(QStringLiteral("Kopieren"), Browser, &BrowserControl::Copy);
    copy->setEnabled(Browser->HasSelection());
    menu->addSeparator();
    // The open document is the source only of the page that shows it.
    QAction *source = menu->addAction(QStringLiteral("Quelltext anzeigen"), this, [this] {
        if (ShowsOpenDocument())
            TheRegistry().RunCommand(QStringLiteral("Menu_View_Code"));
    });
    source->setEnabled(ShowsOpenDocument());
    return menu;
}

bool Frm_Browser::ShowsOpenDocument() const
{
    if (!Frm_Code::IsLoaded())
        return false;
    // A web address is no file: it has no canonical path.
    const QString location = Browser->LocationName();
    const QUrl address(location);
    const QString shown = QFileInfo(address.isLocalFile() ? address.toLocalFile() : location).canonicalFilePath();
    if (shown.isEmpty())
        return false;
    // The saved page, or the open text as the temporary and the WAP preview write it.
    const QString current = Doc().CurrentFile();
    QStringList pages{TempPreviewPath(current)};
    if (!current.isEmpty())
        pages << current;
    // Before the first WAP preview there is no folder of it (not the current one).
    if (const QString wap = WapPreviewFolder(); !current.isEmpty() && !wap.isEmpty())
        pages << QDir(wap).filePath(WapPreviewFileName(current));
    return std::any_of(pages.cbegin(), pages.cend(), [&shown](const QString &page) {
        return !page.isEmpty() && QFileInfo(page).canonicalFilePath() == shown;
    });
}

void Frm_Browser::ShowPageMenu(const QPoint &pos)
{
    QMenu *menu = CreatePageMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(Browser->mapToGlobal(pos));
}

// --- layout ---

void Frm_Browser::Maximize()
{
    if (m_sub)
        m_sub->showMaximized();
    else if (!m_inToggle)
        ToggleFilled();
}

void Frm_Browser::FormResize()
{
    if ((m_sub && m_sub->isMinimized()) || (!m_sub && isMinimized()))
        return;
    // The control leaves the frame's margins; it never reaches past the
    // space this window really has.
    const TwipsRect outer = Geometry();
    const int w = std::clamp(Twips::toPixels(outer.Width - ControlMarginX), 0, width());
    const int h = std::clamp(Twips::toPixels(outer.Height - ControlMarginY), 0, height());
    Browser->setGeometry(0, 0, w, h);
}

// --- registration ---

namespace {
const QString kTempPreview = QStringLiteral("temp");
const QString kWapPreview = QStringLiteral("wap");

QString TempPreviewIn(const QString &folder, const QString &currentFile)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(TempPreviewFileName(currentFile));
}
} // namespace

QString TempPreviewPath(const QString &currentFile)
{
    return TempPreviewIn(Folders::lastTempSubDir(kTempPreview), currentFile);
}

QString NewTempPreviewPath(const QString &currentFile)
{
    return TempPreviewIn(Folders::newTempSubDir(kTempPreview), currentFile);
}

QString WapPreviewFolder() { return Folders::lastTempSubDir(kWapPreview); }

QString NewWapPreviewFolder() { return Folders::newTempSubDir(kWapPreview); }

void InstallBrowserPreview()
{
    Registry &r = TheRegistry();
    r.RegisterWindow(WindowId::Frm_Browser, {.show = [] {
                                                 if (Frm_Browser *form = Frm_Browser::instance())
                                                     form->BringToFront();
                                             },
                                             .unload = [] { Frm_Browser::unload(); },
                                             .isLoaded = [] { return Frm_Browser::IsLoaded(); }});

    // Installing again replaces the connection: a file is shown once.
    static QMetaObject::Connection shown;
    QObject::disconnect(shown);
    shown = QObject::connect(&r, &Registry::previewRequested, [](const QString &path) {
        Frm_Browser *form = Frm_Browser::instance();
        if (!form)
            return;
        form->BringToFront();
        form->Browser->Navigate(path);
        QCoreApplication::processEvents();
        form->BringToFront();
    });

    PlaceEntry place;
    place.geometry = [] { return Frm_Browser::exists() ? Frm_Browser::instance()->Geometry() : TwipsRect{}; };
    place.setGeometry = [](const TwipsRect &rect) {
        if (Frm_Browser::exists())
            Frm_Browser::instance()->SetGeometry(rect);
        return true;
    };
    place.actualizeSize = [] {
        if (Frm_Browser::exists())
            Frm_Browser::instance()->ActualizeSize();
    };
    r.RegisterPlace(WindowId::Frm_Browser, place);
}
