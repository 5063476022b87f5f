/*
 * Captions for the preview window and its navigation bar, the reading of a stored position, and
 * three placement rules that work only on rectangles in screen pixels. VisiblePlace pulls a window
 * onto the screen it overlaps most. PlaceBelow pushes it straight down past bars. FreePlace tries
 * a grid of candidate corners for the nearest spot that is on a screen and clear of every
 * rectangle; when none fits, it falls back to PlaceBelow and then VisiblePlace.
 */
#include "checks/preview_layout.h"

#include "base/options_validation.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace PreviewLayout {

QString BrowserCaption(const QString &title)
{
    // The dash stands also for a page without a title.
    return QStringLiteral("HTML Vorschau - ") + title;
}

QString NavigationCaption(const QString &statusText) { return QStringLiteral("Navigation - ") + statusText; }

double StoredPosition(const QString &text) { return OptionsValidation::LeadingNumber(text); }

QPoint VisiblePlace(QPoint wanted, QSize size, const QList<QRect> &screens)
{
    // With no screen known there is nothing to clamp to, so the wanted place stands.
    if (screens.isEmpty())
        return wanted;
    const QRect rect(wanted, size);
    // The start is the first screen with area 0, and only a strictly larger overlap replaces it,
    // so a window touching no screen goes to the first one and ties keep the earlier screen.
    const QRect *best = &screens.first();
    qint64 bestArea = 0;
    for (const QRect &s : screens) {
        if (s.contains(rect))
            return wanted;
        const QRect overlap = s.intersected(rect);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = &s;
        }
    }
    // Moved as little as it takes; a window larger than the screen keeps
    // its top left corner on it, where its caption can be grabbed.
    const QRect &s = *best;
    // right() is inclusive, so right() + 1 - width is the last x that still fits. On a screen
    // 0..1919, a window 800 wide at 1500 gives min(1500, 1120) = 1120; one 2500 wide gives
    // min(1500, -580) = -580, raised to 0 by the max.
    const int x = std::max(s.left(), std::min(wanted.x(), s.right() + 1 - size.width()));
    const int y = std::max(s.top(), std::min(wanted.y(), s.bottom() + 1 - size.height()));
    return QPoint(x, y);
}

QPoint PlaceBelow(QPoint wanted, QSize size, const QList<QRect> &keepFree)
{
    QPoint place = wanted;
    // Each pass moves below one more bar; bars lower down may be met on the way.
    for (qsizetype pass = 0; pass <= keepFree.size(); ++pass) {
        bool moved = false;
        for (const QRect &bar : keepFree) {
            if (QRect(place, size).intersects(bar)) {
                // bottom() is inclusive, so bottom() + 1 is the first free row; x never changes.
                place.setY(bar.bottom() + 1);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return place;
}

QPoint FreePlace(QPoint wanted, QSize size, const QList<QRect> &keepFree, const QList<QRect> &bars,
                 const QList<QRect> &screens)
{
    const QList<QRect> all = bars + keepFree;
    // The candidates are the wanted coordinates, the positions just clear of each rectangle on all
    // four sides, and each screen's edges; every x is paired with every y.
    QList<int> xs{wanted.x()}, ys{wanted.y()};
    for (const QRect &r : all) {
        // left() - width puts the window's right edge at left() - 1, just beside the rectangle.
        xs << r.right() + 1 << r.left() - size.width();
        ys << r.bottom() + 1 << r.top() - size.height();
    }
    for (const QRect &s : screens) {
        xs << s.left() << s.right() + 1 - size.width();
        ys << s.top() << s.bottom() + 1 - size.height();
    }
    auto fits = [&](const QRect &place) {
        const bool onScreen = std::any_of(screens.begin(), screens.end(),
                                          [&](const QRect &s) { return s.contains(place); });
        return onScreen && std::none_of(all.begin(), all.end(), [&](const QRect &r) { return r.intersects(place); });
    };
    std::optional<QPoint> best;
    qint64 bestDistance = 0;
    for (int x : xs)
        for (int y : ys) {
            const QPoint p(x, y);
            // Manhattan distance. The wanted coordinates head both lists, so the wanted point
            // itself wins whenever it fits, and on equal distance the earlier candidate stays.
            const qint64 distance = qint64(std::abs(x - wanted.x())) + std::abs(y - wanted.y());
            // The cheap distance test comes first, so fits runs only for candidates that would
            // improve on the best.
            if ((!best || distance < bestDistance) && fits(QRect(p, size))) {
                best = p;
                bestDistance = distance;
            }
        }
    if (best)
        return *best;
    // Here only the bars are avoided; keepFree can still be covered.
    return VisiblePlace(PlaceBelow(wanted, size, bars), size, screens);
}

}
