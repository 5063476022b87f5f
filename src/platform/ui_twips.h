#pragma once
// Window positions and sizes are kept in twips: 15 twips a pixel at 96 dpi,
// scaled by the screen's logical dpi.
#include "platform/twips_rect.h"

#include <QRect>

class QString;
class QWidget;

namespace Twips {
double perPixel();              // 1440 / logical dpi
int toPixels(double twips);
double fromPixels(int pixels);

// A window laid out in twips for a narrower font: every label, button, check
// box, radio button and group box inside it that is narrower than its text in
// its own font is widened, what stands to its right on the same line (and
// what shares that control's left edge) moves along, and every frame and the
// window itself grow to hold their controls with the margins they had.
void FitTexts(QWidget *window);

// The width (pixels) of a window whose caption bar shows caption whole beside
// its icon and the given number of title buttons.
int CaptionWidth(const QString &caption, int buttons);
}

// Window rectangles between pixels and twips.
QRect ToPixels(const TwipsRect &r);
TwipsRect ToTwips(const QRect &r);
