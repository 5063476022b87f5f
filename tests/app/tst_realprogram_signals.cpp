// The real kuvedit ended by a signal while a question or a dialog runs its
// own event loop: it ends through its shutdown (options written, private
// temporary folder gone), and the unsaved text is in a recovery copy, in the
// page's encoding, beside the page or, where the page's folder refuses it,
// in the user's data folder.
#include "common/ftp_server.h"
#include "common/real_program.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// A page in Windows-1252 and in UTF-8, with umlauts, before and after End
// and "x" on its first line.
const QByteArray kCp1252Page("<html>\r\n<body>\r\nGr\xfc\xdf" "e \xe4\xf6\r\n</body>\r\n</html>\r\n");
const QByteArray kCp1252Typed("<html>x\r\n<body>\r\nGr\xfc\xdf" "e \xe4\xf6\r\n</body>\r\n</html>\r\n");
const QByteArray kUtf8Page("<html>\n<body>\nGr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac\n</body>\n</html>\n");
const QByteArray kUtf8Typed("<html>x\n<body>\nGr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac\n</body>\n</html>\n");

// A folder on a file system of its own, mounted read-only once the page is
// in it: it refuses new files to root as well.
class ReadOnlyDisk {
public:
    ReadOnlyDisk(const QString &name, const QByteArray &bytes) : m_page(m_dir.filePath(name))
    {
        const QByteArray native = QFile::encodeName(m_dir.path());
        if (!m_dir.isValid() || ::mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k") != 0)
            return;
        m_mounted = true;
        m_ready = WriteBytes(m_page, bytes)
                  && ::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    ReadOnlyDisk(const ReadOnlyDisk &) = delete;
    ReadOnlyDisk &operator=(const ReadOnlyDisk &) = delete;
    bool ready() const { return m_ready; }
    QString page() const { return m_page; }

private:
    QTemporaryDir m_dir;
    QString m_page;
    bool m_mounted = false;
    bool m_ready = false;
};

// The test's own standard error output goes to a file while it lives; a
// program started meanwhile keeps writing there.
class ErrorOutputToFile {
public:
    explicit ErrorOutputToFile(const QString &path)
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 2);
            ::close(fd);
        }
    }
    ~ErrorOutputToFile()
    {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }
    ErrorOutputToFile(const ErrorOutputToFile &) = delete;
    ErrorOutputToFile &operator=(const ErrorOutputToFile &) = delete;

private:
    int m_saved = -1;
};

mode_t Mode(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

}

class TestRealProgramSignals : public QObject, RealProgramFixture {
    Q_OBJECT

    // The page open and "x" typed at the end of its first line; the
    // program's process id, empty on failure.
    QString openAndType(const QString &page)
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        if (!app.start(page))
            return QString();
        const QString main = app.waitActive(OpenedTitle(QFileInfo(page).fileName()));
        if (main.isEmpty())
            return QString();
        const QString pid = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), main});
        app.keys({QStringLiteral("End"), QStringLiteral("x")});
        return pid;
    }

    // Sends the signal and waits, bounded, for the end; then the shutdown's
    // traces: options written, no temporary folder left.
    void signalEnds(const QString &pid, int signal)
    {
        RealProgram &app = *m_app;
        QFile::remove(app.optionsFile());
        QCOMPARE(::kill(pid_t(pid.toLongLong()), signal), 0);
        QDeadlineTimer end(10000);
        while (app.running() && !end.hasExpired())
            QTest::qWait(50);
        QVERIFY2(!app.running(), "the program did not end");
        QVERIFY2(ReadBytes(app.optionsFile()).contains("AutoDebug="), "no options written");
        QCOMPARE(ownTempFolders(), QStringList());
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgramWithOwnTemp(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    // Each signal with the quit question (Datei > Beenden) or the options
    // dialog (Tools > Optionen) open, each in its own event loop.
    void signalWhileDialogIsOpen_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("quitQuestion");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("SIGTERM, quit question, Windows-1252") << int(SIGTERM) << true << false;
        QTest::newRow("SIGTERM, Optionen, UTF-8") << int(SIGTERM) << false << true;
        QTest::newRow("SIGHUP, quit question, UTF-8") << int(SIGHUP) << true << true;
        QTest::newRow("SIGHUP, Optionen, Windows-1252") << int(SIGHUP) << false << false;
        QTest::newRow("SIGINT, quit question, Windows-1252") << int(SIGINT) << true << false;
        QTest::newRow("SIGINT, Optionen, UTF-8") << int(SIGINT) << false << true;
    }
    void signalWhileDialogIsOpen()
    {
        QFETCH(int, signal);
        QFETCH(bool, quitQuestion);
        QFETCH(bool, utf8);
        RealProgram &app = *m_app;
        const QByteArray original = utf8 ? kUtf8Page : kCp1252Page;
        const QString page = app.writeFile(QStringLiteral("seite.htm"), original);
        // A copy from an earlier end is never written over.
        QVERIFY(WriteBytes(page + QStringLiteral(".save"), "alt"));
        const QString pid = openAndType(page);
        QVERIFY2(pid.toLongLong() > 0, qPrintable(pid));
        if (quitQuestion) {
            app.keys({QStringLiteral("alt+d"), QStringLiteral("b")});
            QVERIFY2(!app.waitActive(QStringLiteral("^Beenden$")).isEmpty(), "no quit question");
        } else {
            app.keys({QStringLiteral("alt+t"), QStringLiteral("o")});
            QVERIFY2(!app.waitActive(QStringLiteral("^Optionen$")).isEmpty(), "no options dialog");
        }
        signalEnds(pid, signal);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ReadBytes(page), original);
        QCOMPARE(ReadBytes(page + QStringLiteral(".save")), QByteArray("alt"));
        const QString copy = page + QStringLiteral(".save.1");
        QCOMPARE(ReadBytes(copy), utf8 ? kUtf8Typed : kCp1252Typed);
        QCOMPARE(Mode(copy), mode_t(0600));
    }

    // The start-up's message that the settings cannot be written waits for
    // OK: a signal ends the program all the same, through its usual end. The
    // settings can be written again by then, and are.
    void signalWhileStartUpMessageIsOpen_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalWhileStartUpMessageIsOpen()
    {
        QFETCH(int, signal);
        RealProgram &app = *m_app;
        // A folder in place of the options file: it can be neither read nor written.
        QVERIFY(QDir().mkpath(app.optionsFile()));
        QVERIFY(app.start());
        const QString box = app.waitActive(QStringLiteral("^Optionen$"), 60000);
        QVERIFY2(!box.isEmpty(), "no message about the settings");
        const QString pid = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), box});
        QVERIFY2(pid.toLongLong() > 0, qPrintable(pid));
        QVERIFY(QDir().rmdir(app.optionsFile()));
        signalEnds(pid, signal);
    }

    // SIGTERM while the upload wizard sends the page to a slow server: the
    // transfer ends as the close button ends it, before the program does.
    // The server keeps the page it had under the real name and no part
    // under another; the log, which goes with the window, is written to
    // the standard error output.
    void signalDuringUpload()
    {
        RealProgram &app = *m_app;
        QTemporaryDir serverRoot;
        LoopbackFtpServer server;
        QVERIFY(server.start(QStringLiteral(KUV_TEST_DIR "/../project/fixtures/ftp_server.py"), serverRoot.path(),
                             {QStringLiteral("--slow")}));
        QByteArray page = "<html>\r\n<body>\r\n";
        for (int i = 0; page.size() < 600000; ++i)
            page += "<p>Absatz " + QByteArray::number(i) + "</p>\r\n";
        page += "</body>\r\n</html>\r\n";
        const QString file = app.writeFile(QStringLiteral("seite.htm"), page);
        QVERIFY(WriteBytes(serverRoot.path() + "/seite.htm", "<p>alt</p>"));
        // The login in the address: the wizard puts it into its boxes.
        app.writeOptions({QStringLiteral("FTP_Address=autor:geheim@") + server.address()});
        const QString errors = m_tmp->filePath(QStringLiteral("stderr.txt"));
        {
            ErrorOutputToFile redirect(errors);
            QVERIFY(app.start(file));
        }
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("seite.htm")), 60000);
        QVERIFY2(!main.isEmpty(), "the page did not open");
        const QString pid = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), main});
        // "&Upload Assistent..." shares its letter with "Speichern &unter...".
        app.keys({QStringLiteral("alt+d"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("Return")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Upload Assistent$")).isEmpty(), "no upload wizard");
        // "&Weiter >" works once the files are collected, then "F&ertigstellen".
        const auto arrived = [&] { return ArrivedPart(serverRoot.path()); };
        for (int press = 0; press < 6 && arrived() < 0; ++press) {
            app.keys({QStringLiteral("Return")});
            QDeadlineTimer started(2000);
            while (arrived() < 0 && !started.hasExpired())
                QTest::qWait(50);
        }
        QDeadlineTimer sending(20000);
        while (arrived() < 100000 && !sending.hasExpired())
            QTest::qWait(50);
        QVERIFY2(arrived() >= 100000, "the upload did not start");
        QVERIFY(arrived() < page.size());
        signalEnds(pid, SIGTERM);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ReadBytes(serverRoot.path() + "/seite.htm"), QByteArray("<p>alt</p>"));
        QCOMPARE(TemporaryUploads(serverRoot.path()), QFileInfoList());
        const QString log = QString::fromUtf8(ReadBytes(errors));
        for (const QString &line :
             {QStringLiteral("Upload Assistent: Kopiere Datei 'seite.htm' ( 585.96 kB)..."),
              QStringLiteral("Upload Assistent: ! Kopiervorgang abgebrochen: '/seite.htm' wurde nicht vollständig übertragen."),
              QStringLiteral("Upload Assistent: Die Datei '/seite.htm' auf dem Server bleibt, wie sie war."),
              QStringLiteral("Upload Assistent: ! Upload abgebrochen.")})
            QVERIFY2(log.contains(line + u'\n'), qPrintable(line + " in\n" + log));
    }

    // A page name of 252 bytes leaves no room for ".save": the copy beside
    // it bears the name cut short.
    void longPageNameKeepsItsCopy()
    {
        RealProgram &app = *m_app;
        const QString name = QString(248, u's') + QStringLiteral(".htm");
        const QString page = app.writeFile(name, kCp1252Page);
        const QString pid = openAndType(page);
        QVERIFY2(pid.toLongLong() > 0, qPrintable(pid));
        signalEnds(pid, SIGTERM);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ReadBytes(page), kCp1252Page);
        const QString copy = app.path(name.left(250) + QStringLiteral(".save"));
        QCOMPARE(ReadBytes(copy), kCp1252Typed);
        QCOMPARE(Mode(copy), mode_t(0600));
    }

    // A project file beside the page that no list can be (2 GB, or 300 MB
    // in one line, here sparse): the page opens at once, under a few
    // hundred MB, the message names the file and why it was not read, and
    // SIGTERM with unsaved text ends the program and keeps the text.
    void projectFileTooLarge_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("2 GB") << (qint64(2) << 30);
        QTest::newRow("300 MB in one line") << qint64(300) * 1024 * 1024;
    }
    void projectFileTooLarge()
    {
        QFETCH(qint64, size);
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("seite.htm"), kCp1252Page);
        const QString prj = app.writeFile(QStringLiteral("seite..prj"), "/a.gif");
        QCOMPARE(::truncate(QFile::encodeName(prj).constData(), off_t(size)), 0);
        app.writeOptions({});
        QElapsedTimer timer;
        timer.start();
        QVERIFY(app.start(page));
        const QString box = app.waitActive(QStringLiteral("^Fehler$"), 60000);
        QVERIFY2(!box.isEmpty(), "no message about the project file");
        const qint64 shownAfter = timer.elapsed();
        const QString pid = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), box});
        QVERIFY2(pid.toLongLong() > 0, qPrintable(pid));
        // The box is the one window that takes the keys: no splash above it.
        QCOMPARE(s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}), box);
        app.keys({QStringLiteral("Return")});
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("seite.htm")));
        QVERIFY2(!main.isEmpty(), "the page did not open");
        app.keys({QStringLiteral("End"), QStringLiteral("x")});
        // The most the program ever held, in kB.
        const QString status = QString::fromLatin1(ReadBytes(QStringLiteral("/proc/%1/status").arg(pid)));
        const QRegularExpressionMatch peak = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(status);
        QVERIFY2(peak.hasMatch(), qPrintable(status));
        QVERIFY2(peak.captured(1).toLongLong() < 400 * 1024, qPrintable(peak.captured(0)));
        signalEnds(pid, SIGTERM);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ReadBytes(page), kCp1252Page);
        QCOMPARE(ReadBytes(page + QStringLiteral(".save")), kCp1252Typed);
        QCOMPARE(QFileInfo(prj).size(), size);
        QVERIFY2(shownAfter < 30000, qPrintable(QString::number(shownAfter)));
    }

    // A page on a read-only disk: the copy goes to the user's data folder.
    void readOnlyFolderSendsCopyToDataFolder()
    {
        RealProgram &app = *m_app;
        const ReadOnlyDisk disk(QStringLiteral("seite.htm"), kCp1252Page);
        if (!disk.ready())
            QSKIP("no read-only file system can be mounted here");
        const QString pid = openAndType(disk.page());
        QVERIFY2(pid.toLongLong() > 0, qPrintable(pid));
        app.keys({QStringLiteral("alt+d"), QStringLiteral("b")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Beenden$")).isEmpty(), "no quit question");
        signalEnds(pid, SIGTERM);
        if (QTest::currentTestFailed())
            return;
        const QString copy = app.dataFolder() + QStringLiteral("/kuvedit/seite.htm.save");
        QCOMPARE(ReadBytes(copy), kCp1252Typed);
        QCOMPARE(Mode(copy), mode_t(0600));
        QCOMPARE(QDir(QFileInfo(disk.page()).absolutePath()).entryList(QDir::Files), QStringList{"seite.htm"});
    }
};

QTEST_GUILESS_MAIN(TestRealProgramSignals)
#include "tst_realprogram_signals.moc"
