#include "editor/ui_tool_window.h"

#include "base/options_validation.h"
#include "editor/frm_code.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "platform/ui_window_hints.h"
#include "base/options.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr int ButtonSize = 22;   // pixels: a 16 x 16 picture and its frame

QWidget *Owner() { return TheShell() ? TheShell()->mainWidget() : nullptr; }
}

// A small caption bar with only a close button, so that the caption of a
// narrow tool still shows.
ToolWindow::ToolWindow(const Setup &setup)
    : QWidget(Owner(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_setup(setup)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(setup.caption);
}

ToolWindow::~ToolWindow() = default;

void ToolWindow::Load()
{
    Global &g = G();
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(1, m_setup.helpSentence);
    const PosArray &pos = g.*m_setup.pos;
    TwipsRect r{OptionsValidation::LeadingNumber(pos[2]), OptionsValidation::LeadingNumber(pos[3]), m_setup.width, m_setup.height};
    if (m_setup.sizable) {
        if (!pos[4].isEmpty() || !pos[5].isEmpty()) {
            r.Width = OptionsValidation::LeadingNumber(pos[4]);
            r.Height = OptionsValidation::LeadingNumber(pos[5]);
        } else {
            // The default size, wide enough for the caption and the close button.
            r.Width = std::max(r.Width, Twips::fromPixels(Twips::CaptionWidth(m_setup.caption, 1)));
        }
    } else {
        setFixedSize(Twips::toPixels(m_setup.width), Twips::toPixels(m_setup.height));
        // Captions in a larger font widen the tool rather than lose letters.
        Twips::FitTexts(this);
        r.Width = Twips::fromPixels(width());
    }
    SetGeometry(r);
    // The stored default is the same for all six: opened one after another
    // they would pile up on each other and over the toolbar.
    m_findFree = r.Left == DefaultLeft && r.Top == DefaultTop;
    if (m_findFree)
        Place();
}

void ToolWindow::SetGeometry(const TwipsRect &r)
{
    m_wanted = r;
    m_hasWanted = true;
    m_findFree = false;
    Place();
}

QRect ToolWindow::FreePlace(QRect outer) const
{
    std::vector<QRect> others;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && qobject_cast<ToolWindow *>(w))
            others.push_back(w->frameGeometry());
    std::vector<QRect> bars;
    if (QWidget *main = Owner(); main && main->isVisible())
        for (QToolBar *bar : main->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
            if (bar->isVisible())
                bars.push_back(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
    const int step = std::max(1, Twips::toPixels(FreeStep));
    auto taken = [&](const QRect &r) {
        for (const QRect &o : others)
            if (std::abs(o.left() - r.left()) < step && std::abs(o.top() - r.top()) < step)
                return true;
        for (const QRect &b : bars)
            if (b.intersects(r))
                return true;
        return false;
    };
    // Bounded: a screen full of tools ends the search where it stands.
    for (int i = 0; i < 40 && taken(outer); ++i) {
        const QRect next = VisibleRect(outer.translated(step, step));
        if (next.topLeft() == outer.topLeft())
            break;
        outer = next;
    }
    return outer;
}

void ToolWindow::Place()
{
    const QRect frame = frameGeometry();
    const QSize extra = isVisible() ? frame.size() - size() : QSize(0, 0);
    QRect outer = ToPixels(m_wanted);
    if (!m_setup.sizable)
        outer.setSize(size() + extra);
    // A stored size of 0 gives the smallest window, which still shows its caption.
    outer.setSize(outer.size().expandedTo(QSize(40, 20) + extra));
    outer = VisibleRect(outer);
    if (m_findFree)
        outer = FreePlace(outer);
    if (m_setup.sizable)
        resize(outer.size() - extra);
    move(outer.topLeft());
}

void ToolWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The frame is known now: place the outer rectangle once more.
    if (!m_placed && m_hasWanted) {
        m_placed = true;
        m_lateFrame.Placed(this);
        Place();
    }
}

// A frame that the window manager adds a moment after the window shows
// changes the outer rectangle: place it once more, so that the window gets
// the outer size it was stored with. Only right after showing: later the
// user's own moves and resizes stand.
void ToolWindow::RefitForNewFrame()
{
    if (m_placed && m_lateFrame.Changed(this))
        Place();
}

void ToolWindow::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    RefitForNewFrame();
}

void ToolWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_fittedBar) {
        const int w = frameGeometry().width() - Twips::toPixels(140);
        const int h = frameGeometry().height() - Twips::toPixels(200);
        if (w > 0 && h > 0)
            m_fittedBar->setGeometry(0, 0, w, h);
    }
    RefitForNewFrame();
}

TwipsRect ToolWindow::Geometry() const
{
    return ToTwips(isVisible() ? frameGeometry() : QRect(pos(), size()));
}

QRect ToolWindow::VisibleRect(const QRect &frame)
{
    QScreen *screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return frame;
    const QRect avail = screen->availableGeometry();
    QRect r = frame;
    r.setSize(r.size().boundedTo(avail.size()));
    r.moveLeft(std::max(avail.left(), std::min(r.left(), avail.right() + 1 - r.width())));
    r.moveTop(std::max(avail.top(), std::min(r.top(), avail.bottom() + 1 - r.height())));
    return r;
}

void ToolWindow::FormUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Global &g = G();
    if (m_setup.clearsAssistant && TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(0, QString());
    const TwipsRect r = Geometry();
    PosArray &pos = g.*m_setup.pos;
    pos[2] = Layout::NumberText(r.Left);
    pos[3] = Layout::NumberText(r.Top);
    if (m_setup.sizable) {
        pos[4] = Layout::NumberText(r.Width);
        pos[5] = Layout::NumberText(r.Height);
    }
    Forget();
}

void ToolWindow::closeEvent(QCloseEvent *e)
{
    FormUnload();
    e->accept();
}

bool ToolWindow::InsertText(const QString &text)
{
    if (!Frm_Code::IsLoaded())
        return false;
    SaveUndo();
    Frm_Code::instance()->Txt_Code->SetSelText(text);
    return true;
}

// A press on an inactive tool window asks the window manager for it, and
// the window becomes active only after the click's handler: the main window
// still counts as active then, and the keys would stay here. The main window
// is asked for after the tool, and the activation that the click brings later
// still is answered once more. A click on the tool while it is already active
// brings none, and then the next activation is the author's switch to it.
void ToolWindow::FocusDocument()
{
    m_clickActivationDue = !IsActive();
    ::FocusDocument();
    if (QWidget *main = Owner(); main && main->isVisible() && Frm_Code::exists())
        WindowHints::Activate(main);
}

// Not isActiveWindow(): a tool counts as active while its owner is. The
// list that a control of this window opened counts as this window.
bool ToolWindow::IsActive() const
{
    const QWidget *active = QApplication::activeWindow();
    while (active && active->windowType() == Qt::Popup && active->parentWidget())
        active = active->parentWidget()->window();
    return active == this;
}

bool ToolWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && m_clickActivationDue) {
        m_clickActivationDue = false;
        // After Qt has finished activating this window and focused its widget.
        QTimer::singleShot(0, this, [] { ::FocusDocument(); });
    }
    return QWidget::event(e);
}

// --- button bar ---

ButtonBar::ButtonBar(QWidget *parent) : QWidget(parent) {}

QToolButton *ButtonBar::AddButton(const QString &key, const QString &toolTip, const QPixmap &picture)
{
    auto *b = new QToolButton(this);
    b->setObjectName(key);
    b->setToolTip(toolTip);
    b->setAccessibleName(toolTip);   // the picture is all it shows
    b->setIcon(QIcon(picture));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(ButtonSize, ButtonSize);
    connect(b, &QToolButton::clicked, this, [this, key] { emit ButtonClick(key); });
    m_buttons.push_back(b);
    return b;
}

QToolButton *ButtonBar::Button(const QString &key) const
{
    for (QToolButton *b : m_buttons)
        if (b->objectName() == key)
            return b;
    return nullptr;
}

void ButtonBar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    int x = 0, y = 0;
    for (QToolButton *b : m_buttons) {
        if (x > 0 && x + ButtonSize > width()) {
            x = 0;
            y += ButtonSize;
        }
        b->move(x, y);
        x += ButtonSize;
    }
}

QPixmap TextPicture(const QString &text, bool bold, bool italic, bool underline)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(text.size() > 2 ? 7 : text.size() > 1 ? 9 : 12);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x20, 0x60));
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
    return pm;
}
