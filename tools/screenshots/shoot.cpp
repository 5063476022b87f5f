// Shows each shell dialog with sample values and saves a picture of it.
#include "checks/frm_deletecomments.h"
#include "checks/frm_print.h"
#include "checks/frm_printpreview.h"
#include "checks/frm_speedcheck.h"
#include "checks/frm_spellingcheck.h"
#include "checks/frm_umlcorrection.h"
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
#include <QCheckBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

// The insert dialogs (shoot_wizards.cpp).
bool ShootWizards(bool (*save)(QWidget *, const QString &));

namespace {
// Output folder for every picture; main sets it once before the first save call, and save prefixes
// each file name with it.
QString g_out;

// Shows the widget, waits until it is exposed, grabs it and writes a PNG named after the given
// name into g_out, printing "wrote" or "FAILED" with the path; for example, g_out
// "docs/screenshots" and name "info" give docs/screenshots/info.png. Returns whether the write
// succeeded.
bool save(QWidget *w, const QString &name)
{
    w->show();
    QTest::qWaitForWindowExposed(w);
    // Exposure alone does not mean every deferred paint has run, so a further 150 ms passes before
    // grabbing.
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
    // The first command-line argument, if any, replaces the default folder, which is taken
    // relative to the working directory.
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    // mkpath also creates missing parent folders, without which every save would fail.
    QDir().mkpath(g_out);
    bool ok = true;

    // The temporary folder and everything written into it are removed when dir goes out of scope
    // at the end of main.
    QTemporaryDir dir;
    const QString last = dir.filePath(QStringLiteral("startseite.htm"));
    QFile f(last);
    // A failed open is ignored; LastFile then names a path that does not exist.
    if (f.open(QIODevice::WriteOnly))
        f.write("<html></html>\r\n");
    f.close();

    // Sample addresses for the about window.
    QFile links(Folders::configDir() + QStringLiteral("/links.ini"));
    // This writes links.ini in the configuration folder, replacing any file already there.
    if (links.open(QIODevice::WriteOnly))
        links.write("HomePage=https://www.example.org/\r\nMailAddress=support@example.org\r\n");
    links.close();

    // Sample settings on the shared Global object, all assigned before any dialog below is
    // constructed.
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
        // The same window is saved three times, with a different tab chosen before each save.
        Frm_Welcome w;
        ok &= save(&w, QStringLiteral("start_neu"));
        w.Tab_Choice->setCurrentIndex(1);
        ok &= save(&w, QStringLiteral("start_vorhanden"));
        w.Tab_Choice->setCurrentIndex(2);
        ok &= save(&w, QStringLiteral("start_weitere"));
    }
    {
        Frm_Options w;
        // Entry t names the picture for tab t, so the loop bound of 5 has to match the array
        // length.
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
        // Unlike the scoped dialogs, the help window comes from ShowWindow and is deleted here
        // explicitly.
        delete Frm_Help::Instance();
    }

    // The checking tools, with a saved page and the files it references.
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };
    // index.htm refers to menu.js, hinter.gif, logo.png and news.htm, and news.htm refers to
    // foto.jpg and logo.png again, so logo.png is reached from two pages.
    write(QStringLiteral("index.htm"),
          "<html><head><title>Willkommen</title><script src=\"menu.js\"></script></head>\r\n"
          "<body background=\"hinter.gif\"><!-- Kopf -->\r\n<img src=\"logo.png\">\r\n"
          "<iframe src=\"news.htm\"></iframe>\r\n<p>Grüße aus der Straße</p></body></html>\r\n");
    write(QStringLiteral("news.htm"), "<img src=\"foto.jpg\"><img src=\"logo.png\">");
    // The referenced files are filler of a single repeated byte: 3400 + 12800 + 5300 + 48000 =
    // 69500 bytes in all.
    write(QStringLiteral("menu.js"), QByteArray(3400, 'j'));
    write(QStringLiteral("hinter.gif"), QByteArray(12800, 'g'));
    write(QStringLiteral("logo.png"), QByteArray(5300, 'p'));
    write(QStringLiteral("foto.jpg"), QByteArray(48000, 'f'));
    // These fields make an HTML document in the temporary folder the open one before the checking
    // dialogs are built.
    g.CurrentFile = dir.filePath(QStringLiteral("index.htm"));
    g.DocumentType = QStringLiteral("HTML");
    g.DocumentOpen = true;
    g.CodeText = QStringLiteral("<html><body>\r\n<p>Grüße aus der Straße, hier ist ein Beispeil mit Fehlern.</p>\r\n"
                                "<p>Der Editro prüft die Rechtschreibung.</p>\r\n</body></html>");
    {
        Frm_SpeedCheck w;
        w.show();
        // Form_Activate is called only after the window is shown.
        w.Form_Activate();
        ok &= save(&w, QStringLiteral("speedcheck"));
    }
    {
        Frm_UmlCorrection w;
        ok &= save(&w, QStringLiteral("umlautkorrektur"));
    }
    {
        Frm_Print w;
        w.Chk_PrintOption[2]->setChecked(true);
        ok &= save(&w, QStringLiteral("drucken"));
    }
    {
        Frm_PrintPreView w;
        w.setGeometry(100, 100, 700, 300);
        ok &= save(&w, QStringLiteral("syntaxfarben_vorschau"));
    }
    {
        Frm_DeleteComments w;
        ok &= save(&w, QStringLiteral("kommentare_loeschen"));
    }
    {
        // Each queued answer makes one message box return Ok immediately; one is queued before
        // construction and one before the check.
        MsgBox::queueAnswer(QMessageBox::Ok);
        Frm_SpellingCheck w;
        MsgBox::queueAnswer(QMessageBox::Ok);
        w.CheckSpelling();
        ok &= save(&w, QStringLiteral("rechtschreibung"));
    }
    ok &= ShootWizards(save);
    return ok ? 0 : 1;
}
