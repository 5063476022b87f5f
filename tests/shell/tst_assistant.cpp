/*
 * Tests the assistant pane and the help and animation rules behind it. Help-file parsing, tag
 * answers, tip stepping and the idle-animation table are checked as plain functions. Frm_Assistant
 * is then checked docked at the right of a FakeShell's MDI area. init resets the globals, the
 * document and the message box log, places the fixture help file and shows a fresh shell at 12000
 * by 9000 twips. It also swaps the pane's random idle value and code-selection hooks for fixed
 * lambdas, so animations and help lookups are predictable. Later tests install the document
 * window, the docked layout and the pane through the registry, as the program itself does.
 */
#include "app/ui_docked_layout.h"
#include "base/registry.h"
#include "common/fake_shell.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/folders.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "base/assistant_help.h"
#include "shell/frm_assistant.h"
#include "base/global.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// The trailing slash lets fixture names be appended directly. KUV_TEST_DIR must expand to a string
// literal for this concatenation to compile.
const QString Fixtures = QStringLiteral(KUV_TEST_DIR "/fixtures/assistant/");
// A tag counts as known when it appears between dashes here. "u" and "p" are listed but have no
// usable help entry, which gives the silent rows in helpAnswer.
const QString TagList = QStringLiteral("-B-TABLE-IMG-I-BR-UL-P-U-");

// Puts a help file where the pane looks first (the user's data folder); an
// empty name removes it.
void PlaceHelpFile(const QString &fixture)
{
    // The target may be a folder left by the "a folder" row of faultyHelpFile or a plain file.
    // Both removals are tried, and each one leaves the other kind alone.
    const QString target = Folders::userDataDir() + QStringLiteral("/assistant.hlp");
    QDir(target).removeRecursively();
    QFile::remove(target);
    if (!fixture.isEmpty())
        QVERIFY(QFile::copy(Fixtures + fixture, target));
}

// Expected sizes go through the same twips-to-pixel rounding as the widgets, so comparisons are in
// exact pixels.
int px(double twips) { return Twips::toPixels(twips); }
}

class TestAssistant : public QObject {
    Q_OBJECT
    FakeShell *m_shell = nullptr;
    // An empty data folder for tests that must find neither help nor animation files there.
    QTemporaryDir m_emptyData;
    // Saved once in initTestCase and restored in every init, since several tests point
    // KUV_DATA_DIR at m_emptyData.
    QByteArray m_dataDir;

private Q_SLOTS:
    void initTestCase() { m_dataDir = qgetenv("KUV_DATA_DIR"); }

    void init()
    {
        ResetGlobal();
        Doc().Reset();
        G().TagList = TagList;
        MsgBox::clearShownTexts();
        qputenv("KUV_DATA_DIR", m_dataDir);
        PlaceHelpFile(QStringLiteral("assistant.hlp"));
        TheRegistry().RegisterPlace(WindowId::Frm_Assistant, {});
        // No docked layout until a test installs it.
        QObject::disconnect(&TheRegistry(), &Registry::dockedLayoutNeeded, nullptr, nullptr);
        m_shell = new FakeShell;
        m_shell->width = m_shell->height = 0;   // the window's own size
        // The pane's expected right edge (12000 − 180 twips) and height (9000 − 1365 twips) are
        // measured against this size.
        m_shell->showAt(px(12000), px(9000));
        SetShell(m_shell);
        // Value 1 selects animation file 1 (see animationFiles), the idle animation that several
        // tests wait for before acting.
        Frm_Assistant::RandomIdleValue = [] { return 1; };
        Frm_Assistant::SelectedCodeText = [] { return QString(); };
        Frm_Code::SimWindowState = 0;
    }
    void cleanup()
    {
        Frm_Code::unload();
        Frm_Assistant::unload();
        // Widgets scheduled with deleteLater by the unloads are destroyed here, while the shell
        // that parents them still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetShell(nullptr);
        delete m_shell;
        m_shell = nullptr;
    }

    // --- the help file ---

    void helpEntry_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("text");
        QTest::newRow("one line") << "b" << true << "Der Tag <b> setzt Text fett.";
        // The lookup ignores case. An entry spread over lines is joined with blanks, which
        // explains the trailing blank in the expected text.
        QTest::newRow("over lines, end mark on its own line")
            << "TaBlE" << true << "Der Tag <table> leitet eine Tabelle ein. Zeilen folgen mit <tr>. ";
        QTest::newRow("characters after the marker skipped") << "IMG" << true << "Bilder mit <img> einbinden.";
        QTest::newRow("first entry wins") << "i" << true << "Kursiv (erster Eintrag).";
        QTest::newRow("Windows-1252 text") << "ul" << true << "Größe Liste.";
        // An entry whose end mark has a blank after it counts as not found, the same as one with
        // no end mark.
        QTest::newRow("blank beyond the end mark") << "br" << false << "";
        QTest::newRow("no end mark") << "p" << false << "";
        QTest::newRow("no entry") << "u" << false << "";
    }
    void helpEntry()
    {
        QFETCH(QString, tag);
        QFETCH(bool, found);
        QFETCH(QString, text);
        const auto help = LoadHelpFile(Fixtures + QStringLiteral("assistant.hlp"));
        QVERIFY(help);
        // The loaded text always ends in a blank here, so an end mark on the file's last line is
        // still followed by a blank.
        QVERIFY(help->endsWith(u' '));
        const auto entry = HelpEntryText(*help, tag);
        QCOMPARE(entry.has_value(), found);
        if (found)
            QCOMPARE(*entry, text);
    }

    void helpFileFaults()
    {
        QVERIFY(!LoadHelpFile(Fixtures + QStringLiteral("missing.hlp")));
        QVERIFY(!LoadHelpFile(Fixtures + QStringLiteral("binary.hlp")));
        // A missing file, a binary file and a folder all give an empty result rather than a text.
        QVERIFY(!LoadHelpFile(Fixtures));   // a folder
    }

    void helpAnswer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("show");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        // Answers carry animation index 1 when help is found and 2 for a prompt or an unknown tag.
        QTest::newRow("nothing given") << "" << true << 2 << QStringLiteral("Bitte markieren Sie einen Tag ohne die Klammern und klicken Sie noch einmal auf Hilfe oder geben Sie im Textfeld einen Tag ein.");
        QTest::newRow("known tag with entry") << "b" << true << 1 << "Der Tag <b> setzt Text fett.";
        // "<b>" is not in the list, and the message wraps the wrong tag in one more pair of
        // brackets, giving "<<b>>".
        QTest::newRow("with angle brackets") << "<b>" << true << 2
            << "Diesen Tag kenne ich nicht. Überprüfen Sie, ob Sie ihn richtig geschrieben haben. "
               "Falscher Tag: <<b>>";
        QTest::newRow("unknown") << "blink" << true << 2 << QStringLiteral("Diesen Tag kenne ich nicht. Überprüfen Sie, ob Sie ihn richtig geschrieben haben. Falscher Tag: <blink>");
        // These rows produce no answer at all: a trailing blank, a known tag without an entry, and
        // an entry without an end mark.
        QTest::newRow("known tag and a blank") << "b " << false << 0 << "";
        QTest::newRow("known tag without entry") << "u" << false << 0 << "";
        QTest::newRow("entry without end mark") << "p" << false << 0 << "";
    }
    void helpAnswer()
    {
        QFETCH(QString, text);
        QFETCH(bool, show);
        QFETCH(int, index);
        QFETCH(QString, message);
        const auto help = LoadHelpFile(Fixtures + QStringLiteral("assistant.hlp"));
        const HelpAnswer answer = HelpForText(text, TagList, *help);
        QCOMPARE(answer.show, show);
        if (show) {
            QCOMPARE(answer.animationIndex, index);
            QCOMPARE(answer.message, message);
        }
    }

    // --- tips and animations ---

    void tipStepping_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("show");
        // The count is text, as it is stored in Tips[0]. Stepping wraps at both ends: 12 forward
        // gives 1, and 1 back gives 12.
        QTest::newRow("next") << 3 << "12" << true << 4 << true;
        QTest::newRow("last to first") << 12 << "12" << true << 1 << true;
        QTest::newRow("first to last") << 1 << "12" << false << 12 << true;
        // A stored tip of 40 beyond a count of 12 steps forward to 1.
        QTest::newRow("stored tip beyond the list") << 40 << "12" << true << 1 << true;
        // A count of 500 is returned as the tip but not shown; a count that is not a number gives
        // 0 and is shown.
        QTest::newRow("count beyond the array") << 1 << "500" << false << 500 << false;
        QTest::newRow("count not a number") << 1 << "abc" << false << 0 << true;
    }
    void tipStepping()
    {
        QFETCH(int, current);
        QFETCH(QString, count);
        QFETCH(bool, forward);
        QFETCH(int, tip);
        QFETCH(bool, show);
        // shown starts as the opposite of the expected value, so the check proves the function
        // wrote it.
        bool shown = !show;
        QCOMPARE(forward ? NextTip(current, count, &shown) : PreviousTip(current, count, &shown), tip);
        QCOMPARE(shown, show);
    }

    // Every random value maps to its file, and every shipped animation plays
    // exactly as long as the pane lets it.
    void animationFiles()
    {
        // Index 0 is unused. Values 1–10 map to file 1, 11 to file 2, and 12–16 to files 5–9;
        // files 3 and 4 never come from an idle value.
        const int files[17] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 5, 6, 7, 8, 9};
        for (int r = 1; r <= 16; ++r)
            QCOMPARE(IdleAnimationFor(r).file, files[r]);
        // Playing time per file, indexed by file number. Value 12 maps to file 5 and 0.9 s, and
        // value 16 maps to file 9 and 3.5 s.
        const double seconds[10] = {0, 0.8, 0.8, 0.8, 0.8, 0.9, 0.8, 1.8, 2.8, 3.5};
        QCOMPARE(IdleAnimationFor(12).seconds, 0.9);
        QCOMPARE(IdleAnimationFor(16).seconds, 3.5);
        for (int file = 1; file <= 9; ++file) {
            QImageReader reader(Folders::dataFile(AnimationFileName(file)));
            QVERIFY2(reader.supportsAnimation(), qPrintable(AnimationFileName(file)));
            QCOMPARE(reader.size(), QSize(105, 121));
            int total = 0;
            while (reader.canRead()) {
                QVERIFY(!reader.read().isNull());
                total += reader.nextImageDelay();
            }
            // The frame delays of each shipped file must add up to that time in milliseconds, for
            // example 3.5 s → 3500 ms for file 9.
            QCOMPARE(total, qRound(seconds[file] * 1000));
        }
    }

    // --- the pane ---

    void loadDocksAtTheRight()
    {
        QVERIFY(Frm_Assistant::Show());
        Frm_Assistant *pane = Frm_Assistant::instance();
        QVERIFY(Frm_Assistant::IsLoaded());
        QMdiSubWindow *sub = pane->subWindow();
        QCOMPARE(m_shell->area->subWindowList().size(), 1);
        // Default width 2325 twips, top edge at 0. The right edge and height are clipped to the
        // viewport when it is smaller than the shell.
        QCOMPARE(sub->width(), px(2325));
        QCOMPARE(sub->y(), 0);
        QCOMPARE(sub->x() + sub->width(), std::min(px(12000 - 180), m_shell->area->viewport()->width()));
        QCOMPARE(sub->height(), std::min(px(9000 - 1365), m_shell->area->viewport()->height()));
        QCOMPARE(Frm_Assistant::WidthTwips(), Twips::fromPixels(px(2325)));
        QVERIFY(pane->Lbl_HelpText->toPlainText().isEmpty());
        QCOMPARE(pane->Cmd_UserHelp[0]->text(), QStringLiteral("Tipp"));
        QCOMPARE(pane->Cmd_UserHelp[1]->text(), QStringLiteral("Animation"));
        QCOMPARE(pane->Cmd_UserHelp[2]->text(), QStringLiteral("Hilfe"));
        // The first tick starts an idle animation at once.
        Frm_Assistant::RandomIdleValue = [] { return 16; };
        QTRY_COMPARE_WITH_TIMEOUT(pane->animationFile(), 9, 500);
        QVERIFY(pane->animationPlaying());
        QCOMPARE(pane->animationDuration(), 3.5);
        QVERIFY(pane->Gif_AssistantAnimation->movie()->isValid());
    }

    void widthSnapsBack_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("width");
        // A dragged width is clamped to between 2325 and 6000 twips.
        QTest::newRow("too narrow") << 1000 << 2325;
        QTest::newRow("too wide") << 9000 << 6000;
        QTest::newRow("in between") << 3000 << 3000;
    }
    void widthSnapsBack()
    {
        QFETCH(int, dragged);
        QFETCH(int, width);
        QVERIFY(Frm_Assistant::Show());
        Frm_Assistant *pane = Frm_Assistant::instance();
        const int dockedBefore = m_shell->count("ActualizeDockedWindows");
        pane->subWindow()->resize(px(dragged), pane->subWindow()->height());
        // Snapped and anchored at the right edge again.
        QTRY_COMPARE(pane->subWindow()->x() + pane->subWindow()->width(),
                     std::min(px(12000 - 180), m_shell->area->viewport()->width()));
        QCOMPARE(pane->subWindow()->width(), px(width));
        // Docked windows are refit only when the snapped width differs from the default. A drag
        // that snaps back to 2325 is not checked for a refit.
        if (px(width) != px(2325))
            QVERIFY(m_shell->count("ActualizeDockedWindows") > dockedBefore);
        // The controls stay inside the pane.
        for (QWidget *w : {static_cast<QWidget *>(pane->Cmd_UserHelp[0]), static_cast<QWidget *>(pane->Txt_SearchText),
                           static_cast<QWidget *>(pane->Gif_AssistantAnimation)})
            QVERIFY(pane->rect().contains(w->geometry()));
    }

    void runAnimation()
    {
        RegisterAssistant();
        QVERIFY(Frm_Assistant::Show());
        Frm_Assistant *pane = Frm_Assistant::instance();
        // Waiting for the first idle animation keeps its start from overwriting what the test
        // triggers next.
        QTRY_COMPARE(pane->animationFile(), 1);   // the first idle animation is over with
        TheRegistry().TellAssistant(1, QStringLiteral("Hier geben Sie den Titel ein."));
        // TellAssistant switches the animation at once: index 1 plays file 3, and index 2 plays
        // file 4.
        QCOMPARE(pane->animationFile(), 3);
        QCOMPARE(pane->Lbl_HelpText->toPlainText(), QStringLiteral("Hier geben Sie den Titel ein."));
        QVERIFY(pane->animationPlaying());
        QCOMPARE(pane->animationDuration(), 0.8);

        TheRegistry().TellAssistant(2, QStringLiteral("Willkommen!"));
        QCOMPARE(pane->animationFile(), 4);

        // Index 0 with no text clears the sentence and replays the file loaded last.
        QTest::qWait(500);
        TheRegistry().TellAssistant(0, QString());
        QVERIFY(pane->Lbl_HelpText->toPlainText().isEmpty());
        QCOMPARE(pane->animationFile(), 4);
        // The second call restarted the playing time.
        QTest::qWait(500);
        QVERIFY(pane->animationPlaying());
        // File 4 plays for 0.8 s. Restarted 500 ms earlier it is still playing, and it must stop
        // within the next 800 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!pane->animationPlaying(), 800);
    }

    void runAnimationWhileNotLoaded()
    {
        RegisterAssistant();
        QVERIFY(!Frm_Assistant::exists());
        // Telling an unloaded pane a sentence creates neither the pane nor a subwindow.
        TheRegistry().TellAssistant(1, QStringLiteral("Text"));
        QVERIFY(!Frm_Assistant::exists());
        QVERIFY(!Frm_Assistant::IsLoaded());
        QVERIFY(m_shell->area->subWindowList().isEmpty());
    }

    void animationButtonStartsIdleAnimation()
    {
        QVERIFY(Frm_Assistant::Show());
        Frm_Assistant *pane = Frm_Assistant::instance();
        QTRY_VERIFY(pane->animationFile() == 1);   // the first idle animation
        pane->RunAnimation(1, QStringLiteral("x"));
        QCOMPARE(pane->animationFile(), 3);
        // Value 14 maps to file 7, which plays for 1.8 s.
        Frm_Assistant::RandomIdleValue = [] { return 14; };
        QTest::mouseClick(pane->Cmd_UserHelp[1], Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(pane->animationFile(), 7, 300);
        QCOMPARE(pane->animationDuration(), 1.8);
    }

    void tipButton()
    {
        Global &g = G();
        // Tips[0] holds the count as text, and tips 1–12 are stored at indices 1–12. Starting at
        // 12, a left click wraps to tip 1.
        g.Tips[0] = QStringLiteral("12");
        for (int i = 1; i <= 12; ++i)
            g.Tips[size_t(i)] = QStringLiteral("Tipp Nummer %1").arg(i);
        g.CurrentTip = 12;
        QVERIFY(Frm_Assistant::Show());
        Frm_Assistant *pane = Frm_Assistant::instance();
        QTest::mouseClick(pane->Cmd_UserHelp[0], Qt::LeftButton);
        QCOMPARE(g.CurrentTip, int16_t(1));
        QCOMPARE(pane->Lbl_HelpText->toPlainText(), QStringLiteral("Tipp Nummer 1"));
        QCOMPARE(pane->animationFile(), 3);
        // A right click on the Tipp button steps back, from 1 to 12.
        QTest::mouseClick(pane->Cmd_UserHelp[0], Qt::RightButton);
        QCOMPARE(g.CurrentTip, int16_t(12));
        QCOMPARE(pane->Lbl_HelpText->toPlainText(), QStringLiteral("Tipp Nummer 12"));
        // The other buttons do not step.
        QTest::mouseClick(pane->Cmd_UserHelp[2], Qt::RightButton);
        QCOMPARE(g.CurrentTip, int16_t(12));
    }

    // A tip of 10,000 characters scrolls inside the sentence box; nothing moves.
    void longTipKeepsLayout_data()
    {
        QTest::addColumn<QString>("tip");
        // 455 copies of the 22-character sentence give 10,010 characters, cut to 10,000.
        QTest::newRow("words") << QStringLiteral("Ein sehr langer Tipp. ").repeated(455).left(10000);
        QTest::newRow("one word") << QString(10000, u'x');
    }
    void longTipKeepsLayout()
    {
        QFETCH(QString, tip);
        QVERIFY(Frm_Assistant::Show());
        Frm_Assistant *pane = Frm_Assistant::instance();
        const QRect pane0 = pane->subWindow()->geometry();
        const QRect text0 = pane->Lbl_HelpText->geometry();
        const QRect anim0 = pane->Gif_AssistantAnimation->geometry();
        pane->RunAnimation(1, tip);
        // Lets queued layout and paint events run before the geometries are compared.
        QTest::qWait(50);
        QCOMPARE(pane->Lbl_HelpText->toPlainText(), tip);
        QCOMPARE(pane->subWindow()->geometry(), pane0);
        QCOMPARE(pane->Lbl_HelpText->geometry(), text0);
        QCOMPARE(pane->Gif_AssistantAnimation->geometry(), anim0);
        // The sentence box and the animation must not overlap in the starting layout.
        QVERIFY(!text0.intersects(anim0));
    }

    void helpButtonSource_data()
    {
        QTest::addColumn<bool>("codeLoaded");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("shown");
        // A selection in the document window wins over the search box. An empty selection, or no
        // document window, falls back to the search box. With neither, the prompt is shown.
        QTest::newRow("selection wins") << true << "b" << "img" << "Der Tag <b> setzt Text fett.";
        QTest::newRow("empty selection") << true << "" << "img" << "Bilder mit <img> einbinden.";
        QTest::newRow("no document window") << false << "b" << "img" << "Bilder mit <img> einbinden.";
        QTest::newRow("nothing at all") << false << "" << "" << QStringLiteral("Bitte markieren Sie einen Tag ohne die Klammern und klicken Sie noch einmal auf Hilfe oder geben Sie im Textfeld einen Tag ein.");
    }
    void helpButtonSource()
    {
        QFETCH(bool, codeLoaded);
        QFETCH(QString, selection);
        QFETCH(QString, search);
        QFETCH(QString, shown);
        if (codeLoaded)
            Frm_Code::instance();
        Frm_Assistant::SelectedCodeText = [selection] { return selection; };
        QVERIFY(Frm_Assistant::Show());
        Frm_Assistant *pane = Frm_Assistant::instance();
        pane->Txt_SearchText->setText(search);
        QTest::mouseClick(pane->Cmd_UserHelp[2], Qt::LeftButton);
        QCOMPARE(pane->Lbl_HelpText->toPlainText(), shown);
    }

    void helpWithoutEndMarkShowsNothing()
    {
        QVERIFY(Frm_Assistant::Show());
        Frm_Assistant *pane = Frm_Assistant::instance();
        pane->RunAnimation(1, QStringLiteral("vorher"));
        pane->Txt_SearchText->setText(QStringLiteral("p"));
        // "p" has an entry with no end mark, so the click leaves the earlier sentence in place.
        pane->Cmd_UserHelp_Click(2);
        QCOMPARE(pane->Lbl_HelpText->toPlainText(), QStringLiteral("vorher"));
    }

    // A missing or faulty help file: the author is told, the mark is cleared
    // and the editor goes on without the pane.
    void faultyHelpFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("missing") << "" << false;
        QTest::newRow("binary") << "binary.hlp" << false;
        QTest::newRow("a folder") << "" << true;
    }
    void faultyHelpFile()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, asFolder);
        // With the data folder emptied, the only help file left to find is the one this row places
        // in the user's data folder.
        qputenv("KUV_DATA_DIR", m_emptyData.path().toLocal8Bit());
        PlaceHelpFile(QString());
        if (asFolder)
            QVERIFY(QDir().mkpath(Folders::userDataDir() + QStringLiteral("/assistant.hlp")));
        else if (!fixture.isEmpty())
            QVERIFY(QFile::copy(Fixtures + fixture, Folders::userDataDir() + QStringLiteral("/assistant.hlp")));
        RegisterAssistant();
        G().MenuHelpAssistant = true;
        MsgBox::queueAnswer(QMessageBox::Ok);
        // Showing the pane through the registry must fail, clear the menu mark, and leave no pane
        // or subwindow.
        TheRegistry().ShowWindow(WindowId::Frm_Assistant);
        QVERIFY(!TheRegistry().IsLoaded(WindowId::Frm_Assistant));
        QCOMPARE(MsgBox::shownTexts(),
                 QStringList{QStringLiteral("Die Datei 'assistant.hlp' kann nicht gefunden werden oder enthält einen Fehler.")});
        QCOMPARE(m_shell->callsTo("SetAssistantChecked"), QStringList{"SetAssistantChecked(false)"});
        QVERIFY(!G().MenuHelpAssistant);
        QVERIFY(!Frm_Assistant::IsLoaded());
        QVERIFY(!Frm_Assistant::exists());
        QVERIFY(m_shell->area->subWindowList().isEmpty());
        // Other windows may still tell it sentences: nothing happens.
        TheRegistry().TellAssistant(1, QStringLiteral("Text"));
        QVERIFY(!Frm_Assistant::exists());
        QDir(Folders::userDataDir() + QStringLiteral("/assistant.hlp")).removeRecursively();
    }

    // Installed beside the document window: the main window's resize loads
    // and places the pane, "Hilfe" reads the document's selection, and the
    // document window's tag hints land in the sentence box.
    void withTheDocumentWindow()
    {
        InstallDocumentWindow();
        InstallDockedLayout();
        InstallAssistant();
        G().MenuHelpAssistant = true;
        // With the menu mark set, refitting the docked windows loads and places the pane.
        TheRegistry().ActualizeDocked();
        QVERIFY(Frm_Assistant::IsLoaded());
        Frm_Assistant *pane = Frm_Assistant::instance();
        QVERIFY(pane->subWindow()->isVisible());
        QCOMPARE(pane->subWindow()->width(), px(2325));

        RichTextBox *text = Frm_Code::instance()->Txt_Code;
        QVERIFY(Frm_Code::IsLoaded());
        text->SetText(QStringLiteral("<b>fett</b>"));
        // Start 1 and length 1 select "b" inside "<b>fett</b>", which wins over "img" in the
        // search box.
        text->SetSelStart(1);
        text->SetSelLength(1);
        pane->Txt_SearchText->setText(QStringLiteral("img"));
        pane->Cmd_UserHelp_Click(2);
        QCOMPARE(pane->Lbl_HelpText->toPlainText(), QStringLiteral("Der Tag <b> setzt Text fett."));

        TheRegistry().SetAssistantHelpText(QStringLiteral("Hinweis"));
        QCOMPARE(pane->Lbl_HelpText->toPlainText(), QStringLiteral("Hinweis"));
        // The registry's stored width matches the pane's actual width in twips.
        QCOMPARE(TheRegistry().Geometry(WindowId::Frm_Assistant).Width, Twips::fromPixels(px(2325)));
    }

    // Switched on while the author writes, the pane leaves the keys in the
    // document: typing goes on there, not into the search box.
    void switchedOnLeavesTheKeysInTheDocument()
    {
        InstallDocumentWindow();
        InstallDockedLayout();
        InstallAssistant();
        m_shell->window.activateWindow();
        // Waits for real activation so the focus checks below see the live focus widget.
        QVERIFY(QTest::qWaitForWindowActive(&m_shell->window));
        RichTextBox *text = Frm_Code::instance()->Txt_Code;
        text->SetText(QStringLiteral("<p></p>"));
        // The caret sits between "<p>" and "</p>", where the typed "abc" must land.
        text->SetSelStart(3);
        text->setFocus();
        QCOMPARE(QApplication::focusWidget(), text);
        G().MenuHelpAssistant = true;
        QVERIFY(TheRegistry().ShowWindow(WindowId::Frm_Assistant));
        QVERIFY(Frm_Assistant::instance()->subWindow()->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), text);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QCOMPARE(text->Text(), QStringLiteral("<p>abc</p>"));
        QVERIFY(Frm_Assistant::instance()->Txt_SearchText->text().isEmpty());
    }

    void mainWindowResizeWithFaultyHelpFile()
    {
        qputenv("KUV_DATA_DIR", m_emptyData.path().toLocal8Bit());
        PlaceHelpFile(QString());
        InstallAssistant();
        G().MenuHelpAssistant = true;
        MsgBox::queueAnswer(QMessageBox::Ok);
        // The geometry call loads the pane. With no help file it returns false after exactly one
        // message, and the menu mark is cleared.
        QVERIFY(!TheRegistry().SetGeometry(WindowId::Frm_Assistant, TwipsRect{}));
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QVERIFY(!G().MenuHelpAssistant);
        QVERIFY(!Frm_Assistant::IsLoaded());
        QCOMPARE(m_shell->callsTo("SetAssistantChecked"), QStringList{"SetAssistantChecked(false)"});
    }

    void idleAnimationsEveryFiveSeconds()
    {
        QVERIFY(Frm_Assistant::Show());
        Frm_Assistant *pane = Frm_Assistant::instance();
        QTRY_VERIFY(pane->animationFile() == 1);
        // File 1 plays for 0.8 s; the 1500 ms timeout leaves room for its start.
        QTRY_VERIFY_WITH_TIMEOUT(!pane->animationPlaying(), 1500);
        // Nothing is due until the next idle animation.
        QVERIFY(pane->Timer_Animation->isActive());
        // After an animation ends, the timer runs until the next idle animation, between 3.5 and 5
        // s away.
        QVERIFY(pane->Timer_Animation->remainingTime() > 3500);
        QVERIFY(pane->Timer_Animation->remainingTime() <= 5000);
    }

    void missingAnimationFiles()
    {
        qputenv("KUV_DATA_DIR", m_emptyData.path().toLocal8Bit());
        QVERIFY(Frm_Assistant::Show());
        Frm_Assistant *pane = Frm_Assistant::instance();
        // Without animation files the sentence still shows, and the playing state still ends on
        // time.
        pane->RunAnimation(2, QStringLiteral("Willkommen"));
        QCOMPARE(pane->Lbl_HelpText->toPlainText(), QStringLiteral("Willkommen"));
        QTRY_VERIFY_WITH_TIMEOUT(!pane->animationPlaying(), 1500);
    }

    // Closed by the window keys of the client area: the menu mark goes with
    // it, so that no later refit of the main window brings the pane back.
    void closedByWindowKeys()
    {
        InstallDocumentWindow();
        InstallDockedLayout();
        InstallAssistant();
        G().MenuHelpAssistant = true;
        TheRegistry().ActualizeDocked();
        QVERIFY(Frm_Assistant::exists());
        // Closing the subwindow stands for the client area's window keys; the pane is destroyed
        // afterwards, hence the wait.
        Frm_Assistant::instance()->subWindow()->close();
        QTRY_VERIFY(!Frm_Assistant::exists());
        QVERIFY(!Frm_Assistant::IsLoaded());
        QVERIFY(!G().MenuHelpAssistant);
        QCOMPARE(m_shell->callsTo("SetAssistantChecked"), QStringList{"SetAssistantChecked(false)"});
        // A later refit must not bring the pane back, since the menu mark was cleared.
        TheRegistry().ActualizeDocked();
        QVERIFY(!Frm_Assistant::exists());
    }

    // Unloading gives the room back to the document window and stays
    // unloaded, also while the menu item is still ticked.
    void unloadMakesRoom()
    {
        InstallDocumentWindow();
        InstallDockedLayout();
        InstallAssistant();
        G().MenuHelpAssistant = true;
        Frm_Code::instance();
        Frm_Code::SimWindowState = 2;       // the document window fills the free area
        TheRegistry().ActualizeDocked();
        QVERIFY(Frm_Assistant::exists());
        // The document window's width with the pane docked; after unloading it must grow into the
        // freed room.
        const int codeWidth = Frm_Code::instance()->subWindow()->width();
        Frm_Assistant::unload();
        QVERIFY(!Frm_Assistant::IsLoaded());
        QVERIFY(!Frm_Assistant::exists());
        // Once unloaded the pane reports a width of 0, so docked layouts leave it no room.
        QCOMPARE(Frm_Assistant::WidthTwips(), 0.0);
        QCOMPARE(m_shell->area->subWindowList().size(), 1);     // the document window alone
        QVERIFY(Frm_Code::instance()->subWindow()->width() > codeWidth);
        // Loading again reads the help file anew.
        QVERIFY(Frm_Assistant::Show());
        QVERIFY(Frm_Assistant::IsLoaded());
    }
};

QTEST_MAIN(TestAssistant)
#include "tst_assistant.moc"
