// The clip browser and its preview on real windows: the grid, selection,
// the library's writes, trash results, insertion into the document, and
// the Insert menu entry.
#include "common/fake_windows.h"
#include "common/fake_shell.h"
#include "common/huge_picture.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "app/frm_main.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "wizards/frm_ztr.h"
#include "wizards/frm_ztrpreview.h"
#include "wizards/ui_wizard_dialog.h"
#include "wizards/ui_wizards.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QImage>
#include <QScopeGuard>
#include <QListWidget>
#include <QMenu>
#include <QMovie>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <unistd.h>

// Drives the clip browser (Frm_ZTR) and its preview through public members, menu actions and
// synthetic mouse and key events. Message boxes are answered from a queue (MsgBox::queueAnswer),
// and file dialogs are answered by the hook set in initTestCase. All tests but the Insert menu one
// work inside the temporary folder that init builds, so tests share only the shell, the hook and
// the recorded signals.
class TestZintaro : public QObject {
    Q_OBJECT
    FakeShell *shell = nullptr;
    // Replaced in init for each test. The previous QTemporaryDir is destroyed then, which removes
    // its folder, so nothing a test writes reaches the next one.
    std::unique_ptr<QTemporaryDir> dir;
    // Every (index, text) pair the registry emits through assistantSentence, in order. Cleared in
    // init, and cleared again inside a test right before the step whose sentence is checked.
    QList<QPair<int, QString>> animations;
    // What the file dialog hook returns. init clears it, and the tests treat an empty value as a
    // cancelled dialog: nothing is imported or inserted then.
    QString chosenFile;
    // Titles of every file dialog opened through the hook, in order; cleared in init.
    QStringList dialogTitles;

    // Builds a path inside the current test's temporary folder, so it is only valid after init has
    // created dir.
    QString path(const QString &name) const { return dir->filePath(name); }
    // The shipped sample library, found below KUV_DATA_DIR, which init points at share.
    QString sample() const { return path("share/zintaro"); }
    // The author's own library below XDG_DATA_HOME, which init points at data. Tests check that it
    // appears only with the first write.
    QString ownLibrary() const { return path("data/kuvedit/zintaro"); }
    static void picture(const QString &file, int w, int h)
    {
        // QImage::save does not create folders, so the parent path is made first. The image format
        // follows from the file's suffix.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // QVERIFY in this helper records the failure and returns from the helper only; the calling
        // test goes on.
        QVERIFY(image.save(file));
    }
    static bool built(Frm_ZTR *w)
    {
        // Polls IsBuilding while processing events for up to 5000 ms. False means the build was
        // still running when the time ran out.
        return QTest::qWaitFor([w] { return !w->IsBuilding(); }, 5000);
    }
    Frm_ZTR *open()
    {
        // Show creates the window if needed and instance returns it. A build that never finishes
        // makes open return null, so each test's QVERIFY(w) stops it before it works on a
        // half-built grid.
        Frm_ZTR::Show();
        Frm_ZTR *w = Frm_ZTR::instance();
        return built(w) ? w : nullptr;
    }
    static ClipFrame *frame(Frm_ZTR *w, const QString &fileName)
    {
        // Each cell's frame carries its clip's file name as tooltip, which is how a cell is found
        // by name. The first match wins, and null means the grid has no such clip.
        for (const auto &cell : std::as_const(w->Cells))
            if (cell.Shp_Frame->toolTip() == fileName)
                return cell.Shp_Frame;
        return nullptr;
    }
    // Every file and folder below root with its bytes, to see that nothing changed.
    static QMap<QString, QByteArray> tree(const QString &root)
    {
        QMap<QString, QByteArray> all;
        // Hidden entries are included, so a stray dot file written into the sample also makes two
        // snapshots differ.
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Keys are relative to root, so two snapshots of the same folder compare equal.
            // Folders get the marker value "<dir>" instead of bytes.
            all.insert(QDir(root).relativeFilePath(file), it.fileInfo().isDir() ? QByteArray("<dir>") : ReadBytes(file));
        }
        return all;
    }
    static void setWritable(const QString &root, bool writable)
    {
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        // The root is listed first so its own write bits change too; otherwise a read-only sample
        // could still take new entries at its top.
        QStringList all{root};
        while (it.hasNext())
            all << it.next();
        // Both owner and user write bits are set or cleared. All other bits are kept by or-ing
        // into, or masking, the current permissions.
        const QFileDevice::Permissions write = QFileDevice::WriteOwner | QFileDevice::WriteUser;
        for (const QString &file : all) {
            QFile f(file);
            f.setPermissions(writable ? f.permissions() | write : f.permissions() & ~write);
        }
    }
    static QListWidgetItem *category(Frm_ZTR *w, const QString &name)
    {
        // Exact text match in the category list, returning the first hit or null, so callers can
        // both use a category and test for its absence.
        const auto found = w->Lvw_Folders->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

private slots:
    // QtTest runs initTestCase once, then wraps each of the slots below in init and cleanup, in
    // the order declared.
    void initTestCase();
    void init();
    void cleanup();

    void browsesLibraryAndBuildsGrid();
    void buildsNeverOverlapAndStop();
    void selectionSetsPanelsAndButtons();
    void writesGoToTheAuthorsOwnLibrary();
    // Supplies the rows for categoryNameChecks; each row runs that test once, with its own init
    // and cleanup.
    void categoryNameChecks_data();
    void categoryNameChecks();
    void longNameStaysInItsBox();
    void trashResultsAreChecked();
    void shippedLibraryIsNeverWritten();
    void insertsCopyBesideThePage();
    void insertAddsTheClipsExtension();
    void insertFollowsOnlyOwnLinks();
    void noLibraryAndNoneCreatable();
    void previewWindow();
    void pictureOfTooManyPixels();
    void insertMenuOpensZintaro();
};

void TestZintaro::initTestCase()
{
    shell = new FakeShell;
    shell->showAt(1000, 800);
    SetShell(shell);
    InstallDocumentWindow();
    InstallWizards();
    // Every file dialog of the program ends here. Whatever kind or start path was asked for, the
    // title is recorded and chosenFile is returned.
    FileDialogHook() = [this](FileDialogKind, const QString &title, const QString &) {
        dialogTitles << title;
        return chosenFile;
    };
    // Any earlier connection from this object is dropped before connecting, so each sentence is
    // recorded once.
    disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
    connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int index, const QString &text) { animations.append({index, text}); });
}

void TestZintaro::init()
{
    // A new folder per test; path() and all the environment values below point into it.
    dir = std::make_unique<QTemporaryDir>();
    // XDG_DATA_HOME holds the author's own library and, together with HOME below, the trash under
    // data/Trash.
    qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
    // KUV_DATA_DIR is where the program finds the shipped sample.
    qputenv("KUV_DATA_DIR", path("share").toLocal8Bit());
    // The trash of a file below the home folder's volume is the one in XDG_DATA_HOME.
    qputenv("HOME", path(".").toLocal8Bit());
    // The shipped sample: three clips at the top, a mixed category, a long one and a short one.
    picture(sample() + "/start.bmp", 200, 100);
    // Tiere mixes readable pictures (bmp, jpg and a real GIF from the fixtures) with a tiny jpeg,
    // a text named .gif, a .txt and a file without suffix. browsesLibraryAndBuildsGrid checks
    // which of them are refused and which stay empty.
    picture(sample() + "/Tiere/affe.bmp", 200, 100);
    picture(sample() + "/Tiere/zebra.jpg", 120, 80);
    QVERIFY(QFile::copy(QStringLiteral(KUV_TEST_DIR "/fixtures/pfeil.gif"), sample() + "/Tiere/pfeil.gif"));
    picture(sample() + "/Tiere/foto.jpeg", 20, 20);
    QVERIFY(WriteBytes(sample() + "/Tiere/bild.gif", "kein Bild"));
    QVERIFY(WriteBytes(sample() + "/Tiere/readme.txt", "Text"));
    QVERIFY(WriteBytes(sample() + "/Tiere/ohne", "x"));
    // Forty 10 by 10 clips, k00 to k39, zero-padded so they sort in number order. That makes seven
    // rows of six, enough to need the scroll bar.
    for (int i = 0; i < 40; ++i)
        picture(sample() + QStringLiteral("/Viele/k%1.bmp").arg(i, 2, 10, QChar(u'0')), 10, 10);
    // Three clips of 30 by 40, small enough to keep their own size as thumbnails.
    for (int i = 0; i < 3; ++i)
        picture(sample() + QStringLiteral("/Drei/d%1.bmp").arg(i), 30, 40);
    FakeLoaded(WindowId::Frm_Assistant, true);
    // No document window at the start. Tests that insert create one with Frm_Code::instance, and
    // selectionSetsPanelsAndButtons checks the buttons before it exists.
    Frm_Code::unload();
    // An unsaved HTML page: with no file name, inserts use whole paths until a test sets one.
    Doc().SetCurrentFile(QString());
    Doc().SetDocumentType(QStringLiteral("HTML"));
    animations.clear();
    chosenFile.clear();
    dialogTitles.clear();
    // Message boxes shown by the previous test must not count for this one.
    MsgBox::clearShownTexts();
}

void TestZintaro::cleanup()
{
    // The deferred deletion is delivered here so that exists() is false and the next open builds a
    // fresh browser.
    Frm_ZTR::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Frm_ZTR::exists());
}

void TestZintaro::browsesLibraryAndBuildsGrid()
{
    // open returns only after the first build, so the top level of the library is already in the
    // grid.
    Frm_ZTR *w = open();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("KUV Zintaro"));
    QVERIFY(Frm_ZTR::exists());
    // Index 1 carries the browser's introduction, sent when it opens.
    QVERIFY(animations.contains(qMakePair(
        1, QStringLiteral("Mit Zintaro können Sie Bilder und Grafiken in Ihre Web-Site einbauen. Wenn sie eine Datei "
                          "markieren und auf 'Einfügen' klicken können Sie einen Dateinamen mit einem relativen Path "
                          "oder einen ganzen Image-Tag mit Attributen für die Größe in den HTML-Code eingefügt."))));
    // With no own library yet, the browser reads the shipped sample.
    QCOMPARE(w->ClipLibraryPath, sample());
    QStringList names;
    for (int i = 0; i < w->Lvw_Folders->count(); ++i)
        names << w->Lvw_Folders->item(i)->text();
    // Only folders become categories, sorted by name. The loose start.bmp at the top is the single
    // cell.
    QCOMPARE(names, QStringList({"Drei", "Tiere", "Viele"}));
    QCOMPARE(w->Cells.size(), 1);   // the library's own clip

    // ShowClips starts a build that is still running right after the call; built waits for it.
    w->ShowClips(QStringLiteral("Tiere"));
    QVERIFY(w->IsBuilding());
    QVERIFY(built(w));
    // All seven files of Tiere get a cell, whether they are pictures or not.
    QCOMPARE(w->Cells.size(), 7);
    QStringList tips, refused;
    for (const auto &cell : std::as_const(w->Cells)) {
        tips << cell.Shp_Frame->toolTip();
        // Every cell carries the refusal text; only its visibility differs. bild.gif is accepted
        // but, being text, ends up with an empty thumbnail.
        QCOMPARE(cell.Lbl_FileError->text(), QStringLiteral("ungültiger Dateityp"));
        if (cell.Lbl_FileError->isVisibleTo(w))
            refused << cell.Shp_Frame->toolTip();
    }
    QCOMPARE(tips, QStringList({"affe.bmp", "bild.gif", "foto.jpeg", "ohne", "pfeil.gif", "readme.txt", "zebra.jpg"}));
    QCOMPARE(refused, QStringList({"foto.jpeg", "ohne", "readme.txt"}));
    // The 7th clip starts the second row; thumbnails are centred in their cells.
    QCOMPARE(w->Cells[6].Shp_Frame->geometry(), QRect(28, 93, 64, 64));
    QCOMPARE(w->Cells[6].Lbl_FileError->geometry(), QRect(20, 113, 81, 33));
    // Larger pictures are scaled to fit 60 px and centred on their frame. affe, 200x100, becomes
    // 60x30 with top 45 - 15 = 30, where 45 = 13 + 64/2. zebra, 120x80, becomes 60x40 with top 125
    // - 20 = 105, where 125 = 93 + 32.
    QCOMPARE(w->Cells[0].Img_PreView->geometry(), QRect(30, 30, 60, 30));
    QCOMPARE(w->Cells[6].Img_PreView->geometry(), QRect(30, 105, 60, 40));
    QVERIFY(!w->Cells[0].Img_PreView->pixmap().isNull());
    QVERIFY(w->Cells[1].Img_PreView->pixmap().isNull());   // a text named .gif: an empty cell
    // The frame keeps the full path, which selection and the commands use; the tooltip holds only
    // the name.
    QCOMPARE(w->Cells[0].Shp_Frame->path, sample() + "/Tiere/affe.bmp");
    QCOMPARE(w->Panel[0]->text(), QString());
    QCOMPARE(w->Pic_ViewScreen->height(), 240);
    // Two rows fit, so the scroll bar stays disabled.
    QVERIFY(!w->Scr_ScrollGraphics->isEnabled());
}

void TestZintaro::buildsNeverOverlapAndStop()
{
    Frm_ZTR *w = open();
    QVERIFY(w);
    w->ShowClips(QStringLiteral("Viele"));
    // One round of events lets the build start without finishing forty clips, so the status text
    // can be caught while it runs.
    QCoreApplication::processEvents();
    QVERIFY(w->IsBuilding());
    QVERIFY(w->Panel[0]->text().startsWith(QStringLiteral("wird aktualisiert ")));
    // A new build in the middle replaces the running one.
    w->ShowClips(QStringLiteral("Drei"));
    // The cells are replaced right away; their thumbnails are checked only after the build ends.
    QCOMPARE(w->Cells.size(), 3);
    QVERIFY(built(w));
    for (const auto &cell : std::as_const(w->Cells))
        QCOMPARE(cell.Img_PreView->size(), QSize(30, 40));

    // Scrolling goes by the real row height; a new build is shown from its top.
    w->ShowClips(QStringLiteral("Viele"));
    QVERIFY(built(w));
    QVERIFY(w->Scr_ScrollGraphics->isEnabled());
    // Seven rows of Viele give a maximum of 6, and each step moves the view by one 80 px row.
    QCOMPARE(w->Scr_ScrollGraphics->maximum(), 6);
    QCOMPARE(w->Pic_ViewScreen->height(), 690);
    w->Scr_ScrollGraphics->setValue(6);
    // Worked numbers: value 6 puts the view at -480 = -6 x 80. Cell 36, the first of row seven at
    // y 13 + 480 = 493, then appears at y 13, where the first row starts.
    QCOMPARE(w->Pic_ViewScreen->y(), -480);
    QCOMPARE(w->Cells[36].Shp_Frame->mapTo(w->Pic_ShowGraphics, QPoint(0, 0)).y(), 13);
    w->ShowClips(QStringLiteral("Drei"));
    // A new ShowClips resets both view position and scroll value, and Drei's single row disables
    // the bar.
    QCOMPARE(w->Pic_ViewScreen->y(), 0);
    QCOMPARE(w->Scr_ScrollGraphics->value(), 0);
    QVERIFY(!w->Scr_ScrollGraphics->isEnabled());

    // Escape cancels the loading; closing the window ends it too.
    w->ShowClips(QStringLiteral("Viele"));
    // Escape is sent to the window itself. The build stops at once and its status text is cleared.
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!w->IsBuilding());
    QCOMPARE(w->Panel[0]->text(), QString());
    w->ShowClips(QStringLiteral("Viele"));
    // The window deletes itself when closed. The QPointer proves it was destroyed while a build
    // ran, and the short wait lets any pending build step run after it is gone.
    QPointer<Frm_ZTR> guard(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    QTest::qWait(20);
}

void TestZintaro::selectionSetsPanelsAndButtons()
{
    Frm_ZTR *w = open();
    QVERIFY(w);
    // Nothing is selected yet, so preview and insert are both off.
    QVERIFY(!w->Btn_View->isEnabled());
    QVERIFY(!w->Btn_Import->isEnabled());
    // A single click only chooses the category; the grid is built on a double click.
    emit w->Lvw_Folders->itemClicked(category(w, "Tiere"));
    QCOMPARE(w->CurrentClipFolder, QStringLiteral("Tiere"));
    emit w->Lvw_Folders->itemDoubleClicked(category(w, "Tiere"));
    QVERIFY(built(w));
    ClipFrame *affe = frame(w, "affe.bmp");
    QVERIFY(affe);
    // A left click selects. The name goes into the first panel, width and height into the next
    // two, and the type into the last: BMP here, NONE for the file without suffix.
    QTest::mouseClick(affe, Qt::LeftButton);
    QCOMPARE(w->SelectedClipFile, sample() + "/Tiere/affe.bmp");
    QCOMPARE(w->Panel[0]->text(), QStringLiteral("affe.bmp"));
    QCOMPARE(w->Panel[1]->text(), QStringLiteral("B: 200"));
    QCOMPARE(w->Panel[2]->text(), QStringLiteral("H: 100"));
    QCOMPARE(w->Panel[3]->text(), QStringLiteral("BMP"));
    // The selection box is drawn 2 px outside the chosen frame, whose own border is hidden while
    // the others keep theirs.
    QCOMPARE(w->Shp_Select->geometry(), QRect(26, 11, 68, 68));
    QVERIFY(w->Shp_Select->isVisibleTo(w));
    QCOMPARE(affe->frameShape(), QFrame::NoFrame);
    QCOMPARE(frame(w, "zebra.jpg")->frameShape(), QFrame::Box);
    // A left click does not open the preview.
    QVERIFY(!Frm_ZTRPreView::exists() || !Frm_ZTRPreView::instance(w)->isVisible());
    // No document window: preview yes, insert no, until it opens and the browser comes back.
    QVERIFY(w->Btn_View->isEnabled());
    QVERIFY(!w->Btn_Import->isEnabled());
    // Creating the document window alone does not update the buttons. FormActivate, run when the
    // browser comes back, enables insert.
    Frm_Code::instance();
    w->FormActivate();
    QVERIFY(w->Btn_Import->isEnabled());
    QCOMPARE(frame(w, "ohne") != nullptr, true);
    QTest::mouseClick(frame(w, "ohne"), Qt::LeftButton);
    QCOMPARE(w->Panel[3]->text(), QStringLiteral("NONE"));

    // The removal entries follow the state when the menu opens.
    emit w->Mnu_File->aboutToShow();
    QVERIFY(w->Act_KillFile->isEnabled());
    QVERIFY(w->Act_KillFolder->isEnabled());
    // The main-page button returns to the top level with no category and no selection, so both
    // removals and the preview are off.
    w->Btn_MainPage->click();
    emit w->Mnu_File->aboutToShow();
    QVERIFY(!w->Act_KillFile->isEnabled());
    QVERIFY(!w->Act_KillFolder->isEnabled());
    QVERIFY(!w->Btn_View->isEnabled());

    // A right click selects and opens the preview.
    emit w->Lvw_Folders->itemDoubleClicked(category(w, "Tiere"));
    QVERIFY(built(w));
    // The right button both selects zebra.jpg and opens the preview owned by the browser.
    QTest::mouseClick(frame(w, "zebra.jpg"), Qt::RightButton);
    QCOMPARE(w->SelectedClipFile, sample() + "/Tiere/zebra.jpg");
    QVERIFY(Frm_ZTRPreView::exists());
    QVERIFY(Frm_ZTRPreView::instance(w)->isVisible());
}

void TestZintaro::writesGoToTheAuthorsOwnLibrary()
{
    Frm_ZTR *w = open();
    QVERIFY(w);
    // Cancelling the file dialog writes nothing. The dialog starts where it
    // chooses, not where an earlier dialog of the program was pointed.
    FileDialogStartPath() = path("web/index.htm");
    // chosenFile is empty, so this is a cancelled dialog. The start path was cleared before it
    // opened, and the own library is not created.
    w->ImportClipFile();
    QCOMPARE(dialogTitles, QStringList({"Neue Datei"}));
    QCOMPARE(FileDialogStartPath(), QString());
    QVERIFY(!QFileInfo::exists(ownLibrary()));

    // A category is chosen, so the import goes into Tiere.
    emit w->Lvw_Folders->itemClicked(category(w, "Tiere"));
    chosenFile = path("neu.gif");
    QVERIFY(QFile::copy(QStringLiteral(KUV_TEST_DIR "/fixtures/pfeil.gif"), chosenFile));
    // The first write creates the own library by copying the whole sample, then puts the file into
    // the copy. The grid is rebuilt, which is why built is waited for.
    w->ImportClipFile();
    QVERIFY(built(w));
    QCOMPARE(w->ClipLibraryPath, ownLibrary());
    // The chosen file is also kept as the global dialog name.
    QCOMPARE(G().DialogFileName, chosenFile);
    QCOMPARE(ReadBytes(ownLibrary() + "/Tiere/neu.gif"), ReadBytes(chosenFile));
    QVERIFY(!QFileInfo::exists(sample() + "/Tiere/neu.gif"));
    // The sample's clips came along, and the grid shows the category that got the file.
    QVERIFY(QFileInfo::exists(ownLibrary() + "/Viele/k39.bmp"));
    // Tiere's seven clips plus the imported one.
    QCOMPARE(w->Cells.size(), 8);
    QVERIFY(frame(w, "neu.gif"));
    QCOMPARE(frame(w, "neu.gif")->path, ownLibrary() + "/Tiere/neu.gif");

    // The same name again is replaced without a question.
    QVERIFY(WriteBytes(chosenFile, "zweite Fassung"));
    // The replacement asks nothing, so no message text is recorded.
    w->ImportClipFile();
    QCOMPARE(ReadBytes(ownLibrary() + "/Tiere/neu.gif"), QByteArray("zweite Fassung"));
    QCOMPARE(MsgBox::shownTexts(), QStringList());

    // No category chosen: into the library folder itself.
    w->RefreshClipFolders();
    w->ImportClipFile();
    QVERIFY(QFileInfo::exists(ownLibrary() + "/neu.gif"));

    // A failed copy is reported with the system's reason, and nothing else happens.
    const QString folderInTheWay = ownLibrary() + "/neu.gif";
    QVERIFY(QFile::remove(folderInTheWay));
    // A folder under the target name makes the copy fail. The system's reason becomes the
    // message's second line.
    QVERIFY(QDir().mkdir(folderInTheWay));
    // Each failure shows one box, and its answer is queued before the call that shows it.
    MsgBox::queueAnswer(QMessageBox::Ok);
    w->ImportClipFile();
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.\n"
                                         "Unter diesem Namen gibt es einen Ordner, keine Datei.")
                              .arg(folderInTheWay)}));
    QVERIFY(QFileInfo(folderInTheWay).isDir());
    MsgBox::clearShownTexts();

    // A source that does not exist fails on reading, with the not-found reason.
    chosenFile = path("fehlt.gif");
    MsgBox::queueAnswer(QMessageBox::Ok);
    w->ImportClipFile();
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({QStringLiteral("Die Datei '%1' kann nicht gelesen werden.\n"
                                         "Die Datei oder der Ordner wurde nicht gefunden.")
                              .arg(chosenFile)}));
}

// A folder name too long for the file system: the box that says so shows
// the whole of its text within its own edges.
void TestZintaro::longNameStaysInItsBox()
{
    Frm_ZTR *w = open();
    QVERIFY(w);
    // Three hundred characters exceed the 255-byte name limit of common Linux file systems, so
    // creating the folder fails.
    const QString name(300, u'x');
    QString text;
    bool fits = false;
    // The box is modal and blocks inside CreateClipFolderNamed. A zero timer runs in its event
    // loop, measures the box and accepts it. If no modal widget is active then, fits stays false.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            // The longest run without a break opportunity must fit the label.
            int widest = 0;
            // Splits at whitespace and slashes, taken as the places where the label may break a
            // line.
            for (const QString &word : text.split(QRegularExpression(QStringLiteral("[\\s/]")), Qt::SkipEmptyParts))
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(word));
            // Both the widest word must fit the label's width and the label must lie inside the
            // box.
            fits = widest <= label->width() && box->rect().contains(label->geometry());
        }
        box->accept();
    });
    w->CreateClipFolderNamed(name);
    QVERIFY2(fits, qPrintable(text));
    // Only the folder name is shortened: its first 40 characters, three dots, then its last 16.
    // The library path before it stays whole.
    QCOMPARE(text, QStringLiteral("Der Ordner '%1' kann nicht angelegt werden.")
                       .arg(ownLibrary() + u'/' + QString(40, u'x') + QStringLiteral("...") + QString(16, u'x')));
}

void TestZintaro::categoryNameChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    // Two refusal texts. Names with a slash or only blanks get the first; names starting with a
    // dot, including "." and "..", get the second.
    const QString plain = QStringLiteral("'%1' ist kein gültiger Ordnername.\r\nGeben Sie einen einfachen Namen "
                                         "ohne \"/\" ein.");
    const QString dot = QStringLiteral("'%1' ist kein gültiger Ordnername.\r\nDer Name darf nicht mit einem Punkt "
                                       "beginnen.");
    QTest::newRow("plain") << "Neue Bilder" << "";
    QTest::newRow("umlaut") << "Bäume" << "";
    QTest::newRow("parent") << ".." << dot.arg("..");
    QTest::newRow("here") << "." << dot.arg(".");
    QTest::newRow("slash") << "a/b" << plain.arg("a/b");
    QTest::newRow("absolute") << "/tmp" << plain.arg("/tmp");
    QTest::newRow("blanks") << "   " << plain.arg("   ");
    QTest::newRow("hidden") << ".versteckt" << dot.arg(".versteckt");
    // A long name is shown cut in the middle.
    const QString longName = QString(150, u'a') + u'/' + QString(149, u'b');
    QTest::newRow("300 characters with a slash")
        << longName << plain.arg(QString(40, u'a') + QStringLiteral("...") + QString(16, u'b'));
}

void TestZintaro::categoryNameChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    // An empty refusal marks the rows that must be accepted.
    const bool accepted = refusal.isEmpty();
    Frm_ZTR *w = open();
    QVERIFY(w);
    // An answer is queued only when a box is expected.
    if (!accepted)
        MsgBox::queueAnswer(QMessageBox::Ok);
    w->CreateClipFolderNamed(name);
    if (!accepted) {
        QCOMPARE(MsgBox::shownTexts(), QStringList{refusal});
        // A refused name does not even create the own library.
        QVERIFY(!QFileInfo::exists(ownLibrary()));
        return;
    }
    QVERIFY(QFileInfo(ownLibrary() + u'/' + name).isDir());
    QVERIFY(category(w, name));
    // A new category is listed but not chosen.
    QCOMPARE(w->CurrentClipFolder, QString());
    // The same name again: nothing happens, nothing is said.
    w->CreateClipFolderNamed(name);
    QCOMPARE(MsgBox::shownTexts(), QStringList());

    // Through the input box, with its preset answer.
    MsgBox::queueAnswer(QMessageBox::Ok);
    // Ok keeps the input box's preset name "Neuer Ordner". Its prompt is the only recorded text,
    // because the name is valid.
    w->Act_NewFolder->trigger();
    QCOMPARE(MsgBox::shownTexts(), QStringList({"Geben Sie einen Namen für den Ordner ein:"}));
    QVERIFY(QFileInfo(ownLibrary() + "/Neuer Ordner").isDir());
}

void TestZintaro::trashResultsAreChecked()
{
    Frm_ZTR *w = open();
    QVERIFY(w);
    // The click chooses Drei; the double click builds its grid.
    emit w->Lvw_Folders->itemClicked(category(w, "Drei"));
    emit w->Lvw_Folders->itemDoubleClicked(category(w, "Drei"));
    QVERIFY(built(w));
    // Cells[0] is d0.bmp, the first by name.
    QTest::mouseClick(w->Cells[0].Shp_Frame, Qt::LeftButton);

    // No: nothing moves.
    MsgBox::queueAnswer(QMessageBox::No);
    emit w->Mnu_File->aboutToShow();
    w->Act_KillFile->trigger();
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({"Sind Sie sicher, dass Sie die Datei in den Papierkorb verschieben möchten?"}));
    QVERIFY(QFileInfo::exists(sample() + "/Drei/d0.bmp"));
    QVERIFY(!QFileInfo::exists(ownLibrary()));

    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Yes);
    emit w->Mnu_File->aboutToShow();
    // Yes first copies the sample into the own library, then moves the copy's d0.bmp to the trash.
    // The trash lies below data, because HOME and XDG_DATA_HOME are both in the temporary folder.
    w->Act_KillFile->trigger();
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    QVERIFY(!QFileInfo::exists(ownLibrary() + "/Drei/d0.bmp"));
    QVERIFY(QFileInfo::exists(path("data/Trash/files/d0.bmp")));
    QVERIFY(QFileInfo::exists(sample() + "/Drei/d0.bmp"));   // the shipped sample stays as it was
    // The grid is rebuilt without d0.bmp.
    QCOMPARE(w->Cells.size(), 2);

    // The whole category goes to the trash, named in the question.
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Yes);
    emit w->Mnu_File->aboutToShow();
    // After Yes, the folder goes into the trash as a whole, with its files inside.
    w->Act_KillFolder->trigger();
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({"Sind Sie sicher, dass Sie den gesamten Ordner 'Drei' in den Papierkorb verschieben möchten?"}));
    QVERIFY(!QFileInfo::exists(ownLibrary() + "/Drei"));
    QVERIFY(QFileInfo::exists(path("data/Trash/files/Drei/d1.bmp")));
    QVERIFY(!category(w, "Drei"));
    // Back at the top level, where only start.bmp lies.
    QCOMPARE(w->Cells.size(), 1);   // the library's own clips

    // A category the trash refuses (here: gone meanwhile) is reported; the list stays.
    emit w->Lvw_Folders->itemClicked(category(w, "Tiere"));
    // Tiere is removed on disk behind the browser's back, so the trash call for it fails.
    QVERIFY(QDir(ownLibrary() + "/Tiere").removeRecursively());
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Yes);
    // Two answers are queued: Yes for the question, then Ok for the error box that follows.
    MsgBox::queueAnswer(QMessageBox::Ok);
    emit w->Mnu_File->aboutToShow();
    w->Act_KillFolder->trigger();
    QCOMPARE(MsgBox::shownTexts().size(), 2);
    QCOMPARE(MsgBox::shownTexts().at(1),
             QStringLiteral("Der Ordner 'Tiere' kann nicht gelöscht werden.\r\n'%1' konnte nicht in den Papierkorb "
                            "verschoben werden.\r\nWarscheinlich ist der Ordner oder eine Datei mit einem "
                            "Schreibschutz versehen.")
                 .arg(ownLibrary() + "/Tiere"));
    // After a failure, the category stays listed and chosen.
    QVERIFY(category(w, "Tiere"));
    QCOMPARE(w->CurrentClipFolder, QStringLiteral("Tiere"));
}

// The first change copies the shipped sample into the author's folder; from
// then on every command works on the copy, also on the cells shown before.
// Root ignores the read-only rights, so the sample's bytes are compared.
void TestZintaro::shippedLibraryIsNeverWritten()
{
    // The sample is read-only for this test. The scope guard makes it writable again at the end,
    // even when a check fails, so the temporary folder can be removed.
    setWritable(sample(), false);
    const auto writableAgain = qScopeGuard([this] { setWritable(sample(), true); });
    // A snapshot of every byte before anything runs, compared at the end.
    const QMap<QString, QByteArray> shipped = tree(sample());
    // The document window exists and is empty. The page is placed in web, so inserts get names
    // relative to it.
    Frm_Code::instance()->Txt_Code->SetText(QString());
    Doc().SetCurrentFile(path("web/index.htm"));
    QVERIFY(QDir().mkpath(path("web")));
    Frm_ZTR *w = open();
    QVERIFY(w);
    emit w->Lvw_Folders->itemClicked(category(w, "Tiere"));
    emit w->Lvw_Folders->itemDoubleClicked(category(w, "Tiere"));
    QVERIFY(built(w));

    // A new category is the first change; the grid still shows "Tiere".
    w->CreateClipFolderNamed(QStringLiteral("Neu"));
    QCOMPARE(w->ClipLibraryPath, ownLibrary());
    QVERIFY(QFileInfo(ownLibrary() + "/Neu").isDir());
    QCOMPARE(w->Cells.size(), 7);
    for (const auto &cell : std::as_const(w->Cells))
        QVERIFY2(cell.Shp_Frame->path.startsWith(ownLibrary() + "/Tiere/"), qPrintable(cell.Shp_Frame->path));

    // Removing a clip of that grid removes the author's copy, and it stays gone.
    QTest::mouseClick(frame(w, "affe.bmp"), Qt::LeftButton);
    QCOMPARE(w->SelectedClipFile, ownLibrary() + "/Tiere/affe.bmp");
    MsgBox::queueAnswer(QMessageBox::Yes);
    emit w->Mnu_File->aboutToShow();
    // Only the own copy of affe.bmp is trashed; the tree comparison below shows the sample's file
    // stays.
    w->Act_KillFile->trigger();
    QVERIFY(!QFileInfo::exists(ownLibrary() + "/Tiere/affe.bmp"));
    QVERIFY(!frame(w, "affe.bmp"));
    // The rebuild reads the own library, where affe.bmp no longer is.
    emit w->Lvw_Folders->itemDoubleClicked(category(w, "Tiere"));
    QVERIFY(built(w));
    QVERIFY(!frame(w, "affe.bmp"));

    // Inserting copies the author's clip.
    QVERIFY(WriteBytes(ownLibrary() + "/Tiere/readme.txt", "eigener Text"));
    QTest::mouseClick(frame(w, "readme.txt"), Qt::LeftButton);
    chosenFile = path("web/readme.txt");
    // Act_FileName copies the selected clip to chosenFile and inserts its name.
    w->Act_FileName->trigger();
    QCOMPARE(ReadBytes(chosenFile), QByteArray("eigener Text"));

    // Importing and removing a whole category work on the copy as well.
    chosenFile = path("neu.gif");
    QVERIFY(WriteBytes(chosenFile, "neu"));
    w->ImportClipFile();
    QVERIFY(QFileInfo::exists(ownLibrary() + "/Tiere/neu.gif"));
    emit w->Lvw_Folders->itemClicked(category(w, "Drei"));
    MsgBox::queueAnswer(QMessageBox::Yes);
    emit w->Mnu_File->aboutToShow();
    // Removing Drei moves the own copy to the trash.
    w->Act_KillFolder->trigger();
    QVERIFY(!QFileInfo::exists(ownLibrary() + "/Drei"));

    // The sample is unchanged byte for byte.
    QCOMPARE(tree(sample()), shipped);
    // Nothing in the trash came from the shipped folder.
    for (const QString &info : QDir(path("data/Trash/info")).entryList(QDir::Files))
        QVERIFY2(!ReadBytes(path("data/Trash/info/") + info).contains(sample().toUtf8()), qPrintable(info));
}

void TestZintaro::insertsCopyBesideThePage()
{
    Frm_Code::instance();
    RichTextBox *box = Frm_Code::instance()->Txt_Code;
    box->SetText(QStringLiteral("vorher AUSWAHL nachher"));
    // Start 7 skips "vorher " and length 7 covers "AUSWAHL", which an insert replaces.
    box->SetSelStart(7);
    box->SetSelLength(7);
    Doc().SetCurrentFile(path("web/index.htm"));
    Frm_ZTR *w = open();
    QVERIFY(w);
    emit w->Lvw_Folders->itemDoubleClicked(category(w, "Tiere"));
    QVERIFY(built(w));
    QTest::mouseClick(frame(w, "zebra.jpg"), Qt::LeftButton);
    QVERIFY(w->Btn_Import->isEnabled());

    // Cancelled: nothing copied, nothing inserted. The dialog showed the
    // clip's name in the page's folder.
    w->Btn_Import->click();
    QCOMPARE(dialogTitles.last(), QStringLiteral("Grafik speichern unter"));
    QCOMPARE(FileDialogStartPath(), path("web/zebra.jpg"));
    QCOMPARE(box->Text(), QStringLiteral("vorher AUSWAHL nachher"));

    animations.clear();
    // The subfolder bilder does not exist yet; the copy creates it. The inserted name is relative
    // to web/index.htm.
    chosenFile = path("web/bilder/blume.jpg");
    w->Btn_Import->click();
    QCOMPARE(box->Text(), QStringLiteral("vorher bilder/blume.jpg nachher"));
    QCOMPARE(ReadBytes(chosenFile), ReadBytes(sample() + "/Tiere/zebra.jpg"));
    // After a successful insert, index 0 is sent with empty text.
    QVERIFY(animations.contains(qMakePair(0, QString())));
    // The browser stays open and keeps its selection.
    QVERIFY(w->isVisible());
    QCOMPARE(w->SelectedClipFile, sample() + "/Tiere/zebra.jpg");

    // Again under the same name: asked first; No keeps everything.
    Doc().SetDocumentType(QStringLiteral("XHTML"));
    MsgBox::queueAnswer(QMessageBox::No);
    // The dialog returns the same blume.jpg, which now exists, so the overwrite question comes
    // first.
    w->Act_ImgTag->trigger();
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({"Eine Datei mit diesem Namen existiert bereits.\nSoll sie überschrieben werden?"}));
    QCOMPARE(box->Text(), QStringLiteral("vorher bilder/blume.jpg nachher"));
    MsgBox::queueAnswer(QMessageBox::Yes);
    w->Act_ImgTag->trigger();
    // The tag is inserted at the caret, behind the first insert, and carries the clip's own 120 by
    // 80 size.
    QCOMPARE(box->Text(),
             QStringLiteral("vorher bilder/blume.jpg<img src=\"bilder/blume.jpg\" width=\"120\" height=\"80\" /> nachher"));

    // A page never saved gets the copy's whole path.
    Doc().SetCurrentFile(QString());
    Doc().SetDocumentType(QStringLiteral("HTML"));
    box->SetText(QString());
    chosenFile = path("irgendwo/blume.jpg");
    w->Act_FileName->trigger();
    QCOMPARE(box->Text(), chosenFile);

    // A copy that fails is reported and inserts nothing.
    MsgBox::clearShownTexts();
    box->SetText(QString());
    // index.htm is made a file, so no folder can be created under it and the copy fails.
    chosenFile = path("web/index.htm/unmoeglich.jpg");
    QVERIFY(WriteBytes(path("web/index.htm"), "<html>"));
    MsgBox::queueAnswer(QMessageBox::Ok);
    w->Act_FileName->trigger();
    QCOMPARE(box->Text(), QString());
    QCOMPARE(MsgBox::shownTexts().size(), 1);
}

// A name in the page's folder that another user planted as a link to a file
// of the author's (here a link given to uid 65534): Ja to the question, then
// refused by name; the notes stay notes, nothing is inserted. The author's
// own link is copied through.
void TestZintaro::insertFollowsOnlyOwnLinks()
{
    // Changing a link's owner needs root.
    if (::geteuid() != 0)
        QSKIP("only root can give a link to another user");
    Frm_Code::instance();
    RichTextBox *box = Frm_Code::instance()->Txt_Code;
    box->SetText(QString());
    Doc().SetCurrentFile(path("web/index.htm"));
    QVERIFY(WriteBytes(path("home/notizen.txt"), "meine Notizen"));
    QVERIFY(WriteBytes(path("home/eigen.jpg"), "alt"));
    QVERIFY(QDir().mkpath(path("web")));
    QVERIFY(QFile::link(path("home/notizen.txt"), path("web/neu.jpg")));
    // lchown changes the owner of the link itself, not of the file it points to.
    QCOMPARE(::lchown(QFile::encodeName(path("web/neu.jpg")).constData(), 65534, 65534), 0);
    QVERIFY(QFile::link(path("home/eigen.jpg"), path("web/eigen.jpg")));
    Frm_ZTR *w = open();
    QVERIFY(w);
    emit w->Lvw_Folders->itemDoubleClicked(category(w, "Tiere"));
    QVERIFY(built(w));
    QTest::mouseClick(frame(w, "zebra.jpg"), Qt::LeftButton);

    MsgBox::clearShownTexts();
    chosenFile = path("web/neu.jpg");
    MsgBox::queueAnswer(QMessageBox::Yes);
    // Yes to the overwrite question, then Ok for the refusal that follows.
    MsgBox::queueAnswer(QMessageBox::Ok);
    w->Act_ImgTag->trigger();
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({"Eine Datei mit diesem Namen existiert bereits.\nSoll sie überschrieben werden?",
                          "Die Datei '" + path("web/neu.jpg") + "' kann nicht geschrieben werden.\n"
                          "'" + path("web/neu.jpg") + "' ist eine symbolische Verknüpfung, die "
                          "einem anderen Benutzer gehört. Sie wird nicht verfolgt; es wurde nichts geschrieben."}));
    QCOMPARE(ReadBytes(path("home/notizen.txt")), QByteArray("meine Notizen"));
    // The link stays a link and its target keeps its text.
    QVERIFY(QFileInfo(path("web/neu.jpg")).isSymLink());
    QCOMPARE(box->Text(), QString());

    chosenFile = path("web/eigen.jpg");
    MsgBox::queueAnswer(QMessageBox::Yes);
    // The author's own link is written through: its target gets the clip's bytes and the link
    // remains.
    w->Act_FileName->trigger();
    QCOMPARE(box->Text(), QStringLiteral("eigen.jpg"));
    QCOMPARE(ReadBytes(path("home/eigen.jpg")), ReadBytes(sample() + "/Tiere/zebra.jpg"));
    QVERIFY(QFileInfo(path("web/eigen.jpg")).isSymLink());
}

void TestZintaro::insertAddsTheClipsExtension()
{
    Frm_Code::instance();
    RichTextBox *box = Frm_Code::instance()->Txt_Code;
    box->SetText(QString());
    Doc().SetCurrentFile(path("web/index.htm"));
    QVERIFY(QDir().mkpath(path("web")));
    Frm_ZTR *w = open();
    QVERIFY(w);
    emit w->Lvw_Folders->itemDoubleClicked(category(w, "Tiere"));
    QVERIFY(built(w));
    QTest::mouseClick(frame(w, "zebra.jpg"), Qt::LeftButton);
    // A name typed without extension is saved with the clip's own, which the dialog's filter lists.
    chosenFile = path("web/blume");
    w->Act_ImgTag->trigger();
    QCOMPARE(box->Text(), QStringLiteral("<img src=\"blume.jpg\" width=\"120\" height=\"80\">"));
    QCOMPARE(ReadBytes(path("web/blume.jpg")), ReadBytes(sample() + "/Tiere/zebra.jpg"));
    QVERIFY(!QFileInfo::exists(path("web/blume")));
    QCOMPARE(G().DialogFileName, path("web/blume.jpg"));
    // A name with an extension of its own keeps it.
    box->SetText(QString());
    // .jpeg is kept even though the clip ends in .jpg.
    chosenFile = path("web/blume.jpeg");
    w->Act_FileName->trigger();
    QCOMPARE(box->Text(), QStringLiteral("blume.jpeg"));
}

void TestZintaro::noLibraryAndNoneCreatable()
{
    // With the sample gone and no own library, no library can be found.
    QVERIFY(QDir(sample()).removeRecursively());
    // OK searches again, Cancel gives up.
    MsgBox::queueAnswer(QMessageBox::Ok);
    MsgBox::queueAnswer(QMessageBox::Cancel);
    Frm_ZTR *w = open();
    QVERIFY(w);
    QCOMPARE(MsgBox::shownTexts(), QStringList({"Legen Sie die KUV HTML Editor 3.0 - CD ein!",
                                                "Legen Sie die KUV HTML Editor 3.0 - CD ein!"}));
    // The marker string takes the library path's place. NoClipLibrary agrees with it, and the list
    // and grid stay empty.
    QCOMPARE(w->ClipLibraryPath, QStringLiteral("[!NOCLIPS!]"));
    QVERIFY(w->NoClipLibrary);
    QCOMPARE(w->Lvw_Folders->count(), 0);
    QCOMPARE(w->Cells.size(), 0);

    // Nowhere to create one: said so, and no folder made of the marker.
    MsgBox::clearShownTexts();
    // XDG_DATA_HOME is pointed at a regular file, so kuvedit/zintaro cannot be created below it.
    QVERIFY(WriteBytes(path("kein-ordner"), "x"));
    qputenv("XDG_DATA_HOME", path("kein-ordner").toLocal8Bit());
    MsgBox::queueAnswer(QMessageBox::Ok);
    w->CreateClipFolderNamed(QStringLiteral("Neu"));
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({QStringLiteral("Die Bildersammlung '%1' kann nicht angelegt werden.")
                              .arg(path("kein-ordner/kuvedit/zintaro"))}));
    QCOMPARE(w->ClipLibraryPath, QStringLiteral("[!NOCLIPS!]"));
    // The marker is not used as a folder name in the working folder.
    QVERIFY(!QFileInfo::exists(QStringLiteral("[!NOCLIPS!]")));

    // Once it can be made, the first write makes it.
    qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
    // With a writable place again, the same call creates the own library and the category in it.
    w->CreateClipFolderNamed(QStringLiteral("Neu"));
    QCOMPARE(w->ClipLibraryPath, ownLibrary());
    QVERIFY(QFileInfo(ownLibrary() + "/Neu").isDir());
    QVERIFY(!w->NoClipLibrary);
    QVERIFY(category(w, "Neu"));
}

void TestZintaro::previewWindow()
{
    // Preview windows belong to an owner. A plain widget is enough, and it is destroyed at the end
    // of the test.
    QWidget owner;
    picture(path("bild.jpg"), 200, 100);
    // Preview returns false when it cannot show the file.
    QVERIFY(Frm_ZTRPreView::Preview(&owner, path("bild.jpg")));
    QPointer<Frm_ZTRPreView> p = Frm_ZTRPreView::instance(&owner);
    QCOMPARE(p->windowTitle(), QStringLiteral("Vorschau"));
    QVERIFY(p->isVisible());
    // A still picture is shown at its own size, with the GIF label hidden.
    QCOMPARE(p->Pic_PreView->size(), QSize(200, 100));
    QVERIFY(!p->Gif_PreView->isVisibleTo(p));
    QVERIFY(p->width() >= 200 && p->height() >= 100);

    // A GIF plays at the top-left corner; a following picture hides it, same window.
    QVERIFY(Frm_ZTRPreView::Preview(&owner, QStringLiteral(KUV_TEST_DIR "/fixtures/pfeil.gif")));
    // The same owner keeps the same window: instance returns the one already shown.
    QCOMPARE(Frm_ZTRPreView::instance(&owner), p.data());
    QVERIFY(p->Gif_PreView->isVisibleTo(p));
    QCOMPARE(p->Gif_PreView->pos(), QPoint(0, 0));
    QVERIFY(p->Gif_PreView->movie());
    QCOMPARE(p->Gif_PreView->movie()->state(), QMovie::Running);
    QVERIFY(Frm_ZTRPreView::Preview(&owner, path("bild.jpg")));
    QVERIFY(!p->Gif_PreView->isVisibleTo(p));

    // A small picture: the window keeps its minimum size.
    picture(path("klein.bmp"), 10, 10);
    QVERIFY(Frm_ZTRPreView::Preview(&owner, path("klein.bmp")));
    QVERIFY(p->width() > 10);
    // The minimum height is 500 twips less 26 px, and the minimum width at least 1000 twips less 7
    // px. A 10 by 10 picture leaves the window at these sizes.
    QCOMPARE(p->minimumHeight(), Twips::toPixels(500) - 26);
    QVERIFY(p->minimumWidth() >= Twips::toPixels(1000) - 7);

    // Not a picture, or gone: the message says which, and no window stays.
    QVERIFY(WriteBytes(path("bild.gif"), "kein Bild"));
    MsgBox::queueAnswer(QMessageBox::Ok);
    // A text named .gif is refused, and the window ends hidden or deleted.
    QVERIFY(!Frm_ZTRPreView::Preview(&owner, path("bild.gif")));
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    QVERIFY(MsgBox::shownTexts().at(0).startsWith(
        QStringLiteral("Die Vorschau kann nicht gestartet werden, da\r\ndie Datei '%1' kein lesbares Bild ist.")
            .arg(path("bild.gif"))));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p.isNull() || !p->isVisible());
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Ok);
    // A file that does not exist gets its own message.
    QVERIFY(!Frm_ZTRPreView::Preview(&owner, path("fehlt.jpg")));
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({QStringLiteral("Die Vorschau kann nicht gestartet werden, da\r\ndie Datei '%1' nicht "
                                         "gefunden wurde.")
                              .arg(path("fehlt.jpg"))}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Frm_ZTRPreView::exists() || !Frm_ZTRPreView::instance(&owner)->isVisible());
}

// A clip of 30,000 x 30,000 pixels (17 MB on disk) is never decoded: the
// grid is built at once with an empty cell for it, selecting it shows its
// size, and its preview says why it is not shown.
void TestZintaro::pictureOfTooManyPixels()
{
    // A PNG of 30000 by 30000 pixels made by the helper, with an ordinary clip, b.bmp, beside it.
    QVERIFY(WriteBytes(sample() + "/Riesig/a.png", huge_picture::BlackPng(30000, 30000)));
    picture(sample() + "/Riesig/b.bmp", 200, 100);
    Frm_ZTR *w = open();
    QVERIFY(w);
    QElapsedTimer time;
    time.start();
    w->ShowClips(QStringLiteral("Riesig"));
    QVERIFY(built(w));
    // The whole build, huge file included, must end within 5 s.
    QVERIFY2(time.elapsed() < 5000, qPrintable(QString::number(time.elapsed())));
    QCOMPARE(w->Cells.size(), 2);
    // a.png sorts first and stays empty; b.bmp gets its thumbnail.
    QVERIFY(w->Cells[0].Img_PreView->pixmap().isNull());
    QVERIFY(!w->Cells[1].Img_PreView->pixmap().isNull());

    MsgBox::queueAnswer(QMessageBox::Ok);
    // The right click selects the clip and tries the preview. The size panels are filled even
    // though the picture is not shown.
    QTest::mouseClick(frame(w, "a.png"), Qt::RightButton);
    QCOMPARE(w->Panel[1]->text(), QStringLiteral("B: 30000"));
    QCOMPARE(w->Panel[2]->text(), QStringLiteral("H: 30000"));
    // 30000 x 30000 = 900 million pixels, far above the 36 million the message names.
    QCOMPARE(MsgBox::shownTexts(),
             QStringList({QStringLiteral("Die Vorschau kann nicht gestartet werden, da\r\ndie Datei '%1' nicht "
                                         "gezeigt werden kann. Das Bild ist mit 30000 × 30000 Bildpunkten zu groß: "
                                         "gezeigt werden Bilder mit höchstens 36 Millionen Bildpunkten.")
                              .arg(sample() + "/Riesig/a.png")}));
    // The timer was not restarted, so the 10 s cover build, selection and message together.
    QVERIFY2(time.elapsed() < 10000, qPrintable(QString::number(time.elapsed())));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Frm_ZTRPreView::exists() || !Frm_ZTRPreView::instance(w)->isVisible());
}

void TestZintaro::insertMenuOpensZintaro()
{
    // Points at the data in the source tree, which holds the real sample library with its Pfeile
    // category.
    qputenv("KUV_DATA_DIR", QByteArray(KUV_SOURCE_DATA_DIR));
    Frm_Main main;
    QAction *a = main.action(QStringLiteral("Menu_Insert_Zintaro"));
    QVERIFY(a);
    // The action is enabled by hand, so the test does not depend on the state the main window
    // gives it.
    a->setEnabled(true);
    a->trigger();
    QVERIFY(Frm_ZTR::exists());
    Frm_ZTR *w = Frm_ZTR::instance();
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("KUV Zintaro"));
    // The shipped sample library.
    QCOMPARE(QFileInfo(w->ClipLibraryPath).fileName(), QStringLiteral("zintaro"));
    QVERIFY(category(w, "Pfeile"));
    QVERIFY(built(w));
    QVERIFY(!w->Cells.isEmpty());
    // Unloading through the registry also destroys the browser once the deferred deletion is
    // delivered.
    TheRegistry().UnloadWindow(WindowId::Frm_ZTR);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Frm_ZTR::exists());
}

QTEST_MAIN(TestZintaro)
#include "tst_zintaro.moc"
