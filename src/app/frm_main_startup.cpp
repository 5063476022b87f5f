// The main window, part three: the start-up sequence (splash, options,
// vocabulary, stored place) and the end of the start-up.
#include "app/frm_main.h"
#include "app/ui_screen_fit.h"

#include "editor/frm_code.h"
#include "editor/ui_tool_windows.h"
#include "platform/folders.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "base/enabling.h"
#include "shell/frm_load.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/links.h"
#include "base/options.h"
#include "base/startup_rules.h"
#include "base/ui_shell_services.h"
#include "editor/ui_documents.h"
#include "shell/frm_newupdate.h"
#include "base/registry.h"
#include "platform/ui_picture_cache.h"
#include "editor/ui_text_commands.h"
#include "base/vocabulary.h"
#include "editor/document.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kTitle = QString::fromLatin1(Frm_Main::Title);

const char kMessageCloser[] = "StartUpMessageCloser";

// The start-up's messages wait for OK in a loop of their own, and the end a
// signal asked for waits for the start-up: while it is pending, every
// dialog, open or still to come, is answered as by its close button.
class StartUpMessageCloser : public QObject {
public:
    explicit StartUpMessageCloser(QObject *owner) : QObject(owner)
    {
        setObjectName(QLatin1String(kMessageCloser));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                closeLater(dialog);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QDialog *>(watched))
                closeLater(dialog);
        return false;
    }

private:
    // From the dialog's own loop: closed before its loop runs, a dialog
    // opened with exec() would wait in it for good.
    static void closeLater(QDialog *dialog)
    {
        QTimer::singleShot(0, dialog, [dialog] { dialog->done(QDialog::Rejected); });
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Start-up

void Frm_Main::setSplash(Frm_Load *splash) { m_splash = splash; }
void Frm_Main::setCommandLine(const QString &text) { m_commandLine = text; }

void Frm_Main::splashText(const QString &text)
{
    if (m_splash)
        m_splash->showText(text);
    else
        QCoreApplication::processEvents();
}

void Frm_Main::CloseSplash()
{
    if (m_splash) {
        m_splash->close();
        m_splash = nullptr;
    }
}

bool Frm_Main::fatalVocabulary(const QString &fileName)
{
    CloseSplash();
    MsgBox::critical(this, FatalVocabularyMessage(fileName), QStringLiteral("Fehler"));
    // Nothing is written on the way out: the closing handler is never reached.
    m_closing = true;
    return false;
}

void Frm_Main::warnOptionsNotSaved()
{
    if (m_optionsWarned || !OptionsSaveFailed())
        return;
    m_optionsWarned = true;
    exclamationAtStart(QStringLiteral("Die Einstellungen können nicht gespeichert werden: %1\n"
                                      "Der Editor arbeitet mit den Standardeinstellungen.")
                           .arg(Folders::optionsFile()),
                       QStringLiteral("Optionen"));
}

void Frm_Main::exclamationAtStart(const QString &text, const QString &title)
{
    // The splash stays above every window: the box would open hidden behind
    // it and the start-up would seem to hang.
    const bool splashShown = m_splash && m_splash->isVisible();
    if (splashShown)
        m_splash->hide();
    MsgBox::exclamation(this, text, title);
    if (splashShown && m_splash)
        m_splash->show();
}

bool Frm_Main::Load()
{
    m_loading = true;
    // 1. The assistant's mark; the first read rebuilds a missing options file.
    {
        bool ok = false;
        const bool on = OptionToBool(GetOption(QStringLiteral("Assistant"), QString()), &ok);
        applyOptionMarks(); // a rebuild has set the defaults into the shared state
        if (ok)
            action(QStringLiteral("Menu_Help_Assistant"))->setChecked(on);
        warnOptionsNotSaved();
    }
    // 2. Disabled until the start-up has run. Not drawn meanwhile either:
    // the splash covers it, and every greyed picture drawn now would be
    // drawn again enabled a moment later.
    setEnabled(false);
    setUpdatesEnabled(false);
    // Steps 3 to 6 take their keys from one reading of the (possibly rebuilt) file.
    const auto stored = ReadOptionLines();
    auto option = [&stored](const char *key, const QVariant &fallback) {
        return OptionValue(stored, QString::fromLatin1(key), fallback);
    };

    // 3. Position and size (twips): the outer rectangle, frame included.
    {
        bool ok = false;
        const QRect cur = geometry();
        const double left = OptionToNumber(option("Left", 0), &ok);
        const int x = ok ? Twips::toPixels(left) : cur.x();
        const double top = OptionToNumber(option("Top", 0), &ok);
        const int y = ok ? Twips::toPixels(top) : cur.y();
        const double width = OptionToNumber(option("Width", 640), &ok);
        const int w = ok ? Twips::toPixels(width) : cur.width();
        const double height = OptionToNumber(option("Height", 480), &ok);
        const int h = ok ? Twips::toPixels(height) : cur.height();
        // A size stored on a larger screen, or a position on a screen that
        // is no longer attached, would put the frame, the title bar or the
        // status bar out of reach.
        m_storedOuter = QRect(x, y, std::max(w, 1), std::max(h, 1));
        const QScreen *screen = screenFor(m_storedOuter);
        // A size too small for the bars (a damaged file's "-5") would cut
        // the menu bar, the toolbar and the status bar.
        updateMinimumSize(screen);
        m_storedOuter.setSize(m_storedOuter.size().expandedTo(minimumSize() + frameExtra()));
        if (screen)
            m_storedOuter = FitIntoArea(m_storedOuter, screen->availableGeometry());
        move(m_storedOuter.topLeft());
        resize((m_storedOuter.size() - frameExtra()).expandedTo(QSize(1, 1)));
    }
    // 4. Window state: never minimised.
    const int state = StartWindowState(option("WindowState", QString()), G().OptionsRecreated);
    setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    // 5.
    show();
    // The window manager adds its frame after the window is shown, often
    // later still: until it has, each move or resize fits the outer
    // rectangle into the screen again.
    if (state != 2) {
        m_fitFrame = true;
        fitFrameIntoScreen();
        // The window manager may widen its frame later still, without moving
        // the window (a border, a handle at the foot): the frame is looked
        // at again until it has stayed the same, however slow the machine.
        auto *settle = new QTimer(this);
        settle->setInterval(500);
        connect(settle, &QTimer::timeout, this, [this, settle, last = QMargins(), ticks = 0]() mutable {
            const QMargins margins = frameMargins();
            m_fitFrame = true;
            fitFrameIntoScreen();
            const bool settled = !margins.isNull() && margins == last;
            last = margins;
            if (settled || ++ticks >= 60 || (windowState() & Qt::WindowMaximized)) {
                m_fitFrame = false;
                settle->deleteLater();
            }
        });
        settle->start();
    }
    rememberGeometry();

    // 6. Update check unless turned off.
    if (option("DontShowNewUpdate", QString()) == QLatin1String("True"))
        G().DontShowNewUpdate = true;
    else
        RunUpdateCheck();

    // 7., 8.
    InitToolBarMenus();
    // The drop-down arrows widen their buttons.
    updateMinimumSize(screen());
    G().StartPending = true;

    // 9. - 11. Vocabulary.
    splashText(QStringLiteral("Lade HTML-Elemente..."));
    if (!LoadTagList())
        return fatalVocabulary(QStringLiteral("taglist.lst"));
    if (!LoadNoCloseTags())
        return fatalVocabulary(QStringLiteral("attribute.lst"));
    splashText(QStringLiteral("Lade WordChange-Liste..."));
    if (!LoadWordChangeList())
        return fatalVocabulary(QStringLiteral("wordchange.lst"));
    splashText(QStringLiteral("Lade JavaScript-Informationen..."));
    LoadEventList();

    // 12., 13.
    ResetUndo();
    setWindowTitle(kTitle);
    Doc().SetDocumentOpen(false);

    // 14. - 16. Optional files.
    splashText(QStringLiteral("Suche Hilfedatei..."));
    action(QStringLiteral("Menu_Help_Index"))->setEnabled(SearchHelpFile());
    splashText(QStringLiteral("Suche Dravix Plugin..."));
    action(QStringLiteral("Menu_Tools_Dravix"))->setEnabled(SearchPlugin());
    splashText(QStringLiteral("Suche Skindatei..."));
    SearchSkinFile();

    // 17. Options.
    splashText(QStringLiteral("Lade Optionen..."));
    LoadOptions();
    applyOptionMarks();
    // The file may have shown the hidden script menu.
    updateMinimumSize(screen());
    // The client area repaints itself with the new background.
    SetBackgroundPicture(G().WorkScreenSkin);
    warnOptionsNotSaved();

    // 18. Tips.
    splashText(QStringLiteral("Lade Assistent..."));
    if (!LoadTips())
        return fatalVocabulary(QStringLiteral("tips.lst"));

    // 19. - 22.
    splashText(QStringLiteral("Aktiviere Funktionen..."));
    ActivateFunktions();
    splashText(QStringLiteral("Lade Editor..."));
    CloseSplash();
    setEnabled(true);
    setUpdatesEnabled(true);
    m_loading = false;
    delete findChild<QObject *>(QLatin1String(kMessageCloser), Qt::FindDirectChildrenOnly);
    m_startedUp = true;
    if (m_endPending) {
        close();
        return true;
    }

    // 23. After the update check: its dialog comes before the start dialog.
    WhenUpdateCheckDone([self = QPointer<Frm_Main>(this)] {
        if (self)
            self->FinishStartUp();
    });
    return true;
}

void Frm_Main::EndWithoutQuestions()
{
    m_noQuestions = true;
    if (m_loading) {
        // A disabled, starting window refuses to close; the start-up ends
        // it, without waiting for an answer to any of its messages.
        if (!m_endPending)
            new StartUpMessageCloser(this);
        m_endPending = true;
        return;
    }
    if (m_closing)
        return;
    SaveRecoveryCopy();
    // Not through close(): while the window's own close asks its question,
    // a second close of the window is ignored.
    shutDown();
}

bool Frm_Main::CommitData(bool allowsInteraction)
{
    if (allowsInteraction
        && !Doc().AskSaveFirst({.title = QStringLiteral("Beenden"),
                                .withCancel = false,
                                .owner = this,
                                .save = [] { TheRegistry().RunCommand(QStringLiteral("Menu_File_Save")); }}))
        return false;
    // Answered (or no question allowed): the close the session's end brings
    // asks nothing more, which could otherwise hold up the logout.
    m_sessionAnswered = true;
    disconnect(m_editAfterAnswer);
    m_editAfterAnswer = connect(&TheRegistry(), &Registry::modified, this, [this] { m_sessionAnswered = false; });
    return true;
}

void Frm_Main::FinishStartUp()
{
    if (!G().StartPending)
        return;
    G().StartPending = false;
    if (UpdateLogExists())
        ShowUpdateMessage();
    const QString path = CommandLinePath(m_commandLine);
    if (path.isEmpty())
        TheRegistry().ShowWindow(WindowId::Frm_Welcome);
    else
        OpenFile(path, true);
}

