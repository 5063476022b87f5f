/*
 * Checks PreviewLayout's pure helpers: the two window captions, reading a stored position from
 * text, and where a bar of 480 x 44 pixels is placed given screens, the main window's bars and
 * other windows. Every rectangle is written by hand as x, y, width and height, so no real screen
 * or window is needed and the suite runs without a GUI. Each data-driven check pairs a _data slot
 * that adds columns and rows with a slot of the same name that fetches them, so column names and
 * types must agree in both.
 */
#include "checks/preview_layout.h"

#include <QTest>

class TestPreviewLayout : public QObject {
    Q_OBJECT
private slots:
    void captions()
    {
        // A caption is a fixed prefix, a blank, a dash, a blank and the given text, which is not
        // trimmed or replaced.
        QCOMPARE(PreviewLayout::BrowserCaption(QStringLiteral("Start")), QStringLiteral("HTML Vorschau - Start"));
        // The dash stands also for a page without a title.
        QCOMPARE(PreviewLayout::BrowserCaption(QString()), QStringLiteral("HTML Vorschau - "));
        QCOMPARE(PreviewLayout::NavigationCaption(QStringLiteral("Fertig")), QStringLiteral("Navigation - Fertig"));
        QCOMPARE(PreviewLayout::NavigationCaption(QString()), QStringLiteral("Navigation - "));
    }

    void storedPosition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Leading blanks are skipped and reading stops at the first character that cannot continue
        // a number, so " 800px" gives 800; text with no leading number gives 0 instead of failing.
        QTest::newRow("blank and digits") << " 1200" << 1200.0;
        QTest::newRow("negative") << "-15" << -15.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("no number") << "links" << 0.0;
        QTest::newRow("number then text") << " 800px" << 800.0;
        QTest::newRow("fraction") << " 1200.5" << 1200.5;
    }
    void storedPosition()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(PreviewLayout::StoredPosition(text), value);
    }

    void visiblePlace_data()
    {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QPoint>("placed");
        // One screen of 1000 x 700 and one of 800 x 600 right of it; the bar is 480 x 44.
        QTest::newRow("on the first screen") << QPoint(100, 50) << QPoint(100, 50);
        QTest::newRow("on the second screen") << QPoint(1200, 500) << QPoint(1200, 500);
        QTest::newRow("negative") << QPoint(-300, -20) << QPoint(0, 0);
        // A place on no screen lands on the first listed one: x becomes 1000 - 480 = 520 so the
        // whole bar fits, while y 100 already fits and stays.
        QTest::newRow("beyond the right edge") << QPoint(5000, 100) << QPoint(520, 100);
        // Both coordinates are pulled in: 1000 - 480 = 520 and 700 - 44 = 656.
        QTest::newRow("off every screen") << QPoint(1100, 900) << QPoint(520, 656);
        // From x 900 the bar spans 900..1379, 100 pixels on the first screen and 380 on the
        // second, so it moves wholly onto the second, to its left edge at 1000.
        QTest::newRow("across both screens, mostly the second") << QPoint(900, 10) << QPoint(1000, 10);
        // This one is clamped to the second screen instead: 1800 - 480 = 1320.
        QTest::newRow("past the right edge of the second") << QPoint(1500, 10) << QPoint(1320, 10);
    }
    void visiblePlace()
    {
        QFETCH(QPoint, wanted);
        QFETCH(QPoint, placed);
        const QList<QRect> screens{QRect(0, 0, 1000, 700), QRect(1000, 0, 800, 600)};
        QCOMPARE(PreviewLayout::VisiblePlace(wanted, QSize(480, 44), screens), placed);
    }

    void placeBelowTheMainWindowsBars_data()
    {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QPoint>("placed");
        // A main window at 0, 0 with its menu bar (0..21) and toolbar (22..57),
        // 1000 wide; the bar is 480 x 44.
        QTest::newRow("over the toolbar buttons") << QPoint(40, 40) << QPoint(40, 58);
        // Moving just below the menu bar to y 22 would still cover the toolbar, so the bar goes to
        // 58, below both bars.
        QTest::newRow("over the menu bar") << QPoint(40, 0) << QPoint(40, 58);
        QTest::newRow("reaching into the menu bar from above") << QPoint(300, -30) << QPoint(300, 58);
        QTest::newRow("below the bars") << QPoint(40, 58) << QPoint(40, 58);
        QTest::newRow("beside the bars") << QPoint(1000, 10) << QPoint(1000, 10);
    }
    void placeBelowTheMainWindowsBars()
    {
        QFETCH(QPoint, wanted);
        QFETCH(QPoint, placed);
        // The toolbar is listed before the menu bar, yet a place over the menu bar still ends at
        // 58, under both.
        const QList<QRect> bars{QRect(0, 22, 1000, 36), QRect(0, 0, 1000, 22)};
        QCOMPARE(PreviewLayout::PlaceBelow(wanted, QSize(480, 44), bars), placed);
    }

    void freePlace_data()
    {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<bool>("undockedPreview");
        QTest::addColumn<QPoint>("placed");
        // A maximised main window on a 1000 x 700 screen: menu bar 0..21,
        // toolbar 22..57, the project list at the left (0..199 wide, from
        // 58 down), an undocked preview at 200, 58, 500 x 300; the bar is
        // 480 x 44.
        QTest::newRow("over the toolbar, beside the project list") << QPoint(40, 40) << false << QPoint(200, 58);
        // The undocked preview covers 200..699 by 58..357, so the first free place right of the
        // list is at y 358.
        QTest::newRow("beside the project list, below the undocked preview") << QPoint(40, 40) << true
                                                                             << QPoint(200, 358);
        QTest::newRow("a free place stays") << QPoint(300, 500) << true << QPoint(300, 500);
        // Below the preview at y 358, with x pulled back from 650 to 1000 - 480 = 520 so the bar
        // stays on the screen.
        QTest::newRow("over the preview, kept on the screen below it") << QPoint(650, 100) << true << QPoint(520, 358);
    }
    void freePlace()
    {
        QFETCH(QPoint, wanted);
        QFETCH(bool, undockedPreview);
        QFETCH(QPoint, placed);
        const QList<QRect> bars{QRect(0, 22, 1000, 36), QRect(0, 0, 1000, 22)};
        QList<QRect> windows{QRect(0, 58, 200, 642)};
        if (undockedPreview)
            windows << QRect(200, 58, 500, 300);
        const QList<QRect> screens{QRect(0, 0, 1000, 700)};
        const QPoint place = PreviewLayout::FreePlace(wanted, QSize(480, 44), windows, bars, screens);
        QCOMPARE(place, placed);
    }

    void noFreePlaceKeepsTheBarsFree()
    {
        // The project list takes the whole screen below the bars.
        const QList<QRect> bars{QRect(0, 0, 1000, 58)};
        // No place below the bars avoids the list, so the bar is only pushed under the 58-pixel
        // band, keeping x 40 and covering the list rather than the bars.
        const QPoint place = PreviewLayout::FreePlace(QPoint(40, 40), QSize(480, 44), {QRect(0, 58, 1000, 642)}, bars,
                                                      {QRect(0, 0, 1000, 700)});
        QCOMPARE(place, QPoint(40, 58));
    }

    void largerThanTheScreenKeepsItsCorner()
    {
        const QList<QRect> screens{QRect(0, 0, 400, 300)};
        // The bar is wider than the 400-pixel screen, so x goes to the left edge 0 instead of 400
        // - 480 = -80, while y is clamped to 300 - 44 = 256.
        QCOMPARE(PreviewLayout::VisiblePlace(QPoint(-50, 900), QSize(480, 44), screens), QPoint(0, 256));
    }
};

QTEST_GUILESS_MAIN(TestPreviewLayout)
#include "tst_previewlayout.moc"
