// The project backup in the real kuvedit, on a copy of a real site of
// language folders, shared style sheets and symbolic links between the
// languages, with the page named relative to the folder the program starts
// in: Speichern with the folder offered at the start copies the page's files
// beside the site and lists what it left out in a box that fits the screen;
// a folder above the page's folder is refused and the window stays open; the
// site is the same afterwards.
#include "common/real_program.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Waits until as many windows with the title show.
bool WaitForWindows(const RealProgram &app, const QString &pattern, int count, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        if (app.windows(pattern).size() == count)
            return true;
        Sleep(50);
    } while (!deadline.hasExpired());
    return false;
}
}

class TestRealProgramBackup : public QObject, RealProgramFixture {
    Q_OBJECT

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    void backupBesideTheSite()
    {
        const QString manual = QStringLiteral("/usr/share/doc/apache2-doc/manual");
        QVERIFY2(QFileInfo::exists(manual + "/de/index.html"), "the package apache2-doc is missing (tools/deps.sh)");
        RealProgram &app = *m_app;
        const QString site = app.path(QStringLiteral("manual"));
        QProcess cp;
        cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), manual, site});
        QVERIFY(cp.waitForFinished(120000));
        QCOMPARE(cp.exitCode(), 0);
        const QMap<QString, QByteArray> before = TreeState(site);
        const QString backupTitle = QStringLiteral("^ProjektBackup$");

        app.writeOptions({QStringLiteral("AutoProjectManager=False"), QStringLiteral("AutoDebug=False")});
        QVERIFY(app.start(QStringLiteral("de/index.html"), site));
        QVERIFY2(!app.waitActive(OpenedTitle(QStringLiteral("index.html"))).isEmpty(), "the page did not open");

        // Speichern with the folder offered at the start: a new one beside the site.
        app.keys({QStringLiteral("alt+d"), QStringLiteral("p")});
        QVERIFY(!app.waitActive(backupTitle).isEmpty());
        const QString offered = app.path(QStringLiteral("de-Backup"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(offered).isDir(), 60000);
        app.keys({QStringLiteral("alt+s")});
        // The box naming what was left out (the links to the English pages)
        // stays on the screen with its button.
        QVERIFY(WaitForWindows(app, backupTitle, 2, 60000));
        const QString box = app.windows(backupTitle).constLast();
        const QStringList size = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")})
                                     .split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(size.size(), 2);
        const QRect screen(0, 0, size.at(0).toInt(), size.at(1).toInt());
        const QRect frame = FrameGeometry(box);
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(frame.x()).arg(frame.y())
                                                         .arg(frame.width()).arg(frame.height())));
        QVERIFY(app.activate(box));
        app.keys({QStringLiteral("Return")});
        QVERIFY(app.windowGone(backupTitle, 20000));
        // Every copy is the page's folder's file of its name.
        int copied = 0;
        for (QDirIterator it(offered, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++copied) {
            const QString copy = it.next();
            QCOMPARE(ReadBytes(copy), ReadBytes(site + "/de/" + copy.mid(offered.size() + 1)));
        }
        QVERIFY2(copied > 5, qPrintable(QString::number(copied)));
        QCOMPARE(ReadBytes(offered + "/index.html"), ReadBytes(site + "/de/index.html"));
        QCOMPARE(TreeState(site), before);

        // The site's own folder, above the page's, is refused: the window stays.
        QVERIFY(app.activate(app.findWindow(OpenedTitle(QStringLiteral("index.html")))));
        app.keys({QStringLiteral("alt+d"), QStringLiteral("p")});
        QVERIFY(!app.waitActive(backupTitle).isEmpty());
        const QString second = app.path(QStringLiteral("de-Backup-2"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(second).isDir(), 60000);
        // The folder list: "manual" stands beside the folder offered.
        app.keys({QStringLiteral("Tab")});
        app.type(QStringLiteral("manual"));
        app.keys({QStringLiteral("alt+s")});
        QVERIFY(WaitForWindows(app, backupTitle, 2));
        app.activate(app.windows(backupTitle).constLast());
        app.keys({QStringLiteral("Return")});
        QVERIFY(WaitForWindows(app, backupTitle, 1));
        QCOMPARE(TreeState(site), before);
        QVERIFY(QDir(second).isEmpty());
        // Closed, the folder offered goes again, being empty.
        QVERIFY(!app.waitActive(backupTitle).isEmpty());
        app.keys({QStringLiteral("Escape")});
        QVERIFY(app.windowGone(backupTitle));
        QTRY_VERIFY(!QFileInfo::exists(second));
        QCOMPARE(TreeState(site), before);
    }

    // A private page folder with a private folder in it, a pipe and links to
    // files that are not there (one a Latin-1 name): the backup keeps the
    // folders private, the one it offers beside the site included, and
    // the box naming what was left behind comes up before the window closes.
    void privateFolderAndFilesLeftBehind()
    {
        RealProgram &app = *m_app;
        const QString site = app.path(QStringLiteral("seite"));
        QVERIFY(WriteBytes(site + "/index.htm", "<img src=\"privat/a.gif\"><img src=\"rohr.gif\">"
                                                "<img src=\"b\xe4r.gif\"><img src=\"tot.gif\">"));
        QVERIFY(WriteBytes(site + "/privat/a.gif", "GIF"));
        QCOMPARE(::chmod(QFile::encodeName(site + "/privat").constData(), 0700), 0);
        QCOMPARE(::chmod(QFile::encodeName(site).constData(), 0700), 0);
        QCOMPARE(::mkfifo(QFile::encodeName(site + "/rohr.gif").constData(), 0644), 0);
        QVERIFY(QFile::link("nirgends.gif", site + "/tot.gif"));
        const QMap<QString, QByteArray> before = TreeState(site);
        const QString backupTitle = QStringLiteral("^ProjektBackup$");

        app.writeOptions({QStringLiteral("AutoProjectManager=False"), QStringLiteral("AutoDebug=False")});
        QVERIFY(app.start(site + "/index.htm"));
        QVERIFY2(!app.waitActive(OpenedTitle(QStringLiteral("index.htm"))).isEmpty(), "the page did not open");
        app.keys({QStringLiteral("alt+d"), QStringLiteral("p")});
        QVERIFY(!app.waitActive(backupTitle).isEmpty());
        const QString offered = app.path(QStringLiteral("seite-Backup"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(offered).isDir(), 60000);
        app.keys({QStringLiteral("alt+s")});
        QVERIFY2(WaitForWindows(app, backupTitle, 2), "no box names the files left behind");
        QVERIFY(app.activate(app.windows(backupTitle).constLast()));
        app.keys({QStringLiteral("Return")});
        QVERIFY(app.windowGone(backupTitle, 20000));
        QCOMPARE(ReadBytes(offered + "/privat/a.gif"), QByteArray("GIF"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(offered + "/privat").constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0700);
        QCOMPARE(::stat(QFile::encodeName(offered).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0700);   // as the site's own folder
        QCOMPARE(QDir(offered).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList({"index.htm", "privat"}));
        QCOMPARE(TreeState(site), before);
    }
};

QTEST_GUILESS_MAIN(TestRealProgramBackup)
#include "tst_realprogram_backup.moc"
