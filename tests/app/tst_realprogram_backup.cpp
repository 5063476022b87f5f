// The project backup in the real kuvedit, on a copy of a real site of
// language folders, shared style sheets and symbolic links between the
// languages, with the page named relative to the folder the program starts
// in: Speichern with the folder offered at the start copies the page's files
// beside the page's folder and lists what it left out in a box that fits the
// screen, after which the keys are the document's again; a folder above the
// page's folder is refused and the window stays open; the site is the same
// afterwards. In a group folder the copy keeps each folder's group,
// set-group-ID bit and mode; a folder another user replaced by a link is
// refused.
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

// Starts the program on page (in folder, when given) and opens the backup
// window with Alt+D, P; true once the window has made the folder offered.
bool OpenBackupWindow(RealProgram &app, const QString &page, const QString &offered, const QString &folder = QString())
{
    app.writeOptions({QStringLiteral("AutoProjectManager=False"), QStringLiteral("AutoDebug=False")});
    if (!app.start(page, folder) || app.waitActive(OpenedTitle(QFileInfo(page).fileName())).isEmpty())
        return false;
    app.keys({QStringLiteral("alt+d"), QStringLiteral("p")});
    if (app.waitActive(QStringLiteral("^ProjektBackup$")).isEmpty())
        return false;
    QDeadlineTimer deadline(60000);
    while (!QFileInfo(offered).isDir() && !deadline.hasExpired())
        Sleep(50);
    return QFileInfo(offered).isDir();
}

// Enter on the box the backup window shows over itself; true once it is gone.
bool AnswerBox(const RealProgram &app, int timeoutMs = 30000)
{
    const QString title = QStringLiteral("^ProjektBackup$");
    if (!WaitForWindows(app, title, 2, timeoutMs) || !app.activate(app.windows(title).constLast()))
        return false;
    app.keys({QStringLiteral("Return")});
    for (QDeadlineTimer deadline(timeoutMs); !deadline.hasExpired(); Sleep(50))
        if (app.windows(title).size() < 2)
            return true;
    return false;
}

// The tree below root, without the folders whose names start with skipped.
QMap<QString, QByteArray> TreeStateWithout(const QString &root, const QString &skipped)
{
    QMap<QString, QByteArray> state = TreeState(root);
    for (auto it = state.begin(); it != state.end();)
        it = it.key().startsWith(u'/' + skipped) ? state.erase(it) : std::next(it);
    return state;
}

// The mode (with the set-group-ID bit) and group of a folder, as "2775:65534".
QString ModeAndGroup(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1:%2").arg(st.st_mode & 07777, 0, 8).arg(st.st_gid);
}

// After a box of the backup, the document has the keys: Alt+D opens "Datei".
bool KeysBackToTheDocument(const RealProgram &app, const QString &page)
{
    if (app.waitActive(OpenedTitle(page)).isEmpty())
        return false;
    app.keys({QStringLiteral("alt+d")});
    const bool shown = app.waitMenu(true, 10000);
    app.keys({QStringLiteral("Escape")});
    return shown && app.waitMenu(false, 10000);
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
        const QString offered = site + "/de-Backup";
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
        QVERIFY2(KeysBackToTheDocument(app, QStringLiteral("index.html")), "Alt+D opened no menu after the backup");
        // Every copy is the page's folder's file of its name.
        int copied = 0;
        for (QDirIterator it(offered, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++copied) {
            const QString copy = it.next();
            QCOMPARE(ReadBytes(copy), ReadBytes(site + "/de/" + copy.mid(offered.size() + 1)));
        }
        QVERIFY2(copied > 5, qPrintable(QString::number(copied)));
        QCOMPARE(ReadBytes(offered + "/index.html"), ReadBytes(site + "/de/index.html"));
        QCOMPARE(TreeStateWithout(site, QStringLiteral("de-Backup")), before);

        // The site's own folder, above the page's, is refused: the window stays.
        QVERIFY(app.activate(app.findWindow(OpenedTitle(QStringLiteral("index.html")))));
        app.keys({QStringLiteral("alt+d"), QStringLiteral("p")});
        QVERIFY(!app.waitActive(backupTitle).isEmpty());
        const QString second = site + "/de-Backup-2";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(second).isDir(), 60000);
        // The folder list: "manual" holds the folder offered.
        app.keys({QStringLiteral("Tab")});
        app.type(QStringLiteral("manual"));
        app.keys({QStringLiteral("alt+s")});
        QVERIFY(WaitForWindows(app, backupTitle, 2));
        app.activate(app.windows(backupTitle).constLast());
        app.keys({QStringLiteral("Return")});
        QVERIFY(WaitForWindows(app, backupTitle, 1));
        QCOMPARE(TreeStateWithout(site, QStringLiteral("de-Backup")), before);
        QVERIFY(QDir(second).isEmpty());
        // Closed, the folder offered goes again, being empty.
        QVERIFY(!app.waitActive(backupTitle).isEmpty());
        app.keys({QStringLiteral("Escape")});
        QVERIFY(app.windowGone(backupTitle));
        QTRY_VERIFY(!QFileInfo::exists(second));
        QCOMPARE(TreeStateWithout(site, QStringLiteral("de-Backup")), before);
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

        const QString offered = app.path(QStringLiteral("seite-Backup"));
        QVERIFY2(OpenBackupWindow(app, site + "/index.htm", offered), "no backup window with a folder offered");
        app.keys({QStringLiteral("alt+s")});
        QVERIFY2(AnswerBox(app), "no box names the files left behind");
        QVERIFY(app.windowGone(backupTitle, 20000));
        QVERIFY2(KeysBackToTheDocument(app, QStringLiteral("index.htm")), "Alt+D opened no menu after the backup");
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
    // A site in a group folder (2775, a group not the author's) whose page
    // links a picture two folders up: the folder offered stands beside the
    // page's folder, not above the picture; the copy's folders have their
    // source folder's set-group-ID bit and group, and a read-only folder is
    // read-only in the copy.
    void groupFolderBesideThePage()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give the folders a group of someone else's");
        RealProgram &app = *m_app;
        const QString gruppe = app.path(QStringLiteral("gruppe"));
        const QString team = gruppe + "/web/team";
        QVERIFY(WriteBytes(team + "/index.htm", "<img src=\"../../aussen.gif\"><img src=\"sub/a.gif\">"
                                                "<img src=\"ro/b.gif\">"));
        QVERIFY(WriteBytes(gruppe + "/aussen.gif", "GIF aussen"));
        QVERIFY(WriteBytes(team + "/sub/a.gif", "GIF a"));
        QVERIFY(WriteBytes(team + "/ro/b.gif", "GIF b"));
        const QMap<QString, mode_t> modes = {
            {gruppe, 02775}, {gruppe + "/web", 02775}, {team, 02775}, {team + "/sub", 02775}, {team + "/ro", 0555}};
        for (auto it = modes.begin(); it != modes.end(); ++it) {
            QCOMPARE(::chown(QFile::encodeName(it.key()).constData(), 0, 65534), 0);
            QCOMPARE(::chmod(QFile::encodeName(it.key()).constData(), it.value()), 0);
        }
        const QMap<QString, QByteArray> before = TreeState(gruppe);
        const QString backupTitle = QStringLiteral("^ProjektBackup$");

        const QString offered = gruppe + "/web/team-Backup";
        QVERIFY2(OpenBackupWindow(app, team + "/index.htm", offered), "no backup window with a folder offered");
        app.keys({QStringLiteral("alt+s")});
        QVERIFY2(AnswerBox(app), "no box names the picture left out");
        QVERIFY(app.windowGone(backupTitle, 20000));
        QVERIFY2(KeysBackToTheDocument(app, QStringLiteral("index.htm")), "Alt+D opened no menu after the backup");
        QCOMPARE(ReadBytes(offered + "/index.htm"), ReadBytes(team + "/index.htm"));
        QCOMPARE(ReadBytes(offered + "/sub/a.gif"), QByteArray("GIF a"));
        QCOMPARE(ReadBytes(offered + "/ro/b.gif"), QByteArray("GIF b"));
        QCOMPARE(QStringList({ModeAndGroup(offered), ModeAndGroup(offered + "/sub"), ModeAndGroup(offered + "/ro")}),
                 QStringList({"2775:65534", "2775:65534", "555:65534"}));
        QVERIFY(!QFileInfo::exists(offered + "/aussen.gif"));
        QCOMPARE(QDir(app.path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"gruppe"});
        QCOMPARE(TreeStateWithout(gruppe, QStringLiteral("web/team-Backup")), before);
    }

    void chosenFolderReplacedByLink_data()
    {
        QTest::addColumn<bool>("afterThePick");
        QTest::newRow("the link picked") << false;
        QTest::newRow("the folder picked, then replaced") << true;
    }

    // In a shared group folder another user puts a link to a private folder
    // of the author's in place of gsite-Backup, before or after the author
    // picks it in the folder list; Speichern: a message says why not, the
    // window stays, nothing is written into the private folder nor into the
    // folder the list moves to when the picked one vanishes from it.
    void chosenFolderReplacedByLink()
    {
        QFETCH(bool, afterThePick);
        if (::geteuid() != 0)
            QSKIP("only root can give a link to another user");
        RealProgram &app = *m_app;
        const QString proj = app.path(QStringLiteral("gruppe/proj"));
        QVERIFY(WriteBytes(proj + "/gsite/index.html", "<a href=\"sub.html\">s</a>"));
        QVERIFY(WriteBytes(proj + "/gsite/sub.html", "<p>sub</p>"));
        const QString privat = app.path(QStringLiteral("privat"));
        QVERIFY(WriteBytes(privat + "/index.html", "privat"));
        QCOMPARE(::chmod(QFile::encodeName(privat + "/index.html").constData(), 0600), 0);
        QCOMPARE(::chmod(QFile::encodeName(privat).constData(), 0700), 0);
        auto replace = [&] {
            return QDir(proj + "/gsite-Backup").removeRecursively() && QFile::link(privat, proj + "/gsite-Backup")
                   && ::lchown(QFile::encodeName(proj + "/gsite-Backup").constData(), 65534, 65534) == 0;
        };
        QVERIFY(afterThePick ? QDir().mkpath(proj + "/gsite-Backup") : replace());
        const QMap<QString, QByteArray> before = TreeState(privat);
        const QString backupTitle = QStringLiteral("^ProjektBackup$");

        QVERIFY2(OpenBackupWindow(app, proj + "/gsite/index.html", proj + "/gsite-Backup-2"),
                 "no backup window with a folder offered");
        // The folder list: the link stands beside the folder offered.
        app.keys({QStringLiteral("Tab")});
        app.type(QStringLiteral("gsite-Backup"));
        // Whether the list has seen the change by Speichern or not, a message comes.
        if (afterThePick)
            QVERIFY(replace());
        app.keys({QStringLiteral("alt+s")});
        QVERIFY2(AnswerBox(app), "no message about the link");
        QVERIFY(WaitForWindows(app, backupTitle, 1));
        QCOMPARE(TreeState(privat), before);
        QCOMPARE(ReadBytes(privat + "/index.html"), QByteArray("privat"));
        QVERIFY(QDir(proj + "/gsite-Backup-2").isEmpty());
        QVERIFY(!app.waitActive(backupTitle).isEmpty());
        app.keys({QStringLiteral("Escape")});
        QVERIFY(app.windowGone(backupTitle));
        QCOMPARE(TreeState(privat), before);
    }
};

QTEST_GUILESS_MAIN(TestRealProgramBackup)
#include "tst_realprogram_backup.moc"
