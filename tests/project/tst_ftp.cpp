#include "common/ftp_server.h"
#include "common/test_files.h"
#include "project/ftp.h"
#include "base/helpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <memory>

// Uploads go to a real FTP server on 127.0.0.1 that the test starts itself.
class TstFtp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parentPath_data();
    void parentPath();
    void normalize();
    void createPathCalls();
    void login();
    void loginInAddress_data();
    void loginInAddress();
    void foldersAndFiles();
    void refusedAndDropped();
    void brokenOffFile_data();
    void brokenOffFile();
    void temporaryName();
    void cancelOnHungServerIsBounded();
    void unsafePaths();
    void oneLoginForTheRun();
    void passiveAfterDataRefused();

private:
    QString address() const { return m_server.address(); }
    QTemporaryDir m_root;
    LoopbackFtpServer m_server;
};

void TstFtp::initTestCase()
{
    QVERIFY(m_server.start(QStringLiteral(KUV_TEST_DIR "/fixtures/ftp_server.py"), m_root.path()));
}

void TstFtp::parentPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent");
    QTest::newRow("folder") << "/web/site/" << "/web/site";
    QTest::newRow("file") << "/web/site/a.gif" << "/web/site";
    QTest::newRow("root") << "/" << "/";
    QTest::newRow("first level") << "/web" << "/web";
    QTest::newRow("name only") << "a.gif" << "a.gif";
}

void TstFtp::parentPath()
{
    QFETCH(QString, path);
    QFETCH(QString, parent);
    QCOMPARE(GetFtpParentPath(path), parent);
}

void TstFtp::normalize()
{
    QString empty;
    QCOMPARE(NormalizeFtpPath(empty), QStringLiteral("/"));
    QCOMPARE(empty, QString());
    QString web = QStringLiteral("web");
    QCOMPARE(NormalizeFtpPath(web), QStringLiteral("/web/"));
    QString back = QStringLiteral("\\web\\site");
    QCOMPARE(NormalizeFtpPath(back), QStringLiteral("/web/site/"));
    QCOMPARE(back, QStringLiteral("/web/site"));
    QString root = QStringLiteral("/");
    QCOMPARE(NormalizeFtpPath(root), QStringLiteral("/"));
    QCOMPARE(ReduceDoubled(QStringLiteral("/web//img///a.gif"), QStringLiteral("//")), QStringLiteral("/web/img/a.gif"));
}

void TstFtp::createPathCalls()
{
    QStringList calls;
    auto record = [&](const QString &p) {
        calls << p;
        return p != QLatin1String("/a");
    };
    QString root = QStringLiteral("/");
    QVERIFY(!FtpCreatePath(root, record));
    QVERIFY(calls.isEmpty());
    QString site = QStringLiteral("web\\site");
    QVERIFY(FtpCreatePath(site, record));
    QCOMPARE(calls, (QStringList{"/web", "/web/site"}));
    QCOMPARE(site, QStringLiteral("web/site"));
    calls.clear();
    QString doubled = QStringLiteral("/a//b");
    QVERIFY(FtpCreatePath(doubled, record));
    QCOMPARE(calls, (QStringList{"/a", "/a/", "/a//b"}));
    // Only the first 256 characters count: a cut last segment is not made.
    calls.clear();
    QString longPath = u'/' + QString(250, u'x') + QStringLiteral("/abcdefghij/");
    FtpCreatePath(longPath, record);
    QCOMPARE(calls.size(), 1);
}

void TstFtp::login()
{
    Ftp ftp;
    QVERIFY2(ftp.connect(address(), QStringLiteral("autor"), QStringLiteral("geheim")), qPrintable(ftp.lastError()));
    Ftp wrong;
    QVERIFY(!wrong.connect(address(), QStringLiteral("autor"), QStringLiteral("falsch")));
    QCOMPARE(wrong.lastError(), QStringLiteral("Der Server hat die Anmeldung abgelehnt."));
    Ftp nobody;
    QVERIFY(!nobody.connect(QStringLiteral("127.0.0.1:1"), QStringLiteral("autor"), QStringLiteral("geheim")));
    QCOMPARE(nobody.lastError(), QStringLiteral("Der Server '127.0.0.1' hat die Verbindung abgelehnt."));
    Ftp unknown;
    QVERIFY(!unknown.connect(QStringLiteral("nicht-da.invalid"), QStringLiteral("autor"), QStringLiteral("geheim")));
    QCOMPARE(unknown.lastError(), QStringLiteral("Der Server 'nicht-da.invalid' wurde nicht gefunden."));
    Ftp smuggled;
    QVERIFY(!smuggled.connect(QStringLiteral("host\r\nDELE x"), QStringLiteral("autor"), QStringLiteral("geheim")));
    QVERIFY(!smuggled.connect(QStringLiteral("evil@127.0.0.1"), QStringLiteral("autor"), QStringLiteral("geheim")));
    // A login in the address is never repeated in the message.
    QVERIFY(!smuggled.connect(QStringLiteral("ftp://autor:geheim@127.0.0.1:x"), QStringLiteral("autor"), QString()));
    QCOMPARE(smuggled.lastError(), QStringLiteral("Die Adresse 'ftp://127.0.0.1:x' ist keine gültige Serveradresse."));
}

void TstFtp::loginInAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("hasPassword");
    QTest::newRow("none") << "ftp://host:21" << "ftp://host:21" << "" << "" << false;
    QTest::newRow("user and password") << "ftp://autor:geheim@host:2121" << "ftp://host:2121" << "autor" << "geheim" << true;
    QTest::newRow("no scheme") << " autor:geheim@host " << "host" << "autor" << "geheim" << true;
    QTest::newRow("user only") << "ftp://autor@host/web" << "ftp://host/web" << "autor" << "" << false;
    QTest::newRow("@ and : in the password") << "ftp://autor:ge@h:eim@host" << "ftp://host" << "autor" << "ge@h:eim" << true;
    QTest::newRow("encoded") << "ftp://a%40b:p%3Aw%25@host" << "ftp://host" << "a@b" << "p:w%" << true;
    QTest::newRow("@ in the path") << "ftp://host/a@b" << "ftp://host/a@b" << "" << "" << false;
    QTest::newRow("@ in the path after a port") << "ftp://host:21/a@b" << "ftp://host:21/a@b" << "" << "" << false;
    QTest::newRow("@ in the query") << "ftp://host?a@b" << "ftp://host?a@b" << "" << "" << false;
    QTest::newRow("@ in the fragment") << "ftp://host#a@b" << "ftp://host#a@b" << "" << "" << false;
    QTest::newRow("no host, @ in the path") << "/a@b" << "/a@b" << "" << "" << false;
    QTest::newRow("empty host, @ in the path") << "ftp:///a@b/c" << "ftp:///a@b/c" << "" << "" << false;
    QTest::newRow("address of a bracketed host") << "ftp://[::1]/a@b" << "ftp://[::1]/a@b" << "" << "" << false;
    QTest::newRow("/ in the password") << "ftp://autor:ge/heim@host/web" << "ftp://host/web" << "autor" << "ge/heim" << true;
    QTest::newRow("/ and @ in the password") << "ftp://autor:g/e@h@host" << "ftp://host" << "autor" << "g/e@h" << true;
    QTest::newRow("? and # in the password") << "autor:g?e#h@host:21" << "host:21" << "autor" << "g?e#h" << true;
}

void TstFtp::loginInAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, hasPassword);
    const AddressLogin login = SplitAddressLogin(typed);
    QCOMPARE(login.address, address);
    QCOMPARE(login.user, user);
    QCOMPARE(login.hasUser, !user.isEmpty());
    QCOMPARE(login.password, password);
    QCOMPARE(login.hasPassword, hasPassword);
}

void TstFtp::foldersAndFiles()
{
    Ftp ftp;
    QVERIFY(ftp.connect(QStringLiteral("ftp://") + address(), QStringLiteral("autor"), QStringLiteral("geheim")));
    QVERIFY(!ftp.changeDirectory(QStringLiteral("/web/site")));
    QString target = QStringLiteral("/web/site/");
    QVERIFY(FtpCreatePath(target, [&](const QString &p) { return ftp.createDirectory(p); }));
    QVERIFY(ftp.changeDirectory(QStringLiteral("/web/site")));
    // Absolute paths count from the server's root, not from the login folder.
    QVERIFY(QDir(m_root.path() + "/web/site").exists());
    QTemporaryDir local;
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += char(i % 256);
    QVERIFY(WriteBytes(local.path() + "/bild.gif", bytes));
    const QString name = QString::fromUtf8("Über-uns.htm");
    QVERIFY(WriteBytes(local.path() + u'/' + name, "<p>\r\nÄ\n</p>"));
    QVERIFY2(ftp.putFile(local.path() + "/bild.gif", "/web/site/bild.gif"), qPrintable(ftp.lastError()));
    QVERIFY2(ftp.putFile(local.path() + u'/' + name, "/web/" + name), qPrintable(ftp.lastError()));
    QCOMPARE(ReadBytes(m_root.path() + "/web/site/bild.gif"), bytes);
    QCOMPARE(ReadBytes(m_root.path() + "/web/" + name), QByteArray("<p>\r\nÄ\n</p>"));
    QVERIFY(!ftp.putFile(local.path() + "/fehlt.gif", "/web/fehlt.gif"));
    QCOMPARE(ftp.lastError(), "Die Datei '" + local.path() + "/fehlt.gif' kann nicht gelesen werden.");
}

void TstFtp::refusedAndDropped()
{
    Ftp ftp;
    QVERIFY(ftp.connect(address(), QStringLiteral("autor"), QStringLiteral("geheim")));
    QTemporaryDir local;
    QVERIFY(WriteBytes(local.path() + "/a.htm", "<p>"));
    QVERIFY(!ftp.createDirectory(QStringLiteral("/gesperrt/neu")));
    QVERIFY(!ftp.putFile(local.path() + "/a.htm", QStringLiteral("/gesperrt/a.htm")));
    QVERIFY(!QFile::exists(m_root.path() + "/gesperrt/a.htm"));
    // The server's reason, in a German sentence: no text of the library's.
    QCOMPARE(ftp.lastError(), QStringLiteral("Die Übertragung ist fehlgeschlagen. Der Server meldet: 550 Not enough privileges."));
    QVERIFY(!ftp.putFile(local.path() + "/a.htm", QStringLiteral("/abbruch.htm")));
    QVERIFY(!ftp.lastError().isEmpty());
    // The server dropped the connection without making the file: no part is
    // said to be left.
    QVERIFY(!ftp.partialFileLeft());
    // The run goes on after a dropped connection.
    QVERIFY2(ftp.putFile(local.path() + "/a.htm", QStringLiteral("/danach.htm")), qPrintable(ftp.lastError()));
    ftp.cancel = true;
    QVERIFY(!ftp.putFile(local.path() + "/a.htm", QStringLiteral("/abgebrochen.htm")));
    QCOMPARE(ftp.lastError(), QStringLiteral("Abgebrochen."));
}

// The names the upload left on the server beside the real ones.
static QStringList TemporaryFiles(const QString &folder)
{
    QStringList names;
    for (const QFileInfo &file : TemporaryUploads(folder))
        names << file.fileName();
    return names;
}

// A re-upload that breaks off in the middle of a file (the server has 64 kB
// of it), right after the server made the file and before the first byte,
// or whose renaming to the real name the server refuses: the page that was
// there stays as it was, and what arrived is removed from the server, or,
// where the server does not let it go, the caller learns that it is left
// and where. A store the server refused outright leaves the page too.
void TstFtp::brokenOffFile_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("error");
    QTest::newRow("broken off, removed") << "/halb.bin" << false << "Die Verbindung zum Server ist abgebrochen.";
    QTest::newRow("broken off, cannot be removed")
        << "/halb-bleibt.bin" << true << "Die Verbindung zum Server ist abgebrochen.";
    QTest::newRow("cut before the first byte, removed") << "/leer.bin" << false << "";
    QTest::newRow("cut before the first byte, cannot be removed") << "/leer-bleibt.bin" << true << "";
    QTest::newRow("renaming refused")
        << "/fest.bin" << false
        << "Der Server hat das Umbenennen der übertragenen Datei in '/fest.bin' abgelehnt. Der Server meldet: 550 "
           "Renaming not allowed here.";
    QTest::newRow("refused at the start")
        << "/voll.bin" << false << "Die Übertragung ist fehlgeschlagen. Der Server meldet: 552 Disk full.";
}

void TstFtp::brokenOffFile()
{
    QFETCH(QString, remote);
    QFETCH(bool, left);
    QFETCH(QString, error);
    QTemporaryDir local;
    QVERIFY(WriteBytes(local.path() + "/gross.bin", QByteArray(8 * 1024 * 1024, 'x')));
    // The page that was there before.
    QVERIFY(WriteBytes(m_root.path() + remote, "<p>alt</p>"));
    Ftp ftp;
    QVERIFY(ftp.connect(address(), QStringLiteral("autor"), QStringLiteral("geheim")));
    QVERIFY(!ftp.putFile(local.path() + "/gross.bin", remote));
    QVERIFY(!ftp.lastError().isEmpty());
    if (!error.isEmpty())
        QCOMPARE(ftp.lastError(), error);
    QCOMPARE(ReadBytes(m_root.path() + remote), QByteArray("<p>alt</p>"));
    QCOMPARE(ftp.partialFileLeft(), left);
    if (left) {
        QCOMPARE(TemporaryFiles(m_root.path()).size(), 1);
        QCOMPARE(ftp.partialFilePath(), u'/' + TemporaryFiles(m_root.path()).first());
        QVERIFY(QFile::remove(m_root.path() + ftp.partialFilePath()));
    }
    QCOMPARE(TemporaryFiles(m_root.path()), QStringList());
    // The run goes on, and a whole file replaces the one there.
    QVERIFY2(ftp.putFile(local.path() + "/gross.bin", QStringLiteral("/ganz.bin")), qPrintable(ftp.lastError()));
    QCOMPARE(QFileInfo(m_root.path() + "/ganz.bin").size(), 8 * 1024 * 1024);
    QVERIFY(WriteBytes(local.path() + "/klein.bin", "neu"));
    QVERIFY2(ftp.putFile(local.path() + "/klein.bin", QStringLiteral("/ganz.bin")), qPrintable(ftp.lastError()));
    QCOMPARE(ReadBytes(m_root.path() + "/ganz.bin"), QByteArray("neu"));
    QCOMPARE(TemporaryFiles(m_root.path()), QStringList());
}

// The temporary name stays in the file's folder and within a name's 255 bytes.
void TstFtp::temporaryName()
{
    QCOMPARE(Ftp::TemporaryName(QStringLiteral("/web/a.htm"), QStringLiteral("0a1b2c3d")),
             QStringLiteral("/web/.kuvupload-0a1b2c3d-a.htm"));
    QCOMPARE(Ftp::TemporaryName(QStringLiteral("/a.htm"), QStringLiteral("0a1b2c3d")),
             QStringLiteral("/.kuvupload-0a1b2c3d-a.htm"));
    const QString longName = QString(120, QChar(0x00e4)) + QStringLiteral(".htm");   // 244 bytes
    const QString temporary = Ftp::TemporaryName(QStringLiteral("/web/") + longName, QStringLiteral("0a1b2c3d"));
    QVERIFY(temporary.startsWith(QStringLiteral("/web/.kuvupload-0a1b2c3d-")));
    QCOMPARE(temporary.mid(5).toUtf8().size(), 254);
}

// The program ends during a transfer and the server no longer answers: the
// cancel and the removal of the part end within the time given, and the
// part is said to be left.
void TstFtp::cancelOnHungServerIsBounded()
{
    QTemporaryDir root;
    LoopbackFtpServer slow;
    QVERIFY(slow.start(QStringLiteral(KUV_TEST_DIR "/fixtures/ftp_server.py"), root.path(), {QStringLiteral("--slow")}));
    QTemporaryDir local;
    QVERIFY(WriteBytes(local.path() + "/gross.bin", QByteArray(4 * 1024 * 1024, 'x')));
    Ftp ftp;
    QVERIFY(ftp.connect(slow.address(), QStringLiteral("autor"), QStringLiteral("geheim")));
    std::atomic_bool ended{false};
    bool sent = true;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        sent = ftp.putFile(local.path() + "/gross.bin", QStringLiteral("/gross.bin"));
        ended = true;
    }));
    thread->start();
    QVERIFY(QTest::qWaitFor([&] { return TemporaryFiles(root.path()).size() == 1; }, 10000));
    const pid_t server = pid_t(slow.processId());
    QCOMPARE(::kill(server, SIGSTOP), 0);
    QElapsedTimer timer;
    timer.start();
    ftp.cancelWithin(1000);
    const bool done = thread->wait(QDeadlineTimer(10000));
    const qint64 took = timer.elapsed();
    ::kill(server, SIGCONT);
    thread->wait();
    QVERIFY(done);
    QVERIFY2(took < 4000, qPrintable(QString::number(took)));
    QVERIFY(!sent);
    QVERIFY(ftp.partialFileLeft());
    QVERIFY(!QFileInfo::exists(root.path() + "/gross.bin"));
}

void TstFtp::unsafePaths()
{
    Ftp ftp;
    QVERIFY(ftp.connect(address(), QStringLiteral("autor"), QStringLiteral("geheim")));
    QVERIFY(!ftp.createDirectory(QStringLiteral("/x\r\nDELE /web/site/bild.gif")));
    QVERIFY(!ftp.changeDirectory(QString::fromUtf8("/a\nb")));
    QVERIFY(ftp.lastError().startsWith(QStringLiteral("Der Pfad")));
}

void TstFtp::oneLoginForTheRun()
{
    m_server.count(QStringLiteral("login"));
    Ftp ftp;
    QVERIFY(ftp.connect(address(), QStringLiteral("autor"), QStringLiteral("geheim")));
    // Refused folder commands, as a new site meets them at every level.
    QVERIFY(!ftp.changeDirectory(QStringLiteral("/neu")));
    QVERIFY(!ftp.changeDirectory(QStringLiteral("/neu/img")));
    QVERIFY(!ftp.createDirectory(QStringLiteral("/login")));   // exists
    QVERIFY(!ftp.createDirectory(QStringLiteral("/gesperrt/neu")));
    QVERIFY(ftp.createDirectory(QStringLiteral("/neu")));
    QVERIFY(ftp.changeDirectory(QStringLiteral("/neu")));
    QVERIFY(!ftp.changeDirectory(QStringLiteral("/neu/img")));
    QTemporaryDir local;
    QVERIFY(WriteBytes(local.path() + "/a.htm", "<p>"));
    QVERIFY(!ftp.putFile(local.path() + "/a.htm", QStringLiteral("/gesperrt/a.htm")));
    QVERIFY2(ftp.putFile(local.path() + "/a.htm", QStringLiteral("/neu/a.htm")), qPrintable(ftp.lastError()));
    QCOMPARE(ReadBytes(m_root.path() + "/neu/a.htm"), QByteArray("<p>"));
    QCOMPARE(m_server.count(QStringLiteral("login")), 1);
}

// Behind a router that lets PORT through and then blocks the server's
// connection back: STOR in active mode is answered 425.
void TstFtp::passiveAfterDataRefused()
{
    QTemporaryDir root;
    LoopbackFtpServer router;
    QVERIFY(router.start(QStringLiteral(KUV_TEST_DIR "/fixtures/ftp_server.py"), root.path(),
                         {QStringLiteral("--refuse-active-data")}));
    QTemporaryDir local;
    QVERIFY(WriteBytes(local.path() + "/a.htm", "<p>a</p>"));
    QVERIFY(WriteBytes(local.path() + "/b.gif", "GIF89a"));
    Ftp ftp;
    QVERIFY(ftp.connect(router.address(), QStringLiteral("autor"), QStringLiteral("geheim")));
    QVERIFY2(ftp.putFile(local.path() + "/a.htm", QStringLiteral("/a.htm")), qPrintable(ftp.lastError()));
    QVERIFY(ftp.createDirectory(QStringLiteral("/img")));
    QVERIFY2(ftp.putFile(local.path() + "/b.gif", QStringLiteral("/img/b.gif")), qPrintable(ftp.lastError()));
    QVERIFY2(ftp.putFile(local.path() + "/a.htm", QStringLiteral("/img/a.htm")), qPrintable(ftp.lastError()));
    QCOMPARE(ReadBytes(root.path() + "/a.htm"), QByteArray("<p>a</p>"));
    QCOMPARE(ReadBytes(root.path() + "/img/b.gif"), QByteArray("GIF89a"));
    QCOMPARE(ReadBytes(root.path() + "/img/a.htm"), QByteArray("<p>a</p>"));
    // Active mode was tried once; the rest of the run stayed passive.
    QCOMPARE(router.count(QStringLiteral("425")), 1);
    QCOMPARE(router.count(QStringLiteral("login")), 1);
    // A refusal that is not about the data connection is not retried.
    QVERIFY(!ftp.putFile(local.path() + "/a.htm", QStringLiteral("/gesperrt/a.htm")));
}

QTEST_GUILESS_MAIN(TstFtp)
#include "tst_ftp.moc"
