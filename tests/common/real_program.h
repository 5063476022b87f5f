#pragma once
// The real kuvedit on its own X server (Xvfb with a window manager), driven
// with xdotool as a person would: keys go to whatever window has the focus,
// and the files on disk are checked afterwards. One X server a test program.
#include "common/test_files.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace real_program {

inline const QString kMainTitle = QStringLiteral("^KUV HTML Editor");

// A page in the editor's own form: CR LF line ends, Windows-1252.
inline const QByteArray kPage("<html>\r\n<body>\r\nhello\r\n</body>\r\n</html>\r\n");
// The same page after End and "x" on its first line.
inline const QByteArray kPageWithX("<html>x\r\n<body>\r\nhello\r\n</body>\r\n</html>\r\n");

inline void Sleep(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

// The longest wait for what the first preview of a run shows (its page, a
// box of the page, the navigation bar): the engine starts with it, and on a
// loaded machine (load above 20 on eight cores, several tests starting the
// engine at once) that alone takes more than half a minute.
inline constexpr int kEngineStartMs = 120000;

// Xvfb on a display number it picks itself, with openbox as window manager:
// one for the whole test program.
class XServer {
public:
    bool start(const QString &home, QString *error)
    {
        m_home = home;
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        // -displayfd 1: the server writes the display number it took to its
        // standard output once it accepts connections.
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-noreset")});
        m_xvfb.start();
        if (!m_xvfb.waitForStarted(5000)) {
            *error = QStringLiteral("Xvfb did not start: ") + m_xvfb.errorString();
            return false;
        }
        QByteArray out;
        QDeadlineTimer deadline(15000);
        while (!out.contains('\n') && !deadline.hasExpired() && m_xvfb.state() == QProcess::Running) {
            m_xvfb.waitForReadyRead(200);
            out += m_xvfb.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(m_xvfb.readAllStandardError());
            return false;
        }
        m_display = QStringLiteral(":%1").arg(number);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        m_wm.setProcessEnvironment(env);
        m_wm.setProgram(QStringLiteral("openbox"));
        m_wm.setArguments({QStringLiteral("--sm-disable")});
        m_wm.start();
        if (!m_wm.waitForStarted(5000)) {
            *error = QStringLiteral("openbox did not start: ") + m_wm.errorString();
            return false;
        }
        // The window manager runs once it has announced itself on the root window.
        QDeadlineTimer wmDeadline(10000);
        while (!wmDeadline.hasExpired()) {
            if (run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id")))
                return true;
            Sleep(50);
        }
        *error = QStringLiteral("openbox did not take over the display");
        return false;
    }

    ~XServer()
    {
        for (QProcess *p : {&m_wm, &m_xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    QString display() const { return m_display; }
    // The cache that every run of the program in this test program shares:
    // fonts are indexed and pictures drawn once a test program, and no other
    // test program running beside it touches them.
    QString cacheFolder() const { return m_home + QStringLiteral("/cache"); }

    // Runs an X tool on this display to its end and gives its standard output.
    QString run(const QString &program, const QStringList &args, int timeoutMs = 10000) const
    {
        return QString::fromUtf8(runBytes(program, args, timeoutMs)).trimmed();
    }
    QByteArray runBytes(const QString &program, const QStringList &args, int timeoutMs = 10000) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(1000);
            return QByteArray();
        }
        return p.readAllStandardOutput();
    }

private:
    QProcess m_xvfb;
    QProcess m_wm;
    QString m_display;
    QString m_home;
};

inline XServer *s_x = nullptr;

// Starts the one X server of a test program in its own home folder; every
// case's program talks to it through s_x.
inline bool StartXServer(std::unique_ptr<QTemporaryDir> *home, std::unique_ptr<XServer> *x, QString *error)
{
    *home = std::make_unique<QTemporaryDir>();
    *x = std::make_unique<XServer>();
    if (!(*x)->start((*home)->path(), error))
        return false;
    s_x = x->get();
    return true;
}

// The client rectangle of a top-level window on the screen.
inline QRect ClientGeometry(const QString &window)
{
    const QString info = s_x->run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    auto field = [&info](const char *name) {
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        return re.match(info).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
}

// Outer rectangle of a top-level window, its window manager's frame included.
// (xdotool getwindowgeometry adds the frame offset a second time under a
// reparenting window manager, so the client comes from xwininfo.)
inline QRect FrameGeometry(const QString &window)
{
    QRect client = ClientGeometry(window);
    // left, right, top, bottom
    const QString extents =
        s_x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList parts = extents.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    if (parts.size() == 4)
        client.adjust(-parts[0].trimmed().toInt(), -parts[2].trimmed().toInt(), parts[1].trimmed().toInt(),
                      parts[3].trimmed().toInt());
    return client;
}

// The window's client area as the X server shows it.
inline QImage Grab(const QString &window)
{
    return QImage::fromData(s_x->runBytes(QStringLiteral("import"),
                                          {QStringLiteral("-window"), window, QStringLiteral("png:-")}),
                            "PNG");
}

// The centre of the close box of the band docked along the bottom of the
// main window's client area, in client coordinates; null when none shows.
// An inactive title bar draws the box's cross dark, an active one light on
// the highlight colour: this finds the dark cross in the lower half of the
// window's right edge, where nothing else dark stands.
inline QPoint BandCloseBox(const QImage &shot)
{
    QRect cross;
    for (int y = shot.height() - 1; y >= shot.height() / 2; --y) {
        bool dark = false;
        for (int x = std::max(0, shot.width() - 30); x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) < 60) {
                dark = true;
                cross |= QRect(x, y, 1, 1);
            }
        }
        // The cross's rows follow one another: the first light row above it ends it.
        if (!dark && !cross.isNull())
            break;
    }
    return cross.isNull() ? QPoint() : cross.center();
}

// The X server's keyboard layout for a case ("de", "us"); the US layout
// again at its end, for the next case on the same server.
class KeyboardLayout {
public:
    explicit KeyboardLayout(const QString &name) { s_x->run(QStringLiteral("setxkbmap"), {name}); }
    ~KeyboardLayout() { s_x->run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); }
    KeyboardLayout(const KeyboardLayout &) = delete;
    KeyboardLayout &operator=(const KeyboardLayout &) = delete;
};

// The bounding boxes of the runs of rows that hold pixels of exactly this
// colour, in the strip of the shot left of maxX, top to bottom (the icons
// of a list, the sheets of a menu).
inline QList<QRect> ColourRuns(const QImage &shot, const QColor &colour, int maxX)
{
    QList<QRect> runs;
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colour.rgb() & 0xffffff;
    QRect run;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        QRect row;
        for (int x = 0; x < std::min(maxX, int(rgb.width())); ++x)
            if ((line[x] & 0xffffff) == wanted)
                row |= QRect(x, y, 1, 1);
        if (!row.isNull()) {
            run |= row;
        } else if (!run.isNull()) {
            runs << run;
            run = QRect();
        }
    }
    if (!run.isNull())
        runs << run;
    return runs;
}

// The bounding box of the pure green pixels of a screen shot (a page's
// background in the preview); null when there are none.
inline QRect GreenArea(const QImage &shot)
{
    QRect area;
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        int left = -1, right = -1;
        for (int x = 0; x < rgb.width(); ++x) {
            if (qGreen(line[x]) > 200 && qRed(line[x]) < 60 && qBlue(line[x]) < 60) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        if (left >= 0)
            area |= QRect(left, y, right - left + 1, 1);
    }
    return area;
}

// The page's green in the preview once it stands still and is large (the
// page has loaded and the window no longer moves); null when it does not
// come in time.
inline QRect WaitForGreenPage(int timeoutMs = kEngineStartMs)
{
    QRect shown;
    for (QDeadlineTimer deadline(timeoutMs); !deadline.hasExpired(); Sleep(200)) {
        const QRect again = GreenArea(Grab(QStringLiteral("root")));
        if (again.width() > 100 && again.height() > 100 && again == shown)
            return shown;
        shown = again;
    }
    return QRect();
}

// A left click at a point of the screen, as a person clicks a small box in
// a title bar: the pointer comes from elsewhere and rests there a moment
// first, or the title bar does not know the box is under it.
inline void ClickOnScreen(const QPoint &at)
{
    s_x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    Sleep(100);
    s_x->run(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    Sleep(100);
    s_x->run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
}

// The centre of the close box of the active sub-window whose client area is
// client, on the screen; null when no active title bar stands above it. The
// bar is the run of rows in the highlight colour right above the client
// area (looked at clear of the icon and the centred caption); its close box
// is the square at its right end, as far from the end as from the bar's top.
inline QPoint SubWindowCloseBox(const QImage &shot, const QRect &client)
{
    const int x = client.left() + client.width() / 8;
    auto highlight = [&shot, x](int y) {
        const QColor c = shot.pixelColor(x, y);
        return c.blue() > 150 && c.blue() > c.red() + 80;
    };
    int y = client.top() - 1;
    // The frame between the bar and the client area.
    while (y > 0 && y > client.top() - 10 && !highlight(y))
        --y;
    const int bottom = y;
    while (y > 0 && highlight(y))
        --y;
    const int height = bottom - y;
    if (height < 8)
        return QPoint();
    return QPoint(client.right() - height / 2, y + 1 + height / 2);
}

// One run of the program with its own options, files and folders.
class RealProgram {
public:
    RealProgram()
    {
        for (const char *dir : {"config/kuvedit", "data", "run", "site"})
            QDir().mkpath(m_home.filePath(QString::fromLatin1(dir)));
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    ~RealProgram() { kill(); }

    QString path(const QString &name) const { return m_home.filePath(QStringLiteral("site/") + name); }
    QString optionsFile() const { return m_home.filePath(QStringLiteral("config/kuvedit/edit.ini")); }
    // $XDG_DATA_HOME of the program.
    QString dataFolder() const { return m_home.filePath(QStringLiteral("data")); }
    // $XDG_CACHE_HOME of the program: the test program's one.
    QString cacheFolder() const { return s_x->cacheFolder(); }

    // A file in the site folder; its full path.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        WriteBytes(path(name), bytes);
        return path(name);
    }

    // edit.ini: the given lines first (the first line holding a key wins),
    // then what every case needs: a window that fits the screen, no update
    // check, the checker and the project manager shown with every document
    // (both take the focus when they appear).
    void writeOptions(const QStringList &lines) const
    {
        const QStringList defaults{
            QStringLiteral("Left=1500"),       QStringLiteral("Top=1500"),
            QStringLiteral("Width=15000"),     QStringLiteral("Height=12000"),
            QStringLiteral("WindowState=0"),   QStringLiteral("Assistant=False"),
            QStringLiteral("DontShowNewUpdate=True"), QStringLiteral("AutoMaximize=True"),
            QStringLiteral("AutoDebug=True"),  QStringLiteral("AutoProjectManager=True"),
            QStringLiteral("AutoPreView=False"),
        };
        WriteBytes(optionsFile(), (lines + defaults).join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }

    // Starts build/src/kuvedit with the file (none: the start dialog comes up),
    // in the folder workingDir when one is given.
    bool start(const QString &file = QString(), const QString &workingDir = QString())
    {
        m_app.setWorkingDirectory(workingDir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), s_x->display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder());
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.setStandardOutputFile(QProcess::nullDevice());
        m_app.start(Program(), file.isEmpty() ? QStringList() : QStringList{file});
        return m_app.waitForStarted(10000);
    }

    static QString Program()
    {
        const QString fromEnv = qEnvironmentVariable("KUV_PROGRAM");
        if (!fromEnv.isEmpty())
            return fromEnv;
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/kuvedit"));
    }

    bool running() const { return m_app.state() != QProcess::NotRunning; }

    // The id of the visible top-level window whose title matches the
    // pattern (an extended regular expression, any case); empty when none
    // appears in time. Search again after a step that may re-create a
    // window: the first web view gives the main window a new id.
    QString findWindow(const QString &pattern, int timeoutMs = 20000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        do {
            const QString ids = s_x->run(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), pattern});
            if (!ids.isEmpty())
                return ids.split(u'\n').constLast();
            if (!running())
                return QString();
            Sleep(50);
        } while (!deadline.hasExpired());
        return QString();
    }

    bool windowGone(const QString &pattern, int timeoutMs = 5000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        do {
            if (s_x->run(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
                    .isEmpty())
                return true;
            Sleep(50);
        } while (!deadline.hasExpired());
        return false;
    }

    // Waits until the window with the title is the active one: keys typed
    // then reach it and nothing else.
    QString waitActive(const QString &pattern, int timeoutMs = 20000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        do {
            const QString window = findWindow(pattern, int(std::max<qint64>(deadline.remainingTime(), 1)));
            if (window.isEmpty())
                return QString();
            if (s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == window)
                return window;
            Sleep(50);
        } while (!deadline.hasExpired());
        return QString();
    }

    // The ids of the visible top-level windows whose title matches, now.
    QStringList windows(const QString &pattern) const
    {
        return s_x->run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Brings the window to the front through the window manager, as a
    // click on it would; false when it did not become active.
    bool activate(const QString &window) const
    {
        s_x->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        QDeadlineTimer deadline(20000);
        do {
            if (s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == window)
                return true;
            Sleep(50);
        } while (!deadline.hasExpired());
        return false;
    }

    // A left click at a point of the window's client area. The pointer
    // rests there a moment first: a title bar knows which of its buttons is
    // under the mouse only from a move.
    void click(const QString &window, const QPoint &at) const
    {
        s_x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                             QString::number(at.x()), QString::number(at.y())});
        Sleep(100);
        s_x->run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    }

    // Whether one of the program's menus is shown: a person sees it before
    // pressing the next key.
    bool menuShown() const
    {
        const QStringList ids = s_x->run(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), QString::number(m_app.processId())})
                                    .split(u'\n', Qt::SkipEmptyParts);
        for (const QString &id : ids)
            // A menu is the one kind of window the window manager does not
            // frame; its type hint is not always set again when Qt re-creates it.
            if (s_x->run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
                    .contains(QStringLiteral("Override Redirect State: yes")))
                return true;
        return false;
    }
    bool waitMenu(bool shown, int timeoutMs = 20000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        do {
            if (menuShown() == shown)
                return true;
            Sleep(50);
        } while (!deadline.hasExpired() && running());
        return false;
    }

    // Keys as xdotool names them ("End", "ctrl+s"), to the focused window.
    void keys(const QStringList &names) const
    {
        s_x->run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                         QStringLiteral("40")} + names);
    }
    // Any other xdotool command on this display ("keydown alt").
    void xdotool(const QStringList &args) const { s_x->run(QStringLiteral("xdotool"), args); }
    void type(const QString &text) const
    {
        s_x->run(QStringLiteral("xdotool"),
                 {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }

    // Ends the program through its own File menu ("Datei", "Beenden"), as
    // a person would; false when it was still running afterwards.
    bool quit()
    {
        if (waitActive(kMainTitle).isEmpty())
            return false;
        keys({QStringLiteral("alt+d"), QStringLiteral("b")});
        return m_app.waitForFinished(30000);
    }

    // "Weitere", "Browser starten" picked in the start dialog with the keys,
    // as the author does: the navigation bar's window, "" when no dialog or
    // no bar came.
    QString startBrowserMode()
    {
        if (waitActive(QStringLiteral("^Neues Dokument$")).isEmpty())
            return QString();
        keys({QStringLiteral("shift+Tab"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Tab"),
              QStringLiteral("Return")});
        return findWindow(QStringLiteral("^Navigation"), kEngineStartMs);
    }

    // Sends SIGTERM, as the system does at its shutdown; whether the
    // program ended within the time.
    bool terminate(int timeoutMs = 30000)
    {
        m_app.terminate();
        return m_app.waitForFinished(timeoutMs);
    }

    void kill()
    {
        if (m_app.state() == QProcess::NotRunning)
            return;
        m_app.terminate();
        if (!m_app.waitForFinished(3000)) {
            m_app.kill();
            m_app.waitForFinished(3000);
        }
    }

private:
    QTemporaryDir m_home;
    QProcess m_app;
};

// What every test file of the real program holds: one X server for the
// file and the program of the current case. The test class's
// initTestCase, init, cleanup and cleanupTestCase call these in turn.
class RealProgramFixture {
protected:
    void startServer()
    {
        QVERIFY2(QFileInfo(RealProgram::Program()).isExecutable(), qPrintable(RealProgram::Program()));
        QString error;
        QVERIFY2(StartXServer(&m_xHome, &m_x, &error), qPrintable(error));
    }
    void newProgram() { m_app = std::make_unique<RealProgram>(); }
    // The same, with a temporary folder of the case's own: the program
    // takes it from TMPDIR of the environment it inherits, and the case can
    // look at what it left there.
    void newProgramWithOwnTemp()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        qputenv("TMPDIR", m_tmp->path().toLocal8Bit());
        newProgram();
    }
    // The program's own temporary folders in the case's one.
    QStringList ownTempFolders() const
    {
        return QDir(m_tmp->path()).entryList({QStringLiteral("kuvedit-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // Whatever a case left running ends here; a case that failed leaves a
    // picture of the screen as it was, named after the test file.
    void endProgram()
    {
        if (m_app && QTest::currentTestFailed()) {
            const QString shot = QDir::tempPath() + QStringLiteral("/kuv-%1-failed.png")
                                                        .arg(QCoreApplication::applicationName().replace(u'_', u'-'));
            Grab(QStringLiteral("root")).save(shot);
            qWarning("screen at the failure: %s", qPrintable(shot));
        }
        m_app.reset();
        if (m_tmp) {
            qunsetenv("TMPDIR");
            m_tmp.reset();
        }
    }
    void stopServer()
    {
        m_app.reset();
        s_x = nullptr;
        m_x.reset();
    }

    std::unique_ptr<QTemporaryDir> m_xHome;
    std::unique_ptr<XServer> m_x;
    std::unique_ptr<RealProgram> m_app;
    std::unique_ptr<QTemporaryDir> m_tmp;   // the case's TMPDIR, if it has its own
};

// Waits until the file holds exactly bytes.
inline bool WaitForContent(const QString &path, const QByteArray &bytes, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        if (ReadBytes(path) == bytes)
            return true;
        Sleep(50);
    } while (!deadline.hasExpired());
    return false;
}

// The caption once a file is open in the document window.
inline QString OpenedTitle(const QString &name)
{
    return kMainTitle + QStringLiteral(" 3\\.0 \\[") + QRegularExpression::escape(name) + QStringLiteral("\\]$");
}

}

using namespace real_program;
