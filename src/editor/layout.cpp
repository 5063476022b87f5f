/*
 * Turns the main window's client size, in twips, into places for the document window, the
 * assistant pane, the two tile layouts and the document window's inner controls. The constants are
 * fixed margins subtracted from the client size. TileArea is shared by both tile commands and
 * takes off the space of loaded docked panels; the project manager on the left also moves the free
 * area's left edge.
 */
#include "editor/layout.h"

namespace {
// Margins of the main window: its frame, menu bar, toolbar and status bar.
constexpr double CodeMarginX = 180;
constexpr double CodeMarginY = 1370;
constexpr double CodeEdge = 1;
constexpr double AssistantMarginY = 1110;
constexpr double AssistantMarginX = 180;
constexpr double TileMarginY1 = 660;
constexpr double TileMarginY2 = 700;
constexpr double TileMarginX = 200;
// The gap between the two tiles: taken off the lower tile's height, or added before the right
// tile's left edge.
constexpr double TileGap = 15;
constexpr double FunctionsLeft = 360;

struct FreeArea {
    double Left, Width, Height;
};

FreeArea TileArea(double mainWidth, double mainHeight, const DockedPanels &p)
{
    // With a main size of 10000 by 8000 and a loaded assistant 2000 wide, the free area is 7800
    // wide (10000 - 200 - 2000) and 6640 high (8000 - 660 - 700).
    FreeArea a{0, mainWidth - TileMarginX, mainHeight - TileMarginY1 - TileMarginY2};
    if (p.AssistantLoaded)
        a.Width -= p.AssistantWidth;
    if (p.ProjectManagerLoaded) {
        a.Width -= p.ProjectManagerWidth;
        a.Left += p.ProjectManagerWidth;
    }
    if (p.DebugLoaded)
        a.Height -= p.DebugHeight;
    return a;
}
}

namespace Layout {

TwipsRect CodeFilled(double mainWidth, double mainHeight, const DockedPanels &p)
{
    TwipsRect r;
    r.Left = CodeEdge;
    r.Top = CodeEdge;
    // The same subtractions as TileArea but with the document window's own margins, starting 1
    // twip in from the corner.
    r.Width = mainWidth - CodeMarginX - (p.AssistantLoaded ? p.AssistantWidth : 0);
    r.Height = mainHeight - CodeMarginY - (p.DebugLoaded ? p.DebugHeight : 0);
    if (p.ProjectManagerLoaded) {
        r.Width -= p.ProjectManagerWidth;
        r.Left += p.ProjectManagerWidth;
    }
    return r;
}

AssistantPlace AssistantOnResize(double mainWidth, double mainHeight, double assistantWidth)
{
    AssistantPlace a;
    a.Top = 0;
    // Height stays unset unless it would be positive.
    if (mainHeight - AssistantMarginY > 0)
        a.Height = mainHeight - AssistantMarginY;
    a.Left = mainWidth - assistantWidth - AssistantMarginX;
    return a;
}

Tiles TileHorizontal(double mainWidth, double mainHeight, const DockedPanels &panels)
{
    const FreeArea a = TileArea(mainWidth, mainHeight, panels);
    Tiles t;
    t.Code = {a.Left, 0, a.Width, a.Height / 2};
    // With a free height of 6640 the document window takes 0 to 3320 and the preview starts at
    // 3320 with height 3305.
    t.Browser = {a.Left, t.Code.Top + t.Code.Height, a.Width, a.Height / 2 - TileGap};
    return t;
}

Tiles TileVertical(double mainWidth, double mainHeight, const DockedPanels &panels)
{
    const FreeArea a = TileArea(mainWidth, mainHeight, panels);
    Tiles t;
    t.Code = {a.Left, 0, a.Width / 2, a.Height};
    t.Browser = {t.Code.Left + t.Code.Width + TileGap, 0, a.Width / 2, a.Height};
    return t;
}

CodeControls CodeWindowControls(double width, double height, double textTop)
{
    CodeControls c;
    c.TextWidth = width - 120;
    c.TextHeight = height - 405 - textTop;
    c.BarWidth = width;
    c.FunctionsWidth = width / 2 - 240;
    c.VariablesWidth = width / 2 - 240;
    // The variables list starts FunctionsLeft (360) past the functions list's width; both lists
    // get half the width minus 240.
    c.VariablesLeft = c.FunctionsWidth + FunctionsLeft;
    return c;
}

QString NumberText(double value)
{
    const QString digits = QString::number(value, 'g', 7);
    // Up to seven significant digits: 1234.5 gives " 1234.5".
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

}
