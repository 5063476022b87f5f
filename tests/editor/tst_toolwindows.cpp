/*
 * Drives the six tool windows against a FakeShell main window. Tag and character buttons, the RGB
 * sliders, the QLS colour picture, the events list and the class list each insert text into the
 * document window's rich text box, and each insertion must leave exactly one undo snapshot. init
 * resets global state and the document and creates the document window. cleanup unloads all tools
 * and the document window and flushes deferred deletes, so the next test gets new instances.
 * Further tests cover captions and ownership, focus and activation after a click, assistant
 * sentences, and how places and sizes pass through the position arrays and the options file.
 */
#include "common/fake_windows.h"
#include "common/fake_shell.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_characters.h"
#include "editor/frm_code.h"
#include "editor/ui_tool_windows.h"
#include "editor/frm_color.h"
#include "editor/frm_events.h"
#include "editor/frm_formatsubclass.h"
#include "editor/frm_qls.h"
#include "editor/frm_tagtools.h"
#include "editor/tool_texts.h"
#include "editor/undo_stack.h"
#include "platform/folders.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/options.h"
#include "editor/ui_documents.h"
#include "base/registry.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
// Every Prepare starts from this text; tests compare against it to show that a click changed
// nothing.
const QString Before = QStringLiteral("A word B");
// A slot holding this value marks where recorded snapshots end: Slot(3) after one change, or
// Slot(1) when a click recorded nothing.
const QString Marker = UndoStack::Marker();

QString Fixture(const QString &name) { return QStringLiteral(KUV_TEST_DIR "/fixtures/classes/") + name; }

RichTextBox *Box() { return Frm_Code::instance()->Txt_Code; }

// The document "A word B" with "word" selected (or the caret before it).
void Prepare(bool select)
{
    // Index 2 is the start of "word": length 4 selects it, length 0 leaves the caret before it.
    Box()->SetText(Before);
    Box()->SetSelStart(2);
    Box()->SetSelLength(select ? 4 : 0);
    // Undo is reset last, so setting up the text does not itself count as a change.
    ResetUndo();
}

// One snapshot of the text before the insertion, then the change's own.
void VerifyOneSnapshot()
{
    // Slot 1 is the text after the change and slot 2 the text before it, with the marker third.
    // For example, Bold over "word" gives "A <b>word</b> B", then "A word B".
    QCOMPARE(TheUndoStack().Slot(1), Box()->Text());
    QCOMPARE(TheUndoStack().Slot(2), Before);
    QCOMPARE(TheUndoStack().Slot(3), Marker);
}

void CloseAllTools()
{
    for (WindowId w : {WindowId::Frm_TagTools, WindowId::Frm_Color, WindowId::Frm_QLS, WindowId::Frm_Events,
                       WindowId::Frm_Characters, WindowId::Frm_FormatSubClass})
        TheRegistry().UnloadWindow(w);
    // Posted deferred deletes run now, so the next ShowWindow cannot find a widget still waiting
    // to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestToolWindows : public QObject {
    Q_OBJECT
    FakeShell *shell = nullptr;
    // Each assistantSentence signal as (number, text), in the order sent; emptied in init.
    QList<QPair<int, QString>> animations;

private slots:
    void initTestCase()
    {
        shell = new FakeShell;
        shell->showAt(900, 700);
        // Installed once for the whole run; init does not repeat these.
        SetShell(shell);
        InstallDocumentWindow();
        InstallToolWindows();
    }

    void init()
    {
        ResetGlobal();
        // The assistant is reported as not loaded, so only assistantSentences, which turns it on,
        // records any sentence.
        FakeLoaded(WindowId::Frm_Assistant, false);
        Doc().Reset();
        animations.clear();
        // Disconnected first so the lambda is connected once, not once more per test, which would
        // record each sentence several times.
        disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
        connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int i, const QString &t) { animations << qMakePair(i, t); });
        // Creates the document window for each test; some tests unload it themselves, and cleanup
        // unloads it anyway.
        Frm_Code::instance();
    }

    void cleanup()
    {
        // Tools first, then the document window, then pending deletes, so the next init's
        // Frm_Code::instance() builds a new one.
        CloseAllTools();
        Frm_Code::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void captions_data()
    {
        QTest::addColumn<WindowId>("id");
        QTest::addColumn<QString>("caption");
        QTest::newRow("tags") << WindowId::Frm_TagTools << "Tags";
        QTest::newRow("mixer") << WindowId::Frm_Color << "Farbe (RGB)";
        QTest::newRow("named") << WindowId::Frm_QLS << "Farbe  (QLS)";
        QTest::newRow("events") << WindowId::Frm_Events << "ScriptEvents";
        QTest::newRow("characters") << WindowId::Frm_Characters << "Sonderzeichen";
        QTest::newRow("classes") << WindowId::Frm_FormatSubClass << "Klassen";
    }
    // Each opens by its name, owned by the main window, and closes again.
    void captions()
    {
        QFETCH(WindowId, id);
        QFETCH(QString, caption);
        QVERIFY(TheRegistry().ShowWindow(id));
        QVERIFY(TheRegistry().IsLoaded(id));
        QWidget *w = QApplication::activeWindow();
        const auto tops = QApplication::topLevelWidgets();
        QWidget *found = nullptr;
        // Found by caption among the visible top-level widgets; if two matched, the last would be
        // kept.
        for (QWidget *t : tops)
            if (t->isVisible() && t->windowTitle() == caption)
                found = t;
        QVERIFY2(found, qPrintable(caption));
        // A Qt::Tool window with a parent stays above that parent, here the fake shell's main
        // widget.
        QCOMPARE(found->parentWidget(), shell->mainWidget());
        QVERIFY(found->windowFlags() & Qt::Tool);
        Q_UNUSED(w);
        // IsLoaded must turn false at once, before any deferred delete has run.
        TheRegistry().UnloadWindow(id);
        QVERIFY(!TheRegistry().IsLoaded(id));
    }

    void tagButtons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("bold") << "Bold" << "HTML" << true << "<b>word</b>";
        // Without a selection the empty tag pair goes in at the caret, and "word" stays after it.
        QTest::newRow("bold at the caret") << "Bold" << "HTML" << false << "<b></b>";
        QTest::newRow("left") << "AlignLeft" << "HTML" << true << "<div align=\"left\">word</div>";
        QTest::newRow("block") << "AlignBlock" << "HTML" << true << "<div align=\"justify\">word</div>";
        QTest::newRow("indent") << "Tab" << "HTML" << true << "<ul>word</ul>";
        QTest::newRow("comment") << "Comment" << "HTML" << true << "<!--word-->";
        QTest::newRow("anchor") << "Anchor" << "HTML" << true << "<a name=\"\">word</a>";
        QTest::newRow("mail") << "Mail" << "HTML" << true << "<a href=\"mailto:\">word</a>";
        // SpaceBar puts &nbsp; before the selection and keeps the selection, as Image does with
        // its tag.
        QTest::newRow("space") << "SpaceBar" << "HTML" << true << "&nbsp;word";
        // Only "XHTML" and "WML" change the break. "Text", an empty type and lower-case "xhtml"
        // all get the HTML form, so the type is matched case-sensitively.
        QTest::newRow("break html") << "Break" << "HTML" << true << "word<br>\r\n";
        QTest::newRow("break xhtml") << "Break" << "XHTML" << true << "word<br />\r\n";
        QTest::newRow("break wml") << "Break" << "WML" << true << "word<br/>\r\n";
        QTest::newRow("break text") << "Break" << "Text" << true << "word<br>\r\n";
        QTest::newRow("break no type") << "Break" << "" << true << "word<br>\r\n";
        QTest::newRow("break lower-case xhtml") << "Break" << "xhtml" << true << "word<br>\r\n";
        QTest::newRow("image xhtml") << "Image" << "XHTML" << true << "<img src=\"\" />word";
        QTest::newRow("image wml") << "Image" << "WML" << true << "<img src=\"\"/>word";
        QTest::newRow("image html") << "Image" << "HTML" << true << "<img src=\"\">word";
        // HorizontalRule goes in at the caret; the CSS form lacks the XHTML closing slash.
        QTest::newRow("rule xhtml") << "HorizontalRule" << "XHTML" << false
                                    << "<hr size=\"\" width=\"\" />";
        QTest::newRow("rule css") << "HorizontalRule" << "CSS" << false << "<hr size=\"\" width=\"\">";
        QTest::newRow("heading") << "H4" << "HTML" << true << "<h4>word</h4>";
        QTest::newRow("superscript") << "High" << "HTML" << true << "<sup>word</sup>";
    }
    void tagButtons()
    {
        QFETCH(QString, key);
        QFETCH(QString, type);
        QFETCH(bool, select);
        QFETCH(QString, inserted);
        // The type is set before the click so that the inserted form follows it.
        Doc().SetDocumentType(type);
        TheRegistry().ShowWindow(WindowId::Frm_TagTools);
        Prepare(select);
        QToolButton *b = Frm_TagTools::instance()->Tlb_Tag->Button(key);
        QVERIFY(b);
        b->click();
        // Without a selection "word" is not replaced, so it still follows the insert.
        const QString rest = select ? QStringLiteral(" B") : QStringLiteral("word B");
        QCOMPARE(Box()->Text(), QStringLiteral("A ") + inserted + rest);
        // The caret ends right after the insert with nothing selected: for "<b>word</b>" that is 2
        // + 11 = 13.
        QCOMPARE(Box()->SelStart(), 2 + inserted.size());
        QCOMPARE(Box()->SelLength(), 0);
        VerifyOneSnapshot();
    }

    void tagToolTips()
    {
        TheRegistry().ShowWindow(WindowId::Frm_TagTools);
        const ButtonBar *bar = Frm_TagTools::instance()->Tlb_Tag;
        // The count and the first and last buttons fix the order of the bar.
        QCOMPARE(int(bar->Buttons().size()), 28);
        QCOMPARE(bar->Buttons().front()->toolTip(), QStringLiteral("Fett"));
        QCOMPARE(bar->Button("Italic")->toolTip(), QStringLiteral("Kusiv"));
        QCOMPARE(bar->Button("H4")->toolTip(), QStringLiteral("Uberschrift 4"));
        QCOMPARE(bar->Button("H5")->toolTip(), QStringLiteral("Überschrift 5"));
        QCOMPARE(bar->Button("AlignLeft")->toolTip(), QStringLiteral("Linksbündig"));
        QCOMPARE(bar->Buttons().back()->objectName(), QStringLiteral("H6"));
        // The buttons wrap into rows within the window.
        for (const QToolButton *b : bar->Buttons())
            QVERIFY(b->geometry().right() < bar->width());
    }

    void characterButtons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("toolTip");
        // The tooltip shows the character itself, while the inserted text is its HTML entity.
        QTest::newRow("copyright over a word") << "Copyright" << true << "&copy;" << "©";
        // The tooltip shows one ampersand.
        QTest::newRow("ampersand at the caret") << "And" << false << "&amp;" << "&";
        QTest::newRow("trademark") << "Trademark" << true << "&trade;" << "TM";
        QTest::newRow("guillemet") << "DoubleArrowRight" << true << "&raquo;" << ">>";
        QTest::newRow("pilcrow") << "Paragraph3" << false << "&para;" << "¶";
    }
    void characterButtons()
    {
        QFETCH(QString, key);
        QFETCH(bool, select);
        QFETCH(QString, inserted);
        QFETCH(QString, toolTip);
        TheRegistry().ShowWindow(WindowId::Frm_Characters);
        Prepare(select);
        QToolButton *b = Frm_Characters::instance()->Tlb_Characters->Button(key);
        QVERIFY(b);
        QCOMPARE(b->toolTip(), toolTip);
        b->click();
        const QString rest = select ? QStringLiteral(" B") : QStringLiteral("word B");
        QCOMPARE(Box()->Text(), QStringLiteral("A ") + inserted + rest);
        QCOMPARE(Box()->SelStart(), 2 + inserted.size());
        VerifyOneSnapshot();
    }

    // Without the document window a click changes nothing and creates no window.
    void buttonsWithoutDocumentWindow()
    {
        TheRegistry().ShowWindow(WindowId::Frm_TagTools);
        TheRegistry().ShowWindow(WindowId::Frm_Characters);
        TheRegistry().ShowWindow(WindowId::Frm_Color);
        // Closing the document window closes the tools; open them again without it.
        Frm_Code::unload();
        // Set straight on the document; none of the three clicks below may change it.
        Doc().SetCodeText(Before);
        TheRegistry().ShowWindow(WindowId::Frm_TagTools);
        TheRegistry().ShowWindow(WindowId::Frm_Characters);
        TheRegistry().ShowWindow(WindowId::Frm_Color);
        Frm_TagTools::instance()->Tlb_Tag->Button("Bold")->click();
        Frm_Characters::instance()->Tlb_Characters->Button("Copyright")->click();
        Frm_Color::instance()->Cmd_Control->click();
        // None of the clicks may bring the document window back.
        QVERIFY(!Frm_Code::exists());
        QCOMPARE(Doc().CodeText(), Before);
    }

    void mixedColours_data()
    {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<QString>("text");
        QTest::newRow("black") << 0 << 0 << 0 << "#000000";
        QTest::newRow("white") << 255 << 255 << 255 << "#FFFFFF";
        // Each channel becomes two upper-case hex digits, zero-padded: 10, 11, 12 give 0A, 0B, 0C.
        QTest::newRow("one digit each") << 10 << 11 << 12 << "#0A0B0C";
        // The order is red, green, blue: 255, 8, 0 gives FF, 08, 00.
        QTest::newRow("red first") << 255 << 8 << 0 << "#FF0800";
    }
    void mixedColours()
    {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(QString, text);
        TheRegistry().ShowWindow(WindowId::Frm_Color);
        Frm_Color *mixer = Frm_Color::instance();
        // The mixer has a fixed size of 3450 by 825 twips.
        QCOMPARE(mixer->size(), QSize(Twips::toPixels(3450), Twips::toPixels(825)));
        mixer->Sld_RGB[0]->setValue(red);
        mixer->Sld_RGB[1]->setValue(green);
        mixer->Sld_RGB[2]->setValue(blue);
        // The preview follows the sliders at once, before any insert.
        QCOMPARE(mixer->Pic_ShowColor->palette().color(QPalette::Window), QColor(red, green, blue));
        Prepare(true);
        mixer->Cmd_Control->click();
        QCOMPARE(Box()->Text(), QStringLiteral("A ") + text + QStringLiteral(" B"));
        VerifyOneSnapshot();
        // The caption is unchanged by the click; '&' marks the shortcut letter, as usual in Qt.
        QCOMPARE(mixer->Cmd_Control->text(), QStringLiteral("&Einfügen"));
    }

    // The tag tool gives the keyboard back to the document; the colour mixer keeps it.
    void focusAfterInserting()
    {
        TheRegistry().ShowWindow(WindowId::Frm_Color);
        Frm_Color *mixer = Frm_Color::instance();
        // Waiting for activation first, so the focus checks test the tool and not a window still
        // coming up.
        QVERIFY(QTest::qWaitForWindowActive(mixer));
        mixer->Cmd_Control->setFocus();
        Prepare(true);
        mixer->Cmd_Control->click();
        QCOMPARE(QApplication::activeWindow(), mixer);
        QCOMPARE(QApplication::focusWidget(), mixer->Cmd_Control);

        TheRegistry().ShowWindow(WindowId::Frm_TagTools);
        QVERIFY(QTest::qWaitForWindowActive(Frm_TagTools::instance()));
        Frm_TagTools::instance()->Tlb_Tag->Button("Bold")->click();
        // QTRY_COMPARE waits, since focus need not be back in the document when click() returns.
        QTRY_COMPARE(QApplication::focusWidget(), Box());
    }

    // After a click on a tool's button the keys go back to the document;
    // the activation that the click itself brings after its handler (the
    // window manager's, when the tool was not active) is answered once, and
    // the author's own switch back to the tool right after keeps the tool
    // active, also when the tool was already active at the click.
    void switchBackToToolAfterClick_data()
    {
        QTest::addColumn<bool>("activeAtClick");
        QTest::newRow("tool active at the click") << true;
        QTest::newRow("tool activated after the click") << false;
    }
    void switchBackToToolAfterClick()
    {
        QFETCH(bool, activeAtClick);
        QWidget *main = &shell->window;
        // Activations, and whatever the program answers to them, done.
        auto settle = [] {
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
        };
        Prepare(false);
        TheRegistry().ShowWindow(WindowId::Frm_TagTools);
        Frm_TagTools *tags = Frm_TagTools::instance();
        // The active window itself: a tool owned by the active main window
        // counts as active too.
        QTRY_COMPARE(QApplication::activeWindow(), tags);
        if (!activeAtClick) {
            // In the second row the main window is active before the click, so the click lands on
            // an inactive tool.
            main->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), main);
        }
        tags->Tlb_Tag->Button("Bold")->click();
        // The click hands activation to the main window and the keys to the document box.
        QTRY_COMPARE(QApplication::activeWindow(), main);
        QCOMPARE(QApplication::focusWidget(), Box());
        if (!activeAtClick) {
            tags->activateWindow();   // the window manager, late
            settle();
            // Checked after settle(), so an answer that arrives late still shows up here.
            QCOMPARE(QApplication::activeWindow(), main);
            QCOMPARE(QApplication::focusWidget(), Box());
        }
        // In the first row this is the only activation after the click, and it must not be
        // answered.
        tags->activateWindow();   // the author's switch
        settle();
        QCOMPARE(QApplication::activeWindow(), tags);
        // Only the one bold pair at the caret: no activation inserted more text.
        QCOMPARE(Box()->Text(), QStringLiteral("A <b></b>word B"));
    }

    void mixerStartsBlack()
    {
        TheRegistry().ShowWindow(WindowId::Frm_Color);
        Frm_Color::instance()->Sld_RGB[1]->setValue(200);
        TheRegistry().UnloadWindow(WindowId::Frm_Color);
        // Deleted for real before reopening, so the next ShowWindow builds a new mixer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TheRegistry().ShowWindow(WindowId::Frm_Color);
        QCOMPARE(Frm_Color::instance()->Sld_RGB[1]->value(), 0);
        // A black preview shows that all three sliders start at 0, not only green.
        QCOMPARE(Frm_Color::instance()->Pic_ShowColor->palette().color(QPalette::Window), QColor(Qt::black));
    }

    void namedColourAreas_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("index");
        QTest::newRow("red at the top") << 400.0 << 10.0 << 0;
        QTest::newRow("orange") << 700.0 << 100.0 << 1;
        QTest::newRow("green") << 1100.0 << 700.0 << 4;
        QTest::newRow("violet") << 10.0 << 700.0 << 9;
        QTest::newRow("black lies over purple") << 300.0 << 300.0 << 12;
        QTest::newRow("white lies over black") << 605.0 << 300.0 << 13;
        QTest::newRow("light grey") << 700.0 << 700.0 << 14;
        QTest::newRow("grey") << 300.0 << 900.0 << 15;
        // -1 stands for a point in no area.
        QTest::newRow("corner outside every area") << 5.0 << 5.0 << -1;
        // A point on an area's right edge is outside it: at x 615 the top row gives 1, where x 400
        // gives 0.
        QTest::newRow("right edge is outside") << 615.0 << 10.0 << 1;
        QTest::newRow("bottom right corner") << 1210.0 << 1210.0 << -1;
    }
    void namedColourAreas()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, index);
        QCOMPARE(ToolTexts::NamedColorAt(x, y), index);
    }

    void namedColours()
    {
        // ChosenCode is static and outlives the window; it is cleared so no earlier test's colour
        // goes in.
        Frm_QLS::ChosenCode.clear();
        TheRegistry().ShowWindow(WindowId::Frm_QLS);
        Frm_QLS *tool = Frm_QLS::instance();
        // Before any colour was chosen "#" alone goes in.
        Prepare(true);
        tool->Cmd_Control->click();
        QCOMPARE(Box()->Text(), QStringLiteral("A # B"));
        VerifyOneSnapshot();

        // A click on the grey area of the picture.
        const QPoint grey(Twips::toPixels(240 + 180), Twips::toPixels(600 + 180));
        QTest::mouseClick(tool->Picture1, Qt::LeftButton, {}, grey);
        QCOMPARE(tool->Txt_ColorName->text(), QStringLiteral("Grau"));
        QCOMPARE(tool->Txt_ColorHex->text(), QStringLiteral("666666"));
        QVERIFY(!tool->Txt_ColorName->isEnabled());
        QCOMPARE(tool->Shp_ShowColor->FillColor(), QColor(0x66, 0x66, 0x66));
        // Img_ColorChoice_Click takes an area index: 13 shows Weiß, then 15 makes grey the choice
        // again, which the insert after reopening shows.
        tool->Img_ColorChoice_Click(13);
        QCOMPARE(tool->Txt_ColorName->text(), QStringLiteral("Weiß"));
        tool->Img_ColorChoice_Click(15);

        // Reopened: empty boxes, but the chosen colour is kept.
        TheRegistry().UnloadWindow(WindowId::Frm_QLS);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TheRegistry().ShowWindow(WindowId::Frm_QLS);
        tool = Frm_QLS::instance();
        // The boxes come back empty while ChosenCode still holds 666666.
        QCOMPARE(tool->Txt_ColorName->text(), QString());
        Prepare(true);
        tool->Cmd_Control->click();
        QCOMPARE(Box()->Text(), QStringLiteral("A #666666 B"));
        VerifyOneSnapshot();
    }

    void events_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("listed");
        QTest::newRow("three") << "3" << 3;
        QTest::newRow("zero") << "0" << 0;
        // An empty or non-numeric count lists nothing, as zero does.
        QTest::newRow("empty") << "" << 0;
        // A count past 100 is capped at the 100 names filled in below.
        QTest::newRow("more than the array holds") << "150" << 100;
        QTest::newRow("not a number") << "viele" << 0;
    }
    void events()
    {
        QFETCH(QString, count);
        QFETCH(int, listed);
        // Entry 0 holds the count as text, and entries 1 to 100 hold the names.
        G().EventNames[0] = count;
        for (int i = 1; i <= 100; ++i)
            G().EventNames[size_t(i)] = QStringLiteral("on%1").arg(i);
        // Entry 2 is renamed so that inserting item index 1 shows it comes from entry 2.
        G().EventNames[2] = QStringLiteral("onLoad");
        TheRegistry().ShowWindow(WindowId::Frm_Events);
        QComboBox *list = Frm_Events::instance()->Cmb_Event;
        QCOMPARE(list->count(), listed);
        QVERIFY(!list->isEditable());
        Prepare(true);
        if (listed == 0) {
            // With an empty list the handler inserts nothing and records no snapshot, so Slot(1)
            // is still the marker.
            Frm_Events::instance()->Cmb_Event_Click();
            QCOMPARE(Box()->Text(), Before);
            QCOMPARE(TheUndoStack().Slot(1), Marker);
            return;
        }
        QCOMPARE(list->itemText(0), QStringLiteral("on1"));
        list->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so it is emitted by hand as a user's pick would
        // be.
        emit list->activated(1);
        QCOMPARE(Box()->Text(), QStringLiteral("A onLoad B"));
        VerifyOneSnapshot();
    }

    // The class list of the saved page; a click inserts the name without its
    // "." or "#"; a right click or an empty list changes nothing.
    void classList()
    {
        // The list is read from this fixture file.
        Doc().SetCurrentFile(Fixture("page.htm"));
        TheRegistry().ShowWindow(WindowId::Frm_FormatSubClass);
        Frm_FormatSubClass *tool = Frm_FormatSubClass::instance();
        QCOMPARE(tool->size(), QSize(Twips::toPixels(1560), Twips::toPixels(2540)));
        QListWidget *list = tool->Lst_SubClass;
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(0)->text(), QStringLiteral("#fromB"));
        // Entries keep their "#" or "." in the list; only the insert drops it.
        QCOMPARE(list->item(3)->text(), QStringLiteral(".intro"));

        Prepare(true);
        const QRect item = list->visualItemRect(list->item(3));
        // A real left click on the item's centre inside the viewport.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(Box()->Text(), QStringLiteral("A intro B"));
        VerifyOneSnapshot();

        Prepare(true);
        list->setCurrentRow(0);
        // Button 2 changes nothing; button 1 inserts the current row's name, here "fromB" from row
        // 0.
        tool->Lst_SubClass_MouseUp(2, 5, 5);
        QCOMPARE(Box()->Text(), Before);
        tool->Lst_SubClass_MouseUp(1, 5, 5);
        QCOMPARE(Box()->Text(), QStringLiteral("A fromB B"));

        // After a save of another document the list follows.
        Doc().SetCurrentFile(Fixture("c.css"));
        // RefreshWindow reads the list again from the new file; c.css gives one entry.
        TheRegistry().RefreshWindow(WindowId::Frm_FormatSubClass);
        QCOMPARE(list->count(), 1);

        Doc().SetCurrentFile(QString());
        // With no current file the list empties, and a click then inserts nothing and records no
        // snapshot.
        TheRegistry().RefreshWindow(WindowId::Frm_FormatSubClass);
        QCOMPARE(list->count(), 0);
        Prepare(true);
        tool->Lst_SubClass_MouseUp(1, 5, 5);
        QCOMPARE(Box()->Text(), Before);
        QCOMPARE(TheUndoStack().Slot(1), Marker);
    }

    // Names that differ only at their ends, wider than the narrow list:
    // each shows whole as its tool tip.
    void classListLongNames()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("lang.htm"));
        // Three ids with a long common start, so names cut off at the list's edge would look
        // alike.
        QVERIFY(WriteBytes(page, "<style>#directive-section-of-the-reference-core { } "
                                 "#directive-section-of-the-reference-mod_alias { } "
                                 "#directive-section-of-the-reference-mod_rewrite { }</style>"));
        Doc().SetCurrentFile(page);
        TheRegistry().ShowWindow(WindowId::Frm_FormatSubClass);
        QListWidget *list = Frm_FormatSubClass::instance()->Lst_SubClass;
        TheRegistry().RefreshWindow(WindowId::Frm_FormatSubClass);
        QCOMPARE(list->count(), 3);
        const QFontMetrics metrics(list->font());
        QCOMPARE(list->item(0)->toolTip(), QStringLiteral("#directive-section-of-the-reference-core"));
        QCOMPARE(list->item(1)->toolTip(), QStringLiteral("#directive-section-of-the-reference-mod_alias"));
        QCOMPARE(list->item(2)->toolTip(), QStringLiteral("#directive-section-of-the-reference-mod_rewrite"));
        // The first name is wider than the viewport, so the test does cover names that do not fit.
        QVERIFY(metrics.horizontalAdvance(list->item(0)->text()) > list->viewport()->width());
        // Cleared while the file still exists; QTemporaryDir deletes it when dir goes out of
        // scope.
        Doc().SetCurrentFile(QString());
        TheRegistry().UnloadWindow(WindowId::Frm_FormatSubClass);
    }

    void assistantSentences()
    {
        // Sentences come only while the assistant counts as loaded. It is turned off before the
        // events tool closes, so nothing follows the events sentence.
        FakeLoaded(WindowId::Frm_Assistant, true);
        TheRegistry().ShowWindow(WindowId::Frm_TagTools);
        TheRegistry().UnloadWindow(WindowId::Frm_TagTools);
        TheRegistry().ShowWindow(WindowId::Frm_FormatSubClass);
        TheRegistry().UnloadWindow(WindowId::Frm_FormatSubClass);
        TheRegistry().ShowWindow(WindowId::Frm_Events);
        FakeLoaded(WindowId::Frm_Assistant, false);
        TheRegistry().UnloadWindow(WindowId::Frm_Events);
        // Number 1 comes with each tool's sentence; the tag tool's closing sends 0 and an empty
        // text.
        const QList<QPair<int, QString>> expected{
            {1, QStringLiteral("Dieses Tool erleichtert das Bearbeiten von Text. Markieren Sie einen Text und "
                               "klicken Sie auf ein Icon.")},
            {0, QString()},
            // The class list does not clear the sentence when it closes.
            {1, QStringLiteral("Dieses Toolfenster zeigt Ihnen alle Format Unterklassen für dieses Dokument an. "
                               "Klicken Sie auf einen Eintrag um ihn im Attribut 'id' eines Tags einzufügen. Die "
                               "Datei muss zuerst gespeichert werden.")},
            {1, QStringLiteral("Mit diesem Tool können Sie die Events der Scriptsprachen einfügen.")},
        };
        QCOMPARE(animations, expected);
    }

    // Place and size go to the position array in twips, through edit.ini and back.
    void positionsRoundTrip()
    {
        TheRegistry().ShowWindow(WindowId::Frm_TagTools);
        TheRegistry().ShowWindow(WindowId::Frm_Events);
        Frm_TagTools::instance()->SetGeometry({1500, 1200, 3000, 2100});
        // 99999 is given as width and height on the events tool; only its left and top are
        // checked.
        Frm_Events::instance()->SetGeometry({600, 900, 99999, 99999});
        // Closing the tools is what writes their geometry into TagToolPos and EventToolPos.
        CloseAllTools();
        // Stored as text with a leading space; indices 2 to 5 are left, top, width and height.
        QCOMPARE(G().TagToolPos[2], QStringLiteral(" 1500"));
        QCOMPARE(G().TagToolPos[3], QStringLiteral(" 1200"));
        QCOMPARE(G().TagToolPos[4], QStringLiteral(" 3000"));
        QCOMPARE(G().TagToolPos[5], QStringLiteral(" 2100"));
        QCOMPARE(G().EventToolPos[2], QStringLiteral(" 600"));
        QCOMPARE(G().EventToolPos[3], QStringLiteral(" 900"));
        // Each value goes to the options file as a Key= value line ended by CRLF, with left, top,
        // width and height in that order.
        QVERIFY(SaveOptions());
        const QByteArray file = ReadBytes(Folders::optionsFile());
        QVERIFY(file.contains("TagToolLeft= 1500\r\nTagToolTop= 1200\r\nTagToolWidth= 3000\r\nTagToolHeight= 2100\r\n"));
        QVERIFY(file.contains("EventToolLeft= 600\r\nEventToolTop= 900\r\n"));

        // Memory is reset and the options file loaded again, so the geometry below can only come
        // from the file.
        ResetGlobal();
        Doc().Reset();
        LoadOptions();
        Frm_Code::instance();
        TheRegistry().ShowWindow(WindowId::Frm_TagTools);
        TheRegistry().ShowWindow(WindowId::Frm_Events);
        QCOMPARE(Frm_TagTools::instance()->Geometry(), (TwipsRect{1500, 1200, 3000, 2100}));
        const TwipsRect events = Frm_Events::instance()->Geometry();
        QCOMPARE(events.Left, 600.0);
        QCOMPARE(events.Top, 900.0);
        // A fixed tool keeps its own inner size.
        QCOMPARE(Frm_Events::instance()->size(), QSize(Twips::toPixels(2415), Twips::toPixels(315)));
    }

    void defaultSizes()
    {
        TheRegistry().ShowWindow(WindowId::Frm_TagTools);
        TheRegistry().ShowWindow(WindowId::Frm_Characters);
        const TwipsRect tags = Frm_TagTools::instance()->Geometry();
        // With no stored place the tag tool opens at 0,0 twips.
        QCOMPARE(QPointF(tags.Left, tags.Top), QPointF(0, 0));
        // The outer frame, not the inner size, is compared here.
        QCOMPARE(Frm_TagTools::instance()->frameGeometry().size(),
                 QSize(Twips::toPixels(2625), Twips::toPixels(1695)));
        // Never narrower than 1875 twips; wider where its caption needs it.
        QVERIFY(Frm_Characters::instance()->frameGeometry().width() >= Twips::toPixels(1875));
        QCOMPARE(Frm_Characters::instance()->frameGeometry().height(), Twips::toPixels(1065));
    }

    void positionsThatCannotBeSeen_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::newRow("far right and down") << "999999" << "999999";
        QTest::newRow("negative") << "-30000" << "-450";
        QTest::newRow("not numbers") << "links" << "oben";
        // 1e300 and -1e300 read as numbers, but lie far off any screen.
        QTest::newRow("huge exponent") << "1e300" << "-1e300";
    }
    void positionsThatCannotBeSeen()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        // Indices 2 and 3 are left and top, 4 and 5 width and height; the QLS tool gets no size at
        // all.
        G().CharactersToolPos = {"", "", left, top, " 2000", " 1500"};
        G().QLSToolPos = {"", "", left, top, "", ""};
        TheRegistry().ShowWindow(WindowId::Frm_Characters);
        TheRegistry().ShowWindow(WindowId::Frm_QLS);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (QWidget *w : {static_cast<QWidget *>(Frm_Characters::instance()),
                           static_cast<QWidget *>(Frm_QLS::instance())}) {
            const QRect r = w->frameGeometry();
            // Whatever was stored, the whole frame must lie within the primary screen's available
            // area; a failure prints the rectangle.
            QVERIFY2(screen.contains(r), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(r.x())
                                                        .arg(r.y())
                                                        .arg(r.width())
                                                        .arg(r.height())));
        }
    }

    // The document window reopens the tools it closed with, where they were.
    void reopenedByTheDocumentWindow()
    {
        TheRegistry().ShowWindow(WindowId::Frm_Characters);
        TheRegistry().ShowWindow(WindowId::Frm_FormatSubClass);
        Frm_Characters::instance()->SetGeometry({750, 450, 2400, 1200});
        // The 100 by 100 size does not stick: the class list keeps its fixed 1560 by 2540 twips.
        Frm_FormatSubClass::instance()->SetGeometry({3000, 1500, 100, 100});
        // Unloading the document window closes the open tools and stores in index 1 whether each
        // was open, "True" or "False".
        Frm_Code::unload();
        QVERIFY(!TheRegistry().IsLoaded(WindowId::Frm_Characters));
        QCOMPARE(G().CharactersToolPos[1], QStringLiteral("True"));
        QCOMPARE(G().TagToolPos[1], QStringLiteral("False"));
        // Pending deletes run first, so the tools reopened below are new instances.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Creating the document window again reopens just the tools marked "True".
        Frm_Code::instance();
        QVERIFY(TheRegistry().IsLoaded(WindowId::Frm_Characters));
        QVERIFY(TheRegistry().IsLoaded(WindowId::Frm_FormatSubClass));
        QVERIFY(!TheRegistry().IsLoaded(WindowId::Frm_TagTools));
        QCOMPARE(Frm_Characters::instance()->Geometry(), (TwipsRect{750, 450, 2400, 1200}));
        const TwipsRect classes = Frm_FormatSubClass::instance()->Geometry();
        QCOMPARE(QPointF(classes.Left, classes.Top), QPointF(3000, 1500));
        QCOMPARE(Frm_FormatSubClass::instance()->size(), QSize(Twips::toPixels(1560), Twips::toPixels(2540)));
    }
};

QTEST_MAIN(TestToolWindows)
#include "tst_toolwindows.moc"
