// Start-up against a plain editor and a bare QMainWindow. Run by hand:
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_startup
// Each side is a child process, timed from its launch to its first idle
// event loop with its windows painted; the sides alternate and a ratio is of
// the medians.
// Ours is this program started as the editor starts (it links what kuvedit
// links and nothing more, so the loader's work is the same), with the options
// as shipped: the start dialog and the assistant are shown, as a person first
// sees the program. The update check runs, but the shipped links name no
// address for it, so it sends no request.
// The plain editor is a separate program built against Qt Widgets only
// (plain_editor beside this one): a QPlainTextEdit of our main window's size
// and our editor's font. These lines count: start-up and resident memory at
// idle without a file, and the start with a 1 MB page from the command line
// (ours up to the check's and the link search's results shown). The bare
// window is a child of this program, with as many menu, toolbar and status
// bar items as ours, and pays for the same libraries.
// first_preview_ms times ours showing a page in the preview for the first
// time in a run: the web engine's module is loaded then.
// Our child also stamps the steps of its start-up (monotonic clock, shared
// by all processes); their medians go to stderr, to see where the time
// beyond the bare window goes.
#include "base/registry.h"
#include "checks/frm_browser.h"
#include "editor/frm_code.h"
#include "platform/ui_browser_control.h"
#include "platform/ui_richtextbox.h"
#include "shell/frm_assistant.h"
#include "shell/frm_load.h"
#include "app/frm_main.h"
#include "app/ui_parts.h"

#include "pages.h"
#include "shipped.h"

#include <QApplication>
#include <QDir>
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
#include <functional>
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
    QTimer::singleShot(0, [&w] { ReportAndQuit(&w); });
    return QApplication::exec();
}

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
    if (!lines.last().startsWith(QLatin1String("idle"))) {
        std::fprintf(stderr, "child %s %s did not reach idle: %s\n", qPrintable(program), qPrintable(args.join(u' ')),
                     qPrintable(lines.join(u'\n')));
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
// gives each side's runs.
std::vector<std::vector<Run>> Interleaved(int rounds, const std::vector<std::function<Run()>> &sides)
{
    std::vector<std::vector<Run>> runs(sides.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < sides.size(); ++i) {
            const size_t side = (i + size_t(r)) % sides.size();
            runs[side].push_back(sides[side]());
        }
    return runs;
}

std::vector<double> Times(const std::vector<Run> &runs, double Run::*field = &Run::ms)
{
    std::vector<double> v;
    for (const Run &run : runs)
        v.push_back(run.*field);
    return v;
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
    // The children keep their settings in a folder of their own.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    // The preview's module beside the program, as the program finds it.
    if (!env.contains(QStringLiteral("KUV_WEBVIEW_MODULE")))
        env.insert(QStringLiteral("KUV_WEBVIEW_MODULE"),
                   QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/kuvedit_webview.so")));
    const QString page1 = bench::WritePage(home.filePath(QStringLiteral("seite1mb.htm")), 1'000'000,
                                           QStringLiteral("\n"), bench::Bytes::Utf8);
    const QString small = bench::WritePage(home.filePath(QStringLiteral("vorschau.htm")), 20'000,
                                           QStringLiteral("\n"), bench::Bytes::Utf8);

    // A first start writes the options file; every side runs once unmeasured.
    // The open tells the plain editor our window's size and our editor's font.
    const QStringList counts = Launch(self, {QStringLiteral("--ours")}, env).counts;
    const QStringList bareArgs = QStringList{QStringLiteral("--bare")} + counts;
    Launch(self, bareArgs, env);
    const Run opened = Launch(self, {QStringLiteral("--ours"), QStringLiteral("--open"), page1}, env);
    const QStringList plainArgs = opened.window + opened.font.split(u'|');
    if (plainArgs.size() != 4) {
        std::fprintf(stderr, "ours gave no window size and font\n");
        return 1;
    }
    Launch(plain, plainArgs, env);

    const auto runs = Interleaved(9, {[&] { return Launch(self, {QStringLiteral("--ours")}, env); },
                                      [&] { return Launch(self, bareArgs, env); },
                                      [&] { return Launch(plain, plainArgs, env); }});
    const std::vector<Run> &oursRuns = runs[0];
    const std::vector<double> ours = Times(oursRuns), bare = Times(runs[1]), plainTimes = Times(runs[2]);
    const auto opens = Interleaved(9, {[&] { return Launch(self, {QStringLiteral("--ours"), QStringLiteral("--open"), page1}, env); },
                                       [&] { return Launch(plain, plainArgs + QStringList{page1}, env); }});
    std::vector<double> previews;
    for (int r = 0; r < 3; ++r)
        previews.push_back(Launch(self, {QStringLiteral("--ours"), QStringLiteral("--preview"), small}, env).previewMs);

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
    std::fprintf(stderr, "  plain idle   %7.1f ms after launch, %.0f kB resident (ours %.0f kB)\n", Median(plainTimes),
                 Median(Times(runs[2], &Run::rssKb)), Median(Times(oursRuns, &Run::rssKb)));
    std::fprintf(stderr, "  open 1 MB    %7.1f ms ours, %7.1f ms plain\n", Median(Times(opens[0])), Median(Times(opens[1])));
    std::printf("startup_shipped_ms %.1f\n", Median(ours));
    std::printf("startup_vs_bare %.3f\n", Median(ours) / Median(bare));
    std::printf("startup_vs_plain_editor %.3f\n", Median(ours) / Median(plainTimes));
    std::printf("rss_idle_vs_plain_editor %.3f\n",
                Median(Times(oursRuns, &Run::rssKb)) / Median(Times(runs[2], &Run::rssKb)));
    std::printf("open_cmdline_1mb_vs_plain_editor %.3f\n", Median(Times(opens[0])) / Median(Times(opens[1])));
    std::printf("first_preview_ms %.1f\n", Median(previews));
    return 0;
}
