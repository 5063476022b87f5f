#include "common/activation.h"
#include "common/ftp_server.h"
#include "common/test_files.h"
#include "project/outside_links.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "project/frm_projectbackup.h"
#include "project/frm_uploadassistant.h"
#include "app/frm_main.h"
#include "base/global.h"
#include "base/options.h"
#include "platform/folders.h"
#include "editor/ui_documents.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

// The wizard against a real FTP server on 127.0.0.1 that the test starts.
// The server's root is m_root; the login folder /login is not the root.
class TstUploadAssistant : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void uploadSite_data();
    void uploadSite();
    void pageAlone();
    void siteFilesByName();
    void secondNamesSent();
    void faults_data();
    void faults();
    void leftOutsideNamed();
    void pipeNamed();
    void cancelKeepsLog();
    void reuploadKeepsOldCopies();
    void behindRouter();
    void listAndLogin();
    void loginInAddressNeverStored();
    void pictureButtonsHaveNames();
    void fileMenuOpensWindows();
    void asksToSaveFirst_data();
    void asksToSaveFirst();

private:
    QString address() const { return m_server.address(); }
    // A shown wizard for page, its files collected.
    static bool openFor(Frm_UploadAssistant &w, const QString &page)
    {
        Doc().SetCurrentFile(page);
        w.show();
        return QTest::qWaitFor([&] { return w.collected(); }, 10000);
    }
    // Fills page 1 and 2 and presses "F&ertigstellen"; the log when the run ended.
    QStringList run(Frm_UploadAssistant &w, const QString &password, const QString &target, bool subFiles,
                    const QString &server = QString())
    {
        w.Txt_Address->setText(server.isEmpty() ? address() : server);
        w.Txt_UserName->setText(QStringLiteral("autor"));
        w.Txt_Password->setText(password);
        w.Cmd_Control[0]->click();
        w.Txt_Path->setText(target);
        w.Chk_SubFiles->setChecked(subFiles);
        QSignalSpy finished(&w, &Frm_UploadAssistant::uploadFinished);
        w.Cmd_Control[0]->click();
        // While the run goes on, nothing starts a second one.
        if (w.running() && (w.Cmd_Control[0]->isEnabled() || w.Cmd_Control[2]->isEnabled()))
            return {QStringLiteral("buttons enabled during the run")};
        if (!finished.wait(60000))
            return {QStringLiteral("run did not end")};
        return w.Txt_Status->toPlainText().split(u'\n');
    }
    static QColor lineColour(const QTextEdit *log, const QString &line)
    {
        for (QTextBlock b = log->document()->begin(); b.isValid(); b = b.next())
            if (b.text() == line)
                return b.begin().fragment().charFormat().foreground().color();
        return QColor();
    }
    QTemporaryDir m_root;
    LoopbackFtpServer m_server;
};

void TstUploadAssistant::initTestCase()
{
    QVERIFY(m_server.start(QStringLiteral(KUV_TEST_DIR "/fixtures/ftp_server.py"), m_root.path()));
}

void TstUploadAssistant::uploadSite_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("serverFolder");
    QTest::addColumn<QStringList>("created");
    QTest::newRow("folder with backslashes and doubled slashes")
        << "web\\site//" << "/web/site/"
        << QStringList{"Erstelle Ordner '/web/site'...", "Erstelle Ordner '/web/site/img'...",
                       "Erstelle Ordner '/web/site/css'...", "Erstelle Ordner '/web/site/sub dir'..."};
    QTest::newRow("root") << "/" << "/"
                          << QStringList{"Erstelle Ordner '/img'...", "Erstelle Ordner '/css'...",
                                         "Erstelle Ordner '/sub dir'..."};
}

void TstUploadAssistant::uploadSite()
{
    QFETCH(QString, target);
    QFETCH(QString, serverFolder);
    QFETCH(QStringList, created);
    QTemporaryDir tmp;
    // A site in a folder whose name holds "." and "www", with umlauts, blanks,
    // a file above the site and a missing picture.
    const QString s = tmp.path() + "/www.example.com";
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary += char(i);
    binary += "\r\n\n\r";
    const QMap<QString, QByteArray> files = {
        {"index.htm", "<html><body><img src=\"img/logo.gif\"><link href=\"css/style.css\">\r\n"
                      "<a href=\"Über-uns.htm\">u</a><img src=\"../aussen.gif\">"
                      "<img src=\"img/fehlt.gif\"><a href=\"sub dir/seite.htm\">s</a></body></html>\r\n"},
        {"img/logo.gif", binary},
        {"css/style.css", "body { background: url(../img/logo.gif) }\n"},
        {"Über-uns.htm", "<p>Über uns</p>"},
        {"sub dir/seite.htm", "<a href=\"../index.htm\">zurück</a>"},
    };
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY(WriteBytes(s + u'/' + it.key(), it.value()));
    QVERIFY(WriteBytes(tmp.path() + "/aussen.gif", "GIF"));

    Frm_UploadAssistant w;
    QVERIFY(openFor(w, s + "/index.htm"));
    const QStringList log = run(w, QStringLiteral("geheim"), target, true);

    for (auto it = files.begin(); it != files.end(); ++it)
        QCOMPARE(ReadBytes(m_root.path() + serverFolder + it.key()), it.value());
    QVERIFY(!QFileInfo::exists(m_root.path() + "/aussen.gif"));
    QVERIFY(!QFileInfo::exists(m_root.path() + serverFolder + "aussen.gif"));

    QCOMPARE(log.first(), QStringLiteral("Verbinde mit Server..."));
    QCOMPARE(log.at(1), QStringLiteral("> Verbindung erfolgreich abgeschlossen."));
    // Each folder once, never the root, never a file's name.
    QStringList folderLines = log.filter(QStringLiteral("Erstelle Ordner"));
    QVERIFY2(folderLines == created, qPrintable(folderLines.join(u'\n')));
    QVERIFY(log.contains(QStringLiteral("> Ordner erstelt.")));
    QVERIFY(log.contains(QStringLiteral("Kopiere Datei 'logo.gif' ( 260 B)...")));
    QVERIFY(log.contains(QStringLiteral("Kopiere Datei 'Über-uns.htm' ( 16 B)...")));
    // The missing picture is never reported as sent.
    const qsizetype missing = log.indexOf(QStringLiteral("Kopiere Datei 'fehlt.gif' (nicht gefunden)..."));
    QVERIFY(missing > 0);
    QCOMPARE(log.at(missing + 1), QStringLiteral("! Kopiervorgang fehlgeschlagen."));
    QCOMPARE(log.count(QStringLiteral("> Kopiervorgang erfolgreich.")), files.size());
    QVERIFY(log.contains("! Nicht gesendet (liegt außerhalb des Ordners der Seite): " + tmp.path() + "/aussen.gif"));
    QCOMPARE(log.last(), QStringLiteral("Upload abgeschlossen."));

    QCOMPARE(lineColour(w.Txt_Status, log.at(0)), QColor(0, 0, 153));
    QCOMPARE(lineColour(w.Txt_Status, log.at(1)), QColor(0, 153, 0));
    QCOMPARE(lineColour(w.Txt_Status, log.at(missing + 1)), QColor(153, 0, 0));
    // A finished run leaves only the close button.
    QVERIFY(!w.Cmd_Control[0]->isEnabled());
    QVERIFY(!w.Cmd_Control[2]->isEnabled());
    QVERIFY(w.Cmd_Control[1]->isEnabled());
    QCOMPARE(w.Cmd_Control[0]->text(), QStringLiteral("F&ertigstellen"));
}

void TstUploadAssistant::pageAlone()
{
    QTemporaryDir tmp;
    const QString page = tmp.path() + "/home/autor/seite/start.htm";
    QVERIFY(WriteBytes(page, "<img src=\"bild.gif\">"));
    QVERIFY(WriteBytes(tmp.path() + "/home/autor/seite/bild.gif", "GIF89a"));
    Frm_UploadAssistant w;
    QVERIFY(openFor(w, page));
    const QStringList log = run(w, QStringLiteral("geheim"), QStringLiteral("/"), false);
    QCOMPARE(log, QStringList({"Verbinde mit Server...", "> Verbindung erfolgreich abgeschlossen.",
                               "Kopiere Datei 'start.htm' ( 20 B)...", "> Kopiervorgang erfolgreich.",
                               "Upload abgeschlossen."}));
    QCOMPARE(ReadBytes(m_root.path() + "/start.htm"), QByteArray("<img src=\"bild.gif\">"));
    QVERIFY(!QFileInfo::exists(m_root.path() + "/bild.gif"));
    QVERIFY(!QFileInfo::exists(m_root.path() + "/home"));
}

// Names with several dots, quoted style sheet addresses and a root-relative
// link reach the server; a link in the wrong letter case is reported missing.
void TstUploadAssistant::siteFilesByName()
{
    const QString site = QStringLiteral(KUV_TEST_DIR "/fixtures/site_names");
    Frm_UploadAssistant w;
    QVERIFY(openFor(w, site + "/index.html"));
    const QStringList log = run(w, QStringLiteral("geheim"), QStringLiteral("/namen"), true);
    const QStringList sent = {"index.html",      "css/style.min.css", "img/y.png",     "js/jquery.min.js",
                              "img/x.png",       "img/bild.klein.png", "seite.v2.html", "kapitel.de.html",
                              "sub/page.html",   "root.html",          "img/logo.gif"};
    for (const QString &name : sent) {
        QVERIFY2(QFileInfo::exists(m_root.path() + "/namen/" + name), qPrintable(name + "\n" + log.join(u'\n')));
        QCOMPARE(ReadBytes(m_root.path() + "/namen/" + name), ReadBytes(site + u'/' + name));
    }
    QCOMPARE(log.count(QStringLiteral("> Kopiervorgang erfolgreich.")), sent.size());
    const qsizetype missing = log.indexOf(QStringLiteral("Kopiere Datei 'INDEX.HTML' (nicht gefunden)..."));
    QVERIFY2(missing > 0, qPrintable(log.join(u'\n')));
    QCOMPARE(log.at(missing + 1), QStringLiteral("! Kopiervorgang fehlgeschlagen."));
    QVERIFY(!QFileInfo::exists(m_root.path() + "/namen/INDEX.HTML"));
    QCOMPARE(log.last(), QStringLiteral("Upload abgeschlossen."));
}

// A page under a second name (a symbolic link) and a picture under a second
// name (a hard link) are sent under each name the page uses.
void TstUploadAssistant::secondNamesSent()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    QVERIFY(WriteSecondNamesSite(s));
    Frm_UploadAssistant w;
    QVERIFY(openFor(w, s + "/index.html"));
    const QStringList log = run(w, QStringLiteral("geheim"), QStringLiteral("/zweit"), true);
    for (const QString name : {"index.html", "a.html", "b.html", "img/x.gif", "img/y.gif"}) {
        QVERIFY2(QFileInfo::exists(m_root.path() + "/zweit/" + name), qPrintable(name + "\n" + log.join(u'\n')));
        QCOMPARE(ReadBytes(m_root.path() + "/zweit/" + name), ReadBytes(s + u'/' + name));
    }
    QCOMPARE(log.count(QStringLiteral("> Kopiervorgang erfolgreich.")), 5);
}

void TstUploadAssistant::faults_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("target");
    // In this order, other lines between them allowed; a line ending in "*"
    // stands for every line that begins so.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("backEnabled");
    QTest::newRow("refused login") << "falsch" << "/"
                                   << QStringList{"Verbinde mit Server...", "! Fehler beim Verbindungsaufbau.",
                                                  "! Der Server hat die Anmeldung abgelehnt."}
                                   << true;
    QTest::newRow("refused folder")
        << "geheim" << "/gesperrt/neu"
        << QStringList{"> Verbindung erfolgreich abgeschlossen.", "Erstelle Ordner '/gesperrt/neu'...",
                       "! Ordner kann nicht erstelt werden.", "Kopiere Datei 'index.htm' ( 84 B)...",
                       "! Kopiervorgang fehlgeschlagen.",
                       "! Die Übertragung ist fehlgeschlagen. Der Server meldet: 550 Not enough privileges.",
                       "Upload abgeschlossen."}
        << false;
    QTest::newRow("dropped connection")
        << "geheim" << "/fehler"
        << QStringList{"Kopiere Datei 'abbruch.gif' ( 3 B)...", "! Kopiervorgang fehlgeschlagen.",
                       "Kopiere Datei 'danach.gif' ( 3 B)...", "> Kopiervorgang erfolgreich.",
                       "Upload abgeschlossen."}
        << false;
    QTest::newRow("connection broken off in a file")
        << "geheim" << "/fehler"
        << QStringList{"Kopiere Datei 'halb-bleibt.gif' ( 1 MB)...", "! Kopiervorgang fehlgeschlagen.",
                       "! Die Verbindung zum Server ist abgebrochen.",
                       "! Der unvollständige Teil von '/fehler/.kuvupload-*",
                       "Die Datei '/fehler/halb-bleibt.gif' auf dem Server bleibt, wie sie war.",
                       "Kopiere Datei 'danach.gif' ( 3 B)...", "> Kopiervorgang erfolgreich.", "Upload abgeschlossen."}
        << false;
}

void TstUploadAssistant::faults()
{
    QFETCH(QString, password);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);
    QFETCH(bool, backEnabled);
    QTemporaryDir tmp;
    QVERIFY(WriteBytes(tmp.path() + "/index.htm", "<img src=\"abbruch.gif\"><img src=\"halb-bleibt.gif\">"
                                                  "<img src=\"danach.gif\"><p>Seite</p>"));
    QVERIFY(WriteBytes(tmp.path() + "/abbruch.gif", "GIF"));
    QVERIFY(WriteBytes(tmp.path() + "/halb-bleibt.gif", QByteArray(1024 * 1024, 'x')));
    QVERIFY(WriteBytes(tmp.path() + "/danach.gif", "GIF"));
    Frm_UploadAssistant w;
    QVERIFY(openFor(w, tmp.path() + "/index.htm"));
    const QStringList log = run(w, password, target, true);
    qsizetype at = 0;
    for (const QString &line : expected) {
        qsizetype found = log.indexOf(line, at);
        if (line.endsWith(u'*')) {
            found = -1;
            for (qsizetype i = at; found < 0 && i < log.size(); ++i)
                if (log.at(i).startsWith(line.chopped(1)))
                    found = i;
        }
        QVERIFY2(found >= 0, qPrintable(line + " in\n" + log.join(u'\n')));
        at = found + 1;
    }
    if (backEnabled)
        QVERIFY(!log.contains(QStringLiteral("Upload abgeschlossen.")));
    QCOMPARE(w.Cmd_Control[2]->isEnabled(), backEnabled);
    QVERIFY(!QFileInfo::exists(m_root.path() + "/gesperrt/neu"));
}

// Files that lie outside the page's folder, spelled so or reached through a
// symbolic link, are not sent; the log names each of them.
void TstUploadAssistant::leftOutsideNamed()
{
    QTemporaryDir tmp;
    QTemporaryDir root;
    LoopbackFtpServer server;
    QVERIFY(server.start(QStringLiteral(KUV_TEST_DIR "/fixtures/ftp_server.py"), root.path()));
    const QString s = tmp.path() + "/site";
    QVERIFY(MakeSiteWithOutsideLinks(tmp.path(), "<link rel=\"stylesheet\" href=\"../other/sib.css\">"));
    QVERIFY(WriteBytes(tmp.path() + "/other/sib.css", "p { color: red }"));

    Frm_UploadAssistant w;
    QVERIFY(openFor(w, s + "/index.htm"));
    QCOMPARE(w.Lvw_Files->topLevelItemCount(), 2);
    const QStringList log = run(w, QStringLiteral("geheim"), QStringLiteral("/web"), true, server.address());

    QCOMPARE(ReadBytes(root.path() + "/web/img/innen.gif"), QByteArray("GIF innen"));
    QVERIFY(ReadBytes(root.path() + "/web/index.htm").startsWith("<link"));
    QVERIFY(!QFileInfo::exists(root.path() + "/web/img/logo.gif"));
    QVERIFY(!QFileInfo::exists(root.path() + "/web/assets"));
    QVERIFY(!QFileInfo::exists(root.path() + "/other"));
    QCOMPARE(log.count(QStringLiteral("> Kopiervorgang erfolgreich.")), 2);
    for (const QString &left : {tmp.path() + "/other/sib.css", s + "/img/logo.gif", s + "/assets/geheim.txt"})
        QVERIFY2(log.contains("! Nicht gesendet (liegt außerhalb des Ordners der Seite): " + left),
                 qPrintable(log.join(u'\n')));
    QCOMPARE(log.last(), QStringLiteral("Upload abgeschlossen."));
}

// A linked file that is a pipe is never sent (it would never end), and the
// log names it instead of leaving it out without a word.
void TstUploadAssistant::pipeNamed()
{
    QTemporaryDir tmp;
    QTemporaryDir root;
    LoopbackFtpServer server;
    QVERIFY(server.start(QStringLiteral(KUV_TEST_DIR "/fixtures/ftp_server.py"), root.path()));
    const QString page = tmp.path() + "/index.htm";
    QVERIFY(WriteBytes(page, "<img src=\"rohr.gif\"><img src=\"da.gif\">"));
    QVERIFY(WriteBytes(tmp.path() + "/da.gif", "GIF da"));
    QCOMPARE(mkfifo(QFile::encodeName(tmp.path() + "/rohr.gif").constData(), 0600), 0);

    Frm_UploadAssistant w;
    QVERIFY(openFor(w, page));
    const QStringList log = run(w, QStringLiteral("geheim"), QStringLiteral("/web"), true, server.address());

    QCOMPARE(ReadBytes(root.path() + "/web/da.gif"), QByteArray("GIF da"));
    QVERIFY(!QFileInfo::exists(root.path() + "/web/rohr.gif"));
    QVERIFY2(log.contains("! Nicht gesendet (ein Gerät oder eine Pipe, keine Datei): " + tmp.path() + "/rohr.gif"),
             qPrintable(log.join(u'\n')));
    QCOMPARE(log.last(), QStringLiteral("Upload abgeschlossen."));
}

// Closing the wizard while a file is being sent ends the run but not the
// window: the log names the file that was cut off, and the server keeps no
// part of it; the older version there stays as it was. The next close closes.
void TstUploadAssistant::cancelKeepsLog()
{
    QTemporaryDir root;
    LoopbackFtpServer slow;
    QVERIFY(slow.start(QStringLiteral(KUV_TEST_DIR "/fixtures/ftp_server.py"), root.path(), {QStringLiteral("--slow")}));
    QTemporaryDir tmp;
    QByteArray big;
    for (int i = 0; big.size() < 494216; ++i)
        big += QByteArray::number(i) + " <p>Puffer</p>\n";
    big.truncate(494216);
    QVERIFY(WriteBytes(tmp.path() + "/buffer.html", big));
    QVERIFY(WriteBytes(root.path() + "/buffer.html", "alt"));

    Frm_UploadAssistant w;
    QVERIFY(openFor(w, tmp.path() + "/buffer.html"));
    w.Txt_Address->setText(slow.address());
    w.Txt_UserName->setText(QStringLiteral("autor"));
    w.Txt_Password->setText(QStringLiteral("geheim"));
    w.Cmd_Control[0]->click();
    QSignalSpy finished(&w, &Frm_UploadAssistant::uploadFinished);
    w.Cmd_Control[0]->click();
    QVERIFY(w.running());
    // The part that has arrived, under its temporary name.
    const auto arrived = [&] { return ArrivedPart(root.path()); };
    QVERIFY(QTest::qWaitFor([&] { return arrived() > 100000; }, 20000));
    w.Cmd_Control[1]->click();
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(w.isVisible());
    QTest::qWait(100);
    const QStringList log = w.Txt_Status->toPlainText().split(u'\n');
    QVERIFY2(log.contains(QStringLiteral("! Kopiervorgang abgebrochen: '/buffer.html' wurde nicht vollständig übertragen.")),
             qPrintable(log.join(u'\n')));
    QVERIFY(log.contains(QStringLiteral("Die Datei '/buffer.html' auf dem Server bleibt, wie sie war.")));
    QCOMPARE(log.last(), QStringLiteral("! Upload abgebrochen."));
    QVERIFY(!log.contains(QStringLiteral("> Kopiervorgang erfolgreich.")));
    QCOMPARE(ReadBytes(root.path() + "/buffer.html"), QByteArray("alt"));
    QCOMPARE(arrived(), qint64(-1));
    QVERIFY(w.Cmd_Control[1]->isEnabled());
    w.Cmd_Control[1]->click();
    QTRY_VERIFY(!w.isVisible());
}

// A site sent again: the connection breaks off in one page and the server
// refuses to give another its name. Both keep the copy the server had, the
// log says so, and the files after them are sent.
void TstUploadAssistant::reuploadKeepsOldCopies()
{
    QTemporaryDir tmp;
    QTemporaryDir root;
    LoopbackFtpServer server;
    QVERIFY(server.start(QStringLiteral(KUV_TEST_DIR "/fixtures/ftp_server.py"), root.path()));
    const QByteArray page = "<a href=\"halb.html\">h</a><a href=\"fest.html\">f</a><a href=\"danach.html\">d</a>";
    QVERIFY(WriteBytes(tmp.path() + "/index.htm", page));
    QVERIFY(WriteBytes(tmp.path() + "/halb.html", QByteArray(512 * 1024, 'n')));
    QVERIFY(WriteBytes(tmp.path() + "/fest.html", "<p>neu</p>"));
    QVERIFY(WriteBytes(tmp.path() + "/danach.html", "<p>neu</p>"));
    for (const char *name : {"index.htm", "halb.html", "fest.html", "danach.html"})
        QVERIFY(WriteBytes(root.path() + "/web/" + name, "<p>alt</p>"));

    Frm_UploadAssistant w;
    QVERIFY(openFor(w, tmp.path() + "/index.htm"));
    const QStringList log = run(w, QStringLiteral("geheim"), QStringLiteral("/web"), true, server.address());

    QCOMPARE(ReadBytes(root.path() + "/web/halb.html"), QByteArray("<p>alt</p>"));
    QCOMPARE(ReadBytes(root.path() + "/web/fest.html"), QByteArray("<p>alt</p>"));
    QCOMPARE(ReadBytes(root.path() + "/web/danach.html"), QByteArray("<p>neu</p>"));
    QCOMPARE(ReadBytes(root.path() + "/web/index.htm"), page);
    QCOMPARE(QDir(root.path() + "/web").entryList(QDir::Files | QDir::Hidden).size(), 4);
    const QStringList expected = {
        "Kopiere Datei 'halb.html' ( 512 kB)...", "! Kopiervorgang fehlgeschlagen.",
        "! Die Verbindung zum Server ist abgebrochen.",
        "Die Datei '/web/halb.html' auf dem Server bleibt, wie sie war.",
        "Kopiere Datei 'fest.html' ( 10 B)...", "! Kopiervorgang fehlgeschlagen.",
        "! Der Server hat das Umbenennen der übertragenen Datei in '/web/fest.html' abgelehnt. Der Server meldet: "
        "550 Renaming not allowed here.",
        "Die Datei '/web/fest.html' auf dem Server bleibt, wie sie war.",
        "Kopiere Datei 'danach.html' ( 10 B)...", "> Kopiervorgang erfolgreich.", "Upload abgeschlossen."};
    qsizetype at = 0;
    for (const QString &line : expected) {
        const qsizetype found = log.indexOf(line, at);
        QVERIFY2(found == at || (found > 0 && at == 0), qPrintable(line + " in\n" + log.join(u'\n')));
        at = found + 1;
    }
    QCOMPARE(lineColour(w.Txt_Status, expected.at(3)), QColor(0, 0, 153));
}

// A router lets PORT through and blocks the server's connection back, so
// every STOR in active mode is answered 425; the site is new on the server,
// so every folder test fails first.
void TstUploadAssistant::behindRouter()
{
    QTemporaryDir root;
    LoopbackFtpServer router;
    QVERIFY(router.start(QStringLiteral(KUV_TEST_DIR "/fixtures/ftp_server.py"), root.path(),
                         {QStringLiteral("--refuse-active-data")}));
    QTemporaryDir tmp;
    const QStringList names = {"img/a.gif", "img/b.gif", "img/icons/c.gif", "css/style.css",
                               "js/menu.js", "sub/seite.htm", "sub/bilder/d.gif"};
    QByteArray page = "<html><head><link rel=\"stylesheet\" href=\"css/style.css\"><script src=\"js/menu.js\"></script>"
                      "</head><body><a href=\"sub/seite.htm\">s</a>";
    for (const QString &name : names) {
        QVERIFY(WriteBytes(tmp.path() + "/site/" + name, name.toUtf8()));
        if (name.endsWith(QLatin1String(".gif")))
            page += "<img src=\"" + name.toUtf8() + "\">";
    }
    page += "</body></html>";
    QVERIFY(WriteBytes(tmp.path() + "/site/index.htm", page));

    Frm_UploadAssistant w;
    QVERIFY(openFor(w, tmp.path() + "/site/index.htm"));
    QCOMPARE(w.Lvw_Files->topLevelItemCount(), 8);
    const QStringList log = run(w, QStringLiteral("geheim"), QStringLiteral("/web"), true, router.address());

    QCOMPARE(log.count(QStringLiteral("> Kopiervorgang erfolgreich.")), 8);
    QCOMPARE(log.count(QStringLiteral("! Kopiervorgang fehlgeschlagen.")), 0);
    QCOMPARE(ReadBytes(root.path() + "/web/index.htm"), page);
    for (const QString &name : names)
        QCOMPARE(ReadBytes(root.path() + "/web/" + name), name.toUtf8());
    QCOMPARE(router.count(QStringLiteral("login")), 1);
    QCOMPARE(router.count(QStringLiteral("425")), 1);
}

// A button that shows only a picture is named for a screen reader.
void TstUploadAssistant::pictureButtonsHaveNames()
{
    Frm_UploadAssistant w;
    QCOMPARE(w.Cmd_LoadNew->accessibleName(), QStringLiteral("Dateien wiederherstellen"));
    QCOMPARE(w.Cmd_RemoveFile->accessibleName(), QStringLiteral("Datei entfernen"));
    for (const QAbstractButton *button : w.findChildren<QAbstractButton *>())
        if (button->text().isEmpty())
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
}

void TstUploadAssistant::listAndLogin()
{
    QTemporaryDir tmp;
    QVERIFY(WriteBytes(tmp.path() + "/site/index.htm", "<img src=\"a.gif\"><img src=\"b.gif\"><img src=\"../c.gif\">"));
    for (const char *name : {"/site/a.gif", "/site/b.gif", "/c.gif"})
        QVERIFY(WriteBytes(tmp.path() + name, "GIF"));
    G().FTPAddress = QStringLiteral("ftp.example.org");
    G().FTPUserName = QStringLiteral("alt");
    G().FTPPassword = QStringLiteral("altes");

    Frm_UploadAssistant w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Upload Assistent"));
    QVERIFY(openFor(w, tmp.path() + "/site/index.htm"));
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < w.Lvw_Files->topLevelItemCount(); ++i)
            out << w.Lvw_Files->topLevelItem(i)->text(0) + u'|' + w.Lvw_Files->topLevelItem(i)->text(1);
        return out;
    };
    // The file above the site's folder never shows.
    QCOMPARE(names(), QStringList({"index.htm|site/index.htm", "a.gif|site/a.gif", "b.gif|site/b.gif"}));
    QCOMPARE(w.Txt_Address->text(), QStringLiteral("ftp.example.org"));
    QCOMPARE(w.Txt_Password->echoMode(), QLineEdit::Password);
    QVERIFY(!w.Cmd_Control[2]->isEnabled());

    // Taken off by hand: stays off when the window is activated again,
    // comes back with "Dateien wiederherstellen".
    QVERIFY(!w.Cmd_RemoveFile->isEnabled());
    w.Lvw_Files->topLevelItem(1)->setSelected(true);
    emit w.Lvw_Files->itemClicked(w.Lvw_Files->topLevelItem(1), 0);
    QVERIFY(w.Cmd_RemoveFile->isEnabled());
    w.Cmd_RemoveFile->click();
    QCOMPARE(names().size(), 2);
    QCOMPARE(w.listedFiles().at(1).path, tmp.path() + "/site/b.gif");
    QVERIFY(ReactivateWindow(&w));
    QTest::qWait(100);
    QCOMPARE(names().size(), 2);
    QCOMPARE(w.Cmd_LoadNew->toolTip(), QStringLiteral("Dateien wiederherstellen"));
    w.Cmd_LoadNew->click();
    QTRY_COMPARE(names().size(), 3);

    // Address and user name unticked: forgotten; password ticked: kept in memory.
    w.Chk_SaveData->setChecked(false);
    w.Txt_Password->setText(QStringLiteral("neu"));
    w.Cmd_Control[0]->click();
    QCOMPARE(w.Step, 2);
    QCOMPARE(w.Cmd_Control[0]->text(), QStringLiteral("F&ertigstellen"));
    QCOMPARE(G().FTPAddress, QString());
    QCOMPARE(G().FTPUserName, QString());
    QCOMPARE(G().FTPPassword, QStringLiteral("neu"));
    // Back refills the boxes from what was kept.
    w.Cmd_Control[2]->click();
    QCOMPARE(w.Step, 1);
    QCOMPARE(w.Cmd_Control[0]->text(), QStringLiteral("&Weiter >"));
    QCOMPARE(w.Txt_Address->text(), QString());
    QCOMPARE(w.Txt_Password->text(), QStringLiteral("neu"));
}

// A login typed into the address ("ftp://autor:geheim@host:port") goes
// into the boxes before anything is kept: the options file never holds the
// password, and the upload logs in with it.
void TstUploadAssistant::loginInAddressNeverStored()
{
    QTemporaryDir tmp;
    QVERIFY(WriteBytes(tmp.path() + "/login.htm", "<p>Login</p>"));
    G().FTPAddress.clear();
    G().FTPUserName.clear();
    G().FTPPassword.clear();
    Frm_UploadAssistant w;
    QVERIFY(openFor(w, tmp.path() + "/login.htm"));
    QVERIFY(w.Chk_SaveData->isChecked());
    QVERIFY(w.Chk_SavePassword->isChecked());
    w.Txt_Address->setText("ftp://autor:geheim@" + address());
    w.Txt_UserName->setText(QStringLiteral("jemand"));
    w.Txt_Password->clear();
    w.Cmd_Control[0]->click();
    QCOMPARE(w.Txt_Address->text(), "ftp://" + address());
    QCOMPARE(w.Txt_UserName->text(), QStringLiteral("autor"));
    QCOMPARE(w.Txt_Password->text(), QStringLiteral("geheim"));
    QCOMPARE(G().FTPAddress, "ftp://" + address());
    QCOMPARE(G().FTPUserName, QStringLiteral("autor"));
    QVERIFY(SaveOptions());
    const QByteArray ini = ReadBytes(Folders::optionsFile());
    QVERIFY2(ini.contains("FTP_UserName=autor"), ini.constData());
    QVERIFY2(!ini.contains("geheim"), ini.constData());

    w.Txt_Path->setText(QStringLiteral("/mitlogin"));
    QSignalSpy finished(&w, &Frm_UploadAssistant::uploadFinished);
    w.Cmd_Control[0]->click();
    QVERIFY(finished.wait(60000));
    QVERIFY2(finished.first().first().toBool(), qPrintable(w.Txt_Status->toPlainText()));
    QCOMPARE(ReadBytes(m_root.path() + "/mitlogin/login.htm"), QByteArray("<p>Login</p>"));
    QVERIFY(!ReadBytes(Folders::optionsFile()).contains("geheim"));
}

void TstUploadAssistant::fileMenuOpensWindows()
{
    InstallProjectBackup();
    InstallUploadAssistant();
    QTemporaryDir tmp;
    Frm_Main main;
    main.show();
    Doc().SetCurrentFile(QString());
    main.ActivateFunktions();
    QVERIFY(!main.action(QStringLiteral("Menu_File_UploadAssistant"))->isEnabled());
    Doc().SetCurrentFile(tmp.path() + "/index.htm");
    QVERIFY(WriteBytes(Doc().CurrentFile(), "<p>gespeichert</p>"));
    main.ActivateFunktions();
    const QList<QPair<QString, QString>> items = {{"Menu_File_UploadAssistant", "Upload Assistent"},
                                                  {"Menu_File_ProjectBackUp", "ProjektBackup"}};
    for (const auto &[name, title] : items) {
        QAction *action = main.action(name);
        QVERIFY(action->isEnabled());
        QString shown;
        QTimer::singleShot(500, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = modal->windowTitle();
                modal->close();
            }
        });
        action->trigger();
        QCOMPARE(shown, title);
    }
}

void TstUploadAssistant::asksToSaveFirst_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QByteArray>("onDisk");
    const QByteArray old = "<p>alt</p>", edited = "<p>neu</p>\r\n";
    const QList<QPair<QString, QString>> items = {{"Menu_File_UploadAssistant", "Upload Assistent"},
                                                  {"Menu_File_ProjectBackUp", "ProjektBackup"}};
    for (const auto &[item, title] : items) {
        QTest::addRow("%s Ja", qPrintable(title)) << item << title << QMessageBox::Yes << true << edited;
        QTest::addRow("%s Nein", qPrintable(title)) << item << title << QMessageBox::No << true << old;
        // Escape answers "Abbrechen" as well.
        QTest::addRow("%s Abbrechen", qPrintable(title)) << item << title << QMessageBox::Cancel << false << old;
    }
}

// Both commands send or copy the files on the disk: with unsaved edits they
// ask first, as the other document commands do.
void TstUploadAssistant::asksToSaveFirst()
{
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, opens);
    QFETCH(QByteArray, onDisk);
    ResetGlobal();
    Doc().Reset();
    G().MenuHelpAssistant = false;
    InstallDocumentWindow();
    InstallDocumentCommands();
    InstallProjectBackup();
    InstallUploadAssistant();
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/index.htm";
    QVERIFY(WriteBytes(path, "<p>alt</p>"));
    {
        Frm_Main main;
        main.show();
        OpenFile(path, false);
        QCOMPARE(Doc().CurrentFile(), path);
        Frm_Code::instance()->Txt_Code->SetText(QStringLiteral("<p>neu</p>"));
        QVERIFY(Doc().DocumentModified());
        main.ActivateFunktions();

        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(answer);
        QString shown;
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = modal->windowTitle();
                modal->close();
            }
        });
        closer.start(500);
        main.action(item)->trigger();
        QCOMPARE(MsgBox::shownTexts(),
                 QStringList{"Die aktuelle Datei wurde noch nicht gespeichert. Möchten Sie das jetzt tun?"});
        QCOMPARE(shown, opens ? title : QString());
        QCOMPARE(ReadBytes(path), onDisk);
        Frm_Code::unload();
    }
    ResetGlobal();
    Doc().Reset();
}

QTEST_MAIN(TstUploadAssistant)
#include "tst_uploadassistant.moc"
