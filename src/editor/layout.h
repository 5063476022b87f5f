#pragma once
// Layout arithmetic of the main window's client area, in twips: the filled
// layout of the document window, the main window's placement of the
// assistant pane, the two tile commands and the document window's controls.
// Pure functions; the windows read their sizes, call these and apply the result.
#include "platform/twips_rect.h"

#include <QString>
#include <optional>

// What the docked panels take from the client area; a width or height only
// counts while its panel is loaded.
struct DockedPanels {
    bool AssistantLoaded = false;
    double AssistantWidth = 0;
    bool DebugLoaded = false;
    double DebugHeight = 0;
    bool ProjectManagerLoaded = false;
    double ProjectManagerWidth = 0;
};

namespace Layout {
// The document window in the filled layout.
TwipsRect CodeFilled(double mainWidth, double mainHeight, const DockedPanels &panels);

// The assistant pane as the main window's resize places it: Top 0, Height
// main Height - 1110 (nullopt: keep the height when that is not positive),
// Left main Width - its Width - 180.
struct AssistantPlace {
    double Left = 0, Top = 0;
    std::optional<double> Height;
};
AssistantPlace AssistantOnResize(double mainWidth, double mainHeight, double assistantWidth);

// The tile commands: the document window first, the preview window after it.
struct Tiles {
    TwipsRect Code, Browser;
};
Tiles TileHorizontal(double mainWidth, double mainHeight, const DockedPanels &panels);  // "&Untereinander"
Tiles TileVertical(double mainWidth, double mainHeight, const DockedPanels &panels);    // "&Nebeneinander"

// The document window's controls from its outer width and height and the
// text box's top edge (0 or 330).
struct CodeControls {
    double TextWidth = 0, TextHeight = 0;
    double BarWidth = 0;
    double FunctionsWidth = 0, VariablesWidth = 0, VariablesLeft = 0;
};
CodeControls CodeWindowControls(double width, double height, double textTop);

// A number as text the way positions are stored: a leading blank for
// non-negative values ("1234" -> " 1234"), "-" for negative ones.
QString NumberText(double value);
}
