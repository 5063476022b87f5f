// The preview commands end to end: the main window's command, the document
// commands and the real preview window with its browser engine.
#include "checks/frm_browser.h"
#include "checks/frm_navigation.h"
#include "common/preview_fixture.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_richtextbox.h"
#include "platform/folders.h"
#include "platform/ui_browser_control.h"
#include "app/frm_main.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "base/registry.h"

#include <QAction>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// Drives each preview command through the main window's actions against the real browser engine.
// Loading finishes later, so the checks poll with qWaitFor instead of reading at once.
class TestPreviewF5 : public QObject, PreviewFixture {
    Q_OBJECT
private slots:
    // Each test starts from reset global and document state, and the main window is built only
    // after all the installs.
    void init()
    {
        ResetGlobal();
        Doc().Reset();
        G().MenuHelpAssistant = false;
        InstallDocumentWindow();
        InstallDocumentCommands();
        InstallBrowserPreview();
        InstallNavigationBar();
        main = std::make_unique<Frm_Main>();
    }
    // Tears down in the reverse order: the preview and code windows, then the main window, then
    // the temporary folder.
    void cleanup()
    {
        Frm_Browser::unload();
        Frm_Code::unload();
        main.reset();
        Folders::removeTempDir();
    }

    // Menu_View_Browser_Once shows the saved file itself. The browser's location is the file path,
    // and the window title is HTML Vorschau - followed by the page title.
    void savedPageIsShownWithItsTitle()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("start.htm");
        QVERIFY(WriteBytes(path, "<!DOCTYPE html>\n<html><head><title>Startseite</title></head><body>Hallo</body></html>\n"));
        OpenFile(path, false);
        QCOMPARE(Doc().CurrentFile(), path);
        main->action("Menu_View_Browser_Once")->trigger();
        QVERIFY(Frm_Browser::exists());
        BrowserControl *b = Frm_Browser::instance()->Browser;
        // Location and title are polled together for up to 30 seconds.
        QVERIFY(QTest::qWaitFor([&] { return b->LocationName() == path && b->DocumentTitle() == "Startseite"; }, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(Frm_Browser::instance()->windowTitle(), QStringLiteral("HTML Vorschau - Startseite"), 10000);
    }

    // Menu_View_Browser_Temp shows the editor's text, which differs from the file on disk.
    void unsavedTextIsShown()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("start.htm");
        QVERIFY(WriteBytes(path, "<html><head><title>Alt</title></head></html>\n"));
        OpenFile(path, false);
        Frm_Code::instance()->Txt_Code->SetText("<html><head><title>Ungespeichert</title></head></html>");
        main->action("Menu_View_Browser_Temp")->trigger();
        BrowserControl *b = Frm_Browser::instance()->Browser;
        QVERIFY(QTest::qWaitFor([&] { return b->DocumentTitle() == "Ungespeichert"; }, 30000));
        // The document itself was not saved.
        QCOMPARE(ReadBytes(path), QByteArray("<html><head><title>Alt</title></head></html>\n"));
    }

    // A cleaner removed the private temporary folder; another user made a
    // folder of its name, open to all, with links to the author's notes
    // where the temporary preview wrote. The next Strg+F writes into a new
    // private folder: the notes stay as they were, the preview shows the text.
    void temporaryPreviewAfterItsFolderWasTakenOver()
    {
        QTemporaryDir own;
        const QString notes = own.filePath("notizen.txt");
        QVERIFY(WriteBytes(notes, "meine Notizen"));
        // The notes file is open only to its owner; its bytes must come through the second preview
        // unchanged.
        QVERIFY(QFile::setPermissions(notes, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QString path = own.filePath("start.htm");
        QVERIFY(WriteBytes(path, "<html><head><title>Alt</title></head></html>\n"));
        OpenFile(path, false);
        Frm_Code::instance()->Txt_Code->SetText("<html><head><title>Erste</title></head></html>");
        // The first temporary preview creates the folder that the test then replaces.
        main->action("Menu_View_Browser_Temp")->trigger();
        BrowserControl *b = Frm_Browser::instance()->Browser;
        QVERIFY(QTest::qWaitFor([&] { return b->DocumentTitle() == "Erste"; }, LoadTimeout));

        const QString old = Folders::tempDir();
        const QString oldPage = b->LocationName();
        // The page was written below the temporary folder, so its path tells where to plant the
        // links.
        QVERIFY(oldPage.startsWith(old + '/'));
        QVERIFY(QDir(old).removeRecursively());
        // Removes the planted folder and links even when a later check fails.
        const auto planted = qScopeGuard([&] { QDir(old).removeRecursively(); });
        // Recreates the old folder together with the page's subfolder, which may be the same
        // folder.
        QVERIFY(QDir().mkpath(QFileInfo(oldPage).absolutePath()));
        QStringList names{old, QFileInfo(oldPage).absolutePath()};
        for (const QString &folder : names)
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        // Links to the notes are placed at temp.htm and at the old page's name. The contains test
        // keeps a name that is already listed from being linked twice.
        for (const QString &link : {old + "/temp.htm", oldPage})
            if (!names.contains(link)) {
                QVERIFY(QFile::link(notes, link));
                names << link;
            }
        // Only root can change owners. Handing folders and links to uid and gid 65534 makes them
        // belong to someone else; for other users they stay the test user's.
        if (::geteuid() == 0)
            for (const QString &name : names)
                QCOMPARE(::lchown(QFile::encodeName(name).constData(), 65534, 65534), 0);

        Frm_Code::instance()->Txt_Code->SetText("<html><head><title>Zweite</title></head></html>");
        main->action("Menu_View_Browser_Temp")->trigger();
        QVERIFY(QTest::qWaitFor([&] { return b->DocumentTitle() == "Zweite"; }, LoadTimeout));
        // The notes keep their bytes, so the second preview wrote through no link.
        QCOMPARE(ReadBytes(notes), QByteArray("meine Notizen"));
        const QString now = Folders::tempDir();
        // A new folder is in use, owned by the test user. lstat reads the folder itself rather
        // than a link's target, and its mode must be exactly 0700.
        QVERIFY(now != old);
        QVERIFY(b->LocationName().startsWith(now + '/'));
        QCOMPARE(QFileInfo(now).ownerId(), ::geteuid());
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(now).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0700);
        // What the other user made is theirs, left as it is.
        QVERIFY(QFileInfo(oldPage).isSymLink());
        QVERIFY(QFileInfo(old + "/temp.htm").isSymLink());
    }

    // A WAP preview, then a page's temporary preview: the page's script
    // reads its own file, but none of the WAP preview's copies, however it
    // names them.
    void temporaryPreviewReadsNoWapCopies()
    {
        QTemporaryDir own;
        const QString deck = own.filePath("wap/index.wml");
        QVERIFY(WriteBytes(deck, "<wml><card><p><a href=\"private-notes.txt\">Notizen</a></p></card></wml>\r\n"));
        QVERIFY(WriteBytes(own.filePath("wap/private-notes.txt"), "geheime Notizen"));
        OpenFile(deck, false);
        // The WAP preview copies the deck's folder into its own folder, notes included, as the
        // read below confirms.
        main->action("Menu_View_Browser_WAP")->trigger();
        const QString wap = WapPreviewFolder();
        QVERIFY(!wap.isEmpty());
        QCOMPARE(ReadBytes(wap + "/private-notes.txt"), QByteArray("geheime Notizen"));
        BrowserControl *b = Frm_Browser::instance()->Browser;
        // The deck is shown as index.htm inside that folder.
        QVERIFY(QTest::qWaitFor([&] { return b->LocationName() == wap + "/index.htm"; }, LoadTimeout));

        const QString page = own.filePath("feind/seite.htm");
        QVERIFY(WriteBytes(page, "<html><head><title>Alt</title></head></html>\n"));
        OpenFile(page, false);
        // Its own file, then the copies: by the name the WAP preview once
        // used inside this folder, beside it, and by their whole path under
        // the page's origin.
        const QString notes = wap + "/private-notes.txt";
        // Six URLs: the page's own path, two relative names under tmp, the notes beside the page's
        // folder by the WAP folder's name, the notes' full path under the page's origin, and a
        // file URL of the notes.
        const QString tries = QStringList{"location.pathname", "'tmp/private-notes.txt'", "'tmp/index.htm'",
                                          "'../" + QFileInfo(wap).fileName() + "/private-notes.txt'",
                                          "location.origin + '" + notes + "'", "'" + QUrl::fromLocalFile(notes).toString() + "'"}
                                  .join(", ");
        // The script reads each URL with a synchronous request. It keeps the text on status 200,
        // Status and the code on any other status, or the exception's name if the request throws.
        Frm_Code::instance()->Txt_Code->SetText(
            "<html><head><title>Feind</title><script>function lies(u) { try { var r = new XMLHttpRequest();"
            " r.open('GET', u, false); r.send(); return r.status == 200 ? r.responseText : 'Status ' + r.status; }"
            " catch (e) { return e.name; } }"
            " window.gelesen = [" + tries + "].map(lies);</script></head><body>Feind</body></html>");
        main->action("Menu_View_Browser_Temp")->trigger();
        QVERIFY(QTest::qWaitFor([&] { return b->DocumentTitle() == "Feind"; }, LoadTimeout));
        const QStringList read = evaluate("window.gelesen").toStringList();
        QCOMPARE(read.size(), 6);
        // Only the page's own path may return text. Every other entry must fail, either as
        // NetworkError or as a status line.
        QVERIFY2(read[0].contains("<title>Feind</title>"), qPrintable(read[0]));
        for (int i = 1; i < read.size(); ++i)
            QVERIFY2(read[i] == "NetworkError" || read[i].startsWith("Status "), qPrintable(read.join(" | ")));
    }

private:
    std::unique_ptr<Frm_Main> main;
};

QTEST_MAIN(TestPreviewF5)
#include "tst_preview_f5.moc"
