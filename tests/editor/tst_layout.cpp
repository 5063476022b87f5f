/*
 * Checks the twip arithmetic that places the editor's windows: the code window filling the free
 * area, two tiled windows, the docked assistant pane, the code window's controls and number text.
 * Each case feeds a main-window size and docked-panel state into one Layout function and compares
 * every field of the result, so the rows below double as worked examples of the margins each
 * function subtracts.
 */
#include "editor/layout.h"

#include <QTest>

// Registering both types lets QTest data columns and QFETCH carry them.
Q_DECLARE_METATYPE(TwipsRect)
Q_DECLARE_METATYPE(DockedPanels)

namespace {
// A panel counts as loaded only when its size is positive, so 0 means closed; the size is stored
// either way.
DockedPanels Panels(double assistant, double debug, double pm)
{
    DockedPanels p;
    p.AssistantLoaded = assistant > 0;
    p.AssistantWidth = assistant;
    p.DebugLoaded = debug > 0;
    p.DebugHeight = debug;
    p.ProjectManagerLoaded = pm > 0;
    p.ProjectManagerWidth = pm;
    return p;
}
}

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void codeFilled_data()
    {
        QTest::addColumn<double>("mainW");
        QTest::addColumn<double>("mainH");
        QTest::addColumn<DockedPanels>("panels");
        QTest::addColumn<TwipsRect>("expected");
        // 12000 − 180 = 11820 wide and 9000 − 1370 = 7630 high; the rectangle starts one twip in
        // from the corner.
        QTest::newRow("no panels") << 12000.0 << 9000.0 << Panels(0, 0, 0) << TwipsRect{1, 1, 11820, 7630};
        // Left 3001 is one past the 3000-wide project manager; width 11820 − 3000 − 2500 = 6320
        // and height 7630 − 1800 = 5830.
        QTest::newRow("all panels") << 12000.0 << 9000.0 << Panels(2500, 1800, 3000)
                                    << TwipsRect{3001, 1, 6320, 5830};
        // A width that only counts while its panel is loaded.
        DockedPanels closed = Panels(0, 0, 0);
        closed.AssistantWidth = 2500;
        closed.DebugHeight = 1000;
        QTest::newRow("closed panels") << 12000.0 << 9000.0 << closed << TwipsRect{1, 1, 11820, 7630};
        // Sizes below the margins come back negative (100 − 180 = −80, 1000 − 1370 = −370) rather
        // than clamped at zero.
        QTest::newRow("tiny main window") << 100.0 << 1000.0 << Panels(0, 0, 0) << TwipsRect{1, 1, -80, -370};
    }
    void codeFilled()
    {
        QFETCH(double, mainW);
        QFETCH(double, mainH);
        QFETCH(DockedPanels, panels);
        QFETCH(TwipsRect, expected);
        const TwipsRect r = Layout::CodeFilled(mainW, mainH, panels);
        QCOMPARE(r.Left, expected.Left);
        QCOMPARE(r.Top, expected.Top);
        QCOMPARE(r.Width, expected.Width);
        QCOMPARE(r.Height, expected.Height);
    }

    void tiles_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<DockedPanels>("panels");
        QTest::addColumn<TwipsRect>("code");
        QTest::addColumn<TwipsRect>("browser");
        // Main window 10200 x 8000: free area 10000 x 6640.
        QTest::newRow("above each other") << true << Panels(0, 0, 0) << TwipsRect{0, 0, 10000, 3320}
                                          << TwipsRect{0, 3320, 10000, 3305};
        // Side by side the code window takes half the width, 5000, and the browser starts 15 twips
        // past it at 5015; above each other the browser loses the same 15 from its half height,
        // giving 3305.
        QTest::newRow("side by side") << false << Panels(0, 0, 0) << TwipsRect{0, 0, 5000, 6640}
                                      << TwipsRect{5015, 0, 5000, 6640};
        // Panels shift the area right by the 1000 project manager and shrink it to 10000 − 1000 −
        // 2000 = 7000 by 6640 − 640 = 6000; halves are 3000 high, the browser's 2985.
        QTest::newRow("above, with panels") << true << Panels(2000, 640, 1000)
                                            << TwipsRect{1000, 0, 7000, 3000} << TwipsRect{1000, 3000, 7000, 2985};
        // Halves of 7000 are 3500 wide; the browser's left is 1000 + 3500 + 15 = 4515.
        QTest::newRow("side, with panels") << false << Panels(2000, 640, 1000)
                                           << TwipsRect{1000, 0, 3500, 6000} << TwipsRect{4515, 0, 3500, 6000};
    }
    void tiles()
    {
        QFETCH(bool, horizontal);
        QFETCH(DockedPanels, panels);
        QFETCH(TwipsRect, code);
        QFETCH(TwipsRect, browser);
        const Layout::Tiles t = horizontal ? Layout::TileHorizontal(10200, 8000, panels)
                                           : Layout::TileVertical(10200, 8000, panels);
        // The message prints the actual rectangle, since a failed == on TwipsRect shows no fields.
        QVERIFY2(t.Code == code, qPrintable(QStringLiteral("%1 %2 %3 %4").arg(t.Code.Left).arg(t.Code.Top)
                                                .arg(t.Code.Width).arg(t.Code.Height)));
        QVERIFY2(t.Browser == browser, qPrintable(QStringLiteral("%1 %2 %3 %4").arg(t.Browser.Left)
                                                      .arg(t.Browser.Top).arg(t.Browser.Width).arg(t.Browser.Height)));
    }

    void assistantOnResize()
    {
        Layout::AssistantPlace a = Layout::AssistantOnResize(12000, 9000, 2500);
        // 12000 − 2500 − 180 = 9320 puts the pane against the right side.
        QCOMPARE(a.Left, 9320.0);
        QCOMPARE(a.Top, 0.0);
        // 9000 − 1110 = 7890.
        QCOMPARE(a.Height, std::optional<double>(7890));
        // A main window no higher than the margin keeps the pane's height.
        QVERIFY(!Layout::AssistantOnResize(12000, 1110, 2500).Height);
        QVERIFY(!Layout::AssistantOnResize(12000, 900, 2500).Height);
    }

    void codeWindowControls()
    {
        const Layout::CodeControls c = Layout::CodeWindowControls(10710, 5250, 330);
        // 10710 − 120 = 10590.
        QCOMPARE(c.TextWidth, 10590.0);
        // 5250 less the 330 passed as the third argument and 405 more gives 4515; with 0 the
        // height is 4845, exactly 330 taller.
        QCOMPARE(c.TextHeight, 4515.0);
        QCOMPARE(c.BarWidth, 10710.0);
        // Both lists get the same width.
        QCOMPARE(c.FunctionsWidth, 5115.0);
        QCOMPARE(c.VariablesWidth, 5115.0);
        QCOMPARE(c.VariablesLeft, 5475.0);   // the two lists meet
        QCOMPARE(Layout::CodeWindowControls(10710, 5250, 0).TextHeight, 4845.0);
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // A value that is not negative gets a leading space where a negative one has its minus
        // sign; fractions keep their decimals.
        QTest::newRow("positive") << 1234.0 << " 1234";
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("negative") << -15.0 << "-15";
        QTest::newRow("fraction") << 1234.5 << " 1234.5";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Layout::NumberText(value), text);
    }
};

// No application object is created, since every call here is plain arithmetic or text.
QTEST_APPLESS_MAIN(TestLayout)
#include "tst_layout.moc"
