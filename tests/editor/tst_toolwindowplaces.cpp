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
#include "base/ui_hooks.h"
#include "base/ui_neighbours.h"

#include <QFile>
#include <QTest>
#include <QToolBar>
#include <memory>

namespace {
ToolWindow *Tool(const QString &name)
{
    if (name == QLatin1String("Frm_TagTools"))
        return Frm_TagTools::instance();
    if (name == QLatin1String("Frm_Color"))
        return Frm_Color::instance();
    if (name == QLatin1String("Frm_QLS"))
        return Frm_QLS::instance();
    if (name == QLatin1String("Frm_Events"))
        return Frm_Events::instance();
    if (name == QLatin1String("Frm_Characters"))
        return Frm_Characters::instance();
    return Frm_FormatSubClass::instance();
}
} // namespace

class TestToolWindowPlaces : public QObject {
    Q_OBJECT

    // One program run as far as the tool windows see it: start, then end.
    std::unique_ptr<Frm_Main> start()
    {
        ResetGlobal();
        Doc().Reset();
        Hooks() = WindowHooks{};
        auto w = std::make_unique<Frm_Main>();
        if (!w->Load())
            return nullptr;
        InstallToolWindows();
        return w;
    }

private slots:
    void initTestCase()
    {
        InstallDocumentWindow();
        QFile::remove(Folders::optionsFile());
    }

    void placesSurviveTheEndOfTheProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sizable");
        QTest::newRow("tags") << "Frm_TagTools" << true;
        QTest::newRow("mixer") << "Frm_Color" << false;
        QTest::newRow("named colours") << "Frm_QLS" << false;
        QTest::newRow("events") << "Frm_Events" << false;
        QTest::newRow("characters") << "Frm_Characters" << true;
        QTest::newRow("classes") << "Frm_FormatSubClass" << false;
    }
    void placesSurviveTheEndOfTheProgram()
    {
        QFETCH(QString, name);
        QFETCH(bool, sizable);
        TwipsRect placed;
        {
            auto run = start();
            QVERIFY(run);
            QVERIFY(ShowNeighbourWindow(name));
            Tool(name)->SetGeometry({1650, 1350, 3300, 2250});
            placed = Tool(name)->Geometry();
            QCOMPARE(placed.Left, 1650.0);
            QCOMPARE(placed.Top, 1350.0);
            QVERIFY(run->close());
        }
        auto run = start();
        QVERIFY(run);
        QVERIFY(ShowNeighbourWindow(name));
        const TwipsRect again = Tool(name)->Geometry();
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
        run->move(0, 0);
        QToolBar *bar = run->findChild<QToolBar *>();
        QVERIFY(bar && bar->isVisible());
        const QRect toolbar(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        const QPoint defaultPlace(Twips::toPixels(600), Twips::toPixels(600));
        QVERIFY(toolbar.intersects(QRect(defaultPlace, QSize(50, 50))));

        QList<QRect> places;
        for (const char *name : {"Frm_Color", "Frm_TagTools", "Frm_Characters"}) {
            QVERIFY(ShowNeighbourWindow(QString::fromLatin1(name)));
            const QRect r = Tool(QString::fromLatin1(name))->frameGeometry();
            QVERIFY2(!r.intersects(toolbar), name);
            for (const QRect &other : places)
                QVERIFY2(std::abs(r.left() - other.left()) >= Twips::toPixels(300)
                             || std::abs(r.top() - other.top()) >= Twips::toPixels(300),
                         name);
            places << r;
        }

        const QPoint taken = places.first().topLeft();
        G().EventToolPos[2] = Layout::NumberText(Twips::fromPixels(taken.x()));
        G().EventToolPos[3] = Layout::NumberText(Twips::fromPixels(taken.y()));
        QVERIFY(ShowNeighbourWindow(QStringLiteral("Frm_Events")));
        QCOMPARE(Tool(QStringLiteral("Frm_Events"))->frameGeometry().topLeft(), taken);
        QVERIFY(run->close());
    }
};

QTEST_MAIN(TestToolWindowPlaces)
#include "tst_toolwindowplaces.moc"
