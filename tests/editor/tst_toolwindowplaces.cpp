// Tool windows left open when the program ends come back where the user put
// them at the next start: the main window closes them before it writes the
// options file, so each one has stored its place (and size) by then.
#include "editor/document.h"
#include "editor/frm_characters.h"
#include "editor/frm_code.h"
#include "editor/ui_tool_windows.h"
#include "editor/frm_color.h"
#include "editor/frm_events.h"
#include "editor/frm_formatsubclass.h"
#include "editor/frm_qls.h"
#include "editor/frm_tagtools.h"
#include "platform/folders.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "app/frm_main.h"
#include "base/global.h"
#include "base/registry.h"

#include <QFile>
#include <QTest>
#include <QToolBar>
#include <memory>

namespace {
// Any id not matched above, not only Frm_FormatSubClass, falls through to Frm_FormatSubClass.
ToolWindow *Tool(WindowId id)
{
    if (id == WindowId::Frm_TagTools)
        return Frm_TagTools::instance();
    if (id == WindowId::Frm_Color)
        return Frm_Color::instance();
    if (id == WindowId::Frm_QLS)
        return Frm_QLS::instance();
    if (id == WindowId::Frm_Events)
        return Frm_Events::instance();
    if (id == WindowId::Frm_Characters)
        return Frm_Characters::instance();
    return Frm_FormatSubClass::instance();
}
} // namespace

class TestToolWindowPlaces : public QObject {
    Q_OBJECT

    // One program run as far as the tool windows see it: start, then end.
    std::unique_ptr<Frm_Main> start()
    {
        // Reset before the main window is built, so a second start in one test carries nothing
        // over in memory from the first.
        ResetGlobal();
        Doc().Reset();
        auto w = std::make_unique<Frm_Main>();
        // A failed Load returns nullptr before the tool windows are installed; callers catch it
        // with QVERIFY(run).
        if (!w->Load())
            return nullptr;
        InstallToolWindows();
        return w;
    }

private slots:
    void initTestCase()
    {
        InstallDocumentWindow();
        // Removed once only, so later rows start with the file that earlier rows wrote. That does
        // no harm, since each row places its window before reading it back.
        QFile::remove(Folders::optionsFile());
    }

    void placesSurviveTheEndOfTheProgram_data()
    {
        QTest::addColumn<WindowId>("id");
        QTest::addColumn<bool>("sizable");
        QTest::newRow("tags") << WindowId::Frm_TagTools << true;
        QTest::newRow("mixer") << WindowId::Frm_Color << false;
        QTest::newRow("named colours") << WindowId::Frm_QLS << false;
        QTest::newRow("events") << WindowId::Frm_Events << false;
        QTest::newRow("characters") << WindowId::Frm_Characters << true;
        QTest::newRow("classes") << WindowId::Frm_FormatSubClass << false;
    }
    void placesSurviveTheEndOfTheProgram()
    {
        QFETCH(WindowId, id);
        QFETCH(bool, sizable);
        TwipsRect placed;
        {
            auto run = start();
            QVERIFY(run);
            QVERIFY(TheRegistry().ShowWindow(id));
            Tool(id)->SetGeometry({1650, 1350, 3300, 2250});
            placed = Tool(id)->Geometry();
            QCOMPARE(placed.Left, 1650.0);
            QCOMPARE(placed.Top, 1350.0);
            // close() must succeed; the second run depends on the place having reached the options
            // file before this main window is destroyed at the closing brace.
            QVERIFY(run->close());
        }
        auto run = start();
        QVERIFY(run);
        QVERIFY(TheRegistry().ShowWindow(id));
        const TwipsRect again = Tool(id)->Geometry();
        // Compared with the first run's read-back rather than with 1650 and 1350, so rounding on
        // the way in is allowed as long as it repeats.
        QCOMPARE(again.Left, placed.Left);
        QCOMPARE(again.Top, placed.Top);
        if (sizable) {
            QCOMPARE(again.Width, 3300.0);
            QCOMPARE(again.Height, 2250.0);
        }
        QVERIFY(run->close());
    }

    // Opened one after another at the stored default place, the tools stand
    // apart and off the main window's toolbar; a place the user chose is kept,
    // even where another tool stands.
    void defaultPlaceMovesOffOthersAndToolbar()
    {
        QFile::remove(Folders::optionsFile());
        auto run = start();
        QVERIFY(run);
        // At the origin the toolbar lies on the default place, as checked below; otherwise no tool
        // would need to move and the test would prove nothing.
        run->move(0, 0);
        QToolBar *bar = run->findChild<QToolBar *>();
        QVERIFY(bar && bar->isVisible());
        const QRect toolbar(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        const QPoint defaultPlace(Twips::toPixels(600), Twips::toPixels(600));
        QVERIFY(toolbar.intersects(QRect(defaultPlace, QSize(50, 50))));

        QList<QRect> places;
        // Each tool is checked against those opened before it; Frm_Color, opened first, only
        // against the toolbar.
        for (WindowId id : {WindowId::Frm_Color, WindowId::Frm_TagTools, WindowId::Frm_Characters}) {
            QVERIFY(TheRegistry().ShowWindow(id));
            const QRect r = Tool(id)->frameGeometry();
            const QByteArray name = QMetaEnum::fromType<WindowId>().valueToKey(int(id));
            QVERIFY2(!r.intersects(toolbar), name);
            // Two tools count as apart when their left edges or their top edges differ by at least
            // 300 twips; equal lefts with tops 300 twips apart pass.
            for (const QRect &other : places)
                QVERIFY2(std::abs(r.left() - other.left()) >= Twips::toPixels(300)
                             || std::abs(r.top() - other.top()) >= Twips::toPixels(300),
                         name);
            places << r;
        }

        const QPoint taken = places.first().topLeft();
        // EventToolPos indices 2 and 3 hold left and top as text; the first tool's place written
        // there acts as a place the user chose.
        G().EventToolPos[2] = Layout::NumberText(Twips::fromPixels(taken.x()));
        G().EventToolPos[3] = Layout::NumberText(Twips::fromPixels(taken.y()));
        QVERIFY(TheRegistry().ShowWindow(WindowId::Frm_Events));
        // The events tool must open exactly on Frm_Color's corner, so the pixel to twips to pixel
        // round trip must come back unchanged.
        QCOMPARE(Tool(WindowId::Frm_Events)->frameGeometry().topLeft(), taken);
        QVERIFY(run->close());
    }
};

QTEST_MAIN(TestToolWindowPlaces)
#include "tst_toolwindowplaces.moc"
