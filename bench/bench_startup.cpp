// Start-up of the program against a plain editor, a Qt text editor from
// Debian and a bare QMainWindow, on a real X display with a window manager.
// Run by hand:
//   ./build/bench/bench_startup
// It starts a private Xvfb with openbox itself (whatever QT_QPA_PLATFORM
// says: the offscreen platform makes no OpenGL context, a display does) and
// times every side alike from outside its process: from the launch to the
// start of the first 150 ms in which the process with its children uses
// under 5 ms of CPU, its window being mapped by then. Its resident memory at idle is read at the end of those 150 ms.
// The sides alternate; a ratio is of the medians.
// Ours is the program itself (build/src/kuvedit), started as a person
// starts it, a second time, with the options as shipped: the start dialog
// and the assistant are shown. The update check runs, but the shipped links
// name no address for it, so it sends no request.
// The plain editor is a separate program built against Qt Widgets only
// (plain_editor beside this one): a QPlainTextEdit of our main window's size
// and our editor's font. These lines count: start-up and resident memory at
// idle without a file, and the start with a 1 MB page from the command line
// (ours with the check and the link search that the options start, the
// plain editor with the page painted). featherpad, where installed, is a Qt
// text editor as Debian ships it, started without a file.
// The bare window is a child of this program, with as many menu, toolbar
// and status bar items as ours, and pays for the same libraries.
// Our start-up is also run inside this program (it links what kuvedit
// links), which stamps the steps of the start (monotonic clock, shared by
// all processes) and reports our window's items, size and font; their
// medians go to stderr, to see where the time beyond the bare window goes.
// first_preview_ms times it showing a page in the preview for the first
// time in a run: the OpenGL context and the web engine's module are made
// and loaded then.
#include "base/registry.h"
#include "checks/frm_browser.h"
#include "editor/frm_code.h"
#include "platform/ui_browser_control.h"
#include "platform/ui_richtextbox.h"
#include "shell/frm_assistant.h"
#include "shell/frm_load.h"
#include "app/frm_main.h"
#include "app/ui_parts.h"

#include "common/real_program.h"
#include "pages.h"
#include "shipped.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <stdexcept>
#include <csignal>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

// A step of our start-up reached, in milliseconds of the monotonic clock.
std::vector<std::pair<const char *, qint64>> &Marks()
{
    static std::vector<std::pair<const char *, qint64>> marks;
    return marks;
}
void Mark(const char *step)
{
    QElapsedTimer t;
    t.start();
    Marks().emplace_back(step, t.msecsSinceReference());
}

int MenuItems(const QList<QAction *> &actions)
{
    int n = 0;
    for (const QAction *a : actions) {
        ++n;
        if (a->menu())
            n += MenuItems(a->menu()->actions());
    }
    return n;
}

// Prints the counts of the window's items and ends the process at once.
// Shown means painted: a paint still due (the bare window has not painted
// when its first timer runs; ours paints while it loads) is done first, on
// both sides alike.
// With a page opened, ours waits for the check's and the link search's
// results first; with a page to preview, it then shows it and prints how
// long that took.
QString s_previewPage;

void PrintPreviewTime()
{
    QElapsedTimer t;
    t.start();
    TheRegistry().ShowInPreview(s_previewPage);
    const auto shown = [] {
        return Frm_Browser::exists() && Frm_Browser::instance()->Browser
               && Frm_Browser::instance()->Browser->LocationName() == s_previewPage
               && !Frm_Browser::instance()->Browser->DocumentTitle().isEmpty();
    };
    while (!shown() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    std::printf("preview %.1f %s\n", double(t.nsecsElapsed()) / 1e6, shown() ? "shown" : "failed");
}

[[noreturn]] void ReportAndQuit(QMainWindow *w)
{
    while (!bench::ShippedResultsShown())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    int tools = 0;
    for (const QToolBar *bar : w->findChildren<QToolBar *>())
        tools += int(bar->actions().size());
    const int panels = w->statusBar() ? int(w->statusBar()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size())
                                      : 0;
    int shown = 0;   // top-level windows shown (the start dialog among them), for a look by hand
    for (const QWidget *t : QApplication::topLevelWidgets())
        shown += t->isVisible() ? 1 : 0;
    Mark("idle");
    std::printf("rss %ld\n", bench::ResidentKb());
    if (Frm_Code::exists()) {
        const QFont font = Frm_Code::instance()->Txt_Code->font();
        std::printf("font %s|%.2f\n", qPrintable(font.family()), font.pointSizeF());
    }
    std::printf("window %d %d\n", w->width(), w->height());
    if (!s_previewPage.isEmpty())
        PrintPreviewTime();
    for (const auto &[step, ms] : Marks())
        std::printf("mark %s %lld\n", step, static_cast<long long>(ms));
    std::printf("shown %d\n", shown);
    std::printf("assistant %d\n", Frm_Assistant::exists() && Frm_Assistant::instance()->isVisible() ? 1 : 0);
    std::printf("idle %d %d %d\n", MenuItems(w->menuBar()->actions()), tools, panels);
    std::fflush(stdout);
    std::_Exit(0);
}

int OursChild(QApplication &app, const QString &commandLine)
{
    Q_UNUSED(app);
    Mark("application");
    PrepareApplication();
    Frm_Main *main = nullptr;
    const auto welcome = TheRegistry().Window(WindowId::Frm_Welcome).show;
    TheRegistry().RegisterWindow(WindowId::Frm_Welcome, {.show = [&main, welcome] {
        Mark("loaded");
        QTimer::singleShot(0, [&main] { ReportAndQuit(main); });
        welcome();
    }});
    Mark("parts");
    auto *splash = new Frm_Load;
    splash->show();
    splash->raise();
    QCoreApplication::processEvents();
    Mark("splash");
    main = new Frm_Main;
    Mark("built");
    main->setSplash(splash);
    main->setCommandLine(commandLine);
    if (!main->Load())
        return 1;
    // No start dialog (an option may turn it off): the main window alone.
    QTimer::singleShot(0, [&main] { ReportAndQuit(main); });
    return QApplication::exec();
}

int BareChild(int menuItems, int toolItems, int panels)
{
    QMainWindow w;
    QMenu *menu = nullptr;
    for (int i = 0; i < menuItems; ++i) {
        if (i % 20 == 0) {
            menu = w.menuBar()->addMenu(QStringLiteral("Menü %1").arg(i / 20));
            continue;
        }
        menu->addAction(QStringLiteral("Eintrag %1").arg(i));
    }
    QToolBar *bar = w.addToolBar(QStringLiteral("Werkzeuge"));
    for (int i = 0; i < toolItems; ++i)
        bar->addAction(QStringLiteral("B%1").arg(i));
    for (int i = 0; i < panels; ++i)
        w.statusBar()->addWidget(new QLabel(QStringLiteral("Feld %1").arg(i)));
    w.resize(1000, 700);
    w.show();
    return QApplication::exec();
}

// --- timed from outside -----------------------------------------------------

// The CPU that a process tree has used, from the scheduler's own counters
// of each thread (nanoseconds; a thread that ends takes its last few with it).
class TreeClock {
public:
    explicit TreeClock(pid_t root) : m_root(root) {}

    // Adds what every thread of the tree used since the last look.
    void sample()
    {
        m_pids.clear();
        m_pids.push_back(m_root);
        for (size_t i = 0; i < m_pids.size(); ++i) {
            const std::string taskDir = "/proc/" + std::to_string(m_pids[i]) + "/task";
            DIR *dir = ::opendir(taskDir.c_str());
            if (!dir)
                continue;
            while (const dirent *entry = ::readdir(dir)) {
                if (entry->d_name[0] == '.')
                    continue;
                const std::string task = taskDir + '/' + entry->d_name;
                long long run = 0;
                const std::string stat = ReadSmall(task + "/schedstat");
                if (std::sscanf(stat.c_str(), "%lld", &run) == 1) {
                    long long &last = m_last[std::atoi(entry->d_name)];
                    m_runNs += std::max(0LL, run - last);
                    last = run;
                }
                const std::string children = ReadSmall(task + "/children");
                for (const char *p = children.c_str(); *p;) {
                    char *end = nullptr;
                    const long child = std::strtol(p, &end, 10);
                    if (end == p)
                        break;
                    m_pids.push_back(pid_t(child));
                    p = end;
                }
            }
            ::closedir(dir);
        }
    }

    double runMs() const { return double(m_runNs) / 1e6; }
    const std::vector<pid_t> &pids() const { return m_pids; }

    long residentKb() const
    {
        long kb = 0;
        for (pid_t pid : m_pids) {
            const std::string status = ReadSmall("/proc/" + std::to_string(pid) + "/status", 4096);
            const size_t at = status.find("VmRSS:");
            if (at != std::string::npos)
                kb += std::atol(status.c_str() + at + 6);
        }
        return kb;
    }

private:
    static std::string ReadSmall(const std::string &path, size_t size = 1024)
    {
        std::string text(size, '\0');
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::string();
        const ssize_t n = ::read(fd, text.data(), size - 1);
        ::close(fd);
        text.resize(n > 0 ? size_t(n) : 0);
        return text;
    }

    pid_t m_root;
    std::vector<pid_t> m_pids;
    std::map<int, long long> m_last;
    long long m_runNs = 0;
};

// Whether a process of the tree has a window mapped that the window manager
// manages and whose title matches.
class WindowWatch {
public:
    bool open(const QString &display)
    {
        m_c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(m_c))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_clientList = Atom("_NET_CLIENT_LIST");
        m_pid = Atom("_NET_WM_PID");
        m_name = Atom("_NET_WM_NAME");
        m_utf8 = Atom("UTF8_STRING");
        return true;
    }
    ~WindowWatch()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }

    bool mapped(const std::vector<pid_t> &pids, const QRegularExpression &title)
    {
        const std::vector<xcb_window_t> clients = Windows(m_root, m_clientList);
        for (xcb_window_t w : clients) {
            const std::vector<xcb_window_t> pid = Windows(w, m_pid, XCB_ATOM_CARDINAL);
            if (pid.empty() || std::find(pids.begin(), pids.end(), pid_t(pid[0])) == pids.end())
                continue;
            if (!title.match(Text(w)).hasMatch())
                continue;
            xcb_get_window_attributes_reply_t *a =
                xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, w), nullptr);
            const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(a);
            if (viewable)
                return true;
        }
        return false;
    }

private:
    xcb_atom_t Atom(const char *name)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return atom;
    }

    std::vector<xcb_window_t> Windows(xcb_window_t w, xcb_atom_t property, xcb_atom_t type = XCB_ATOM_WINDOW)
    {
        std::vector<xcb_window_t> out;
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, property, type, 0, 4096), nullptr);
        if (r && r->format == 32) {
            const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(r));
            out.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    }

    QString Text(xcb_window_t w)
    {
        for (const auto &[property, type] : {std::pair{m_name, m_utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
            xcb_get_property_reply_t *r =
                xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, property, type, 0, 1024), nullptr);
            QString text;
            if (r && r->format == 8)
                text = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)),
                                         xcb_get_property_value_length(r));
            std::free(r);
            if (!text.isEmpty())
                return text;
        }
        return QString();
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_clientList = 0, m_pid = 0, m_name = 0, m_utf8 = 0;
};

constexpr double QuietWindowMs = 150, QuietCpuMs = 5;

struct Start {
    double ms = 0;
    double rssKb = 0;
    double cpuMs = 0;   // CPU the tree used up to then: less moved by other load than the time
};

// One start of a side, timed from outside: the launch to the start of the
// first quiet 150 ms with the window mapped. The process is ended afterwards.
Start TimeStart(WindowWatch &watch, const QString &program, const QStringList &args,
                const QProcessEnvironment &env, const QRegularExpression &title)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error(qPrintable(program + QStringLiteral(" did not start: ") + p.errorString()));
    TreeClock clock(pid_t(p.processId()));
    struct Sample {
        double at, run;
        bool mapped;
    };
    std::vector<Sample> samples;
    size_t candidate = 0;
    bool mapped = false;
    Start result;
    for (;;) {
        clock.sample();
        if (!mapped)
            mapped = watch.mapped(clock.pids(), title);
        samples.push_back({double(t.nsecsElapsed()) / 1e6, clock.runMs(), mapped});
        const Sample &now = samples.back();
        // Each start in turn, as soon as 150 ms after it have been seen.
        bool found = false;
        while (candidate < samples.size() && now.at - samples[candidate].at >= QuietWindowMs) {
            const Sample &from = samples[candidate];
            if (from.mapped && now.run - from.run < QuietCpuMs) {
                result = {from.at, double(clock.residentKb()), from.run};
                found = true;
                break;
            }
            ++candidate;
        }
        if (found)
            break;
        if (p.state() != QProcess::Running || now.at > 120000)
            throw std::runtime_error(qPrintable(QStringLiteral("%1 %2 did not come to rest with its window mapped (%3, window %4, %5 ms CPU)")
                                                    .arg(program, args.join(u' '),
                                                         QLatin1String(p.state() == QProcess::Running ? "still busy" : "ended"),
                                                         QLatin1String(mapped ? "mapped" : "not mapped"))
                                                    .arg(now.run, 0, 'f', 0)));
        QThread::usleep(2000);
    }
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return result;
}

// --- our start-up from inside --------------------------------------------

struct Run {
    double ms = 0;
    QStringList counts;
    int shown = 0;
    bool assistant = false;
    double rssKb = 0;
    QString font;          // "family|points" of our document window
    QStringList window;    // our main window's width and height
    double previewMs = -1; // -1: no preview shown
    std::vector<std::pair<QString, double>> marks; // step, ms since launch
};

Run Launch(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    const qint64 launched = t.msecsSinceReference();
    p.start(program, args);
    p.waitForFinished(120000);
    Run r;
    r.ms = double(t.nsecsElapsed()) / 1e6;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n');
    if (!lines.last().startsWith(QLatin1String("idle")))
        throw std::runtime_error(qPrintable(QStringLiteral("child %1 %2 did not reach idle: %3\n%4")
                                                .arg(program, args.join(u' '), lines.join(u'\n'),
                                                     QString::fromLocal8Bit(p.readAllStandardError()))));
    r.counts = lines.last().split(u' ').mid(1);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        if (f.size() == 3 && f[0] == QLatin1String("mark"))
            r.marks.emplace_back(f[1], double(f[2].toLongLong() - launched));
        else if (f.size() == 2 && f[0] == QLatin1String("shown"))
            r.shown = f[1].toInt();
        else if (f.size() == 2 && f[0] == QLatin1String("assistant"))
            r.assistant = f[1] == QLatin1String("1");
        else if (f.size() == 2 && f[0] == QLatin1String("rss"))
            r.rssKb = f[1].toDouble();
        else if (f[0] == QLatin1String("font"))
            r.font = line.section(u' ', 1);
        else if (f.size() == 3 && f[0] == QLatin1String("window"))
            r.window = f.mid(1);
        else if (f.size() == 3 && f[0] == QLatin1String("preview") && f[2] == QLatin1String("shown"))
            r.previewMs = f[1].toDouble();
    }
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs each side once a round, in an order that turns with the round, and
// gives each side's starts.
std::vector<std::vector<Start>> Interleaved(int rounds, const std::vector<std::function<Start()>> &sides)
{
    std::vector<std::vector<Start>> runs(sides.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < sides.size(); ++i) {
            const size_t side = (i + size_t(r)) % sides.size();
            runs[side].push_back(sides[side]());
        }
    return runs;
}

template <typename T>
std::vector<double> Values(const std::vector<T> &runs, double T::*field)
{
    std::vector<double> v;
    for (const T &run : runs)
        v.push_back(run.*field);
    return v;
}

// Every side's starts, interleaved; the lines go to stdout, the details to stderr.
void Measure(const QString &self, const QString &plain, const QString &ours, const QString &featherpad,
             const QProcessEnvironment &env, WindowWatch &watch, const QString &page1, const QString &small)
{
    const QRegularExpression ourTitle(QStringLiteral("^KUV HTML Editor"));
    const QRegularExpression anyTitle(QStringLiteral(".*"));
    // A first start writes the options file; every side runs once unmeasured.
    // Ours from inside tells the bare window our counts of items, and the
    // plain editor our window's size and our editor's font.
    TimeStart(watch, ours, {}, env, ourTitle);
    const QStringList counts = Launch(self, {QStringLiteral("--ours")}, env).counts;
    const QStringList bareArgs = QStringList{QStringLiteral("--bare")} + counts;
    const Run opened = Launch(self, {QStringLiteral("--ours"), QStringLiteral("--open"), page1}, env);
    const QStringList plainArgs = opened.window + opened.font.split(u'|');
    if (plainArgs.size() != 4)
        throw std::runtime_error("ours gave no window size and font");
    TimeStart(watch, self, bareArgs, env, anyTitle);
    TimeStart(watch, plain, plainArgs, env, anyTitle);
    TimeStart(watch, ours, {page1}, env, ourTitle);
    if (!featherpad.isEmpty())
        TimeStart(watch, featherpad, {}, env, anyTitle);
    else
        std::fprintf(stderr, "featherpad is not installed: no startup_vs_featherpad (apt-get install featherpad)\n");

    constexpr int Rounds = 9;
    std::vector<std::function<Start()>> sides{[&] { return TimeStart(watch, ours, {}, env, ourTitle); },
                                              [&] { return TimeStart(watch, self, bareArgs, env, anyTitle); },
                                              [&] { return TimeStart(watch, plain, plainArgs, env, anyTitle); }};
    if (!featherpad.isEmpty())
        sides.push_back([&] { return TimeStart(watch, featherpad, {}, env, anyTitle); });
    const auto starts = Interleaved(Rounds, sides);
    const auto opens = Interleaved(Rounds, {[&] { return TimeStart(watch, ours, {page1}, env, ourTitle); },
                                            [&] { return TimeStart(watch, plain, plainArgs + QStringList{page1}, env, anyTitle); }});

    // Where our time goes: each step's median time from launch, from inside.
    std::vector<Run> inside;
    for (int r = 0; r < 3; ++r)
        inside.push_back(Launch(self, {QStringLiteral("--ours")}, env));
    std::vector<double> previews;
    for (int r = 0; r < 3; ++r)
        previews.push_back(Launch(self, {QStringLiteral("--ours"), QStringLiteral("--preview"), small}, env).previewMs);

    const double oursMs = Median(Values(starts[0], &Start::ms)), bareMs = Median(Values(starts[1], &Start::ms)),
                 plainMs = Median(Values(starts[2], &Start::ms));
    const double oursKb = Median(Values(starts[0], &Start::rssKb)), plainKb = Median(Values(starts[2], &Start::rssKb));
    const double oursOpenMs = Median(Values(opens[0], &Start::ms)), plainOpenMs = Median(Values(opens[1], &Start::ms));
    std::fprintf(stderr, "ours from inside: %d top-level windows shown (main window, start dialog), assistant %s\n",
                 inside.back().shown, inside.back().assistant ? "shown" : "not shown");
    for (size_t i = 0; i < inside.back().marks.size(); ++i) {
        std::vector<double> at;
        for (const Run &run : inside)
            if (i < run.marks.size())
                at.push_back(run.marks[i].second);
        std::fprintf(stderr, "  %-12s %7.1f ms after launch\n", qPrintable(inside.back().marks[i].first), Median(at));
    }
    std::fprintf(stderr, "at rest, from outside:\n");
    const char *names[] = {"ours", "bare", "plain", "featherpad"};
    for (size_t i = 0; i < starts.size(); ++i)
        std::fprintf(stderr, "  %-12s %7.1f ms, %6.1f ms CPU, %6.0f kB resident\n", names[i],
                     Median(Values(starts[i], &Start::ms)), Median(Values(starts[i], &Start::cpuMs)),
                     Median(Values(starts[i], &Start::rssKb)));
    std::fprintf(stderr, "  open 1 MB    %7.1f ms ours (%.1f ms CPU), %7.1f ms plain (%.1f ms CPU)\n", oursOpenMs,
                 Median(Values(opens[0], &Start::cpuMs)), plainOpenMs, Median(Values(opens[1], &Start::cpuMs)));
    std::printf("startup_shipped_ms %.1f\n", oursMs);
    std::printf("startup_vs_bare %.3f\n", oursMs / bareMs);
    std::printf("startup_vs_plain_editor %.3f\n", oursMs / plainMs);
    std::printf("rss_idle_vs_plain_editor %.3f\n", oursKb / plainKb);
    std::printf("open_cmdline_1mb_vs_plain_editor %.3f\n", oursOpenMs / plainOpenMs);
    if (!featherpad.isEmpty())
        std::printf("startup_vs_featherpad %.3f\n", oursMs / Median(Values(starts[3], &Start::ms)));
    std::printf("first_preview_ms %.1f\n", Median(previews));
}

}

int main(int argc, char **argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--ours") {
        Mark("main");
        // As the program itself starts.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QApplication app(argc, argv);
        QString commandLine;
        if (argc >= 4 && std::string(argv[2]) == "--open")
            commandLine = QString::fromLocal8Bit(argv[3]);
        if (argc >= 4 && std::string(argv[2]) == "--preview")
            s_previewPage = QString::fromLocal8Bit(argv[3]);
        return OursChild(app, commandLine);
    }
    if (argc >= 5 && std::string(argv[1]) == "--bare") {
        QApplication app(argc, argv);
        return BareChild(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    }

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString plain = QCoreApplication::applicationDirPath() + QStringLiteral("/plain_editor");
    const QString ours = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/kuvedit"));
    const QString featherpad = QStandardPaths::findExecutable(QStringLiteral("featherpad"));

    // The children keep their settings in a folder of their own, and show
    // their windows on a display of their own with a window manager.
    QTemporaryDir home;
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::unique_ptr<QTemporaryDir> xHome;
    std::unique_ptr<real_program::XServer> x;
    QString error;
    if (!real_program::StartXServer(&xHome, &x, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    WindowWatch watch;
    if (!watch.open(x->display())) {
        std::fprintf(stderr, "no connection to %s\n", qPrintable(x->display()));
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("DISPLAY"), x->display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    // The preview's module beside the program, as the program finds it.
    if (!env.contains(QStringLiteral("KUV_WEBVIEW_MODULE")))
        env.insert(QStringLiteral("KUV_WEBVIEW_MODULE"),
                   QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/kuvedit_webview.so")));
    const QString page1 = bench::WritePage(home.filePath(QStringLiteral("seite1mb.htm")), 1'000'000,
                                           QStringLiteral("\n"), bench::Bytes::Utf8);
    const QString small = bench::WritePage(home.filePath(QStringLiteral("vorschau.htm")), 20'000,
                                           QStringLiteral("\n"), bench::Bytes::Utf8);

    // A side that fails ends the bench, its X server and children with it.
    try {
        Measure(self, plain, ours, featherpad, env, watch, page1, small);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
