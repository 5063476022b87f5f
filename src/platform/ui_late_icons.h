#pragma once

// The style's standard pictures (a menu bar's overflow arrow, the buttons of
// a document window's title bar...) are read when first drawn, not when a
// widget is built: reading one asks every picture plugin about the file,
// which loads them all and their libraries, and most of these pictures are
// never shown. The same style draws a main window toolbar's ground without
// the painter's worker threads (see drawControl). Installed on the
// application before its first widget.
namespace LateIcons {
void Install();
}
