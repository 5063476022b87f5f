#include "checks/frm_navigation.h"

#include "checks/frm_browser.h"
#include "base/registry.h"
#include "checks/preview_layout.h"
#include "project/frm_projectmanager.h"
#include "editor/layout.h"
#include "platform/ui_plain_text.h"
#include "platform/ui_twips.h"
#include "platform/ui_browser_control.h"
#include "base/global.h"
#include "base/ui_shell_services.h"
#include "base/ui_shell.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace {

constexpr double BarWidth = 7230;
constexpr double BarHeight = 330;
constexpr double OuterHeight = 660;
constexpr double FrameWidth = 120;   // both side edges of the frame
constexpr double UrlLeft = 1440;
constexpr double UrlWidth = 5775;

Frm_Navigation *s_instance = nullptr;

QList<QRect> AvailableScreens()
{
    QList<QRect> screens;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen *s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            screens << s->availableGeometry();
    return screens;
}

// The main window's menu bar and toolbars, which the bar must not hide.
QList<QRect> MainWindowBars()
{
    QList<QRect> bars;
    QWidget *main = TheShell() ? TheShell()->mainWidget() : nullptr;
    if (!main)
        return bars;
    QList<QWidget *> widgets;
    for (QMenuBar *menu : main->findChildren<QMenuBar *>())
        widgets << menu;
    for (QToolBar *tools : main->findChildren<QToolBar *>())
        widgets << tools;
    for (QWidget *w : widgets)
        if (w->isVisible() && w->window() == main)   // not the bars of other windows it owns
            bars << QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    return bars;
}

// The frame of a window on the screen: an MDI child's sub-window, else the
// top-level window's frame; empty while it is not shown.
QRect ScreenFrame(QWidget *w)
{
    if (!w || !w->isVisible())
        return QRect();
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size());
    return w->window()->frameGeometry();
}

// What the bar must leave in sight: the project list and a preview that is
// not docked (a docked one fills the room the bar has to be in).
QList<QRect> WindowsToKeepFree()
{
    QList<QRect> rects;
    if (Frm_ProjectManager::exists())
        rects << ScreenFrame(Frm_ProjectManager::instance());
    if (Frm_Browser::exists() && Frm_Browser::SimWindowState != 2)
        rects << ScreenFrame(Frm_Browser::instance());
    rects.removeAll(QRect());
    return rects;
}

} // namespace

void Frm_Navigation::ShowWindow()
{
    // The bar drives the preview and lives only as long as it.
    if (!TheRegistry().IsLoaded(WindowId::Frm_Browser) || !Frm_Browser::exists())
        return;
    Frm_Navigation *bar = instance();
    bar->show();
    bar->raise();
}

Frm_Navigation *Frm_Navigation::instance()
{
    if (s_instance)
        return s_instance;
    QWidget *owner = TheShell() ? TheShell()->mainWidget() : nullptr;
    s_instance = new Frm_Navigation(owner);
    s_instance->FormLoad();
    return s_instance;
}

bool Frm_Navigation::exists() { return s_instance != nullptr; }

void Frm_Navigation::unload()
{
    if (!s_instance)
        return;
    Frm_Navigation *bar = s_instance;
    bar->close();
    if (s_instance == bar)
        bar->FormUnload();
}

Frm_Navigation::Frm_Navigation(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Navigation"));
    const int barHeight = Twips::toPixels(BarHeight);

    Tlb_Navigation = new QToolBar(this);
    Tlb_Navigation->setObjectName(QStringLiteral("Tlb_Navigation"));
    Tlb_Navigation->setIconSize(QSize(16, 16));
    struct Button {
        const char *key;
        const char *tip;
        QStyle::StandardPixmap picture;
    };
    const Button buttons[] = {{"Back", "Zurück", QStyle::SP_ArrowBack},
                              {"Next", "Vor", QStyle::SP_ArrowForward},
                              {"UpDate", "Aktualisieren", QStyle::SP_BrowserReload},
                              {"Stop", "Stop", QStyle::SP_BrowserStop}};
    for (const Button &b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        QAction *action = Tlb_Navigation->addAction(style()->standardIcon(b.picture), QString::fromUtf8(b.tip));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(b.tip));
        connect(action, &QAction::triggered, this, [this, key] { Tlb_Navigation_ButtonClick(key); });
    }
    // The four buttons keep their room where the style draws them wider
    // than designed; the address box takes the rest of the bar.
    const int urlLeft = std::max(Twips::toPixels(UrlLeft), Tlb_Navigation->sizeHint().width());
    const int barWidth = std::max(Twips::toPixels(BarWidth), urlLeft + Twips::toPixels(UrlWidth) / 2);
    Tlb_Navigation->setGeometry(0, 0, urlLeft, barHeight);

    Cmb_Url = new QLineEdit(this);
    Cmb_Url->setObjectName(QStringLiteral("Cmb_Url"));
    Cmb_Url->setMaxLength(1 << 20);   // long addresses are not cut
    Cmb_Url->setGeometry(urlLeft, 0, barWidth - urlLeft, barHeight);
    Cmb_Url->installEventFilter(this);
    if (parent)
        parent->installEventFilter(this);
    // The whole address stays readable where the box is too narrow; the page
    // chose it, so it is never taken as markup.
    connect(Cmb_Url, &QLineEdit::textChanged, Cmb_Url,
            [this](const QString &text) { Cmb_Url->setToolTip(PlainText::ToolTip(text)); });

    setFixedSize(barWidth, barHeight);
}

Frm_Navigation::~Frm_Navigation()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void Frm_Navigation::FormLoad()
{
    TellAssistant(1, QStringLiteral("Mit dieser Leiste können Sie den Browser navigieren."));
    // The page the preview shows already; from now on the bar follows the
    // preview's page and status text itself.
    if (Frm_Browser::exists()) {
        BrowserControl *browser = Frm_Browser::instance()->Browser;
        ShowAddress(browser->LocationName());
        connect(browser, &BrowserControl::StatusTextChange, this, [this](const QString &text) {
            if (!m_unloaded)
                setWindowTitle(PlainText::Shown(PreviewLayout::NavigationCaption(text)));
        });
        connect(browser, &BrowserControl::DocumentComplete, this, [this](const QString &url) {
            if (!m_unloaded)
                ShowAddress(url);
        });
    }
    const PosArray &pos = G().NavigationPos;
    const QPoint stored(Twips::toPixels(PreviewLayout::StoredPosition(pos[2])),
                        Twips::toPixels(PreviewLayout::StoredPosition(pos[3])));
    // A place off every screen (another screen layout, a hand-edited file)
    // would leave the bar where nobody can reach it.
    const QSize outer(width() + Twips::toPixels(FrameWidth), std::max(height(), Twips::toPixels(OuterHeight)));
    move(PreviewLayout::FreePlace(stored, outer, WindowsToKeepFree(), MainWindowBars(), AvailableScreens()));
}

void Frm_Navigation::closeEvent(QCloseEvent *e)
{
    FormUnload();
    e->accept();
}

void Frm_Navigation::FormUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    TellAssistant(0, QString());
    const QPoint place = pos();   // the frame's corner, as move() takes it
    G().NavigationPos[2] = Layout::NumberText(Twips::fromPixels(place.x()));
    G().NavigationPos[3] = Layout::NumberText(Twips::fromPixels(place.y()));
    if (s_instance == this)
        s_instance = nullptr;
}

// Direction controls in a name change how it reads ("rlo<U+202E>gpj.htm"
// would read "rlomth.jpg"): the box shows them as marks, as the caption
// does, and keeps the address itself for loading it again.
void Frm_Navigation::ShowAddress(const QString &address)
{
    m_address = address;
    Cmb_Url->setText(PlainText::Shown(address));
}

QString Frm_Navigation::Address() const
{
    const QString text = Cmb_Url->text();
    return text == PlainText::Shown(m_address) ? m_address : text;
}

void Frm_Navigation::Tlb_Navigation_ButtonClick(const QString &key)
{
    if (!Frm_Browser::exists())
        return;
    BrowserControl *browser = Frm_Browser::instance()->Browser;
    if (key == QLatin1String("Back"))
        browser->GoBack();
    else if (key == QLatin1String("Next"))
        browser->GoForward();
    else if (key == QLatin1String("UpDate"))
        browser->Refresh();
    else if (key == QLatin1String("Stop"))
        browser->Stop();
}

bool Frm_Navigation::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Cmb_Url && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Frm_Browser::exists()) {
            Frm_Browser::instance()->Browser->Navigate(Address());
            return true;
        }
    }
    // The main window gets a new native window when the first page view
    // appears in it; the bar, shown before, would stay tied to the old one
    // and fall behind the main window: shown again, it stays above it.
    if (watched == parentWidget() && e->type() == QEvent::WinIdChange && isVisible()) {
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() || m_unloaded)
                return;
            const QPoint place = pos();
            hide();
            show();
            move(place);
            raise();
        });
    }
    return QWidget::eventFilter(watched, e);
}

void InstallNavigationBar()
{
    TheRegistry().RegisterWindow(WindowId::Frm_Navigation, {.show = [] { Frm_Navigation::ShowWindow(); },
                                                            .unload = [] { Frm_Navigation::unload(); },
                                                            .isLoaded = [] { return Frm_Navigation::exists(); }});
}
