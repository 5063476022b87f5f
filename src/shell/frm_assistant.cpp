#include "base/registry.h"
#include "shell/frm_assistant.h"

#include "platform/folders.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_picture_file.h"
#include "platform/ui_twips.h"
#include "base/assistant_help.h"
#include "base/global.h"
#include "base/ui_shell.h"
#include "editor/frm_code.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
QPointer<Frm_Assistant> &thePane()
{
    static QPointer<Frm_Assistant> pane;
    return pane;
}

// Layout numbers in twips.
constexpr double MinWidth = 2325;
constexpr double MaxWidth = 6000;
constexpr double AnimWidth = 1575;
constexpr double AnimHeight = 1815;

int px(double twips) { return Twips::toPixels(twips); }
double tw(int pixels) { return Twips::fromPixels(pixels); }

// The pane has no caption and no frame of its own; this strip along its left
// edge lets the author drag its width.
constexpr int GripWidth = 4;
class WidthGrip : public QWidget {
public:
    WidthGrip(QWidget *pane, std::function<QWidget *()> frame)
        : QWidget(pane), m_frame(std::move(frame))
    {
        setCursor(Qt::SizeHorCursor);
        setToolTip(QStringLiteral("Breite ändern"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, 0, height());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressX = event->globalPosition().x();
        m_startGeometry = m_frame()->geometry();
        m_dragging = true;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_dragging)
            return;
        const int width = m_startGeometry.width() + int(m_pressX - event->globalPosition().x());
        QRect g = m_startGeometry;
        g.setLeft(m_startGeometry.right() + 1 - std::clamp(width, px(MinWidth), px(MaxWidth)));
        m_frame()->setGeometry(g);
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_dragging = false; }

private:
    std::function<QWidget *()> m_frame;
    QRect m_startGeometry;
    double m_pressX = 0;
    bool m_dragging = false;
};
}

std::function<QString()> Frm_Assistant::SelectedCodeText = [] { return QString(); };
std::function<void()> Frm_Assistant::RefitOthers = [] {};
std::function<int()> Frm_Assistant::RandomIdleValue = [] {
    return int(QRandomGenerator::global()->bounded(16)) + 1;
};

Frm_Assistant *Frm_Assistant::instance()
{
    if (thePane())
        return thePane();
    auto *pane = new Frm_Assistant;
    if (!pane->Form_Load()) {
        delete pane;
        return nullptr;
    }
    return thePane();
}

bool Frm_Assistant::exists() { return !thePane().isNull(); }

bool Frm_Assistant::IsLoaded() { return thePane() && thePane()->m_loaded; }

void Frm_Assistant::unload()
{
    if (!thePane())
        return;
    Frm_Assistant *pane = thePane();
    pane->Form_Unload();
    QMdiSubWindow *sub = pane->m_sub;
    if (sub)
        delete sub;   // deletes the pane with it
    else
        delete pane;
    thePane() = nullptr;
    // Only the windows beside the pane: the main window's own refit would
    // place the pane again while its menu item is ticked.
    RefitOthers();
}

bool Frm_Assistant::Show()
{
    Frm_Assistant *pane = instance();
    if (!pane)
        return false;
    pane->ShowFrame();
    pane->Form_Resize();
    return true;
}

// Shown, the pane's frame becomes the active child of the main window's
// room, which hands the search box the keys: the author goes on typing
// where the keys were, as after the checker panel appears.
void Frm_Assistant::ShowFrame()
{
    QWidget *frame = m_sub ? static_cast<QWidget *>(m_sub) : this;
    if (frame->isVisible())
        return;
    const QPointer<QWidget> before = QApplication::focusWidget();
    frame->show();
    QWidget *now = QApplication::focusWidget();
    if (before && !frame->isAncestorOf(before) && now != before && (!now || frame->isAncestorOf(now)))
        before->setFocus(Qt::OtherFocusReason);
}

double Frm_Assistant::WidthTwips()
{
    Frm_Assistant *pane = thePane();
    if (!pane)
        return 0;
    return tw(pane->m_sub ? pane->m_sub->width() : pane->width());
}

Frm_Assistant::Frm_Assistant(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Assistant"));
    static const char *captions[3] = {"Tipp", "Animation", "Hilfe"};
    for (int i = 0; i < 3; ++i) {
        Cmd_UserHelp[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        Cmd_UserHelp[i]->setFocusPolicy(Qt::NoFocus);
        QFont font = Cmd_UserHelp[i]->font();
        font.setPointSizeF(font.pointSizeF() * 0.9);
        Cmd_UserHelp[i]->setFont(font);
        Cmd_UserHelp[i]->installEventFilter(this);
        connect(Cmd_UserHelp[i], &QPushButton::clicked, this, [this, i] { Cmd_UserHelp_Click(i); });
    }
    Cmd_UserHelp[0]->setToolTip(QStringLiteral("Linke Maustaste: nächster Tipp, rechte Maustaste: voriger Tipp"));

    Txt_SearchText = new QLineEdit(this);

    Lbl_HelpText = new QPlainTextEdit(this);
    Lbl_HelpText->setReadOnly(true);
    Lbl_HelpText->setFrameShape(QFrame::NoFrame);
    Lbl_HelpText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Lbl_HelpText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Lbl_HelpText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Lbl_HelpText->viewport()->setAutoFillBackground(false);

    m_grip = new WidthGrip(this, [this]() -> QWidget * { return m_sub ? static_cast<QWidget *>(m_sub) : this; });

    Gif_AssistantAnimation = new QLabel(this);
    Gif_AssistantAnimation->setAlignment(Qt::AlignCenter);
    m_movie = new QMovie(this);
    Gif_AssistantAnimation->setMovie(m_movie);

    // Fires only when something is due: the next idle animation or the end of
    // the current one.
    Timer_Animation = new QTimer(this);
    Timer_Animation->setSingleShot(true);
    Timer_Animation->setTimerType(Qt::PreciseTimer);
    connect(Timer_Animation, &QTimer::timeout, this, &Frm_Assistant::Timer_Animation_Timer);
}

Frm_Assistant::~Frm_Assistant()
{
    if (thePane() == this)
        thePane() = nullptr;
}

bool Frm_Assistant::Form_Load()
{
    const auto help = LoadHelpFile(Folders::dataFile(QStringLiteral("assistant.hlp")));
    Shell *shell = TheShell();
    if (!help) {
        // The editor goes on without the pane.
        MsgBox::critical(shell ? shell->mainWidget() : nullptr,
                         QStringLiteral("Die Datei 'assistant.hlp' kann nicht gefunden werden oder enthält "
                                        "einen Fehler."),
                         QStringLiteral("Fehler"));
        G().MenuHelpAssistant = false;
        if (shell)
            shell->SetAssistantChecked(false);
        return false;
    }
    m_helpText = *help;

    thePane() = this;
    m_loaded = true;

    if (shell && shell->clientArea()) {
        m_sub = shell->clientArea()->addSubWindow(this, Qt::SubWindow | Qt::FramelessWindowHint);
        m_sub->setObjectName(QStringLiteral("Frm_AssistantFrame"));
        m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
        m_sub->installEventFilter(this);
        m_sub->resize(px(MinWidth), m_sub->height());
    } else {
        resize(px(MinWidth), px(6000));
    }

    m_clock.start();
    m_idleInterval = IdleIntervalSeconds;
    m_lastIdleAnimation = Now() - m_idleInterval;   // the first tick starts an idle animation
    Lbl_HelpText->clear();
    Form_Resize();
    Timer_Animation->start(0);
    return true;
}

void Frm_Assistant::Form_Unload()
{
    m_loaded = false;
    Timer_Animation->stop();
    StopAnimation();
}

double Frm_Assistant::Now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

void Frm_Assistant::LoadAnimation(int file)
{
    m_movie->stop();
    // The animations are GIF files under a suffix of their own: named, the
    // format spares asking the picture plugins after GIF's about the file.
    // A copy in the user's data folder may be anything: read as any picture
    // file is, not opened by the player itself.
    PictureFile::SetMovie(m_movie, PictureFile::Read(Folders::dataFile(AnimationFileName(file)), "gif"));
    m_animFile = file;
}

void Frm_Assistant::Play()
{
    m_movie->stop();
    m_movie->start();   // from the first frame; a missing file shows nothing
    m_playing = true;
}

void Frm_Assistant::StopAnimation()
{
    m_movie->stop();
    m_playing = false;
}

void Frm_Assistant::RunAnimation(int AnimationIndex, const QString &MessageText)
{
    if (const int file = RunAnimationFile(AnimationIndex))
        LoadAnimation(file);
    Lbl_HelpText->setPlainText(MessageText);
    Play();
    m_animStart = Now();
    m_animDuration = RunAnimationSeconds;
    ScheduleTimer();
}

void Frm_Assistant::Timer_Animation_Timer()
{
    if (Now() - m_lastIdleAnimation >= m_idleInterval) {
        m_lastIdleAnimation = Now();
        const AnimationChoice choice = IdleAnimationFor(RandomIdleValue());
        LoadAnimation(choice.file);
        m_animDuration = choice.seconds;
        Play();
        m_animStart = Now();
    }
    if (m_playing && Now() - m_animStart >= m_animDuration)
        StopAnimation();
    ScheduleTimer();
}

void Frm_Assistant::ScheduleTimer()
{
    double wait = m_lastIdleAnimation + m_idleInterval - Now();
    if (m_playing)
        wait = std::min(wait, m_animStart + m_animDuration - Now());
    Timer_Animation->start(std::max(0, int(std::ceil(wait * 1000))));
}

void Frm_Assistant::Cmd_UserHelp_Click(int index)
{
    if (index == 1) {
        m_lastIdleAnimation = Now() - m_idleInterval;
        ScheduleTimer();
        return;
    }
    if (index != 2)
        return;   // the tip button reacts to the mouse release only
    QString text;
    if (Frm_Code::IsLoaded() && SelectedCodeText)
        text = SelectedCodeText();
    if (text.isEmpty())
        text = Txt_SearchText->text();
    const HelpAnswer answer = HelpForText(text, G().TagList, m_helpText);
    if (answer.show)
        RunAnimation(answer.animationIndex, answer.message);
}

void Frm_Assistant::Cmd_UserHelp_MouseUp(int index, int button)
{
    if (index != 0 || (button != 1 && button != 2))
        return;
    Global &g = G();
    bool show = false;
    const int tip = button == 1 ? NextTip(g.CurrentTip, g.Tips[0], &show)
                                : PreviousTip(g.CurrentTip, g.Tips[0], &show);
    g.CurrentTip = int16_t(std::clamp(tip, -32768, 32767));
    if (show)
        RunAnimation(1, g.Tips[size_t(tip)]);
}

bool Frm_Assistant::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sub && event->type() == QEvent::Close) {
        // Closed by the window keys of the client area: the menu mark goes too,
        // or the next refit of the main window would bring the pane back.
        event->ignore();
        G().MenuHelpAssistant = false;
        if (Shell *shell = TheShell())
            shell->SetAssistantChecked(false);
        QTimer::singleShot(0, qApp, [] { Frm_Assistant::unload(); });
        return true;
    }
    if (watched == m_sub && event->type() == QEvent::Resize) {
        if (!m_inResize)
            QTimer::singleShot(0, this, [this] { Form_Resize(); });
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 3; ++i) {
            if (watched != Cmd_UserHelp[i])
                continue;
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!Cmd_UserHelp[i]->rect().contains(mouse->position().toPoint()))
                break;
            const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 0;
            Cmd_UserHelp_MouseUp(i, button);
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_Assistant::Form_Resize()
{
    if (m_inResize)
        return;
    m_inResize = true;
    QWidget *frame = m_sub ? static_cast<QWidget *>(m_sub) : this;
    const QRect before = frame->geometry();

    // 1. The author may drag the width between the two limits.
    double outerW = std::clamp(tw(frame->width()), MinWidth, MaxWidth);
    double outerH = tw(frame->height());
    Shell *shell = TheShell();
    if (shell && m_sub) {
        const double mainW = shell->widthTwips();
        const double mainH = shell->heightTwips();
        // 2. and 3. Full height below the top edge, at the right edge.
        if (mainH > 1365)
            outerH = mainH - 1365;
        int left = px(mainW - outerW - 180);
        int height = px(outerH);
        // Keep the pane inside the client area whatever the main window's frame measures.
        if (QMdiArea *area = shell->clientArea()) {
            const QSize room = area->viewport()->size();
            height = std::min(height, std::max(room.height(), 1));
            left = std::min(left, room.width() - px(outerW));
        }
        m_sub->setGeometry(std::max(left, 0), 0, px(outerW), height);
    } else {
        resize(px(outerW), px(outerH));
    }
    LayoutControls();

    m_inResize = false;
    // 8. The other docked windows make room.
    if (shell && m_sub && !m_placedByMain && frame->geometry() != before)
        TheRegistry().ActualizeDocked();
}

void Frm_Assistant::PlaceByMainWindow()
{
    ShowFrame();
    m_placedByMain = true;
    Form_Resize();
    m_placedByMain = false;
}

void Frm_Assistant::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

void Frm_Assistant::LayoutControls()
{
    // The controls, in the pane's own width and height right of the grip.
    m_grip->setGeometry(0, 0, GripWidth, height());
    const double W = tw(width() - GripWidth);
    const double H = tw(height());
    QWidget *controls[] = {Gif_AssistantAnimation, Lbl_HelpText, Cmd_UserHelp[0], Cmd_UserHelp[1],
                           Cmd_UserHelp[2], Txt_SearchText};
    // 4. The animation at the bottom right.
    const double animLeft = W - AnimWidth - 150;
    const double animTop = H - AnimHeight - 375;
    Gif_AssistantAnimation->setGeometry(px(animLeft), px(animTop), px(AnimWidth), px(AnimHeight));
    // 5. The sentence above the animation.
    const double textW = W - 450;
    const double textH = animTop - 840 - 60;
    Lbl_HelpText->setGeometry(px(120), px(840), textW > 0 ? px(textW) : 0, textH > 0 ? px(textH) : 0);
    // 6. The buttons right-aligned in one row, neighbours overlapping by 15.
    const double tipW = W / 100 * 22;
    const double animW = W / 100 * 41;
    const double animBtnLeft = W - animW - tipW - 120;
    Cmd_UserHelp[0]->setGeometry(px(W - tipW - 135), 0, px(tipW), px(375));
    Cmd_UserHelp[1]->setGeometry(px(animBtnLeft), 0, px(animW), px(375));
    Cmd_UserHelp[2]->setGeometry(px(15), 0, px(animBtnLeft), px(375));
    // 7. The search box under the buttons, its right edge under that of "Tipp".
    Txt_SearchText->setGeometry(px(15), px(375), px(W - 135) - px(15), px(315));
    for (QWidget *control : controls)
        control->move(control->x() + GripWidth, control->y());
}

void RegisterAssistant()
{
    TheRegistry().RegisterWindow(WindowId::Frm_Assistant, {.show = [] { Frm_Assistant::Show(); },
                                                           .unload = [] { Frm_Assistant::unload(); },
                                                           .isLoaded = [] { return Frm_Assistant::IsLoaded(); }});
    // A sentence does nothing while the pane is not loaded. Installing again
    // replaces the connection, so a sentence is never told twice.
    static QMetaObject::Connection sentences;
    QObject::disconnect(sentences);
    sentences = QObject::connect(&TheRegistry(), &Registry::assistantSentence, [](int index, const QString &text) {
        if (Frm_Assistant::exists())
            Frm_Assistant::instance()->RunAnimation(index, text);
    });
}

#include "moc_frm_assistant.cpp"
