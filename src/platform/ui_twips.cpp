#include "platform/ui_twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>

namespace Twips {

double perPixel()
{
    double dpi = 96.0;
    if (QGuiApplication::instance()) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const double logical = screen->logicalDotsPerInch();
            if (logical > 0)
                dpi = logical;
        }
    }
    return 1440.0 / dpi;
}

int toPixels(double twips)
{
    // A stored value far outside any screen must still give a number that
    // later arithmetic can add to without overflowing.
    const double pixels = std::round(twips / perPixel());
    if (std::isnan(pixels))
        return 0;
    return int(std::clamp(pixels, double(INT_MIN / 4), double(INT_MAX / 4)));
}

double fromPixels(int pixels) { return pixels * perPixel(); }

}
