/*
 * A Qt Test suite for the options dialog Frm_Options and the OptionsValidation helpers it relies
 * on. The first group of tests feeds text straight into the check and convert functions, using
 * data rows. The second group builds the dialog against the globals from G() and a FakeShell, then
 * drives it by mouse clicks or direct slot calls. Each dialog test compares a snapshot of the
 * globals taken before and after, along with the message-box texts and the recorded shell calls.
 * init runs before every test and every data row, so each starts from reset globals, empty records
 * and no skin copy. Any message box a test expects needs an answer queued with MsgBox::queueAnswer
 * before the action that shows it.
 */
#include "common/fake_shell.h"
#include "common/test_files.h"
#include "platform/ui_msgbox.h"
#include "shell/frm_options.h"
#include "base/global.h"
#include "base/options_validation.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace OptionsValidation;

namespace {
// Saves a w×h picture filled with one colour as a BMP file at path and returns that path, so
// callers can write and name the file in one expression.
QString writePicture(const QString &path, int w = 4, int h = 3)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, "BMP");
    return path;
}

// A real bitmap wider than any background needs, yet small on disk.
QByteArray hugeBitmap()
{
    // One row of one-bit pixels keeps the file at about a tenth of the pixel count in bytes, yet
    // the width is 1000 above the limit.
    QImage image(MaxPictureSide + 1000, 1, QImage::Format_Mono);
    image.fill(0);
    // The bitmap goes into memory, not a file, so tests can write it with WriteBytes or cut it
    // with left() to make a broken header.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Sets each flag the dialog owns to on and both numbers to number. SkinFileFound and
// WorkScreenSkin are left alone, so they keep whatever init or the test set.
void setAll(bool on, int number)
{
    Global &g = G();
    // A chained assignment gives every name on the line the same value.
    g.MenuDebugHTML = g.MenuDebugCSS = g.MenuDebugJavaScript = g.ShowDebugReport = on;
    g.ListLinkErrors = g.ShowExternLinks = on;
    g.AutoPreView = g.AutoDebug = g.AutoProjectManager = g.AutoMaximize = g.DontShowNewUpdate = on;
    g.MenuToolsAutoUml = g.MenuToolsSaveSmallTags = g.UseWindowsMenu = on;
    g.DebugAccuracy = number;
    g.MaxLinkDeep = number;
    // Two entries in the dash-ended form that JoinProjectFiles produces, so a dialog that loads
    // and saves them unchanged gives back the same text.
    g.ProjectFiles = on ? QStringLiteral("PHP-ASP-") : QString();
}

// The option values the dialog owns, as one comparable text.
QString snapshot()
{
    // The snapshot is fifteen 0/1 fields, then DebugAccuracy, MaxLinkDeep, ProjectFiles and
    // WorkScreenSkin, joined by '|'. With every flag off, both numbers 5 and both texts empty, it
    // ends in "0|5|5||".
    const Global &g = G();
    QStringList s;
    for (bool b : {g.MenuDebugHTML, g.MenuDebugCSS, g.MenuDebugJavaScript, g.ShowDebugReport,
                   g.ListLinkErrors, g.ShowExternLinks, g.AutoPreView, g.AutoDebug,
                   g.AutoProjectManager, g.AutoMaximize, g.DontShowNewUpdate, g.MenuToolsAutoUml,
                   g.MenuToolsSaveSmallTags, g.UseWindowsMenu, g.SkinFileFound})
        s << (b ? "1" : "0");
    s << QString::number(g.DebugAccuracy) << QString::number(g.MaxLinkDeep) << g.ProjectFiles
      << g.WorkScreenSkin;
    return s.join(u'|');
}
}

// A single object serves every test slot, so shell and dir live for the whole run and the pointer
// given to SetShell stays valid.
class TestOptionsDialog : public QObject {
    Q_OBJECT
    FakeShell shell;
    // Source pictures for the skin tests go here. The folder persists between tests and data rows,
    // so a test that reuses a name removes the old file first.
    QTemporaryDir dir;

    // The fixed place where the dialog keeps its own copy of the skin bitmap. init and cleanup
    // delete it so no test inherits another's copy.
    QString skin() const { return Frm_Options::SkinFilePath(); }

private slots:
    void init()
    {
        // The two numbers set below lie inside the accepted ranges (1 to 32767 and 1 to 100), so a
        // dialog saved without touching its boxes is not refused.
        ResetGlobal();
        G().MaxLinkDeep = 3;
        G().DebugAccuracy = 50;
        SetShell(&shell);
        // Clearing the records means counts and emptiness checks see only what the current test
        // caused.
        shell.calls.clear();
        MsgBox::clearShownTexts();
        QFile::remove(skin());
    }

    void cleanup() { QFile::remove(skin()); }

    // --- checks and conversions ---

    void linkDeep_data()
    {
        // The value column has two uses. For accepted rows it is the stored depth. For refused
        // rows it is the text the box is reset to: 1 for values too low and 32767 for values too
        // high.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");      // the stored depth, or the corrected box text
        QTest::newRow("zero") << "0" << false << 1;
        QTest::newRow("empty") << "" << false << 1;
        QTest::newRow("letters") << "abc" << false << 1;
        QTest::newRow("negative") << "-3" << false << 1;
        // Digits that trail letters are ignored, so "12abc" counts as 12.
        QTest::newRow("leading digits") << "12abc" << true << 12;
        QTest::newRow("blanks") << " 12 " << true << 12;
        // As the options file reads it at start-up: a blank ends the number.
        QTest::newRow("blank inside") << "1 2" << true << 1;
        // Fractions round half to even: 2.5 gives 2, while 3.5 gives 4.
        QTest::newRow("half to even down") << "2.5" << true << 2;
        QTest::newRow("half to even up") << "3.5" << true << 4;
        // 0.3 rounds to 0, but a positive entry below one is raised to 1 instead of being refused.
        QTest::newRow("below one") << "0.3" << true << 1;
        QTest::newRow("largest") << "32767" << true << 32767;
        // One above the int16 maximum, so it is refused and the box is reset to 32767.
        QTest::newRow("too big") << "32768" << false << 32767;
        QTest::newRow("huge") << "99999999999999999999999" << false << 32767;
        // Four hundred nines is beyond the double range (about 1.8e308), yet it is still refused
        // with the same reset text and no failure.
        QTest::newRow("beyond double") << QString(400, u'9') << false << 32767;
    }
    void linkDeep()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        // Accepted results are checked by value only. Refused ones are checked by the reset text
        // and the start of the German message.
        const NumberCheck r = CheckLinkDeep(text);
        QCOMPARE(r.ok, ok);
        if (ok) {
            QCOMPARE(int(r.value), value);
        } else {
            QCOMPARE(r.correctedText, QString::number(value));
            QVERIFY(r.message.startsWith(QStringLiteral("Geben Sie für den ProjektManager eine Zahl ein")));
        }
    }

    void debugAccuracy_data()
    {
        QTest::addColumn<QString>("text");
        // 0 marks a refused row, which works because 0 itself is never accepted.
        QTest::addColumn<int>("value");      // 0: refused
        QTest::newRow("100") << "100" << 100;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("101") << "101" << 0;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("letters") << "viel" << 0;
        QTest::newRow("negative") << "-50" << 0;
        // 50.5 gives 50, and 0.3 and 0.5 both give 1, matching the rounding and raising rules of
        // the depth check.
        QTest::newRow("fraction") << "50.5" << 50;
        QTest::newRow("below one") << "0.3" << 1;
        QTest::newRow("half") << "0.5" << 1;
        QTest::newRow("blank inside") << "1 2" << 1;
        QTest::newRow("huge") << "1000000000000" << 0;
    }
    void debugAccuracy()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        const NumberCheck r = CheckDebugAccuracy(text);
        QCOMPARE(r.ok, value != 0);
        if (value) {
            QCOMPARE(int(r.value), value);
        } else {
            // A refused accuracy always resets to "100", whether the entry was 0, negative, 101 or
            // not a number.
            QCOMPARE(r.correctedText, QStringLiteral("100"));
            QCOMPARE(r.message, QStringLiteral("Geben Sie für den Debugger eine Zahl ein, die größer "
                                               "als 0 und kleiner gleich 100 ist!"));
        }
        // Checked on every row, though independent of it: stored values outside 1 to 100 show as
        // "100", but 0 passes through as "0".
        QCOMPARE(DebugAccuracyText(150), QStringLiteral("100"));
        QCOMPARE(DebugAccuracyText(-1), QStringLiteral("100"));
        QCOMPARE(DebugAccuracyText(0), QStringLiteral("0"));
    }

    void projectFiles()
    {
        // Splitting uppercases each piece and drops the empty piece from a doubled dash. Joining
        // puts a dash after each entry, and an empty list gives an empty text.
        QCOMPARE(SplitProjectFiles(QStringLiteral("PHP-ASP-")), (QStringList{"PHP", "ASP"}));
        QCOMPARE(SplitProjectFiles(QStringLiteral("php--asp")), (QStringList{"PHP", "ASP"}));
        QCOMPARE(SplitProjectFiles(QString()), QStringList());
        QCOMPARE(JoinProjectFiles({"PHP", "ASP"}), QStringLiteral("PHP-ASP-"));
        QCOMPARE(JoinProjectFiles({}), QString());
    }

    void newFileType_data()
    {
        QTest::addColumn<QString>("answer");
        // The enum is stored as int so it fits a test column. entry is the uppercased name that
        // would be added.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("entry");
        QTest::newRow("known") << "php" << int(FileTypeCheck::Ignore) << "";
        // A leading dot is stripped before comparing with the known list {"PHP"}, so ".php" is
        // ignored like "php".
        QTest::newRow("known with dot") << ".php" << int(FileTypeCheck::Ignore) << "";
        QTest::newRow("new") << "asp" << int(FileTypeCheck::Add) << "ASP";
        QTest::newRow("new with dot") << ".shtml" << int(FileTypeCheck::Add) << "SHTML";
        // The expected entry keeps ß instead of turning it into SS.
        QTest::newRow("ß kept") << "maß" << int(FileTypeCheck::Add) << "MAß";
        QTest::newRow("dash") << "a-b" << int(FileTypeCheck::Refuse) << "";
        QTest::newRow("blank") << "p p" << int(FileTypeCheck::Refuse) << "";
        // No trimming is done, so a trailing blank is refused like a blank inside.
        QTest::newRow("trailing blank") << "php " << int(FileTypeCheck::Refuse) << "";
        // A bare dot or an empty answer leaves nothing to add and is ignored without a message.
        QTest::newRow("bare dot") << "." << int(FileTypeCheck::Ignore) << "";
        QTest::newRow("empty") << "" << int(FileTypeCheck::Ignore) << "";
    }
    void newFileType()
    {
        QFETCH(QString, answer);
        QFETCH(int, outcome);
        QFETCH(QString, entry);
        const FileTypeCheck r = CheckNewFileType(answer, {"PHP"});
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.entry, entry);
        // A message is given exactly when the outcome is Refuse.
        QCOMPARE(r.message.isEmpty(), outcome != FileTypeCheck::Refuse);
    }

    void pictureCheck_data()
    {
        // The columns describe the state of a file that is only pretended: whether it exists,
        // whether it is readable, its byte size, and one side used for both width and height.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("start");
        QTest::newRow("fine") << true << true << qint64(1000) << 100 << "";
        QTest::newRow("vanished") << false << false << qint64(0) << 0 << "Die Datei 'b.bmp' wurde nicht";
        QTest::newRow("no picture") << true << false << qint64(10) << 0 << "Die Datei 'b.bmp' ist kein";
        // Here readable is false, yet the size message wins over the unreadable one.
        QTest::newRow("too many pixels") << true << false << qint64(54) << 30000 << "Das Bild 'b.bmp' ist zu";
        // One byte over the file-size limit, with readable pixels.
        QTest::newRow("too big a file") << true << true << MaxPictureFileSize + 1 << 100
                                        << "Das Bild 'b.bmp' ist zu";
    }
    void pictureCheck()
    {
        QFETCH(bool, exists);
        QFETCH(bool, readable);
        QFETCH(qint64, size);
        QFETCH(int, side);
        QFETCH(QString, start);
        // Only the file name b.bmp appears in the messages, not the folder.
        const QString message = CheckPicture(QStringLiteral("/x/b.bmp"), {exists, readable, size, side, side});
        QVERIFY2(start.isEmpty() ? message.isEmpty() : message.startsWith(start), qPrintable(message));
    }

    // --- the dialog ---

    void roundTrip_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("number");
        // 1 is the lowest value both number boxes accept.
        QTest::newRow("all on") << true << 37;
        QTest::newRow("all off") << false << 1;
    }
    void roundTrip()
    {
        QFETCH(bool, on);
        QFETCH(int, number);
        setAll(on, number);
        const QString before = snapshot();
        Frm_Options dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Optionen"));
        QCOMPARE(dlg.Chk_General[1]->isChecked(), on);
        QCOMPARE(dlg.Txt_LinkDeep->text(), QString::number(number));
        dlg.show();
        // Cmd_Control[0] accepts the dialog and Cmd_Control[1] rejects it, as the result checks
        // here and in closeChangesNothing show.
        QTest::mouseClick(dlg.Cmd_Control[0], Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Opening and confirming without changes must leave every owned value as it was, show no
        // message and not touch the background picture.
        QCOMPARE(snapshot(), before);
        QVERIFY(MsgBox::shownTexts().isEmpty());
        QVERIFY(!shell.calls.contains(QStringLiteral("SetBackgroundPicture()")));
    }

    void everyControlReachesItsValue()
    {
        // The two skin boxes are left unticked so no picture is needed.
        setAll(false, 5);
        Frm_Options dlg;
        for (QCheckBox *box : dlg.findChildren<QCheckBox *>()) {
            if (box != dlg.Chk_UseSkin[0] && box != dlg.Chk_UseSkin[1])
                box->setChecked(true);
        }
        dlg.Txt_LinkDeep->setText(QStringLiteral("9"));
        dlg.Txt_DebugAccuracy->setText(QStringLiteral("80"));
        // The list starts empty, so "php" is added as "PHP" and saved as "PHP-".
        dlg.AddFileType(QStringLiteral("php"));
        QVERIFY(dlg.SaveOptionsToRAM());
        // The expected text comes from the globals after the first save, with only the owned
        // values overwritten. SkinFileFound and WorkScreenSkin therefore carry over from that
        // save.
        setAll(true, 0);
        G().DebugAccuracy = 80;
        G().MaxLinkDeep = 9;
        G().ProjectFiles = QStringLiteral("PHP-");
        const QString expected = snapshot();
        // Starting again from the all-off state and reaching that same snapshot shows that the
        // ticked boxes between them set every flag.
        setAll(false, 5);
        Frm_Options again;
        for (QCheckBox *box : again.findChildren<QCheckBox *>()) {
            if (box != again.Chk_UseSkin[0] && box != again.Chk_UseSkin[1])
                box->setChecked(true);
        }
        again.Txt_LinkDeep->setText(QStringLiteral("9"));
        again.Txt_DebugAccuracy->setText(QStringLiteral("80"));
        again.AddFileType(QStringLiteral("php"));
        QVERIFY(again.SaveOptionsToRAM());
        QCOMPARE(snapshot(), expected);
    }

    void closeChangesNothing()
    {
        setAll(true, 20);
        const QString before = snapshot();
        Frm_Options dlg;
        dlg.show();
        // Tab 3 is the Debugger page. Every box is flipped, including the skin boxes.
        dlg.Tab_Options->setCurrentIndex(3);
        for (QCheckBox *box : dlg.findChildren<QCheckBox *>())
            box->setChecked(!box->isChecked());
        dlg.Txt_LinkDeep->setText(QStringLiteral("3"));
        dlg.AddFileType(QStringLiteral("cgi"));
        // After closing, all of these edits must be gone, with nothing partly stored.
        QTest::mouseClick(dlg.Cmd_Control[1], Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(snapshot(), before);
    }

    void refusedNumberKeepsDialogOpen_data()
    {
        QTest::addColumn<QString>("deep");
        QTest::addColumn<QString>("accuracy");
        QTest::addColumn<QString>("deepAfter");
        QTest::addColumn<QString>("accuracyAfter");
        QTest::addColumn<int>("tab");
        // A depth of -3 resets the box to "1" and brings up tab 2, ProjektManager. An accuracy of
        // 101 resets to "100" and brings up tab 3, Debugger.
        QTest::newRow("depth") << "-3" << "50" << "1" << "50" << 2;
        QTest::newRow("accuracy") << "4" << "101" << "4" << "100" << 3;
    }
    void refusedNumberKeepsDialogOpen()
    {
        QFETCH(QString, deep);
        QFETCH(QString, accuracy);
        QFETCH(QString, deepAfter);
        QFETCH(QString, accuracyAfter);
        QFETCH(int, tab);
        setAll(false, 5);
        const QString before = snapshot();
        Frm_Options dlg;
        dlg.show();
        dlg.Chk_General[0]->setChecked(true);
        dlg.Txt_LinkDeep->setText(deep);
        dlg.Txt_DebugAccuracy->setText(accuracy);
        // Exactly one message is expected, so one answer is queued.
        MsgBox::queueAnswer(QMessageBox::Ok);
        QTest::mouseClick(dlg.Cmd_Control[0], Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QCOMPARE(dlg.Txt_LinkDeep->text(), deepAfter);
        QCOMPARE(dlg.Txt_DebugAccuracy->text(), accuracyAfter);
        QCOMPARE(dlg.Tab_Options->currentIndex(), tab);
        QVERIFY(dlg.Frm_OptionTab[tab]->isVisible());
        // The ticked box, and the valid number in the other row, are not stored either, because a
        // refused number stops the whole save.
        QCOMPARE(snapshot(), before);
    }

    void storedAccuracyOutOfRangeShowsHundred()
    {
        // 250 is out of range and shows as "100", as DebugAccuracyText does.
        G().DebugAccuracy = 250;
        Frm_Options dlg;
        QCOMPARE(dlg.Txt_DebugAccuracy->text(), QStringLiteral("100"));
    }

    // A line edit cuts its text at 32767 characters unless told otherwise;
    // a long run of leading zeros must not turn into a refused 0.
    void longNumberTextIsNotCut()
    {
        Frm_Options dlg;
        // The 7 comes after 40000 zeros. Text cut at 32767 characters would hold only zeros and
        // read as 0.
        dlg.Txt_LinkDeep->setText(QString(40000, u'0') + u'7');
        dlg.Txt_DebugAccuracy->setText(QStringLiteral("50"));
        QVERIFY(dlg.SaveOptionsToRAM());
        QCOMPARE(G().MaxLinkDeep, int16_t(7));
    }

    void fileTypes()
    {
        G().ProjectFiles = QStringLiteral("PHP-");
        G().MaxLinkDeep = 3;
        G().DebugAccuracy = 50;
        Frm_Options dlg;
        // "Entfernen" starts disabled because nothing is selected.
        QVERIFY(!dlg.Cmd_FileTypeControl[1]->isEnabled());
        // PHP is already loaded from ProjectFiles, so "php" and ".php" are ignored. "asp" is
        // added, and "a-b" is refused with one message.
        dlg.AddFileType(QStringLiteral("php"));
        dlg.AddFileType(QStringLiteral(".php"));
        dlg.AddFileType(QStringLiteral("asp"));
        MsgBox::queueAnswer(QMessageBox::Ok);
        dlg.AddFileType(QStringLiteral("a-b"));
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QCOMPARE(dlg.Lst_FileTypes->count(), 2);
        QVERIFY(dlg.SaveOptionsToRAM());
        QCOMPARE(G().ProjectFiles, QStringLiteral("PHP-ASP-"));

        // "Entfernen" does nothing without a selection, then removes the picked entry.
        dlg.Cmd_FileTypeControl_Click(1);
        QCOMPARE(dlg.Lst_FileTypes->count(), 2);
        dlg.show();
        // Clicking the centre of the first row selects PHP, which enables removal.
        QTest::mouseClick(dlg.Lst_FileTypes->viewport(), Qt::LeftButton, {},
                          dlg.Lst_FileTypes->visualItemRect(dlg.Lst_FileTypes->item(0)).center());
        QVERIFY(dlg.Cmd_FileTypeControl[1]->isEnabled());
        QTest::mouseClick(dlg.Cmd_FileTypeControl[1], Qt::LeftButton);
        QCOMPARE(dlg.Lst_FileTypes->item(0)->text(), QStringLiteral("ASP"));
        // The button stays enabled after the removal.
        QVERIFY(dlg.Cmd_FileTypeControl[1]->isEnabled());
    }

    void skinEnabling()
    {
        Frm_Options dlg;
        // All three skin controls start disabled and become enabled once both skin boxes are
        // ticked.
        QVERIFY(!dlg.Cmd_SetSkin->isEnabled());
        QVERIFY(!dlg.Txt_SkinFile->isEnabled());
        QVERIFY(!dlg.Cmd_OpenFile->isEnabled());
        dlg.Chk_UseSkin[0]->setChecked(true);
        dlg.Chk_UseSkin[1]->setChecked(true);
        QVERIFY(dlg.Cmd_SetSkin->isEnabled());
        QVERIFY(dlg.Txt_SkinFile->isEnabled());
        QVERIFY(dlg.Cmd_OpenFile->isEnabled());
    }

    // A chosen bitmap is copied at once and stays after "Schließen"; the
    // flag follows only on confirmation, and only while the file is there.
    void skinCopiedAtOnce()
    {
        G().MaxLinkDeep = 3;
        G().DebugAccuracy = 50;
        const QString source = writePicture(dir.filePath(QStringLiteral("bild.bmp")));
        {
            Frm_Options dlg;
            dlg.Chk_UseSkin[0]->setChecked(true);
            // Replacing ChoosePicture returns the source without opening a file dialog.
            dlg.ChoosePicture = [&](QWidget *) { return source; };
            // The copy to skin() happens at once, and the chosen path is recorded in
            // DialogFileName.
            dlg.Cmd_SetSkin_Click();
            QVERIFY(QFile::exists(skin()));
            QCOMPARE(G().DialogFileName, source);
            // Closing the dialog keeps the copy but does not set SkinFileFound. The scope ends
            // here, so the dialog is destroyed.
            dlg.Cmd_Control_Click(1);
        }
        QVERIFY(QFile::exists(skin()));
        QVERIFY(!G().SkinFileFound);

        // A new dialog ticked and saved while the copy exists sets the flag without any message.
        Frm_Options dlg;
        dlg.Chk_UseSkin[0]->setChecked(true);
        QVERIFY(dlg.SaveOptionsToRAM());
        QVERIFY(G().SkinFileFound);
        QVERIFY(MsgBox::shownTexts().isEmpty());
    }

    void clearingSkinDeletesIt()
    {
        // The copy plus the flag makes the box load ticked. Unticking and saving deletes the copy
        // and clears the flag.
        writePicture(skin());
        G().SkinFileFound = true;
        G().MaxLinkDeep = 3;
        Frm_Options dlg;
        QVERIFY(dlg.Chk_UseSkin[0]->isChecked());
        dlg.Chk_UseSkin[0]->setChecked(false);
        QVERIFY(dlg.SaveOptionsToRAM());
        QVERIFY(!QFile::exists(skin()));
        QVERIFY(!G().SkinFileFound);
    }

    // Ticked without a picture chosen: the flag must not claim a missing file.
    void skinTickedWithoutFileStaysFalse()
    {
        // No copy exists after init, so ticking and saving leaves the flag false.
        G().MaxLinkDeep = 3;
        Frm_Options dlg;
        dlg.Chk_UseSkin[0]->setChecked(true);
        QVERIFY(dlg.SaveOptionsToRAM());
        QVERIFY(!G().SkinFileFound);
    }

    // A flag left True for a file that is gone shows unticked.
    void vanishedSkinShowsUnticked()
    {
        // The flag is set but init removed the file, so the box loads unticked.
        G().SkinFileFound = true;
        Frm_Options dlg;
        QVERIFY(!dlg.Chk_UseSkin[0]->isChecked());
    }

    void skinReplacesOldCopy()
    {
        // The old copy is 2×2 and the new one is 7×5. Reading the size back from skin() proves the
        // copy was replaced.
        writePicture(skin(), 2, 2);
        const QString source = writePicture(dir.filePath(QStringLiteral("neu.bmp")), 7, 5);
        Frm_Options dlg;
        QVERIFY(dlg.SetSkinFromFile(source));
        QCOMPARE(QImage(skin()).size(), QSize(7, 5));
    }

    // Choosing skin.bmp itself, also through a link, must neither fail nor destroy it.
    void skinChosenItselfSurvives_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("same path") << false;
        QTest::newRow("symbolic link") << true;
    }
    void skinChosenItselfSurvives()
    {
        QFETCH(bool, throughLink);
        // A 6×6 copy whose size must stay the same after it is chosen as its own source.
        writePicture(skin(), 6, 6);
        G().SkinFileFound = true;
        QString chosen = skin();
        if (throughLink) {
            chosen = dir.filePath(QStringLiteral("verweis.bmp"));
            // The folder persists across rows, and QFile::link does not overwrite an existing
            // name.
            QFile::remove(chosen);
            QVERIFY(QFile::link(skin(), chosen));
        }
        Frm_Options dlg;
        QVERIFY(dlg.SetSkinFromFile(chosen));
        QCOMPARE(QImage(skin()).size(), QSize(6, 6));
        QVERIFY(MsgBox::shownTexts().isEmpty());
    }

    void badSkinPicture_data()
    {
        QTest::addColumn<QString>("name");
        // An empty bytes column means nothing is written, so the file is missing.
        QTest::addColumn<QByteArray>("bytes");      // empty: the file does not exist
        QTest::addColumn<QString>("message");
        QTest::newRow("no picture") << "text.bmp" << QByteArray("kein Bild\r\n") << "ist kein lesbares Bild";
        QTest::newRow("vanished") << "weg.bmp" << QByteArray() << "wurde nicht gefunden";
        QTest::newRow("huge") << "riesig.bmp" << hugeBitmap() << "ist zu groß";
        // The first 30 bytes of a valid bitmap leave a header too short to read.
        QTest::newRow("cut off") << "halb.bmp" << hugeBitmap().left(30) << "ist kein lesbares Bild";
    }
    void badSkinPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = dir.filePath(name);
        if (!bytes.isEmpty())
            QVERIFY(WriteBytes(path, bytes));
        // The flag is set while no copy exists. A failed choice must end with no copy and the flag
        // false.
        G().SkinFileFound = true;   // stale: the file is not there
        Frm_Options dlg;
        MsgBox::queueAnswer(QMessageBox::Ok);
        QVERIFY(!dlg.SetSkinFromFile(path));
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QVERIFY2(MsgBox::shownTexts().first().contains(message), qPrintable(MsgBox::shownTexts().first()));
        QVERIFY(!QFile::exists(skin()));
        QVERIFY(!G().SkinFileFound);
    }

    // A failed copy keeps the old picture.
    void badSkinKeepsOldCopy()
    {
        // The old 3×3 copy must survive a source that is not a picture.
        writePicture(skin(), 3, 3);
        const QString bad = dir.filePath(QStringLiteral("x.bmp"));
        QVERIFY(WriteBytes(bad, "nein"));
        Frm_Options dlg;
        MsgBox::queueAnswer(QMessageBox::Ok);
        QVERIFY(!dlg.SetSkinFromFile(bad));
        QCOMPARE(QImage(skin()).size(), QSize(3, 3));
    }

    void workScreenPicture()
    {
        G().MaxLinkDeep = 3;
        const QString picture = writePicture(dir.filePath(QStringLiteral("hintergrund.bmp")));
        Frm_Options dlg;
        dlg.Chk_UseSkin[1]->setChecked(true);
        dlg.ChoosePicture = [&](QWidget *) { return picture; };
        // The chosen path goes into Txt_SkinFile, and saving stores it in WorkScreenSkin.
        dlg.Cmd_OpenFile_Click();
        QCOMPARE(dlg.Txt_SkinFile->text(), picture);
        QVERIFY(dlg.SaveOptionsToRAM());
        QCOMPARE(G().WorkScreenSkin, picture);
        // The background itself changes only at the next start.
        QVERIFY(shell.callsTo(QStringLiteral("SetBackgroundPicture")).isEmpty());

        shell.calls.clear();
        Frm_Options again;
        // The stored path loads back ticked and filled in. Unticking and saving clears it to an
        // empty text.
        QVERIFY(again.Chk_UseSkin[1]->isChecked());
        QCOMPARE(again.Txt_SkinFile->text(), picture);
        again.Chk_UseSkin[1]->setChecked(false);
        QVERIFY(again.SaveOptionsToRAM());
        QCOMPARE(G().WorkScreenSkin, QString());
        QVERIFY(shell.callsTo(QStringLiteral("SetBackgroundPicture")).isEmpty());
    }

    void badWorkScreenPictureIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("no picture") << QByteArray("<html>") << "ist kein lesbares Bild";
        QTest::newRow("vanished") << QByteArray() << "wurde nicht gefunden";
        QTest::newRow("huge") << hugeBitmap() << "ist zu groß";
    }
    void badWorkScreenPictureIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        G().MaxLinkDeep = 3;
        const QString path = dir.filePath(QStringLiteral("arbeit.bmp"));
        // The same name is used in every row and the folder persists, so the last row's file is
        // removed first.
        QFile::remove(path);
        if (!bytes.isEmpty())
            QVERIFY(WriteBytes(path, bytes));
        Frm_Options dlg;
        dlg.show();
        dlg.Chk_UseSkin[1]->setChecked(true);
        dlg.Txt_SkinFile->setText(path);
        MsgBox::queueAnswer(QMessageBox::Ok);
        // Confirming with a bad picture keeps the dialog open, shows the message, switches to tab
        // 4 (Design), stores nothing and calls no shell function.
        QTest::mouseClick(dlg.Cmd_Control[0], Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QVERIFY(MsgBox::shownTexts().value(0).contains(message));
        QCOMPARE(dlg.Tab_Options->currentIndex(), 4);
        QCOMPARE(G().WorkScreenSkin, QString());
        QVERIFY(shell.calls.isEmpty());
    }

    // A stored picture that vanished since the start does not block other changes.
    void unchangedVanishedWorkScreenPictureIsKept()
    {
        G().MaxLinkDeep = 3;
        // The stored path names a file that does not exist. Saving with it unchanged must still
        // store the other edits and keep the path.
        G().WorkScreenSkin = dir.filePath(QStringLiteral("gibtsnicht.bmp"));
        Frm_Options dlg;
        dlg.Chk_General[0]->setChecked(true);
        QVERIFY(dlg.SaveOptionsToRAM());
        QVERIFY(G().AutoPreView);
        QCOMPARE(G().WorkScreenSkin, dir.filePath(QStringLiteral("gibtsnicht.bmp")));
        QVERIFY(shell.calls.isEmpty());
    }

    // Long captions wrap beside their box; a click on the caption ticks it.
    void captionClickTicksBox()
    {
        Frm_Options dlg;
        dlg.show();
        // Tab 1 is the Editor page. The caption is found as the label whose buddy is the third
        // editor box.
        dlg.Tab_Options->setCurrentIndex(1);
        QLabel *caption = nullptr;
        for (QLabel *label : dlg.findChildren<QLabel *>())
            if (label->buddy() == dlg.Chk_Editor[2])
                caption = label;
        QVERIFY(caption);
        QVERIFY(caption->text().startsWith(QStringLiteral("normales Kontextmenü verwenden")));
        QVERIFY(!dlg.Chk_Editor[2]->isChecked());
        QTest::mouseClick(caption, Qt::LeftButton);
        QVERIFY(dlg.Chk_Editor[2]->isChecked());
    }

    void tabsShowOneFrame()
    {
        Frm_Options dlg;
        dlg.show();
        const QStringList captions{"Allgemein", "Editor", "ProjektManager", "Debugger", "Design"};
        QCOMPARE(dlg.Tab_Options->count(), 5);
        // Each tab must show its own frame and hide the other four.
        for (int t = 0; t < 5; ++t) {
            QCOMPARE(dlg.Tab_Options->tabText(t), captions[t]);
            dlg.Tab_Options->setCurrentIndex(t);
            for (int f = 0; f < 5; ++f)
                QCOMPARE(dlg.Frm_OptionTab[f]->isVisible(), f == t);
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
