#include "shell/frm_load.h"
#include "app/frm_main.h"
#include "app/ui_parts.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// SIGTERM, SIGHUP and SIGINT would end the process on the spot and leave the
// private temporary folder behind. Their handler only writes the signal's
// number into a pipe; the event loop reads it and runs the normal shutdown.
int s_signalPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int number)
{
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t n = ::write(s_signalPipe[1], &byte, 1);
    errno = saved;
}

// mainLoopRunning: set once the application's own event loop runs.
void EndThroughShutdownOnSignals(Frm_Main &main, const bool &mainLoopRunning)
{
    if (::pipe2(s_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, &main);
    QObject::connect(notifier, &QSocketNotifier::activated, &main, [&main, &mainLoopRunning] {
        char bytes[16];
        while (::read(s_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        main.EndWithoutQuestions();
        // A quit ends only the application's own loop. Inside any other (a
        // question, a dialog, a file dialog, the start dialog's, which runs
        // before the application's loop) the code after it would go on with
        // the window closed, or the loop would wait for an answer; the
        // shutdown has run, so the process ends here.
        if (main.isClosing() && (!mainLoopRunning || QThread::currentThread()->loopLevel() > 1)) {
            std::fflush(nullptr);
            ::_exit(0);
        }
    });
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(number, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    // The preview's browser engine refuses to start its sandbox as root;
    // a normal user keeps it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No Qt::AA_ShareOpenGLContexts here: it would load the OpenGL driver at
    // every start. The preview sets it up when it first loads the engine.
    QApplication app(argc, argv);
    PrepareApplication();

    // The splash stays on top while the main window starts.
    auto *splash = new Frm_Load;
    splash->show();
    splash->raise();
    QCoreApplication::processEvents();

    Frm_Main main;
    bool mainLoopRunning = false;
    EndThroughShutdownOnSignals(main, mainLoopRunning);
    // Logging out asks about unsaved changes as the File menu's exit does.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &main,
                     [&main](QSessionManager &manager) {
                         if (!main.CommitData(manager.allowsInteraction()))
                             manager.cancel();
                         manager.release();
                     },
                     Qt::DirectConnection);
    main.setSplash(splash);
    main.setCommandLine(QCoreApplication::arguments().mid(1).join(u' '));
    if (!main.Load())
        return 1;
    // Closed while the start dialog or the first document was opening: the
    // event loop would run on without a window.
    if (main.isClosing())
        return 0;
    mainLoopRunning = true;
    return app.exec();
}
