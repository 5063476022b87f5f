#include "checks/preview_layout.h"

#include "base/options_validation.h"

#include <algorithm>

namespace PreviewLayout {

QString BrowserCaption(const QString &title) { return QStringLiteral("HTML Vorschau - ") + title; }

QString NavigationCaption(const QString &statusText) { return QStringLiteral("Navigation - ") + statusText; }

double StoredPosition(const QString &text) { return OptionsValidation::LeadingNumber(text); }

QPoint VisiblePlace(QPoint wanted, QSize size, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return wanted;
    const QRect rect(wanted, size);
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
                place.setY(bar.bottom() + 1);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return place;
}

}
