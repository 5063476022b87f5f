#pragma once
// Where the main window's frame fits on the screens attached now.
#include <QRect>

class QScreen;

// The screen that shows most of rect, else the primary one.
const QScreen *screenFor(const QRect &rect);

// rect made no larger than area and moved, as little as may be, into it.
QRect FitIntoArea(QRect rect, const QRect &area);
