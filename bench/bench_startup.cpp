// Start-up against a bare QMainWindow. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_startup
// Each side is a child process of this program, timed from its launch to
// its first idle event loop with its windows painted: ours with the main
// window and the start dialog shown, the bare one with a menu bar, toolbar
// and status bar of as many items as ours has. The sides alternate; the
// ratio is of the medians.
// Ours runs with the options as shipped: the start dialog and the assistant
// are shown, as a person first sees the program. The update check runs,
// but the shipped links name no address for it, so it sends no request.
// Our child also stamps the steps of its start-up (monotonic clock, shared
// by all processes); their medians go to stderr, to see where the time
// beyond the bare window goes.
#include "base/registry.h"
#include "platform/ui_msgbox.h"
#include "shell/frm_assistant.h"
#include "shell/frm_load.h"
#include "app/frm_main.h"
#include "app/ui_parts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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
[[noreturn]] void ReportAndQuit(QMainWindow *w)
{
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
    for (const auto &[step, ms] : Marks())
        std::printf("mark %s %lld\n", step, static_cast<long long>(ms));
    std::printf("shown %d\n", shown);
    std::printf("assistant %d\n", Frm_Assistant::exists() && Frm_Assistant::instance()->isVisible() ? 1 : 0);
    std::printf("idle %d %d %d\n", MenuItems(w->menuBar()->actions()), tools, panels);
    std::fflush(stdout);
    std::_Exit(0);
}

int OursChild(QApplication &app)
{
    Q_UNUSED(app);
    Mark("application");
    SetApplicationIdentity();
    MsgBox::installGermanTranslation();
    InstallParts();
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
    QTimer::singleShot(0, [&w] { ReportAndQuit(&w); });
    return QApplication::exec();
}

struct Run {
    double ms = 0;
    QStringList counts;
    int shown = 0;
    bool assistant = false;
    std::vector<std::pair<QString, double>> marks; // step, ms since launch
};

Run Launch(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    const qint64 launched = t.msecsSinceReference();
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(120000);
    Run r;
    r.ms = double(t.nsecsElapsed()) / 1e6;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n');
    if (!lines.last().startsWith(QLatin1String("idle"))) {
        std::fprintf(stderr, "child %s did not reach idle: %s\n", qPrintable(args.join(u' ')), qPrintable(lines.join(u'\n')));
        std::exit(1);
    }
    r.counts = lines.last().split(u' ').mid(1);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        if (f.size() == 3 && f[0] == QLatin1String("mark"))
            r.marks.emplace_back(f[1], double(f[2].toLongLong() - launched));
        else if (f.size() == 2 && f[0] == QLatin1String("shown"))
            r.shown = f[1].toInt();
        else if (f.size() == 2 && f[0] == QLatin1String("assistant"))
            r.assistant = f[1] == QLatin1String("1");
    }
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && std::string(argv[1]) == "--ours") {
        Mark("main");
        // As the program itself starts.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QApplication app(argc, argv);
        return OursChild(app);
    }
    if (argc >= 5 && std::string(argv[1]) == "--bare") {
        QApplication app(argc, argv);
        return BareChild(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    }

    QCoreApplication app(argc, argv);
    // The children keep their settings in a folder of their own.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));

    // A first start writes the options file; both sides run once unmeasured.
    const QStringList counts = Launch({QStringLiteral("--ours")}, env).counts;
    const QStringList bareArgs = QStringList{QStringLiteral("--bare")} + counts;
    Launch(bareArgs, env);

    std::vector<double> ours, bare;
    std::vector<Run> oursRuns;
    auto runOurs = [&] {
        oursRuns.push_back(Launch({QStringLiteral("--ours")}, env));
        ours.push_back(oursRuns.back().ms);
    };
    for (int r = 0; r < 8; ++r) {
        if (r % 2 == 0) {
            runOurs();
            bare.push_back(Launch(bareArgs, env).ms);
        } else {
            bare.push_back(Launch(bareArgs, env).ms);
            runOurs();
        }
    }
    // Where our time goes: each step's median time from launch.
    std::fprintf(stderr, "ours: %d top-level windows shown (main window, start dialog), assistant %s\n",
                 oursRuns.back().shown, oursRuns.back().assistant ? "shown" : "not shown");
    for (size_t i = 0; i < oursRuns.back().marks.size(); ++i) {
        std::vector<double> at;
        for (const Run &run : oursRuns)
            if (i < run.marks.size())
                at.push_back(run.marks[i].second);
        std::fprintf(stderr, "  %-12s %7.1f ms after launch\n", qPrintable(oursRuns.back().marks[i].first), Median(at));
    }
    std::fprintf(stderr, "  bare idle    %7.1f ms after launch\n", Median(bare));
    std::printf("startup_shipped_ms %.1f\n", Median(ours));
    std::printf("startup_vs_bare %.3f\n", Median(ours) / Median(bare));
    return 0;
}
