#include "shell/frm_load.h"
#include "app/frm_main.h"
#include "app/ui_parts.h"

#include "platform/ui_msgbox.h"
#include "platform/ui_window_hints.h"

#include <QApplication>

#include <unistd.h>

int main(int argc, char **argv)
{
    // The preview's browser engine refuses to start its sandbox as root;
    // a normal user keeps it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SetApplicationIdentity();
    MsgBox::installGermanTranslation();
    WindowHints::Install();
    // The parts that build other windows connect them to the main window.
    InstallParts();

    // The splash stays on top while the main window starts.
    auto *splash = new Frm_Load;
    splash->show();
    splash->raise();
    QCoreApplication::processEvents();

    Frm_Main main;
    main.setSplash(splash);
    main.setCommandLine(QCoreApplication::arguments().mid(1).join(u' '));
    if (!main.Load())
        return 1;
    // Closed while the start dialog or the first document was opening: the
    // event loop would run on without a window.
    if (main.isClosing())
        return 0;
    return app.exec();
}
