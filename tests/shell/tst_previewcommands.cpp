// The four preview commands up to the moment they hand a file to the
// preview window: re-check, save, kind test, temporary file, target path.
#include "common/fake_windows.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/folders.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "app/frm_main.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "checks/frm_browser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <sys/stat.h>

namespace {
// The mode of the file itself; -1 when there is none.
int Mode(const QString &path)
{
    // lstat reports a link itself rather than its target, and the mask keeps the permission bits
    // with setuid, setgid and sticky but drops the file-type bits, so a folder made with 0700
    // compares equal to 0700.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
} // namespace

// Each test fires menu commands through runCommand and compares the calls list, whose order shows
// whether the checker refresh, the save, the assistant sentence and the preview request came, and
// in which sequence.
class TestPreviewCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pagePreview_data();
    void pagePreview();
    void indexPageWithoutHistory();
    void unchangedPageIsNotSaved();
    void tempPreview_data();
    void tempPreview();
    void tempPreviewFileNotWritable();
    void wapPreview_data();
    void wapPreview();
    void noPrivateFolder();

private:
    void open(const QString &file, const QString &text);
    std::unique_ptr<Frm_Main> main;
    QStringList calls;   // in order: save, check, show:<path>, told:<text>
    bool debugLoaded = false;   // the checker panel, as the registry reports it
};

void TestPreviewCommands::init()
{
    ResetGlobal();
    debugLoaded = false;
    Doc().Reset();
    G().MenuHelpAssistant = false;
    TheRegistry().Clear();
    InstallDocumentWindow();
    MsgBox::clearShownTexts();
    calls.clear();
    main = std::make_unique<Frm_Main>();
    // The default save only records itself and leaves the save-done flag alone; tests that need a
    // finished or cancelled save replace it with one that sets that flag.
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [this] { calls << "save"; });
    // Dropping this receiver's earlier lambda before connecting keeps a single recording
    // connection, so a sentence is recorded once even when the registry object lived through an
    // earlier init.
    disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
    connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int, const QString &text) { calls << "told:" + text; });
    // The checker's refresh is what records "check"; it counts as loaded only once open() sets
    // debugLoaded, and show does nothing, so no window appears.
    TheRegistry().RegisterWindow(WindowId::Frm_DeBug, {.show = [] {},
                                                      .isLoaded = [this] { return debugLoaded; },
                                                      .refresh = [this] { calls << "check"; }});
    disconnect(&TheRegistry(), &Registry::previewRequested, this, nullptr);
    connect(&TheRegistry(), &Registry::previewRequested, this, [this](const QString &path) { calls << "show:" + path; });
    // Removing the private temporary folder means a preview file left by an earlier test cannot
    // satisfy an existence check.
    QDir(Folders::tempDir()).removeRecursively();
}

void TestPreviewCommands::cleanup()
{
    Frm_Code::unload();
    main.reset();
}

// An empty name stands for a page never saved. Both the assistant and the checker are marked
// loaded, so a command records a check and a sentence; tests that want no sentence switch the
// assistant off afterwards.
void TestPreviewCommands::open(const QString &file, const QString &text)
{
    Frm_Code::instance()->Txt_Code->SetText(text);
    Doc().SetCurrentFile(file);
    Doc().SetDocumentOpen(true);
    FakeLoaded(WindowId::Frm_Assistant, true);
    debugLoaded = true;
}

// Every row checks and then saves; a page gets a sentence and a show, a script or style sheet only
// the no-preview sentence, with the kind test ignoring case as the .CSS row shows, and a cancelled
// save ends the command right after the save.
void TestPreviewCommands::pagePreview_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("saved page") << "/site/index.htm" << true
                                << QStringList{"check", "save", "told:Das ist die Vorschau der aktuellen Seite.",
                                               "show:/site/index.htm"};
    QTest::newRow("script file") << "/site/menu.js" << true
                                 << QStringList{"check", "save", "told:Für diesen Dateityp ist keine Vorschau möglich."};
    QTest::newRow("style sheet") << "/site/a.CSS" << true
                                 << QStringList{"check", "save", "told:Für diesen Dateityp ist keine Vorschau möglich."};
    QTest::newRow("save cancelled") << "" << false << QStringList{"check", "save"};
}

void TestPreviewCommands::pagePreview()
{
    QFETCH(QString, file);
    QFETCH(bool, saved);
    QFETCH(QStringList, expected);
    open(file, "<p>x</p>");
    // Lets the command see the save as done or cancelled, according to the row.
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [this, saved] {
        calls << "save";
        Doc().SetSaveDone(saved);
    });
    main->runCommand("Menu_View_Browser_Once");
    QCOMPARE(calls, expected);
}

// With the assistant not loaded, the index-page preview sends no sentence and shows the current
// page's own path.
void TestPreviewCommands::indexPageWithoutHistory()
{
    open("/site/sub/page.htm", "<p>x</p>");
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [this] {
        calls << "save";
        Doc().SetSaveDone(true);
    });
    FakeLoaded(WindowId::Frm_Assistant, false);
    main->runCommand("Menu_View_Browser_Project");
    QCOMPARE(calls, (QStringList{"check", "save", "show:/site/sub/page.htm"}));
}

// A page without unsaved changes is shown as it stands on the disk by the
// page, index-page and WAP previews, without a save; once its file is gone,
// the save comes first again.
void TestPreviewCommands::unchangedPageIsNotSaved()
{
    // Real files are needed: the no-save path is taken only while the page exists on disk.
    QTemporaryDir site;
    const QString page = site.filePath("index.htm");
    const QString deck = site.filePath("start.wml");
    QVERIFY(WriteBytes(page, "<p>x</p>\r\n"));
    QVERIFY(WriteBytes(deck, "<wml><card><p>x</p></card></wml>\r\n"));
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [this] {
        calls << "save";
        Doc().SetSaveDone(true);
    });
    FakeLoaded(WindowId::Frm_Assistant, false);
    // Each page is opened with the assistant off and the modified flag cleared, and calls is
    // emptied so the opening adds nothing to the comparison.
    auto unchanged = [this](const QString &file, const QString &text) {
        open(file, text);
        FakeLoaded(WindowId::Frm_Assistant, false);
        Doc().SetDocumentModified(false);
        calls.clear();
    };

    unchanged(page, "<p>x</p>");
    main->runCommand("Menu_View_Browser_Once");
    QCOMPARE(calls, (QStringList{"check", "show:" + page}));
    calls.clear();
    main->runCommand("Menu_View_Browser_Project");
    QCOMPARE(calls, (QStringList{"check", "show:" + page}));

    unchanged(deck, "<wml><card><p>x</p></card></wml>");
    main->runCommand("Menu_View_Browser_WAP");
    // An unchanged deck is still converted: the shown file is start.htm in the WAP folder, named
    // after start.wml.
    QCOMPARE(calls, (QStringList{"check", "show:" + WapPreviewFolder() + "/start.htm"}));

    unchanged(page, "<p>x</p>");
    // Unmodified but gone from disk: the save returns between the check and the show.
    QVERIFY(QFile::remove(page));
    main->runCommand("Menu_View_Browser_Once");
    QCOMPARE(calls, (QStringList{"check", "save", "show:" + page}));
}

// The bytes column is the exact file expected: a last line of blanks only is dropped, every line
// ends in CR LF, characters the single-byte encoding holds take one byte each, and text with any
// character beyond it goes out as UTF-8 with its charset declaration rewritten to utf-8. The name
// keeps the file's extension, htm for a page never saved, and a style sheet refused by the page
// preview is accepted here.
void TestPreviewCommands::tempPreview_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tempName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("never saved, blank last line")
        << "" << "<p>Grüße</p>\r\n  " << "temp.htm" << QByteArray("<p>Gr\xFC\xDF" "e</p>\r\n");
    QTest::newRow("last line kept") << "" << "<p>a</p>\r\nb" << "temp.htm" << QByteArray("<p>a</p>\r\nb\r\n");
    QTest::newRow("style sheet has no kind test") << "/site/a.css" << "p {}" << "temp.css" << QByteArray("p {}\r\n");
    QTest::newRow("wml") << "/w/start.wml" << "<wml/>" << "temp.wml" << QByteArray("<wml/>\r\n");
    QTest::newRow("beyond the code page goes out as UTF-8")
        << "" << "<p>€ \u0101</p>" << "temp.htm" << QByteArray("<p>\xE2\x82\xAC \xC4\x81</p>\r\n");
    QTest::newRow("beyond the code page, declared as UTF-8")
        << "" << "<meta charset=\"windows-1252\"><p>€ \u0101</p>" << "temp.htm"
        << QByteArray("<meta charset=\"utf-8\"><p>\xE2\x82\xAC \xC4\x81</p>\r\n");
}

void TestPreviewCommands::tempPreview()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, tempName);
    QFETCH(QByteArray, bytes);
    open(file, text);
    Doc().SetDocumentModified(true);
    // The check runs on the written file.
    TheRegistry().RegisterWindow(WindowId::Frm_DeBug,
                                 {.show = [] {},
                                  .isLoaded = [this] { return debugLoaded; },
                                  .refresh = [this, file] {
                                      // Recording whether the file already exists when the checker
                                      // refreshes shows the file is written before the check runs.
                                      const QString written = TempPreviewPath(file);
                                      calls << (!written.isEmpty() && QFile::exists(written) ? "check" : "check before writing");
                                  }});
    // A mask of 022 would by default give 0755 and 0644, so the 0700 and 0600 checks below show
    // the modes are set on purpose.
    const mode_t oldMask = ::umask(022);
    main->runCommand("Menu_View_Browser_Temp");
    ::umask(oldMask);
    // In a folder of its own in the private one, private as that.
    const QString path = TempPreviewPath(file);
    QCOMPARE(QFileInfo(path).fileName(), tempName);
    // The grandparent is the private temporary folder, so the file sits in a subfolder of its own
    // there.
    QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).absolutePath(), Folders::tempDir());
    QCOMPARE(Mode(QFileInfo(path).absolutePath()), 0700);
    QCOMPARE(Mode(path), 0600);
    QCOMPARE(ReadBytes(path), bytes);
    // Check, sentence and show only: the temporary preview never saves.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0], QStringLiteral("check"));
    QVERIFY(calls[1].startsWith("told:Das ist eine Temporärvorschau, sie kann nur einwandfrei funktionieren, wenn die "
                                "aktuelle Datei keine externen CSS- oder Script- Dateien benutzt."));
    QCOMPARE(calls[2], "show:" + path);
    // Nothing saved, nothing changed.
    QVERIFY(Doc().DocumentModified());
    QCOMPARE(Doc().CurrentFile(), file);
    QCOMPARE(Frm_Code::instance()->Txt_Code->Text(), text);
}

// The second run cannot write, because TMPDIR points below a regular file where no folder can be
// made; the queued Ok answers the message box. Nothing is recorded at all, so the first preview's
// file is not shown instead.
void TestPreviewCommands::tempPreviewFileNotWritable()
{
    open("", "<p>neu</p>");
    // A first preview; then its folder is gone and no new one can be made.
    main->runCommand("Menu_View_Browser_Temp");
    QVERIFY(QFileInfo::exists(TempPreviewPath("")));
    QVERIFY(QDir(Folders::tempDir()).removeRecursively());
    QTemporaryDir scratch;
    QVERIFY(WriteBytes(scratch.filePath("datei"), "x"));
    const QByteArray oldTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", scratch.filePath("datei/tmp").toLocal8Bit());
    calls.clear();
    MsgBox::queueAnswer(QMessageBox::Ok);
    main->runCommand("Menu_View_Browser_Temp");
    qputenv("TMPDIR", oldTmpDir);
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Die Vorschaudatei 'temp.htm' kann nicht geschrieben werden."});
    QVERIFY(calls.isEmpty()); // no check, no sentence, no stale page shown
}

// The second row has no extension in the file name but a dot in its folder; the shown name is
// still start.htm, so the name comes from the file and not from the folder.
void TestPreviewCommands::wapPreview_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("wml page") << "w/start.wml" << "start.htm";
    QTest::newRow("dot only in the folder") << "my.site/start" << "start.htm";
}

void TestPreviewCommands::wapPreview()
{
    QFETCH(QString, file);
    QFETCH(QString, shown);
    QTemporaryDir site;
    // Only the page's folder is created, so the first run meets a page that is not on disk.
    file = site.filePath(file);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    open(file, "<wml/>");
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [this] {
        calls << "save";
        Doc().SetSaveDone(true);
    });

    // A page that is not on disk cannot be converted: the preview says so and shows nothing.
    MsgBox::queueAnswer(QMessageBox::Ok);
    main->runCommand("Menu_View_Browser_WAP");
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Die WAP-Vorschau konnte nicht erstellt werden."});
    // The check and the save still run before the conversion fails; no sentence and no show
    // follow.
    QCOMPARE(calls, (QStringList{"check", "save"}));

    calls.clear();
    QVERIFY(WriteBytes(file, "<wml><card><p>x</p></card></wml>"));
    main->runCommand("Menu_View_Browser_WAP");
    // Its own folder in the private one, apart from the temporary preview's.
    const QString folder = WapPreviewFolder();
    // The WAP folder lies directly in the private folder with owner-only access, while the
    // temporary preview's file sits one level deeper.
    QCOMPARE(QFileInfo(folder).absolutePath(), Folders::tempDir());
    QCOMPARE(Mode(folder), 0700);
    QCOMPARE(calls, (QStringList{"check", "save",
                                 "told:Das ist die Vorschau der aktuellen Seite mit einem WAP-Emulator.",
                                 "show:" + folder + "/" + shown}));
    QVERIFY(QFile::exists(folder + "/" + shown));
}

// The private temporary folder cannot be made: each preview says so in its
// own words, shows nothing, and writes nothing anywhere else (neither the
// shared temporary folder nor the current folder).
void TestPreviewCommands::noPrivateFolder()
{
    QTemporaryDir scratch;
    QVERIFY(WriteBytes(scratch.filePath("datei"), "x"));
    const QByteArray oldTmpDir = qgetenv("TMPDIR");
    // The private folder is dropped first, so the next use has to create it under the unusable
    // TMPDIR.
    Folders::removeTempDir();
    qputenv("TMPDIR", scratch.filePath("datei/tmp").toLocal8Bit());
    // The current folder's entries are listed before and after both commands to show neither
    // writes there.
    const QStringList before = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QTemporaryDir site;
    const QString page = site.filePath("start.wml");
    QVERIFY(WriteBytes(page, "<wml><card><p>x</p></card></wml>"));
    open(page, "<wml><card><p>x</p></card></wml>");
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [this] {
        calls << "save";
        Doc().SetSaveDone(true);
    });
    MsgBox::queueAnswer(QMessageBox::Ok);
    main->runCommand("Menu_View_Browser_Temp");
    MsgBox::queueAnswer(QMessageBox::Ok);
    main->runCommand("Menu_View_Browser_WAP");
    const QStringList after = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    qputenv("TMPDIR", oldTmpDir);
    // TMPDIR is restored before the folder is dropped, so later tests make it again under the real
    // temporary location.
    Folders::removeTempDir();

    // The temporary preview names temp.wml after the page's extension and fails before any check,
    // while the WAP preview checks and saves before failing.
    QCOMPARE(MsgBox::shownTexts(), (QStringList{"Die Vorschaudatei 'temp.wml' kann nicht geschrieben werden.",
                                                "Die WAP-Vorschau konnte nicht erstellt werden."}));
    QCOMPARE(calls, (QStringList{"check", "save"}));
    QCOMPARE(after, before);
}

QTEST_MAIN(TestPreviewCommands)
#include "tst_previewcommands.moc"
