#include "app/frm_main.h"
#include "app/ui_screen_fit.h"

#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/ui_tool_windows.h"
#include "platform/ui_plain_text.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "base/enabling.h"
#include "shell/frm_load.h"
#include "shell/frm_options.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/links.h"
#include "base/options.h"
#include "base/options_validation.h"
#include "base/startup_rules.h"
#include "base/ui_shell_services.h"
#include "base/registry.h"
#include "platform/ui_late_icons.h"
#include "platform/ui_picture_cache.h"
#include "editor/ui_documents.h"
#include "editor/ui_text_commands.h"
#include "base/vocabulary.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

const QString kTitle = QString::fromLatin1(Frm_Main::Title);

} // namespace

Frm_Main::Frm_Main(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(kTitle);
    setWindowIcon(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/kuvedit.svg")));
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(m_area);
    setAcceptDrops(true);
    buildMenus();
    buildToolBar();
    buildStatusBar();
    buildCommands();
    SetShell(this);
    connectRegistrySignals();
    // Keys that run commands (Ctrl+Z, Ctrl+Y in the document) ask here first.
    TheRegistry().SetEnabledCheck([main = QPointer<Frm_Main>(this)](const QString &item) {
        return !main || main->commandEnabled(item);
    });
    // The core routines that must tell the author something (a link that
    // cannot be converted) do so through this box.
    SetCriticalMessageHandler([](const QString &text, const QString &title) {
        MsgBox::critical(QApplication::activeWindow(), text, title);
    });
    // The document's "save first?" question (closing, dropped files) needs a box.
    InstallSaveQuestion();
}

Frm_Main::~Frm_Main()
{
    if (TheShell() == this) {
        SetShell(nullptr);
    }
}

void Frm_Main::connectRegistrySignals()
{
    // What the document window and the documents tell the main window.
    Registry *r = &TheRegistry();
    connect(r, &Registry::panelChanged, this, [this](int panel, const QString &text) {
        if (QLabel *label = statusPanel(panel))
            label->setText(PlainText::Shown(text));
    });
    connect(r, &Registry::modified, this, [this] { statusPanel(2)->setText(QStringLiteral("geändert")); });
    connect(r, &Registry::previewCommandsEnabledChanged, this, [this](bool on) {
        for (const char *name : {"Menu_View_Browser_Once", "Menu_View_Browser_Temp"})
            action(QString::fromLatin1(name))->setEnabled(on);
        for (const char *key : {"Once", "Temp"})
            if (QAction *entry = dropDownEntry(QString::fromLatin1(key)))
                entry->setEnabled(on);
    });
    connect(r, &Registry::undoEnabledChanged, this, [this](bool on) {
        action(QStringLiteral("Menu_Edit_Undo"))->setEnabled(on);
        toolBarButton(QStringLiteral("Undo"))->setEnabled(on);
    });
    connect(r, &Registry::redoEnabledChanged, this, [this](bool on) {
        action(QStringLiteral("Menu_Edit_Redo"))->setEnabled(on);
        toolBarButton(QStringLiteral("Redo"))->setEnabled(on);
    });

    // The document window's context menu.
    connect(r, &Registry::menuAttributesUnloaded, this, [this] { UnloadMenuAttributes(); });
    connect(r, &Registry::menuAttributeAdded, this, &Frm_Main::AddMenuAttribute);
    connect(r, &Registry::codeMenuRequested, this,
            [this](const QPoint &globalPos) { menu(QStringLiteral("Menu_Code"))->popup(globalPos); });
}

void Frm_Main::ActivateTagTool() { TheRegistry().ShowWindow(WindowId::Frm_TagTools); }
void Frm_Main::ActivateColorTool() { TheRegistry().ShowWindow(WindowId::Frm_Color); }
void Frm_Main::ActivateQLSTool() { TheRegistry().ShowWindow(WindowId::Frm_QLS); }
void Frm_Main::ActivateEventTool() { TheRegistry().ShowWindow(WindowId::Frm_Events); }
void Frm_Main::ActivateCharactersTool() { TheRegistry().ShowWindow(WindowId::Frm_Characters); }
void Frm_Main::ActivateFormatSubClassAttributesTool() { TheRegistry().ShowWindow(WindowId::Frm_FormatSubClass); }

void Frm_Main::UnloadMenuAttributes()
{
    for (QAction *a : std::as_const(m_attributes))
        delete a;
    m_attributes.clear();
    const bool selection = Frm_Code::IsLoaded() && Frm_Code::instance()->Txt_Code->SelLength() > 0;
    action(QStringLiteral("Menu_Menu_Code_Cut"))->setEnabled(selection);
    action(QStringLiteral("Menu_Menu_Code_Copy"))->setEnabled(selection);
}

void Frm_Main::AddMenuAttribute(const QString &Caption, const QString &Tag)
{
    // Captions are shown as written: an "&" in a name is no access key.
    QString text = Caption;
    auto *item = new QAction(text.replace(u'&', QLatin1String("&&")), this);
    item->setObjectName(QStringLiteral("Menu_Menu_Code_Attribute"));
    item->setProperty("index", int(m_attributes.size()) + 1);
    item->setData(Tag);
    connect(item, &QAction::triggered, this, [Tag] {
        if (Frm_Code::exists())
            Frm_Code::instance()->InsertAttribute(Tag);
    });
    menu(QStringLiteral("Menu_Code"))->addAction(item);
    m_attributes.append(item);
}

// ---------------------------------------------------------------------------
// Accessors

QAction *Frm_Main::action(const QString &name) const { return m_actions.value(name); }
QMenu *Frm_Main::menu(const QString &name) const { return m_menus.value(name); }

QLabel *Frm_Main::statusPanel(int index) const
{
    if (index < 1 || index > static_cast<int>(m_panels.size()))
        return nullptr;
    return m_panels[index - 1];
}

QProgressBar *Frm_Main::progressBar() const { return m_progress; }
QLabel *Frm_Main::pleaseWait() const { return m_pleaseWait; }
QToolBar *Frm_Main::toolBar() const { return m_toolBar; }

QStringList Frm_Main::toolBarKeys() const
{
    QStringList keys;
    for (QAction *a : m_slots)
        keys << a->property("key").toString();
    return keys;
}

QAction *Frm_Main::toolBarSlot(int slot) const
{
    if (slot < 1 || slot > static_cast<int>(m_slots.size()))
        return nullptr;
    return m_slots[slot - 1];
}

QAction *Frm_Main::toolBarButton(const QString &key) const { return m_buttons.value(key); }

QToolButton *Frm_Main::toolButton(const QString &key) const
{
    QAction *a = toolBarButton(key);
    return a ? qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a)) : nullptr;
}

QAction *Frm_Main::dropDownEntry(const QString &key) const { return m_dropDown.value(key); }

// ---------------------------------------------------------------------------
// Dropped files

void Frm_Main::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data && data->hasUrls()) {
        for (const QUrl &u : data->urls()) {
            if (u.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
    event->ignore();
}

void Frm_Main::dropEvent(QDropEvent *event)
{
    QStringList files;
    if (const QMimeData *data = event->mimeData(); data && data->hasUrls())
        for (const QUrl &u : data->urls())
            if (u.isLocalFile())
                files << u.toLocalFile();
    event->acceptProposedAction();
    DropFiles(files);
}

void Frm_Main::DropFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    activateWindow();
    setFocus();
    if (Doc().AskSaveFirst({.title = QStringLiteral("Schließen"), .owner = this, .save = [] { TheRegistry().RunCommand(QStringLiteral("Menu_File_Save")); }}))
        OpenFile(files.first(), true);
}

// ---------------------------------------------------------------------------
// Shutdown

void Frm_Main::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (m_loading) {
        // Disabled while it starts: like any disabled window it cannot be
        // closed, and the start-up goes on.
        event->ignore();
        return;
    }
    // Only "Ja" and "Nein": the program ends unless a wanted save failed,
    // which keeps it open with the document and its edits.
    if (!quietEnd()
        && !Doc().AskSaveFirst({.title = QStringLiteral("Beenden"),
                             .withCancel = false,
                             .owner = this,
                             .save = [] { TheRegistry().RunCommand(QStringLiteral("Menu_File_Save")); }})) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

void Frm_Main::shutDown()
{
    m_closing = true;
    // Tool windows store their positions when they unload; the options file takes them.
    UnloadToolWindows();
    TheRegistry().UnloadWindow(WindowId::Frm_Navigation);
    rememberGeometry();
    if (m_startedUp) {
        if (!SaveOptions()) {
            if (!m_optionsWarned && !quietEnd()) {
                m_optionsWarned = true;
                MsgBox::exclamation(this,
                                    QStringLiteral("Die Einstellungen können nicht gespeichert werden: %1")
                                        .arg(Folders::optionsFile()),
                                    QStringLiteral("Beenden"));
            }
        } else if (OptionsLostCharacters() && !quietEnd()) {
            // The file holds only Windows-1252: a path in another script
            // comes back with "?" in it.
            MsgBox::exclamation(this,
                                QStringLiteral("Einige Zeichen der Einstellungen (etwa im Pfad der zuletzt "
                                               "gespeicherten Datei) kann die Datei %1 nicht aufnehmen. Sie "
                                               "wurden durch '?' ersetzt.")
                                    .arg(Folders::optionsFile()),
                                QStringLiteral("Beenden"));
        }
    }
    hide();
    Folders::removeTempDir();
    // A running upload ends as its close button ends it, before the process
    // does; last, since a server that no longer answers may end it here.
    TheRegistry().UnloadWindow(WindowId::Frm_UploadAssistant);
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------
// Geometry in twips for the options file and the layout formulas

void Frm_Main::rememberGeometry()
{
    auto &mw = G().MainWindow;
    const Qt::WindowStates s = windowState();
    mw.WindowState = (s & Qt::WindowMinimized) ? 1 : (s & Qt::WindowMaximized) ? 2 : 0;
    if (mw.WindowState == 0) {
        mw.Left = Twips::fromPixels(x());
        mw.Top = Twips::fromPixels(y());
        mw.Width = Twips::fromPixels(frameGeometry().width());
        mw.Height = Twips::fromPixels(frameGeometry().height());
    }
}

void Frm_Main::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (m_fitFrame)
        fitFrameIntoScreen();
    rememberGeometry();
}

void Frm_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_pendingMinimum.isValid())
        applyMinimumSize(m_pendingMinimum);
    if (m_fitFrame)
        fitFrameIntoScreen();
    rememberGeometry();
    TheRegistry().ActualizeDocked();
}

bool Frm_Main::event(QEvent *event)
{
    const bool done = QMainWindow::event(event);
    // The first web view in the window makes Qt destroy its native window
    // and make a new one (for an OpenGL surface). The new one is mapped
    // without the maximised state, and the window would come back, and be
    // stored, at its restored size: it is asked for again.
    if (event->type() == QEvent::WinIdChange) {
        if (!internalWinId())
            m_nativeWindowGone = true;
        else if (std::exchange(m_nativeWindowGone, false) && windowHandle()
                 && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            windowHandle()->setWindowStates(windowState() & ~Qt::WindowActive);
    }
    return done;
}

void Frm_Main::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (m_pendingMinimum.isValid())
            applyMinimumSize(m_pendingMinimum);
        rememberGeometry();
    }
}

// ---------------------------------------------------------------------------
// Shell

QSize Frm_Main::frameExtra() const { return frameGeometry().size() - size(); }

QMargins Frm_Main::frameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

void Frm_Main::fitFrameIntoScreen()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect frame = frameGeometry();
    const QMargins margins = frameMargins();
    // Once the frame is known, the outer size is the stored one again.
    QRect wanted = frame;
    if (!margins.isNull() && !m_frameKnown) {
        m_frameKnown = true;
        wanted = QRect(frame.topLeft(), m_storedOuter.size());
    }
    // Fitted at the size the window will have: it never goes below its minimum.
    wanted.setSize(wanted.size().expandedTo(minimumSize().grownBy(margins)));
    const QScreen *screen = screenFor(wanted);
    if (!screen)
        return;
    const QRect fitted = FitIntoArea(wanted, screen->availableGeometry());
    if (fitted != frame)
        setGeometry(fitted.marginsRemoved(margins));
    if (m_frameKnown)
        m_fitFrame = false;
}

QSize Frm_Main::barsMinimumSize() const
{
    // The layout's own minimum stacks the bars and the client area but lets
    // the toolbar and the menu bar fold away behind a "more" button.
    QSize need = minimumSizeHint();
    need.setWidth(std::max({need.width(), menuBar()->sizeHint().width(), m_toolBar->sizeHint().width(),
                            statusBar()->sizeHint().width()}));
    return need;
}

void Frm_Main::updateMinimumSize(const QScreen *screen)
{
    QSize need = barsMinimumSize();
    // A screen smaller than the bars: the whole window on it comes first.
    if (screen)
        need = need.boundedTo(screen->availableGeometry().size() - frameExtra());
    applyMinimumSize(need);
    // A larger minimum widens the window to the right: back onto the screen.
    if (isVisible())
        fitFrameIntoScreen();
}

void Frm_Main::applyMinimumSize(QSize need)
{
    const bool maximised = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (maximised && (need.width() > width() || need.height() > height())) {
        m_pendingMinimum = need;
        return;
    }
    m_pendingMinimum = QSize();
    setMinimumSize(need);
}

QWidget *Frm_Main::mainWidget() { return this; }
QMdiArea *Frm_Main::clientArea() { return m_area; }
// The layout formulas subtract a fixed frame and bars from the main window's
// size: 180 twips across, 1365 down. This window's own frame and bars differ,
// so its size is given as the client area plus exactly those margins; the
// docked windows then fill the client area to its edges.
double Frm_Main::widthTwips() const { return Twips::fromPixels(m_area->viewport()->width()) + 180; }
double Frm_Main::heightTwips() const { return Twips::fromPixels(m_area->viewport()->height()) + 1365; }

void Frm_Main::StartBrowser()
{
    TheRegistry().UnloadWindow(WindowId::Frm_Welcome);
    TheRegistry().ShowWindow(WindowId::Frm_Browser);
    TheRegistry().ShowWindow(WindowId::Frm_Navigation);
    setWindowTitle(kTitle + QStringLiteral(" [Browser]"));
}

bool Frm_Main::SetBackgroundPicture(const QString &path)
{
    if (path.isEmpty()) {
        m_area->setBackground(palette().brush(QPalette::Dark));
        return true;
    }
    // The name comes from the settings: read and judged as the options
    // dialog judges a chosen picture. A picture that is gone leaves the
    // background as it is; one that is there and cannot be shown says why.
    QImage picture;
    bool missing = false;
    const QString problem = Frm_Options::CheckPictureFile(path, &picture, &missing);
    if (!problem.isEmpty()) {
        if (!missing)
            exclamationAtStart(QStringLiteral("Das Hintergrundbild der Arbeitsfläche wird nicht angezeigt.\n")
                                   + problem,
                               QStringLiteral("Optionen"));
        return false;
    }
    m_area->setBackground(QBrush(QPixmap::fromImage(std::move(picture))));
    return true;
}

void Frm_Main::SetAssistantChecked(bool checked) { action(QStringLiteral("Menu_Help_Assistant"))->setChecked(checked); }

void SetApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("kuvedit"));
    QCoreApplication::setApplicationName(QStringLiteral("kuvedit"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kuvedit"));
    QApplication::setWindowIcon(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/kuvedit.svg")));
    LateIcons::Install();
}
