/*
 * Tests the editor's file commands (new, open, save, save as, close, import and backup) from start
 * to finish on real files in a temporary folder. initTestCase installs hooks once: file dialogs
 * answer from m_dialogAnswers, and the registry's panel, preview and window callbacks record into
 * m_panels and m_calls. init then unloads the code window and resets options, document, undo
 * stack, logs and main caption before every test, so each test starts without a document. Tests
 * queue message box answers with MsgBox::queueAnswer and check results through caption(), text(),
 * the registry logs and the bytes on disk.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/registry.h"
#include "common/fake_shell.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/undo_stack.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "editor/documents.h"
#include "base/global.h"
#include "base/templates.h"
#include "editor/ui_documents.h"

namespace {
// Fixtures live in the source tree; tests that write to a fixture work on a copy made by
// copyFixture.
QString fixturePath(const QString &name) { return QStringLiteral(KUV_TEST_DIR "/fixtures/docs/") + name; }
}

class TstDocumentCommands : public QObject {
    Q_OBJECT

    FakeShell m_shell;
    QTemporaryDir m_dir;
    // The dialog hook takes answers from the front; an empty list or an empty entry means the
    // dialog was cancelled.
    QStringList m_dialogAnswers;   // next file dialog results, "" = cancelled
    // Each title shown, in order, so a test can tell whether a dialog appeared and which one.
    QStringList m_dialogTitles;
    // Entries such as "Preview <path>", "UnloadBrowser", "ShowDebug", "ShowProjectManager" and
    // "SearchLinks", appended by the registered callbacks.
    QStringList m_calls;           // stand-in services that ran
    // These flags are what the registered isLoaded callbacks return. Unloading clears the browser
    // flag, and showing sets the project manager flag.
    bool m_browserLoaded = false;  // the stand-in windows, as the registry reports them
    bool m_projectManagerLoaded = false;
    // Index 0 is unused; the panelChanged handler writes only panels 1 to 5.
    QString m_panels[6];           // status bar panels 1..5

    // The main window title, which the tests expect to follow the current document.
    QString caption() const { return m_shell.window.windowTitle(); }
    QString text() const { return Frm_Code::instance()->Txt_Code->Text(); }
    QString tmp(const QString &name) const { return m_dir.filePath(name); }
    // QFile::copy does not replace an existing file, which is why the target is removed first. The
    // copy then gets owner read and write only, whatever the fixture's mode. as may name a
    // subfolder path; when empty, the fixture's own name is used.
    QString copyFixture(const QString &name, const QString &as = QString())
    {
        const QString target = tmp(as.isEmpty() ? name : as);
        QFile::remove(target);
        QFile::copy(fixturePath(name), target);
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    // Types at the end of the document; the window's change handling marks it modified.
    void type(const QString &s)
    {
        RichTextBox *box = Frm_Code::instance()->Txt_Code;
        // The caret moves after the last character, so the insertion appends and goes through the
        // same change handling as typing.
        box->SetSelStart(box->Text().size());
        box->SetSelText(s);
    }
    // Counts the entries of m_calls that match exactly.
    int count(const QString &call) const { return m_calls.count(call); }

private slots:
    void initTestCase()
    {
        m_shell.width = 9600;
        m_shell.height = 7200;
        SetShell(&m_shell);
        CaptionFollowsDocument();
        QVERIFY(m_dir.isValid());
        // Takes answers from the queue and logs each title. fileVanishesAfterDialog replaces this
        // hook for one open and then installs the same lambda again.
        FileDialogHook() = [this](FileDialogKind, const QString &title, const QString &) {
            m_dialogTitles << title;
            return m_dialogAnswers.isEmpty() ? QString() : m_dialogAnswers.takeFirst();
        };
        // Panel numbers outside 1..5 are ignored, so m_panels is never indexed out of range.
        connect(&TheRegistry(), &Registry::panelChanged, this, [this](int panel, const QString &text) {
            if (panel >= 1 && panel <= 5)
                m_panels[panel] = text;
        });
        // Dropping this object's earlier connection first leaves exactly one logging lambda, so
        // each preview request is logged once.
        disconnect(&TheRegistry(), &Registry::previewRequested, this, nullptr);
        connect(&TheRegistry(), &Registry::previewRequested, this,
                [this](const QString &p) { m_calls << QStringLiteral("Preview ") + p; });
        Registry &r = TheRegistry();
        // The browser can be unloaded and reports its load state. The debug window only logs that
        // it was shown. The project manager becomes loaded when shown and logs a link search on
        // refresh.
        r.RegisterWindow(WindowId::Frm_Browser, {.show = [] {},
                                                 .unload =
                                                     [this] {
                                                         m_calls << QStringLiteral("UnloadBrowser");
                                                         m_browserLoaded = false;
                                                     },
                                                 .isLoaded = [this] { return m_browserLoaded; }});
        r.RegisterWindow(WindowId::Frm_DeBug, {.show = [this] { m_calls << QStringLiteral("ShowDebug"); }});
        r.RegisterWindow(WindowId::Frm_ProjectManager,
                         {.show =
                              [this] {
                                  m_calls << QStringLiteral("ShowProjectManager");
                                  m_projectManagerLoaded = true;
                              },
                          .isLoaded = [this] { return m_projectManagerLoaded; },
                          .refresh = [this] { m_calls << QStringLiteral("SearchLinks"); }});
    }

    void init()
    {
        // Unloaded first, so each test starts without a code window, whatever the previous test
        // left.
        if (Frm_Code::exists())
            Frm_Code::unload();
        ResetGlobal();
        m_browserLoaded = m_projectManagerLoaded = false;
        Doc().Reset();
        Doc().ForgetFile();
        MsgBox::clearShownTexts();
        m_dialogAnswers.clear();
        m_dialogTitles.clear();
        m_calls.clear();
        for (QString &p : m_panels)
            p.clear();
        ResetUndo();
        // Tests compare captions against this base title plus the document's bracketed suffix.
        m_shell.window.setWindowTitle(QStringLiteral("KUV HTML Editor 3.0"));
    }

    void creators_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("options");
        // which indexes the creator table in creators(). options says whether that kind opens the
        // debug window when AutoDebug is on. JavaScript and text start empty; the markup kinds
        // start from their templates.
        QTest::newRow("html") << 0 << "HTML" << "HTML" << Templates::Html() << " [HTML]" << true;
        QTest::newRow("xhtml") << 1 << "XHTML" << "XHTML" << Templates::Xhtml() << " [XHTML]" << true;
        QTest::newRow("wml") << 2 << "WML" << "WML" << Templates::Wml() << " [WML]" << true;
        QTest::newRow("javascript") << 3 << "JS" << "JavaScript" << QString() << " [JavaScript]" << true;
        QTest::newRow("text") << 4 << "Text" << "Text" << QString() << " [Textdatei]" << false;
    }
    void creators()
    {
        QFETCH(int, which);
        QFETCH(QString, type);
        QFETCH(QString, panel);
        QFETCH(QString, content);
        QFETCH(QString, suffix);
        QFETCH(bool, options);
        // The order must match the which column of creators_data.
        void (*const creators[])() = {CreateNewHTMLFile, CreateNewXHTMLFile, CreateNewWMLFile, CreateNewJavaScript,
                                      CreateNewTextFile};
        // An edited earlier document whose snapshots must not survive.
        Doc().SetCurrentFile(QStringLiteral("/old/page.htm"));
        Doc().SetDocumentOpen(true);
        type_(QStringLiteral("old text"));
        SaveUndo();
        QVERIFY(UndoUsed());
        // A loaded browser and AutoDebug switched on show what each creator closes and opens.
        m_browserLoaded = true;
        G().AutoDebug = true;
        creators[which]();
        QCOMPARE(Doc().DocumentType(), type);
        QCOMPARE(m_panels[1], panel);
        QCOMPARE(text(), content);
        QCOMPARE(caption(), QStringLiteral("KUV HTML Editor 3.0") + suffix);
        QVERIFY(Doc().DocumentOpen());
        QVERIFY(Doc().DocumentModified());
        // A new document has no path, and CodeText stays empty; the tests read the text from the
        // code window.
        QVERIFY(Doc().CurrentFile().isEmpty());
        QVERIFY(Doc().CodeText().isEmpty());
        // Every kind starts from a fresh undo stack, the text file's too.
        for (int slot = 1; slot <= UndoStack::Slots; ++slot)
            QVERIFY(!TheUndoStack().Slot(slot).contains(QStringLiteral("old text")));
        // Undo right after creating must not bring back the old text either.
        DoUndo();
        QVERIFY(!text().contains(QStringLiteral("old text")));
        // The browser, marked loaded above, is unloaded exactly once; the debug window opens only
        // for kinds whose options flag is set.
        QCOMPARE(count(QStringLiteral("UnloadBrowser")), 1);
        QCOMPARE(count(QStringLiteral("ShowDebug")), options ? 1 : 0);
    }

    // The project manager's link search runs once because it is loaded and
    // once more for the AutoProjectManager option.
    void creatorWithProjectManager()
    {
        m_projectManagerLoaded = true;
        G().AutoProjectManager = true;
        CreateNewHTMLFile();
        QCOMPARE(count(QStringLiteral("SearchLinks")), 2);
    }

    void newSaveCloseOpenGivesSameBytes()
    {
        CreateNewHTMLFile();
        // Umlauts, the euro sign and curly quotes all exist in Windows-1252, so the new page is
        // saved in that encoding.
        type(QStringLiteral("Grüße, 5 € \u201Ehier\u201C"));
        const QString path = tmp(QStringLiteral("neu seite.htm"));
        QFile::remove(path);
        m_dialogAnswers << path;
        // With no path, Save turns into Save As, whose dialog title is checked below.
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Speichern unter")});
        const QByteArray saved = ReadBytes(path);
        // The saved bytes are the window text in Windows-1252 with one CR LF added at the end.
        QCOMPARE(saved, Documents::Encode(text() + QStringLiteral("\r\n"), Documents::Encoding::Cp1252));
        QCOMPARE(caption(), QStringLiteral("KUV HTML Editor 3.0 [neu seite.htm]"));
        QCOMPARE(m_panels[2], QStringLiteral("gespeichert"));
        QCOMPARE(G().LastFile, path);
        const QString typed = text();

        // Close unloads the code window, and the caption falls back to the bare title.
        Menu_File_Close_Click();
        QVERIFY(Doc().DocumentClosed());
        QVERIFY(!Frm_Code::exists());
        QCOMPARE(caption(), QStringLiteral("KUV HTML Editor 3.0"));

        OpenFile(path, false);
        // Reopening shows the added final CR LF. Saving again writes the same bytes, so the added
        // break does not pile up on each round.
        QCOMPARE(text(), typed + QStringLiteral("\r\n"));
        QCOMPARE(Doc().DocumentType(), QStringLiteral("HTML"));
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QCOMPARE(ReadBytes(path), saved);
    }

    void unchangedSaveKeepsBytes_data()
    {
        QTest::addColumn<QString>("fixture");
        // Each fixture is an encoding or line-end style that an unchanged save must reproduce byte
        // for byte.
        QTest::newRow("windows-1252 page") << "cp1252.htm";
        QTest::newRow("utf-8 page, LF, no final break") << "utf8.htm";
        QTest::newRow("utf-8 with bom") << "utf8bom.htm";
        QTest::newRow("mixed line ends, blank tail") << "mixed.txt";
        QTest::newRow("wml deck") << "new.wml";
    }
    void unchangedSaveKeepsBytes()
    {
        QFETCH(QString, fixture);
        const QString path = copyFixture(fixture);
        OpenFile(path, false);
        // Opening leaves the document unmodified; Save must then write back exactly what was read.
        QVERIFY(!Doc().DocumentModified());
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QCOMPARE(ReadBytes(path), ReadBytes(fixturePath(fixture)));
        // The backup of an unedited document is the same file.
        QVERIFY(SaveBackUpFile());
        QCOMPARE(ReadBytes(path + QStringLiteral(".bak")), ReadBytes(fixturePath(fixture)));
    }

    // A page whose line breaks are all LF keeps them after an edit, also when
    // it is saved under another name; its HTML5 doctype makes it a page.
    void editedLfPageKeepsLf()
    {
        const QString path = copyFixture(QStringLiteral("lf.htm"));
        OpenFile(path, false);
        QCOMPARE(Doc().DocumentType(), QStringLiteral("HTML"));
        // The window shows CR LF even though the file uses LF, seven breaks here. The appended x
        // is written followed by LF, not CR LF.
        QCOMPARE(text().count(QStringLiteral("\r\n")), 7);
        type(QStringLiteral("x"));
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QCOMPARE(ReadBytes(path), ReadBytes(fixturePath(QStringLiteral("lf.htm"))) + "x\n");
        QCOMPARE(Doc().DocumentType(), QStringLiteral("HTML"));
        type(QStringLiteral("y"));
        // Save As under a new name keeps the LF style, so no CR appears in the copy.
        QFile::remove(tmp(QStringLiteral("kopie.htm")));
        m_dialogAnswers << tmp(QStringLiteral("kopie.htm"));
        Menu_File_SaveAs_Click();
        QVERIFY(Doc().SaveDone());
        QVERIFY(!ReadBytes(tmp(QStringLiteral("kopie.htm"))).contains('\r'));
        // A new document is written with CR LF.
        CreateNewTextFile();
        type(QStringLiteral("a\r\nb"));
        QFile::remove(tmp(QStringLiteral("neu.txt")));
        m_dialogAnswers << tmp(QStringLiteral("neu.txt"));
        Menu_File_Save_Click();
        // The typed CR LF is kept, and the save adds one more at the end.
        QCOMPARE(ReadBytes(tmp(QStringLiteral("neu.txt"))), QByteArray("a\r\nb\r\n"));
    }

    // Save As offers a saved document's own name in its folder, Öffnen that
    // folder; with a new document both open in the folder of the last open
    // or save.
    void saveAsStartsWhereTheAuthorWorked()
    {
        // With no answers queued, every dialog here is cancelled; only FileDialogStartPath, the
        // folder or file the last dialog started at, is checked.
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
        const QString path = copyFixture(QStringLiteral("cp1252.htm"), QStringLiteral("sub/seite.htm"));
        OpenFile(path, false);
        Menu_File_SaveAs_Click();
        QCOMPARE(FileDialogStartPath(), path);
        Menu_File_Open_Click();
        QCOMPARE(FileDialogStartPath(), tmp(QStringLiteral("sub")));
        // The opened page is unmodified, so no save question comes up; the new document's Save As
        // starts in the folder of the last open.
        CreateNewHTMLFile();
        Menu_File_SaveAs_Click();
        QCOMPARE(FileDialogStartPath(), tmp(QStringLiteral("sub")));
        // Marking the new document unmodified avoids a save question before Open.
        Doc().SetDocumentModified(false);
        Menu_File_Open_Click();
        QCOMPARE(FileDialogStartPath(), tmp(QStringLiteral("sub")));
        QFile::remove(tmp(QStringLiteral("neu.htm")));
        // Saving in the temp folder's root moves the start there; the expected path has no
        // trailing slash.
        m_dialogAnswers << tmp(QStringLiteral("neu.htm"));
        Menu_File_SaveAs_Click();
        QVERIFY(Doc().SaveDone());
        CreateNewHTMLFile();
        Menu_File_SaveAs_Click();
        QCOMPARE(FileDialogStartPath(), m_dir.path());
    }

    void editedUtf8StaysUtf8()
    {
        const QString path = copyFixture(QStringLiteral("utf8bom.htm"));
        OpenFile(path, false);
        type(QStringLiteral("\u2192"));
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        const QByteArray bytes = ReadBytes(path);
        // The byte order mark is kept, and the arrow is written as its three UTF-8 bytes before
        // the final CR LF.
        QVERIFY(bytes.startsWith("\xef\xbb\xbf"));
        QVERIFY(bytes.endsWith("\xe2\x86\x92\r\n"));
    }

    // Windows-1252 cannot hold the arrow: the author chooses UTF-8 or no save.
    void unencodableCharacterAsks()
    {
        const QString path = copyFixture(QStringLiteral("cp1252.htm"));
        OpenFile(path, false);
        type(QStringLiteral("a \u2192 b"));
        // No refuses the switch to UTF-8: nothing is written, the document stays modified and on
        // its path, and the message names Windows-1252.
        MsgBox::queueAnswer(QMessageBox::No);
        Menu_File_Save_Click();
        QVERIFY(!Doc().SaveDone());
        QVERIFY(Doc().DocumentModified());
        QCOMPARE(Doc().CurrentFile(), path);
        QCOMPARE(ReadBytes(path), ReadBytes(fixturePath(QStringLiteral("cp1252.htm"))));
        QVERIFY(MsgBox::shownTexts().constLast().contains(QStringLiteral("Windows-1252")));

        // Yes rewrites the whole file as UTF-8, including the page's original text.
        MsgBox::queueAnswer(QMessageBox::Yes);
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        const Documents::ReadResult r = Documents::ReadDocumentFile(path);
        QCOMPARE(r.encoding, Documents::Encoding::Utf8);
        QVERIFY(r.text.contains(QStringLiteral("Grüße € 5")));
        QVERIFY(r.text.contains(QStringLiteral("a \u2192 b")));
    }

    void failedWriteKeepsFileAndPath()
    {
        const QString path = copyFixture(QStringLiteral("cp1252.htm"), QStringLiteral("voll.htm"));
        OpenFile(path, false);
        // 8000 characters are more than the 1024-byte limit set below.
        type(QString(8000, QLatin1Char('x')));
        {
            // The limit holds only inside this block; Ok closes the error box.
            FileSizeLimit full(1024);
            MsgBox::queueAnswer(QMessageBox::Ok);
            Menu_File_Save_Click();
        }
        QVERIFY(!Doc().SaveDone());
        QCOMPARE(MsgBox::shownTexts().constLast(), QStringLiteral("Fehler beim Speichern der Datei.\nDie Datei ist zu groß."));
        QCOMPARE(Doc().CurrentFile(), path);
        QVERIFY(Doc().DocumentModified());
        QCOMPARE(ReadBytes(path), ReadBytes(fixturePath(QStringLiteral("cp1252.htm"))));
        // No temporary or partial file is left beside the page, hidden ones included.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("voll.htm*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("voll.htm")});

        // Save As into a folder that does not exist: the previous path stays.
        m_dialogAnswers << tmp(QStringLiteral("fehlt/neu.htm"));
        MsgBox::queueAnswer(QMessageBox::Ok);
        Menu_File_SaveAs_Click();
        QVERIFY(!Doc().SaveDone());
        QCOMPARE(Doc().CurrentFile(), path);
        QCOMPARE(caption(), QStringLiteral("KUV HTML Editor 3.0 [voll.htm]"));
        QCOMPARE(MsgBox::shownTexts().constLast(),
                 QStringLiteral("Fehler beim Speichern der Datei.\nDie Datei oder der Ordner wurde nicht gefunden."));

        // Save As with a name longer than the file system takes.
        m_dialogAnswers << tmp(QString(296, u'n') + QStringLiteral(".htm"));
        // 296 n characters plus .htm make a 300-character name, more than the 255-byte name limit
        // of common Linux file systems.
        MsgBox::queueAnswer(QMessageBox::Ok);
        Menu_File_SaveAs_Click();
        QVERIFY(!Doc().SaveDone());
        QCOMPARE(Doc().CurrentFile(), path);
        QCOMPARE(MsgBox::shownTexts().constLast(), QStringLiteral("Fehler beim Speichern der Datei.\nDer Dateiname ist zu lang."));
    }

    void failedOpenChangesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // Each row is a path that cannot be opened, with the exact message; its second line gives
        // the cause. Picture names are covered too, since pictures open as IMG documents without
        // the code window.
        QTest::newRow("missing") << fixturePath("gibtsnicht.htm") << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nDie Datei oder der Ordner wurde nicht gefunden.");
        QTest::newRow("folder") << QStringLiteral(KUV_TEST_DIR "/fixtures") << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nUnter diesem Namen gibt es einen Ordner, keine Datei.");
        // utf8.htm is a file, so a path below it fails because a file stands where a folder is
        // needed.
        QTest::newRow("below a file") << fixturePath("utf8.htm/x.htm") << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nEin Teil des Pfades ist eine Datei, kein Ordner.");
        QTest::newRow("binary")
            << fixturePath("nul.txt")
            << QStringLiteral("Die Datei enthält Binärdaten und kann nicht als Text geöffnet werden.");
        QTest::newRow("missing picture") << fixturePath("gibtsnicht.png") << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nDie Datei oder der Ordner wurde nicht gefunden.");
        // 296 b characters plus .png make a 300-character name.
        QTest::newRow("picture name too long") << fixturePath(QString(296, u'b') + QStringLiteral(".png")) << QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nDer Dateiname ist zu lang.");
    }
    void failedOpenChangesNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        const QString good = copyFixture(QStringLiteral("utf8.htm"));
        OpenFile(good, false);
        type(QStringLiteral("x"));
        const QString before = text();
        const QString title = caption();
        // An unchanged generation afterwards shows that the failed open left the undo stack alone.
        const quint64 undoGeneration = TheUndoStack().Generation();
        MsgBox::queueAnswer(QMessageBox::Ok);
        OpenFile(path, true);
        QCOMPARE(MsgBox::shownTexts().constLast(), message);
        QCOMPARE(Doc().CurrentFile(), good);
        QCOMPARE(text(), before);
        QCOMPARE(caption(), title);
        QVERIFY(Doc().DocumentModified());
        QCOMPARE(TheUndoStack().Generation(), undoGeneration);
        // The code window stays loaded with the edited page.
        QVERIFY(Frm_Code::exists());
    }

    // The file disappears between the dialog and the read.
    void fileVanishesAfterDialog()
    {
        CreateNewTextFile();
        Doc().SetDocumentModified(false);
        const QString path = copyFixture(QStringLiteral("utf8.htm"), QStringLiteral("weg.htm"));
        // This hook deletes the file before returning its name, so the read finds nothing.
        FileDialogHook() = [path](FileDialogKind, const QString &, const QString &) {
            QFile::remove(path);
            return path;
        };
        MsgBox::queueAnswer(QMessageBox::Ok);
        Menu_File_Open_Click();
        // Restored before the checks below, so a failing check cannot leave the deleting hook in
        // place for later tests.
        FileDialogHook() = [this](FileDialogKind, const QString &title, const QString &) {
            m_dialogTitles << title;
            return m_dialogAnswers.isEmpty() ? QString() : m_dialogAnswers.takeFirst();
        };
        QCOMPARE(MsgBox::shownTexts().constLast(), QStringLiteral("Fehler beim Laden der Datei. Stellen Sie sicher, dass die Datei existiert und nicht geschützt ist.\nDie Datei oder der Ordner wurde nicht gefunden."));
        // The new text document stays: no path, and the same caption suffix.
        QVERIFY(Doc().CurrentFile().isEmpty());
        QCOMPARE(caption(), QStringLiteral("KUV HTML Editor 3.0 [Textdatei]"));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        // Both names are copies of the same GIF, so the .jpeg row holds GIF bytes; the name is
        // what these rows change.
        QTest::newRow("gif") << "Logo.GIF";
        QTest::newRow("jpeg") << "photo.jpeg";
    }
    void pictures()
    {
        QFETCH(QString, name);
        const QString path = copyFixture(QStringLiteral("Logo.GIF"), name);
        const QByteArray picture = ReadBytes(path);
        CreateNewHTMLFile();
        G().AutoPreView = false;   // pictures go to the preview whatever the option says
        OpenFile(path, false);
        QCOMPARE(Doc().DocumentType(), QStringLiteral("IMG"));
        QCOMPARE(m_panels[1], QStringLiteral("Bild"));
        QCOMPARE(caption(), QStringLiteral("KUV HTML Editor 3.0 [") + name + QLatin1Char(']'));
        // The picture goes to the preview with its path, and the code window is unloaded; a
        // picture has no text.
        QVERIFY(m_calls.contains(QStringLiteral("Preview ") + path));
        QVERIFY(!Frm_Code::exists());
        QVERIFY(Doc().CodeText().isEmpty());
        QVERIFY(Doc().DocumentOpen());

        // No save command writes text over the picture or beside it.
        for (int i = 0; i < 2; ++i)
            MsgBox::queueAnswer(QMessageBox::Ok);
        // One Ok answers Save's refusal and one answers Save As, which refuses before any dialog,
        // as the empty title list shows.
        Menu_File_Save_Click();
        QVERIFY(!Doc().SaveDone());
        m_dialogAnswers << tmp(QStringLiteral("kopie.htm"));
        Menu_File_SaveAs_Click();
        QVERIFY(!Doc().SaveDone());
        QVERIFY(m_dialogTitles.isEmpty());
        MsgBox::queueAnswer(QMessageBox::Ok);
        // Backup is refused too; the unchanged picture bytes and the absence of a .bak file show
        // that nothing was written.
        QVERIFY(!SaveBackUpFile());
        QCOMPARE(ReadBytes(path), picture);
        QVERIFY(!QFile::exists(path + QStringLiteral(".bak")));
        QCOMPARE(MsgBox::shownTexts().constLast(),
                 QStringLiteral("Ein Bild kann nicht als Textdatei gespeichert werden."));
    }

    void kindAfterSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("panel");
        // A new JavaScript document saved under each name takes its kind and panel text from the
        // new extension.
        QTest::newRow("js") << "code.js" << "JS" << "JavaScript";
        QTest::newRow("vbs") << "code.vbs" << "VBS" << "VBScript";
        QTest::newRow("css") << "style.css" << "CSS" << "StyleSheet";
        QTest::newRow("txt") << "notes.txt" << "Text" << "Text";
    }
    void kindAfterSave()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, panel);
        CreateNewJavaScript();
        type_(QStringLiteral("var a = 1;"));
        QFile::remove(tmp(name));
        m_dialogAnswers << tmp(name);
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QCOMPARE(Doc().DocumentType(), type);
        QCOMPARE(m_panels[1], panel);
    }

    void saveAsAsksBeforeOverwriting()
    {
        const QString existing = copyFixture(QStringLiteral("cp1252.htm"), QStringLiteral("da.htm"));
        QFile(existing).setPermissions(QFileDevice::Permissions());   // unreadable for others than root
        CreateNewHTMLFile();
        m_dialogAnswers << existing;
        // No: nothing is written, and the new document keeps no path and its [HTML] caption.
        MsgBox::queueAnswer(QMessageBox::No);
        Menu_File_SaveAs_Click();
        QVERIFY(!Doc().SaveDone());
        QVERIFY(Doc().CurrentFile().isEmpty());
        QCOMPARE(caption(), QStringLiteral("KUV HTML Editor 3.0 [HTML]"));
        QCOMPARE(MsgBox::shownTexts().constLast(),
                 QStringLiteral("Eine Datei mit diesem Namen existiert bereits.\nSoll sie überschrieben werden?"));
        // Permissions are given back so the file can be read here and the Yes save can write it.
        QFile(existing).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(ReadBytes(existing), ReadBytes(fixturePath(QStringLiteral("cp1252.htm"))));

        m_dialogAnswers << existing;
        MsgBox::queueAnswer(QMessageBox::Yes);
        Menu_File_SaveAs_Click();
        QVERIFY(Doc().SaveDone());
        // Yes overwrites the file with the template's Latin-1 bytes plus the final CR LF.
        QCOMPARE(ReadBytes(existing), Templates::Html().toLatin1() + "\r\n");
    }

    // Undo before any edit leaves the opened page as it is, also when the
    // open is the one that loads the document window.
    void undoRightAfterOpen_data()
    {
        QTest::addColumn<bool>("windowLoaded");
        QTest::newRow("first document of the run") << false;
        QTest::newRow("document window holds another page") << true;
    }
    void undoRightAfterOpen()
    {
        QFETCH(bool, windowLoaded);
        // The second row first loads the code window with another, edited page.
        if (windowLoaded) {
            OpenFile(copyFixture(QStringLiteral("new.htm")), false);
            type(QStringLiteral("edit"));
        }
        const QString path = copyFixture(QStringLiteral("cp1252.htm"));
        OpenFile(path, false);
        const QString opened = text();
        QVERIFY(!opened.isEmpty());
        // Undo with no edit since the open leaves the text as it is and undo slot 2 empty; the
        // following Save writes the same bytes.
        DoUndo();
        QCOMPARE(text(), opened);
        QVERIFY(TheUndoStack().IsEmpty(2));
        Menu_File_Save_Click();
        QCOMPARE(ReadBytes(path), ReadBytes(fixturePath(QStringLiteral("cp1252.htm"))));
    }

    // Another program rewrote the file after it was opened: the save asks
    // first; "Nein" keeps that program's text and the document as it is.
    void saveOverChangedFile_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("sameSize");
        QTest::addColumn<bool>("sameTime");
        QTest::addColumn<int>("answer");
        // edited: text was typed before the save. sameSize: the other program's text has the
        // page's length and differs only in its first byte. sameTime: the file's times are set
        // back after that write.
        QTest::newRow("edited, No") << true << false << false << int(QMessageBox::No);
        QTest::newRow("edited, Yes") << true << false << false << int(QMessageBox::Yes);
        QTest::newRow("not edited, No") << false << false << false << int(QMessageBox::No);
        QTest::newRow("not edited, Yes") << false << false << false << int(QMessageBox::Yes);
        QTest::newRow("same size, only the time differs") << true << true << false << int(QMessageBox::No);
        // Written in place with its time put back (rsync --inplace -t):
        // only the bytes tell.
        QTest::newRow("same size and time, edited, No") << true << true << true << int(QMessageBox::No);
        QTest::newRow("same size and time, not edited, Yes") << false << true << true << int(QMessageBox::Yes);
    }
    void saveOverChangedFile()
    {
        QFETCH(bool, edited);
        QFETCH(bool, sameSize);
        QFETCH(bool, sameTime);
        QFETCH(int, answer);
        const QString path = copyFixture(QStringLiteral("cp1252.htm"), QStringLiteral("seite.htm"));
        const QByteArray before = ReadBytes(path);
        const QByteArray native = QFile::encodeName(path);
        // The file's state at open time, kept for its times, inode and size.
        struct stat opened {};
        QCOMPARE(::stat(native.constData(), &opened), 0);
        OpenFile(path, false);
        if (edited)
            type(QStringLiteral("neu"));
        const QString shown = text();
        // For the same size, the page bytes with the first byte replaced by X; otherwise a short,
        // different page.
        QByteArray other = sameSize ? before : QByteArray("<p>von einem anderen Programm</p>\r\n");
        if (sameSize)
            other[0] = 'X';
        QVERIFY(WriteBytes(path, other));
        if (sameTime) {
            // Access and modification times are set back to the ones read at open. Inode and size
            // are then confirmed to match as well, so only the content differs.
            const struct timespec times[2] = {opened.st_atim, opened.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
            struct stat now {};
            QCOMPARE(::stat(native.constData(), &now), 0);
            QCOMPARE(now.st_ino, opened.st_ino);
            QCOMPARE(now.st_size, opened.st_size);
        } else {
            // Five seconds ahead, so the modification time no longer matches the one read at open.
            QFile(path).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        }

        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::StandardButton(answer));
        Menu_File_Save_Click();
        // Exactly one question in every row, and it names the file.
        QCOMPARE(MsgBox::shownTexts(),
                 QStringList{QStringLiteral("Die Datei 'seite.htm' wurde außerhalb des Editors geändert. "
                                            "Möchten Sie sie trotzdem überschreiben?")});
        // No: the other program's bytes stay on disk, and the document keeps its text, path and
        // modified flag.
        if (answer == QMessageBox::No) {
            QVERIFY(!Doc().SaveDone());
            QCOMPARE(ReadBytes(path), other);
            QCOMPARE(Doc().DocumentModified(), edited);
            QCOMPARE(text(), shown);
            QCOMPARE(Doc().CurrentFile(), path);
            return;
        }
        QVERIFY(Doc().SaveDone());
        // Yes writes the window text with a final CR LF when edited; an unedited document writes
        // back its original bytes.
        QCOMPARE(ReadBytes(path), edited ? Documents::Encode(shown + QStringLiteral("\r\n"),
                                                             Documents::Encoding::Cp1252)
                                         : before);
        // Written by the editor itself: the next save asks nothing.
        MsgBox::clearShownTexts();
        type(QStringLiteral("x"));
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QVERIFY(MsgBox::shownTexts().isEmpty());
    }

    // Only the file the document came from is guarded: saving it under
    // another name, or a file that is gone, asks nothing.
    void otherFilesAreNotGuarded()
    {
        // The source changes on disk after the open, but Save As writes a new name: no question,
        // and the source keeps the other program's bytes.
        const QString path = copyFixture(QStringLiteral("cp1252.htm"), QStringLiteral("quelle.htm"));
        OpenFile(path, false);
        QVERIFY(WriteBytes(path, "<p>anders</p>\r\n"));
        const QString target = tmp(QStringLiteral("ziel.htm"));
        QFile::remove(target);
        MsgBox::clearShownTexts();
        m_dialogAnswers << target;
        Menu_File_SaveAs_Click();
        QVERIFY(Doc().SaveDone());
        QVERIFY(MsgBox::shownTexts().isEmpty());
        QCOMPARE(ReadBytes(path), QByteArray("<p>anders</p>\r\n"));

        // The target is deleted; the next save recreates it without a question.
        QVERIFY(QFile::remove(target));
        type(QStringLiteral("x"));
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QVERIFY(MsgBox::shownTexts().isEmpty());
        QVERIFY(ReadBytes(target).contains("x"));
    }

    void wmlSaveTurnsTabsIntoBlanks()
    {
        CreateNewTextFile();
        // A text document saved under a .wml name becomes WML, and each tab turns into six blanks
        // in both the window and the file.
        type(QStringLiteral("<wml>\r\n\t<card>\t</card>\r\n</wml>"));
        m_dialogAnswers << tmp(QStringLiteral("deck.wml"));
        Menu_File_Save_Click();
        QVERIFY(Doc().SaveDone());
        QCOMPARE(text(), QStringLiteral("<wml>\r\n      <card>      </card>\r\n</wml>"));
        QCOMPARE(ReadBytes(tmp(QStringLiteral("deck.wml"))), QByteArray("<wml>\r\n      <card>      </card>\r\n</wml>\r\n"));
        QCOMPARE(Doc().DocumentType(), QStringLiteral("WML"));

        // Text kept while the window is closed gets three blanks a TAB.
        Frm_Code::unload();
        // With the code window unloaded, the document's own text is saved, and a tab becomes three
        // blanks.
        Doc().SetCodeText(QStringLiteral("\t<p/>"));
        Menu_File_Save_Click();
        QCOMPARE(ReadBytes(tmp(QStringLiteral("deck.wml"))), QByteArray("   <p/>\r\n"));
    }

    void lowerCaseTagsOnACopy()
    {
        // With MenuToolsSaveSmallTags on, the tags named in TagList are written in lower case,
        // while the window keeps the upper-case text.
        G().MenuToolsSaveSmallTags = true;
        G().TagList = QStringLiteral("-P-/P-");
        CreateNewTextFile();
        type(QStringLiteral("<P>X</P>"));
        m_dialogAnswers << tmp(QStringLiteral("klein.htm"));
        Menu_File_Save_Click();
        QCOMPARE(ReadBytes(tmp(QStringLiteral("klein.htm"))), QByteArray("<p>X</p>\r\n"));
        QCOMPARE(text(), QStringLiteral("<P>X</P>"));
    }

    // After Yes, a save that did not happen stops the command.
    void savePromptStopsWhenSaveFails_data()
    {
        // command picks which menu action runs into the save question.
        QTest::addColumn<int>("command");
        QTest::newRow("open") << 0;
        QTest::newRow("new page") << 1;
        QTest::newRow("close") << 2;
        QTest::newRow("browser") << 3;
    }
    void savePromptStopsWhenSaveFails()
    {
        QFETCH(int, command);
        CreateNewTextFile();
        type(QStringLiteral("ungesichert"));
        // Yes to the save question opens Save As, which this empty answer cancels.
        m_dialogAnswers << QString();                 // Save As cancelled
        MsgBox::queueAnswer(QMessageBox::Yes);
        switch (command) {
        case 0: Menu_File_Open_Click(); break;
        case 1: Menu_File_NewPage_Click(); break;
        case 2: Menu_File_Close_Click(); break;
        case 3: Menu_File_Browser_Click(); break;
        }
        // Only Save As appeared, after the save question. The document, its kind and its text are
        // untouched, and the browser never started.
        QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Speichern unter")});
        QCOMPARE(MsgBox::shownTexts().constFirst(), QStringLiteral("Die aktuelle Datei wurde noch nicht gespeichert. Möchten Sie das jetzt tun?"));
        QCOMPARE(text(), QStringLiteral("ungesichert"));
        QCOMPARE(Doc().DocumentType(), QStringLiteral("Text"));
        QVERIFY(!Doc().DocumentClosed());
        QVERIFY(Doc().DocumentOpen());
        QCOMPARE(m_shell.count("StartBrowser"), 0);
    }

    void savePromptAnswers()
    {
        CreateNewTextFile();
        type(QStringLiteral("x"));
        // Cancel keeps the text document as it is.
        MsgBox::queueAnswer(QMessageBox::Cancel);
        Menu_File_NewPage_Click();
        QCOMPARE(Doc().DocumentType(), QStringLiteral("Text"));

        // No drops the edit and goes on to the new page, an HTML document.
        MsgBox::queueAnswer(QMessageBox::No);
        Menu_File_NewPage_Click();
        QCOMPARE(Doc().DocumentType(), QStringLiteral("HTML"));

        // Yes with a successful save goes on.
        const QString path = tmp(QStringLiteral("ja.htm"));
        QFile::remove(path);
        m_dialogAnswers << path;
        MsgBox::queueAnswer(QMessageBox::Yes);
        Menu_File_Close_Click();
        QVERIFY(Doc().DocumentClosed());
        QVERIFY(!Doc().DocumentOpen());
        QVERIFY(QFile::exists(path));

        // Nothing open: the closed document's text is not saved anywhere.
        m_dialogTitles.clear();
        // With no document open, Save and Save As show no dialog and save nothing.
        Menu_File_Save_Click();
        Menu_File_SaveAs_Click();
        QVERIFY(m_dialogTitles.isEmpty());
        QVERIFY(!Doc().SaveDone());
    }

    void import()
    {
        CreateNewTextFile();
        type(QStringLiteral("A"));
        const QString path = tmp(QStringLiteral("import.txt"));
        // The imported text is inserted at the caret, after the A, with a CR LF added at its end.
        QVERIFY(WriteBytes(path, "eins\r\nzwei"));
        m_dialogAnswers << path;
        Menu_File_Import_Click();
        QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Importieren")});
        QCOMPARE(text(), QStringLiteral("Aeins\r\nzwei\r\n"));
        QCOMPARE(G().DialogFileName, path);
        // The import is one undo step; redo brings it back for the checks below.
        DoUndo();
        QCOMPARE(text(), QStringLiteral("A"));
        DoRedo();

        m_dialogAnswers << fixturePath(QStringLiteral("gibtsnicht.txt"));
        MsgBox::queueAnswer(QMessageBox::Ok);
        Menu_File_Import_Click();
        QCOMPARE(MsgBox::shownTexts().constLast(),
                 QStringLiteral("Fehler beim Laden der Datei.\nDie Datei oder der Ordner wurde nicht gefunden."));
        QCOMPARE(text(), QStringLiteral("Aeins\r\nzwei\r\n"));
        // Exactly one message was shown, so the failed import added no second one.
        QCOMPARE(MsgBox::shownTexts().size(), 1);

        // A folder chosen in the dialog fails with its own message and leaves the text unchanged.
        m_dialogAnswers << m_dir.path();
        MsgBox::queueAnswer(QMessageBox::Ok);
        Menu_File_Import_Click();
        QCOMPARE(MsgBox::shownTexts().constLast(),
                 QStringLiteral("Fehler beim Laden der Datei.\nUnter diesem Namen gibt es einen Ordner, keine Datei."));
        QCOMPARE(text(), QStringLiteral("Aeins\r\nzwei\r\n"));
    }

    void backup()
    {
        const QString path = copyFixture(QStringLiteral("cp1252.htm"), QStringLiteral("index.htm"));
        OpenFile(path, false);
        type(QStringLiteral("  "));
        const QString title = caption();
        Doc().SetSaveDone(false);
        Menu_File_SaveBackUp_Click();
        QCOMPARE(ReadBytes(path + QStringLiteral(".bak")), ReadBytes(path));  // blank tail dropped, break added
        // The backup writes the current text but does not count as a save: caption, SaveDone and
        // the modified flag stay as they were.
        QCOMPARE(caption(), title);
        QVERIFY(!Doc().SaveDone());
        QVERIFY(Doc().DocumentModified());

        // A backup that cannot be written is reported, and the caller learns it.
        QFile::remove(path + QStringLiteral(".bak"));
        // A folder at the .bak name makes the backup fail with a message that names the copy.
        QVERIFY(QDir().mkpath(path + QStringLiteral(".bak")));
        MsgBox::queueAnswer(QMessageBox::Ok);
        QVERIFY(!SaveBackUpFile());
        QCOMPARE(MsgBox::shownTexts().constLast(),
                 QStringLiteral("Die Sicherungskopie \"%1.bak\" konnte nicht geschrieben werden.\n"
                                "Unter diesem Namen gibt es einen Ordner, keine Datei.")
                     .arg(path));
        QDir(path + QStringLiteral(".bak")).removeRecursively();

        // A page name that leaves no room for ".bak".
        const QString longName = copyFixture(QStringLiteral("cp1252.htm"), QString(251, u'l') + QStringLiteral(".htm"));
        // 251 l characters plus .htm make 255 characters, which still opens; the .bak name would
        // be 259.
        OpenFile(longName, false);
        QCOMPARE(Doc().CurrentFile(), longName);
        MsgBox::queueAnswer(QMessageBox::Ok);
        QVERIFY(!SaveBackUpFile());
        QCOMPARE(MsgBox::shownTexts().constLast(),
                 QStringLiteral("Die Sicherungskopie \"%1.bak\" konnte nicht geschrieben werden.\n"
                                "Der Dateiname ist zu lang.")
                     .arg(longName));

        // A document without a path has no place for a backup.
        CreateNewHTMLFile();
        MsgBox::queueAnswer(QMessageBox::Ok);
        // No .bak file appears in the current folder either.
        QVERIFY(!SaveBackUpFile());
        QVERIFY(!QFile::exists(QStringLiteral(".bak")));
    }

    void openPreviewFollowsOption()
    {
        // The name has a quote, an umlaut and a .html extension; the document records htm as its
        // extension.
        const QString path = copyFixture(QStringLiteral("utf8.htm"), QStringLiteral("Seite \"Ä\".html"));
        G().AutoPreView = false;
        OpenFile(path, true);
        // With AutoPreView off, no preview is requested; after switching it on, the same page goes
        // to the preview.
        QVERIFY(!m_calls.join(QLatin1Char('|')).contains(QStringLiteral("Preview")));
        QCOMPARE(Doc().CurrentExtension(), QStringLiteral("htm"));
        QCOMPARE(caption(), QStringLiteral("KUV HTML Editor 3.0 [Seite \"Ä\".html]"));
        G().AutoPreView = true;
        OpenFile(path, true);
        QVERIFY(m_calls.contains(QStringLiteral("Preview ") + path));
        // This fixture opens as Text despite its .html name, unmodified, with the panel showing it
        // as saved.
        QCOMPARE(Doc().DocumentType(), QStringLiteral("Text"));
        QVERIFY(!Doc().DocumentModified());
        QCOMPARE(m_panels[2], QStringLiteral("gespeichert"));
    }

    // The window follows the kind of the file just opened, not the one before.
    void openedPageLeavesScriptMode()
    {
        QList<bool> preview;
        // Records each change in the enabled state of the preview commands during the open.
        const auto c = connect(&TheRegistry(), &Registry::previewCommandsEnabledChanged, this,
                               [&](bool on) { preview << on; });
        CreateNewJavaScript();
        QCOMPARE(Frm_Code::instance()->windowTitle(), QStringLiteral("JavaScript Code"));
        OpenFile(copyFixture(QStringLiteral("cp1252.htm")), false);
        disconnect(c);
        QCOMPARE(Doc().DocumentType(), QStringLiteral("Text"));
        // The title goes back to HTML Code, the view starts at the top, and the last state sent
        // enables the preview commands.
        QCOMPARE(Frm_Code::instance()->windowTitle(), QStringLiteral("HTML Code"));
        QCOMPARE(Frm_Code::instance()->TextTop(), 0.0);
        QCOMPARE(preview.last(), true);
    }

    // An open hands its page on for the link search as read, and for the
    // check as the document window will hold it (CR LF); an open that cannot
    // read its file hands nothing on.
    void openHandsItsPageOnAhead()
    {
        QStringList read;
        QStringList coming;
        QObject listener;   // its end ends the connections, also after a failed compare
        // pageRead carries the path and the file's text as read; documentTextComing carries the
        // text in its CR LF form.
        connect(&TheRegistry(), &Registry::pageRead, &listener,
                [&](const QString &path, const QString &text) { read << path << text; });
        connect(&TheRegistry(), &Registry::documentTextComing, &listener, [&](const IncomingText &text) { coming << text.CrLf(); });
        const QString path = copyFixture(QStringLiteral("lf.htm"));
        OpenFile(path, false);
        // The text handed on equals the file's bytes taken as Latin-1, before line ends change;
        // the coming text equals the window's.
        QCOMPARE(read, QStringList({path, QString::fromLatin1(ReadBytes(path))}));
        QCOMPARE(coming, QStringList{text()});
        QVERIFY(text().contains(QStringLiteral("Grüße</p>\r\n")));

        read.clear();
        coming.clear();
        // A failed open sends neither signal.
        MsgBox::queueAnswer(QMessageBox::Ok);
        OpenFile(fixturePath(QStringLiteral("gibtsnicht.htm")), false);
        QVERIFY(read.isEmpty());
        QVERIFY(coming.isEmpty());
    }

    // The start dialog and the project manager make a new document by its kind.
    void newDocumentByKind()
    {
        // Registers the commands, so RunCommand can reach them by name.
        InstallDocumentCommands();
        CreateNewDocument(QStringLiteral("XHTML"));
        QCOMPARE(Doc().DocumentType(), QStringLiteral("XHTML"));
        QVERIFY(Doc().DocumentModified());   // no save question: the caller asked already
        const QString path = tmp(QStringLiteral("hook.htm"));
        QFile::remove(path);
        m_dialogAnswers << path;
        TheRegistry().RunCommand(QStringLiteral("Menu_File_Save"));
        QVERIFY(Doc().SaveDone());
        TheRegistry().RunCommand(QStringLiteral("Menu_File_Close"));
        QVERIFY(Doc().DocumentClosed());
        OpenFile(path, false);
        QCOMPARE(Doc().CurrentFile(), path);
        // Although the name ends in .htm, the reopened file is XHTML again.
        QCOMPARE(Doc().DocumentType(), QStringLiteral("XHTML"));
    }

    // A page named relative to the folder the program started in keeps an
    // absolute path, and its ".bak" copy is as private as the page, also
    // when an older copy was not. The copy of a read-only page stays
    // writable for its owner, so that the next backup can replace it.
    void relativeOpenAndPrivateBackup_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("olderCopy");
        QTest::addColumn<int>("copyMode");
        // mode is the page's mode, and copyMode is the expected mode of its .bak. For read-only
        // pages the copy also gets owner write: 0444 becomes 0644 and 0400 becomes 0600.
        QTest::newRow("600, no copy yet") << 0600 << false << 0600;
        QTest::newRow("600 over an older 644 copy") << 0600 << true << 0600;
        QTest::newRow("640") << 0640 << false << 0640;
        QTest::newRow("read-only 444") << 0444 << false << 0644;
        QTest::newRow("read-only 400 over an older copy") << 0400 << true << 0600;
    }
    void relativeOpenAndPrivateBackup()
    {
        QFETCH(int, mode);
        QFETCH(bool, olderCopy);
        QFETCH(int, copyMode);
        const QString path = copyFixture(QStringLiteral("cp1252.htm"), QStringLiteral("privat.htm"));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
        QFile::remove(path + QStringLiteral(".bak"));
        // An older copy with the wider 0644 mode must be narrowed to the page's mode.
        if (olderCopy) {
            QVERIFY(WriteBytes(path + QStringLiteral(".bak"), "alt"));
            QVERIFY(::chmod(QFile::encodeName(path + QStringLiteral(".bak")).constData(), 0644) == 0);
        }
        const QString before = QDir::currentPath();
        // The current folder is restored right after the open, so a failing check cannot leave it
        // changed.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        OpenFile(QStringLiteral("privat.htm"), false);
        QVERIFY(QDir::setCurrent(before));
        // The relative name was stored as the absolute path.
        QCOMPARE(Doc().CurrentFile(), path);
        QVERIFY(SaveBackUpFile());
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(path + QStringLiteral(".bak")).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), copyMode);
        QCOMPARE(ReadBytes(path + QStringLiteral(".bak")), ReadBytes(path));
        // A second backup replaces the first.
        QVERIFY(SaveBackUpFile());
    }

    // Whatever stands at the copy's name is replaced, never written
    // through: in a shared folder another user can plant a link to a file
    // of the author's there.
    void backupNeverThroughALink_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symbolic link of another user") << QStringLiteral("foreign link");
        QTest::newRow("symbolic link of the author") << QStringLiteral("own link");
        QTest::newRow("link to a file not there yet") << QStringLiteral("dangling link");
        QTest::newRow("second name of a file") << QStringLiteral("hard link");
    }
    void backupNeverThroughALink()
    {
        QFETCH(QString, kind);
        // lchown to another user needs root, so this row is skipped otherwise.
        if (kind == QLatin1String("foreign link") && ::geteuid() != 0)
            QSKIP("a link of another user needs root");
        const QString path = copyFixture(QStringLiteral("cp1252.htm"), QStringLiteral("geteilt.htm"));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        const QString copy = path + QStringLiteral(".bak");
        // The file a link at the copy's name would reach.
        const QString victim = tmp(QStringLiteral("privat/eigen.txt"));
        QFile::remove(copy);
        QFile::remove(victim);
        if (kind != QLatin1String("dangling link"))
            QVERIFY(WriteBytes(victim, "nur meins\n"));
        QVERIFY(QDir().mkpath(QFileInfo(victim).absolutePath()));
        const QByteArray from = QFile::encodeName(victim);
        const QByteArray at = QFile::encodeName(copy);
        // The .bak name becomes either a hard link or a symbolic link to that file; in the foreign
        // row, the link gets another owner.
        if (kind == QLatin1String("hard link")) {
            QCOMPARE(::link(from.constData(), at.constData()), 0);
        } else {
            QCOMPARE(::symlink(from.constData(), at.constData()), 0);
            if (kind == QLatin1String("foreign link"))
                QCOMPARE(::lchown(at.constData(), 4321, 4321), 0);
        }
        // The backup must succeed without a message and leave the link's target as it was, or
        // still absent in the dangling case.
        OpenFile(path, false);
        QVERIFY(SaveBackUpFile());
        QVERIFY(MsgBox::shownTexts().isEmpty());
        if (kind == QLatin1String("dangling link"))
            QVERIFY(!QFileInfo::exists(victim));
        else
            QCOMPARE(ReadBytes(victim), QByteArray("nur meins\n"));
        // lstat looks at the name itself. It must now be a regular file with the page's mode, a
        // single link, the current user as owner and the page's bytes.
        struct stat st {};
        QCOMPARE(::lstat(at.constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0640);
        QCOMPARE(int(st.st_nlink), 1);
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(ReadBytes(copy), ReadBytes(path));
        // Nothing else is left beside the page.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*geteilt*")}, QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("geteilt.htm"), QStringLiteral("geteilt.htm.bak")}));
    }

private:
    // QFETCH(QString, type) in creators and kindAfterSave declares a local that hides type(); this
    // alias lets those tests still append text.
    void type_(const QString &s) { type(s); }
};

// A full application main, since the code window is a widget.
QTEST_MAIN(TstDocumentCommands)
#include "tst_documentcommands.moc"
