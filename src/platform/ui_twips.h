#pragma once
// Window positions and sizes are kept in twips: 15 twips a pixel at 96 dpi,
// scaled by the screen's logical dpi.
namespace Twips {
double perPixel();              // 1440 / logical dpi
int toPixels(double twips);
double fromPixels(int pixels);
}
