/*
 * Tests the update check against a PageServer that listens on the loopback address and answers
 * each request path with a canned page, an error status or silence. The pure rules come first:
 * which page title announces an update, and how the title is cut from the raw page. UpdateCheck
 * then fetches an address within a time limit and reports one UpdateCheckResult through its
 * finished signal, which a QSignalSpy catches. The start-up functions run against a FakeShell set
 * through SetShell and cleared at the end of each test, and the two dialogs are driven through
 * their buttons and close box.
 */
#include "common/fake_shell.h"
#include "common/opened_urls.h"
#include "common/test_files.h"
#include "shell/frm_newupdate.h"
#include "shell/frm_updatemessage.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "base/global.h"
#include "base/update_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

// Lets UpdateCheckResult travel in a QVariant, so it can be a test data column and be read back
// from the spy's recorded arguments.
Q_DECLARE_METATYPE(UpdateCheckResult)

namespace {

// Answers GET requests on 127.0.0.1 with canned pages chosen by path.
class PageServer : public QObject {
public:
    // Each connection's readyRead feeds serve, and a socket deletes itself once disconnected. A
    // failed listen is recorded as a test failure and the constructor just returns.
    PageServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
    }

    // Counts complete requests, so startUpHook can tell whether a fetch was sent at all.
    int requests = 0;

private:
    // Content-Length and Connection: close tell the client where the body ends, the empty body
    // included.
    static QByteArray response(const QByteArray &status, const QByteArray &body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    static QByteArray page(const QByteArray &title)
    {
        return "<html><head><title>" + title + "</title></head><body>Update</body></html>";
    }
    // A request may arrive in pieces, so bytes are gathered per socket until the blank line that
    // ends the headers. The path is the second space-separated field, e.g. GET /good HTTP/1.1
    // gives /good; the slow path writes nothing, so that client waits for its own limit.
    void serve(QTcpSocket *socket)
    {
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        ++requests;
        const QByteArray path = request.split(' ').value(1);
        QByteArray answer;
        if (path == "/good")
            answer = response("200 OK", page("147"));
        else if (path == "/same")
            answer = response("200 OK", page("146"));
        else if (path == "/short")
            answer = response("200 OK", page("14"));
        else if (path == "/letters")
            answer = response("200 OK", page("abc"));
        else if (path == "/missing")
            answer = response("404 Not Found", page("404"));
        else if (path == "/broken")
            answer = response("500 Internal Server Error", page("999"));
        else if (path == "/empty")
            answer = response("200 OK", QByteArray());
        else if (path == "/binary")
            answer = response("200 OK", QByteArray("\x00\x01\x02<title>147</title>\xff", 25));
        else if (path == "/huge")
            answer = response("200 OK", page("147") + QByteArray(2 * 1024 * 1024, 'x'));
        else if (path == "/slow")
            return;   // never answers
        else
            answer = response("404 Not Found", QByteArray());
        // disconnectFromHost waits until the buffered answer is written, so closing straight after
        // write does not cut the page short.
        socket->write(answer);
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

}

class TestUpdateCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Otherwise a proxy from the environment could take the loopback requests.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        qRegisterMetaType<UpdateCheckResult>();
    }
    // Fresh globals for each test, since the dialogs and the start-up hook write
    // DontShowNewUpdate.
    void init() { ResetGlobal(); }

    // 147 and 999 announce an update while the own number 146 does not; anything other than three
    // plain digits fails, whether longer, shorter, signed, with a point, an exponent, letters or
    // empty.
    void titleRule_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("announces");
        QTest::newRow("newer") << "147" << true;
        QTest::newRow("highest") << "999" << true;
        QTest::newRow("own number") << "146" << false;
        QTest::newRow("leading zero") << "099" << false;
        QTest::newRow("four digits") << "1470" << false;
        QTest::newRow("with point") << "14.7" << false;
        QTest::newRow("two digits") << "14" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("sign") << "+99" << false;
        QTest::newRow("exponent") << "9e9" << false;
        QTest::newRow("empty") << "" << false;
    }
    void titleRule()
    {
        QFETCH(QString, title);
        QFETCH(bool, announces);
        QCOMPARE(TitleAnnouncesUpdate(title), announces);
    }

    // The tag is found regardless of case and with attributes, its text trimmed; only the first
    // title counts, titlebar is no title, a missing end tag gives an empty result, and so does a
    // page holding a NUL byte.
    void pageTitle_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << QByteArray("<html><head><title>147</title></head></html>") << "147";
        QTest::newRow("capitals, attribute, line breaks")
            << QByteArray("<HTML><HEAD><TITLE lang=\"de\">\r\n  147 \r\n</TITLE>") << "147";
        QTest::newRow("first title wins") << QByteArray("<title>150</title><title>999</title>") << "150";
        QTest::newRow("not a title element") << QByteArray("<titlebar>147</titlebar>") << "";
        QTest::newRow("no end tag") << QByteArray("<title>147") << "";
        QTest::newRow("none") << QByteArray("<html>147</html>") << "";
        QTest::newRow("binary") << QByteArray("\0<title>147</title>", 19) << "";
    }
    void pageTitle()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, title);
        QCOMPARE(PageTitle(page), title);
    }

    // The status is judged before the title: the 404 and 500 pages fail although their titles look
    // like numbers. An empty or binary page is no update, the page of over 2 MiB is a failure and
    // silence is a timeout.
    void fetch_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<UpdateCheckResult>("result");
        QTest::newRow("newer update") << "good" << UpdateCheckResult::NewUpdate;
        QTest::newRow("same update") << "same" << UpdateCheckResult::NoUpdate;
        QTest::newRow("two characters") << "short" << UpdateCheckResult::NoUpdate;
        QTest::newRow("letters") << "letters" << UpdateCheckResult::NoUpdate;
        QTest::newRow("404 page titled 404") << "missing" << UpdateCheckResult::Failed;
        QTest::newRow("server error titled 999") << "broken" << UpdateCheckResult::Failed;
        QTest::newRow("empty page") << "empty" << UpdateCheckResult::NoUpdate;
        QTest::newRow("binary answer") << "binary" << UpdateCheckResult::NoUpdate;
        QTest::newRow("page too large") << "huge" << UpdateCheckResult::Failed;
        QTest::newRow("no answer") << "slow" << UpdateCheckResult::TimedOut;
    }
    // The 800 ms limit against the 2000 ms bound shows the silent case ends through the limit, not
    // the spy's wait. The further 900 ms carries each case past the limit, so a timer left running
    // after a fast answer would appear as a second signal.
    void fetch()
    {
        QFETCH(QString, path);
        QFETCH(UpdateCheckResult, result);
        PageServer server;
        UpdateCheck check;
        QSignalSpy spy(&check, &UpdateCheck::finished);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(check.start(server.url(path), 800));
        QVERIFY(check.running());
        QVERIFY(spy.wait(3000));
        QCOMPARE(spy.first().first().value<UpdateCheckResult>(), result);
        QVERIFY(clock.elapsed() < 2000);
        // Exactly one answer, also after the time limit has passed.
        QTest::qWait(900);
        QCOMPARE(spy.size(), 1);
        QVERIFY(!check.running());
    }

    // Listening and closing at once yields a port nobody serves, so the connection is refused;
    // that is a failure, not a timeout, well inside the 2000 ms limit.
    void fetchRefusedConnection()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        UpdateCheck check;
        QSignalSpy spy(&check, &UpdateCheck::finished);
        QVERIFY(check.start(QStringLiteral("http://127.0.0.1:%1/").arg(port), 2000));
        QVERIFY(spy.wait(3000));
        QCOMPARE(spy.first().first().value<UpdateCheckResult>(), UpdateCheckResult::Failed);
    }

    // start rejects each of these before anything is sent: empty or blank text, the file and ftp
    // schemes, http without a host, and words that are no address.
    void noAddressNoCheck_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("ftp") << "ftp://127.0.0.1/update.htm";
        QTest::newRow("no host") << "http://";
        QTest::newRow("not an address") << "update page";
    }
    void noAddressNoCheck()
    {
        QFETCH(QString, address);
        UpdateCheck check;
        QSignalSpy spy(&check, &UpdateCheck::finished);
        QVERIFY(!check.start(address));
        QVERIFY(!check.running());
        QTest::qWait(20);
        QCOMPARE(spy.size(), 0);
        // Nothing of the network is set up for a check that is never sent.
        QVERIFY(check.findChildren<QNetworkAccessManager *>().isEmpty());
    }

    // The start-up check returns at once and shows the dialog only when the
    // page announces a newer update.
    void startUpdateCheckShowsDialog_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shown");
        QTest::newRow("newer") << "good" << true;
        QTest::newRow("error page") << "missing" << false;
        QTest::newRow("older") << "same" << false;
    }
    // Polling every 10 ms catches the modal dialog, records its caption and rejects it so the
    // event loop goes on. StartUpdateCheck must return within 500 ms; the 700 ms wait gives the
    // fetch time to end, and the splash is closed only when the dialog appears.
    void startUpdateCheckShowsDialog()
    {
        QFETCH(QString, path);
        QFETCH(bool, shown);
        PageServer server;
        FakeShell shell;
        SetShell(&shell);
        QString caption;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<Frm_NewUpdate *>(QApplication::activeModalWidget())) {
                caption = dialog->windowTitle();
                dialog->reject();
            }
        });
        poll.start(10);
        QElapsedTimer clock;
        clock.start();
        StartUpdateCheck(server.url(path), QStringLiteral("https://example.invalid/update.zip"));
        QVERIFY(clock.elapsed() < 500);
        QTest::qWait(700);
        QCOMPARE(caption, shown ? QStringLiteral("Neues Update verfügbar") : QString());
        QCOMPARE(shell.count("CloseSplash"), shown ? 1 : 0);
        SetShell(nullptr);
    }

    // No answer in time: the splash window says so, and no dialog follows.
    void startUpdateCheckTimesOut()
    {
        // The 200 ms limit lets the silent page time out quickly; at first the shell has been told
        // nothing, then the timeout text follows without a dialog or a closed splash.
        PageServer server;
        FakeShell shell;
        SetShell(&shell);
        bool dialogShown = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<Frm_NewUpdate *>(QApplication::activeModalWidget())) {
                dialogShown = true;
                dialog->reject();
            }
        });
        poll.start(10);
        StartUpdateCheck(server.url(QStringLiteral("slow")), QString(), 200);
        QVERIFY(shell.calls.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shell.callsTo("SetSplashText"), QStringList{"SetSplashText(Timeout...)"}, 2000);
        QTest::qWait(200);
        QVERIFY(!dialogShown);
        QCOMPARE(shell.count("CloseSplash"), 0);
        SetShell(nullptr);
    }

    // The start-up hook: the option turns the check off before anything is
    // fetched; the addresses come from the links file.
    void startUpHook_data()
    {
        // Only the exact text True turns the check off; true with a trailing blank counts as on.
        // The links file points at the same page, so a check that runs opens no dialog.
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("dontShow");
        QTest::addColumn<int>("requests");
        QTest::newRow("turned off") << "True" << true << 0;
        QTest::newRow("turned on") << "False" << false << 1;
        QTest::newRow("not exactly True") << "true " << false << 1;
    }
    void startUpHook()
    {
        QFETCH(QString, option);
        QFETCH(bool, dontShow);
        QFETCH(int, requests);
        PageServer server;
        FakeShell shell;
        SetShell(&shell);
        const QString links = Folders::configDir() + QStringLiteral("/links.ini");
        QVERIFY(TextFile::writeCp1252(links, QStringLiteral("UpdateCheck=") + server.url(QStringLiteral("same"))
                                                 + QStringLiteral("\r\nUpdateDownload=\r\n")));
        QVERIFY(TextFile::writeCp1252(Folders::optionsFile(),
                                      QStringLiteral("DontShowNewUpdate=") + option + QStringLiteral("\r\n")));
        // Set opposite to the expected value, so the comparison after RunUpdateCheck shows the
        // option came from the file.
        G().DontShowNewUpdate = !dontShow;
        RunUpdateCheck();
        QCOMPARE(G().DontShowNewUpdate, dontShow);
        QTest::qWait(300);
        QCOMPARE(server.requests, requests);
        QFile::remove(links);
        QFile::remove(Folders::optionsFile());
        SetShell(nullptr);
    }

    void newUpdateButtons_data()
    {
        // The tick is stored when button 1 (download) or 0 (close) ends the dialog but not when
        // the close box does, and only the download opens an address, ticked or not.
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("button");   // -1: the window's close box
        QTest::addColumn<bool>("dontShow");
        QTest::addColumn<int>("opened");
        QTest::newRow("download, ticked") << true << 1 << true << 1;
        QTest::newRow("close, ticked") << true << 0 << true << 0;
        QTest::newRow("download, not ticked") << false << 1 << false << 1;
        QTest::newRow("close box, ticked") << true << -1 << false << 0;
    }
    void newUpdateButtons()
    {
        QFETCH(bool, ticked);
        QFETCH(int, button);
        QFETCH(bool, dontShow);
        QFETCH(int, opened);
        OpenedUrls recorder;
        Frm_NewUpdate dialog(QStringLiteral("https://example.invalid/update.zip"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("Neues Update "));
        QCOMPARE(dialog.Cmd_Control[1]->text(), QStringLiteral("&Download"));
        QCOMPARE(dialog.Cmd_Control[0]->text(), QStringLiteral("&Schließen"));
        dialog.show();
        dialog.Chk_DontShowThisInFuture->setChecked(ticked);
        if (button < 0)
            dialog.close();
        else
            dialog.Cmd_Control[button]->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(G().DontShowNewUpdate, dontShow);
        QCOMPARE(recorder.urls.size(), opened);
    }

    void downloadOpensOnlyWebAddresses_data()
    {
        // Only http and https addresses are opened; empty text, a file URL, a javascript URL and a
        // bare program path are refused.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.invalid/kuv.zip" << true;
        QTest::newRow("http") << "http://example.invalid/kuv.zip" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("local file") << "file:///usr/bin/xterm" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("command") << "/usr/bin/xterm" << false;
    }
    void downloadOpensOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        OpenedUrls recorder;
        Frm_NewUpdate dialog(address);
        // The download handler is called directly, without showing the dialog.
        dialog.Cmd_Control_Click(1);
        QCOMPARE(recorder.urls.size(), opened ? 1 : 0);
    }

    void updateNotes_data()
    {
        // Ticked, the notes file is deleted whether OK or the close box ends the dialog; unticked,
        // it stays.
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("kept");
        QTest::newRow("ok, not ticked") << false << false << true;
        QTest::newRow("ok, ticked") << true << false << false;
        QTest::newRow("close box, ticked") << true << true << false;
        QTest::newRow("close box, not ticked") << false << true << true;
    }
    void updateNotes()
    {
        QFETCH(bool, ticked);
        QFETCH(bool, closeBox);
        QFETCH(bool, kept);
        // Written where an update leaves it for this user, never into the shipped data.
        const QString path = Folders::userDataDir() + QStringLiteral("/update.log");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The expected text shows the CR LF ends read as LF and byte E4 read as ä.
            file.write("Neu in 14.7:\r\n- \xe4nderungen\r\n");
        }
        QCOMPARE(UpdateLogPath(), path);
        Frm_UpdateMessage dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Neues Update"));
        QCOMPARE(dialog.Txt_UpdateInfo->toPlainText(), QStringLiteral("Neu in 14.7:\n- änderungen\n"));
        dialog.show();
        dialog.Chk_DontShowThisInFuture->setChecked(ticked);
        if (closeBox)
            dialog.close();
        else
            dialog.Cmd_Control[0]->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(QFile::exists(path), kept);
        QFile::remove(path);
    }

    // A missing notes file leaves the box empty, with no error text.
    void updateNotesMissing()
    {
        Frm_UpdateMessage dialog(QStringLiteral(KUV_TEST_DIR "/fixtures/assistant/no-such.log"));
        QVERIFY(dialog.Txt_UpdateInfo->toPlainText().isEmpty());
    }

    // Notes that are there but cannot be read: the box says why, at once.
    void updateNotesUnreadable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("2 GB") << "large" << "Die Datei ist zu groß.";
        QTest::newRow("pipe") << "fifo" << "Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.";
    }
    void updateNotesUnreadable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.log"));
        // The box then holds the cannot-be-read line naming the path, followed by the reason for
        // that kind of file.
        QVERIFY(MakeNoReadableFile(path, kind, "Neu\r\n"));
        Frm_UpdateMessage dialog(path);
        QCOMPARE(dialog.Txt_UpdateInfo->toPlainText(),
                 "Die Datei '" + path + "' kann nicht gelesen werden.\n" + reason);
    }
};

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
