#include "platform/ui_twips.h"

#include <QGuiApplication>
#include <QScreen>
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

int toPixels(double twips) { return int(std::lround(twips / perPixel())); }

double fromPixels(int pixels) { return pixels * perPixel(); }

}
