// Ctrl+S in the real kuvedit keeps what belongs to the file on disk: its
// owner, group and mode, its other hard links, a symbolic link to it. A
// private page is never readable by others while it is written, what a
// killed save left goes, and the text keeps the characters the text
// control uses as its own marks. The page's backup and project file are
// never written through a link that someone else put at their names,
// and neither is a page saved under a name where such a link stands, nor
// a page whose folder another user has replaced by a link.
#include "common/real_program.h"

#include <atomic>
#include <utility>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
struct stat Stat(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}
}

class TestRealProgramSave : public QObject, RealProgramFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("giving a page to another user needs root");
        startServer();
    }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    void saveKeepsTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("page of user 1234") << QStringLiteral("owner");
        QTest::newRow("page with a second hard link") << QStringLiteral("hard link");
        QTest::newRow("symbolic link to the page") << QStringLiteral("symbolic link");
    }
    void saveKeepsTheFile()
    {
        QFETCH(QString, kind);
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("page.htm"), kPage);
        const QByteArray native = QFile::encodeName(page);
        const QString second = app.path(QStringLiteral("zweit.htm"));
        QString opened = page;
        if (kind == QLatin1String("owner")) {
            QCOMPARE(::chown(native.constData(), 1234, 1235), 0);
            QCOMPARE(::chmod(native.constData(), 0640), 0);
        } else if (kind == QLatin1String("hard link")) {
            QCOMPARE(::link(native.constData(), QFile::encodeName(second).constData()), 0);
        } else {
            opened = app.path(QStringLiteral("link.htm"));
            QCOMPARE(::symlink("page.htm", QFile::encodeName(opened).constData()), 0);
        }
        const struct stat before = Stat(page);

        app.writeOptions({});
        QVERIFY(app.start(opened));
        QVERIFY2(!app.waitActive(OpenedTitle(QFileInfo(opened).fileName())).isEmpty(), "the page did not open");
        app.keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, kPageWithX), ReadBytes(page).constData());

        const struct stat after = Stat(page);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_nlink, before.st_nlink);
        if (kind == QLatin1String("hard link")) {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(ReadBytes(second), kPageWithX);
        }
        if (kind == QLatin1String("symbolic link")) {
            QVERIFY(S_ISLNK(Stat(opened).st_mode));
            QCOMPARE(ReadBytes(opened), kPageWithX);
        }
        // No temporary file is left beside the page. A save in place removes
        // its synced copy only after the page is written: wait for that.
        QStringList expected{QStringLiteral("page.htm")};
        if (kind != QLatin1String("owner"))
            expected << QFileInfo(kind == QLatin1String("hard link") ? second : opened).fileName();
        expected.sort();
        auto files = [&app] { return QDir(app.path(QString())).entryList(QDir::Files | QDir::Hidden | QDir::System); };
        QTRY_COMPARE_WITH_TIMEOUT(files(), expected, 5000);
    }

    // A private source map of 12 MB with U+2029 in its strings; beside it a
    // 6 MB copy that a killed save left, and a file that only looks alike.
    // Opened from the command line, one key typed, Ctrl+S: the leftover is
    // gone at the open, every temporary file seen while saving is the
    // author's alone, and the bytes differ only by the typed key.
    void privateSourceMapKeepsItsMarks()
    {
        RealProgram &app = *m_app;
        QByteArray map = QByteArray("{\"version\":3,\"sources\":[\"a.js\"],\"sourcesContent\":[\"var s = '")
                         + QStringLiteral("\u2029\uFDD0\uFDD1").toUtf8() + "';\"]}\n";
        while (map.size() < 12'000'000)
            map += "{\"mappings\":\"AAAA,SAASA,CAAC,EAAE;AACF,IAAIC,GAAG\",\"zeile\":\"zwei"
                   + QStringLiteral("\u2029").toUtf8() + "drei\"}\n";
        const QString page = app.writeFile(QStringLiteral("page.js.map"), map);
        QCOMPARE(::chmod(QFile::encodeName(page).constData(), 0600), 0);
        const QString leftover = app.writeFile(QStringLiteral(".page.js.map.kuvsave-Q7x2Lm"), map.left(6'000'000));
        const QString lookAlike = app.writeFile(QStringLiteral(".page.js.map.kuvsave-old"), "fremd");

        // Every file made in the folder, with its mode as soon as it is seen.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(app.path(QString())).constData(), IN_CREATE) >= 0);
        const QByteArray folder = QFile::encodeName(app.path(QString()));
        std::atomic<bool> stop = false;
        QStringList seen;
        std::thread watcher([&] {
            alignas(inotify_event) char buffer[8192];
            while (!stop) {
                pollfd p{watch, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::read(watch, buffer, sizeof buffer);
                for (ssize_t at = 0; at < n;) {
                    const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                    struct stat st {};
                    if (e->len && ::stat((folder + '/' + e->name).constData(), &st) == 0)
                        seen << QString::fromUtf8(e->name) + QStringLiteral(" %1").arg(st.st_mode & 0777, 0, 8);
                    at += ssize_t(sizeof(inotify_event) + e->len);
                }
            }
        });

        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        QVERIFY2(!app.waitActive(OpenedTitle(QStringLiteral("page.js.map")), 60000).isEmpty(), "the page did not open");
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(leftover), 10000);
        app.keys({QStringLiteral("ctrl+Home"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        const bool saved = WaitForContent(page, "x" + map, 60000);
        stop = true;
        watcher.join();
        ::close(watch);
        QVERIFY2(saved, "the page was not saved with the typed key");
        QCOMPARE(Stat(page).st_mode & 07777, 0600u);
        QVERIFY(QFileInfo::exists(lookAlike));
        QVERIFY2(!seen.isEmpty(), "no temporary file was seen");
        for (const QString &file : seen)
            QVERIFY2(QRegularExpression(QStringLiteral("^\\.page\\.js\\.map\\.kuvsave-[A-Za-z0-9]{6} 600$"))
                         .match(file).hasMatch(), qPrintable(file));
    }

    // Speichern unter onto a name in a sticky folder at which another user
    // planted a link to a private file of the author's: after Ja to the
    // question the save is refused with a message, the file behind the link
    // stays as it was, and Strg+S still saves the page that was opened.
    void saveAsOntoPlantedLinkIsRefused()
    {
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("seite.htm"), kPage);
        const QByteArray notes("meine Notizen\n");
        const QString victim = app.writeFile(QStringLiteral("eigen/victim.txt"), notes);
        QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
        const QString shared = app.path(QStringLiteral("geteilt"));
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QString link = shared + QStringLiteral("/neu.html");
        const QByteArray at = QFile::encodeName(link);
        QCOMPARE(::symlink(QFile::encodeName(victim).constData(), at.constData()), 0);
        QCOMPARE(::lchown(at.constData(), 65534, 65534), 0);

        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY2(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty(), "the page did not open");
        // "Speichern &unter..." shares its letter with "&Upload Assistent...".
        app.keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("alt+d"), QStringLiteral("u"),
                  QStringLiteral("Return")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Speichern unter$")).isEmpty(), "no save dialog");
        app.keys({QStringLiteral("ctrl+a")});
        app.type(link);
        app.keys({QStringLiteral("Return")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Speichern$")).isEmpty(), "no question before overwriting");
        app.keys({QStringLiteral("j")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Fehler$")).isEmpty(), "no message about the link");
        app.keys({QStringLiteral("Return")});
        QVERIFY(app.windowGone(QStringLiteral("^Fehler$")));
        QCOMPARE(ReadBytes(victim), notes);
        QVERIFY(S_ISLNK(Stat(link).st_mode));

        QVERIFY(!app.waitActive(kMainTitle).isEmpty());
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, kPageWithX), ReadBytes(page).constData());
        QCOMPARE(ReadBytes(victim), notes);
    }

    // A Windows-1252 page that declares so, "č" typed at its end (on a Czech
    // keyboard, where it is a key of its own), Strg+S and Ja to the
    // question: the file is UTF-8 and declares UTF-8, and F5 shows its
    // umlauts right, in the text and in the title (green).
    void utf8SaveDeclaresUtf8()
    {
        RealProgram &app = *m_app;
        auto page = [](const QString &charset) {
            return QStringLiteral("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=")
                   + charset
                   + QStringLiteral("\">\r\n<title>Grüße aus Köln</title>\r\n</head>\r\n"
                                    "<body style=\"background:#FF0000;margin:0;height:600px\">\r\n"
                                    "<p id=\"t\">Grüße aus Köln</p>\r\n"
                                    "<script>var w = 'Gr\\u00fc\\u00dfe aus K\\u00f6ln';"
                                    " document.body.style.background = document.title === w"
                                    " && document.getElementById('t').textContent === w ? '#00FF00' : '#FF0000';"
                                    "</script>\r\n</body>\r\n</html>\r\n");
        };
        const QString file = app.writeFile(QStringLiteral("koeln.htm"), page(QStringLiteral("windows-1252")).toLatin1());
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(file));
        QVERIFY2(!app.waitActive(OpenedTitle(QStringLiteral("koeln.htm"))).isEmpty(), "the page did not open");
        {
            KeyboardLayout czech(QStringLiteral("cz"));
            app.keys({QStringLiteral("ctrl+End"), QStringLiteral("ccaron")});
        }
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Speichern$")).isEmpty(), "no question about the encoding");
        app.keys({QStringLiteral("j")});
        const QByteArray expected = (page(QStringLiteral("utf-8")) + QStringLiteral("\u010d\r\n")).toUtf8();
        QVERIFY2(WaitForContent(file, expected), ReadBytes(file).left(120).constData());

        QVERIFY(!app.waitActive(kMainTitle).isEmpty());
        app.keys({QStringLiteral("F5")});
        QVERIFY2(!WaitForGreenPage().isNull(), "the preview does not show the page's umlauts");
        QVERIFY(app.quit());
    }

    // In a group folder, another user moved the page's folder away and put
    // a link of theirs at its name, to a folder of theirs open to all.
    // Strg+S asks whether to save under another name, and Nein writes
    // nothing; Strg+B says the folder was replaced. Neither their folder
    // nor the moved page gets anything.
    void folderReplacedByLinkIsNotWritten()
    {
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("gruppe/site/index.html"), kPage);
        QCOMPARE(::chmod(QFile::encodeName(page).constData(), 0600), 0);
        const QByteArray group = QFile::encodeName(app.path(QStringLiteral("gruppe")));
        QCOMPARE(::chown(group.constData(), 0, 65534), 0);
        QCOMPARE(::chmod(group.constData(), 02775), 0);
        const QString theirs = app.path(QStringLiteral("gruppe/fremd"));
        QVERIFY(QDir().mkdir(theirs));
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);

        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY2(!app.waitActive(OpenedTitle(QStringLiteral("index.html"))).isEmpty(), "the page did not open");
        const QByteArray site = QFile::encodeName(app.path(QStringLiteral("gruppe/site")));
        const QString moved = app.path(QStringLiteral("gruppe/weg"));
        QCOMPARE(::rename(site.constData(), QFile::encodeName(moved).constData()), 0);
        QCOMPARE(::symlink(QFile::encodeName(theirs).constData(), site.constData()), 0);
        QCOMPARE(::lchown(site.constData(), 65534, 65534), 0);

        app.keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Speichern$")).isEmpty(), "no question about the folder");
        app.keys({QStringLiteral("n")});
        QVERIFY(app.windowGone(QStringLiteral("^Speichern$")));
        QVERIFY(!app.waitActive(kMainTitle).isEmpty());
        app.keys({QStringLiteral("ctrl+b")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Fehler$")).isEmpty(), "no message about the backup");
        app.keys({QStringLiteral("Return")});
        QVERIFY(app.windowGone(QStringLiteral("^Fehler$")));
        QVERIFY(!app.waitActive(kMainTitle).isEmpty());

        QCOMPARE(QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(QDir(moved).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("index.html")});
        QCOMPARE(ReadBytes(moved + QStringLiteral("/index.html")), kPage);
    }

    // Another user has planted links to files of the author's at the
    // names of the page's backup and project file. Ctrl+B, Ctrl+S, File >
    // Close (the project manager closes with the document) and File >
    // Exit leave both files of the author's as they were; the backup is a
    // file of its own.
    void plantedLinksLeadNowhere()
    {
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("seite.htm"), kPage);
        const QByteArray notes("erste Zeile\n\nzweite Zeile\n");
        const QString ownNotes = app.writeFile(QStringLiteral("eigen/notizen.txt"), notes);
        const QString ownList = app.writeFile(QStringLiteral("eigen/liste.txt"), notes);
        const QString backup = page + QStringLiteral(".bak");
        const QString projectFile = app.path(QStringLiteral("seite..prj"));
        for (const auto &[link, victim] : {std::pair{backup, ownNotes}, std::pair{projectFile, ownList}}) {
            const QByteArray at = QFile::encodeName(link);
            QCOMPARE(::symlink(QFile::encodeName(victim).constData(), at.constData()), 0);
            QCOMPARE(::lchown(at.constData(), 4321, 4321), 0);
        }

        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY2(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty(), "the page did not open");
        app.keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+b")});
        QVERIFY2(WaitForContent(backup, kPageWithX), ReadBytes(backup).constData());
        QVERIFY(S_ISREG(Stat(backup).st_mode));
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, kPageWithX), ReadBytes(page).constData());
        QVERIFY(!app.waitActive(kMainTitle).isEmpty());
        app.keys({QStringLiteral("alt+d"), QStringLiteral("c")});
        QVERIFY2(!app.waitActive(QStringLiteral("^KUV HTML Editor 3\\.0$")).isEmpty(), "the page was not closed");
        QVERIFY(app.quit());

        QCOMPARE(ReadBytes(ownNotes), notes);
        QCOMPARE(ReadBytes(ownList), notes);
        QVERIFY(S_ISLNK(Stat(projectFile).st_mode));
    }
};

QTEST_GUILESS_MAIN(TestRealProgramSave)
#include "tst_realprogram_save.moc"
