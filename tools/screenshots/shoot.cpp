// Shows each shell dialog with sample values and saves a picture of it.
#include "platform/folders.h"
#include "platform/ui_msgbox.h"
#include "shell/frm_help.h"
#include "shell/frm_info.h"
#include "shell/frm_options.h"
#include "shell/frm_welcome.h"
#include "shell/global.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

// The insert dialogs (shoot_wizards.cpp).
bool ShootWizards(bool (*save)(QWidget *, const QString &));

namespace {
QString g_out;

bool save(QWidget *w, const QString &name)
{
    w->show();
    QTest::qWaitForWindowExposed(w);
    QTest::qWait(150);
    const QString path = g_out + u'/' + name + QStringLiteral(".png");
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MsgBox::installGermanTranslation();
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(g_out);
    bool ok = true;

    QTemporaryDir dir;
    const QString last = dir.filePath(QStringLiteral("startseite.htm"));
    QFile f(last);
    if (f.open(QIODevice::WriteOnly))
        f.write("<html></html>\r\n");
    f.close();

    // Sample addresses for the about window.
    QFile links(Folders::configDir() + QStringLiteral("/links.ini"));
    if (links.open(QIODevice::WriteOnly))
        links.write("HomePage=https://www.example.org/\r\nMailAddress=support@example.org\r\n");
    links.close();

    Global &g = G();
    g.LastFile = last;
    g.MenuDebugHTML = g.MenuDebugCSS = true;
    g.ShowDebugReport = true;
    g.DebugAccuracy = 90;
    g.MaxLinkDeep = 50;
    g.ListLinkErrors = true;
    g.ProjectFiles = QStringLiteral("PHP-ASP-SHTML-");
    g.AutoPreView = true;
    g.AutoMaximize = true;
    g.MenuToolsAutoUml = true;
    g.WorkScreenSkin = QStringLiteral("/home/autor/Bilder/hintergrund.bmp");

    {
        Frm_Welcome w;
        ok &= save(&w, QStringLiteral("start_neu"));
        w.Tab_Choice->setCurrentIndex(1);
        ok &= save(&w, QStringLiteral("start_vorhanden"));
        w.Tab_Choice->setCurrentIndex(2);
        ok &= save(&w, QStringLiteral("start_weitere"));
    }
    {
        Frm_Options w;
        const char *names[] = {"optionen_allgemein", "optionen_editor", "optionen_projektmanager",
                               "optionen_debugger", "optionen_design"};
        for (int t = 0; t < 5; ++t) {
            w.Tab_Options->setCurrentIndex(t);
            ok &= save(&w, QString::fromLatin1(names[t]));
        }
    }
    {
        Frm_Info w;
        ok &= save(&w, QStringLiteral("info"));
    }
    {
        Frm_Help::ShowWindow();
        ok &= save(Frm_Help::Instance(), QStringLiteral("hilfe"));
        delete Frm_Help::Instance();
    }
    ok &= ShootWizards(save);
    return ok ? 0 : 1;
}
