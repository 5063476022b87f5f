/*
 * Converts window sizes between twips and pixels using the primary screen's logical dpi, and
 * widens controls laid out for a narrower font. FitTexts hands the window to FitChildren, which
 * recurses into plain frames first, then gives each direct child the width TextNeeds reports.
 * Repeated passes then work out how far each control must move right so that neighbours on its
 * line keep their spacing and shared left edges stay shared. Last, moved controls get their new
 * geometry and the container keeps its old right margin.
 */
#include "platform/ui_twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace Twips {

double perPixel()
{
    // Without a running application or screen this falls back to 96 dpi, 15 twips a pixel.
    double dpi = 96.0;
    if (QGuiApplication::instance()) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const double logical = screen->logicalDotsPerInch();
            if (logical > 0)
                dpi = logical;
        }
    }
    // 1440 twips make an inch; at 120 dpi this gives 12 twips a pixel.
    return 1440.0 / dpi;
}

int toPixels(double twips)
{
    // A stored value far outside any screen must still give a number that
    // later arithmetic can add to without overflowing.
    const double pixels = std::round(twips / perPixel());
    // std::clamp passes a NaN through, and converting NaN to int is undefined, so it is caught
    // first.
    if (std::isnan(pixels))
        return 0;
    // A quarter of the int range, so that a sum of four such values still fits.
    return int(std::clamp(pixels, double(INT_MIN / 4), double(INT_MAX / 4)));
}

double fromPixels(int pixels) { return pixels * perPixel(); }


namespace {

int TextWidth(const QFont &font, const QString &text)
{
    // Rounded up, so a fractional advance never leaves the text a pixel short.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The width a control needs for its whole text: what it keeps beside the
// room for its text, and the text; 0 for a control without one.
int TextNeeds(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w)) {
        // Wrapped, rich or empty labels give 0: one line of plain text cannot measure them.
        if (l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText
            || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return 0;
        QString text = l->text();
        if (l->buddy())
            text = QString(text).remove(QRegularExpression(QStringLiteral("&(?!&)")));
        // room is the width left for text, so the width minus room is what the frame, margin and
        // indent take.
        const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
        return l->width() - room + TextWidth(l->font(), text);
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->text().isEmpty() || qobject_cast<QToolButton *>(w))
            return 0;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QStyle::SubElement contents = qobject_cast<QCheckBox *>(w)      ? QStyle::SE_CheckBoxContents
                                            : qobject_cast<QRadioButton *>(w) ? QStyle::SE_RadioButtonContents
                                                                              : QStyle::SE_PushButtonContents;
        // The style's content rectangle at the current width; the rest of the width is frame and
        // indicator.
        const int room = b->style()->subElementRect(contents, &opt, b).width();
        int text = TextWidth(b->font(), QString(b->text()).remove(QRegularExpression(QStringLiteral("&(?!&)"))));
        if (!b->icon().isNull())
            text += b->iconSize().width() + 4;
        return b->width() - room + text;
    }
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title().isEmpty() ? 0 : g->minimumSizeHint().width();
    return 0;
}

// Frames and plain panels that place their controls themselves.
bool PlacesChildren(QWidget *w)
{
    if (w->layout())
        return false;
    // Compared by exact class name, so subclasses of QWidget or QFrame are not recursed into.
    if (!qobject_cast<QGroupBox *>(w) && QByteArray(w->metaObject()->className()) != "QWidget"
        && QByteArray(w->metaObject()->className()) != "QFrame")
        return false;
    return !w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
}

struct Placed {
    QWidget *w;
    QRect old;
    int width;
    int shift = 0;
};

// Bounds are inclusive, so the rectangles share at least one pixel row.
bool SameLine(const QRect &a, const QRect &b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

void FitChildren(QWidget *container)
{
    std::vector<Placed> items;
    for (QWidget *w : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow())
            items.push_back({w, w->geometry(), w->width()});
    if (items.empty())
        return;
    int oldRight = 0;
    for (const Placed &p : items)
        oldRight = std::max(oldRight, p.old.left() + p.old.width());
    for (Placed &p : items) {
        // Inner frames are fitted first, so their grown width is the one read here.
        if (PlacesChildren(p.w))
            FitChildren(p.w);
        p.width = std::max({p.w->width(), TextNeeds(p.w)});
    }

    // What stands right of a widened control on its line moves along, and
    // controls that shared a left edge keep sharing it.
    const int gap = Twips::toPixels(90);
    for (int round = 0; round < 20; ++round) {
        bool changed = false;
        for (Placed &w : items) {
            int shift = w.shift;
            for (const Placed &n : items) {
                // Only controls starting left of w and sharing a row with it can push it.
                if (n.old.left() >= w.old.left() || !SameLine(n.old, w.old))
                    continue;
                shift = std::max(shift, n.shift);
                // Controls that touched keep touching; overlapping ones come apart.
                const int had = w.old.left() - (n.old.left() + n.old.width());
                if (n.width > n.old.width())
                    shift = std::max(shift, n.old.left() + n.shift + n.width + (had < 0 ? gap : std::min(gap, had))
                                                - w.old.left());
            }
            // Controls with the same old left edge take the largest shift among them, keeping
            // columns aligned.
            for (const Placed &n : items)
                if (n.old.left() == w.old.left())
                    shift = std::max(shift, n.shift);
            if (shift != w.shift) {
                w.shift = shift;
                changed = true;
            }
        }
        // Each pass carries shifts one step further along a chain; the loop stops once nothing
        // changes, after at most 20 passes.
        if (!changed)
            break;
    }

    int newRight = 0;
    bool moved = false;
    for (const Placed &p : items) {
        newRight = std::max(newRight, p.old.left() + p.shift + p.width);
        if (p.shift != 0 || p.width != p.old.width()) {
            p.w->setGeometry(p.old.left() + p.shift, p.old.top(), p.width, p.old.height());
            moved = true;
        }
    }
    // Example: container 300 wide, oldRight 280, newRight 310 gives 330, the 20-pixel right margin
    // kept.
    const int width = std::max(container->width(), newRight + std::max(0, container->width() - oldRight));
    if (!moved || width == container->width())
        return;
    // A window with equal minimum and maximum width cannot be resized past them, so its fixed
    // width is set instead.
    const bool fixed = container->minimumWidth() == container->maximumWidth();
    if (container->isWindow() && fixed)
        container->setFixedWidth(width);
    else
        container->resize(width, container->height());
}

} // namespace

void FitTexts(QWidget *window) { FitChildren(window); }

int CaptionWidth(const QString &caption, int buttons)
{
    const QFont font = QApplication::font();
    const QFontMetrics fm(font);
    // Window managers often draw the caption bold: leave room for that.
    const int text = int(std::ceil(fm.horizontalAdvance(caption) * 1.15));
    // The icon and each title button take one square of the font height plus 8 pixels.
    return text + (buttons + 1) * (fm.height() + 8);
}

}

QRect ToPixels(const TwipsRect &r)
{
    // Negative sizes become 0, so the QRect never gets a negative width or height.
    return QRect(Twips::toPixels(r.Left), Twips::toPixels(r.Top),
                 std::max(0, Twips::toPixels(r.Width)), std::max(0, Twips::toPixels(r.Height)));
}

TwipsRect ToTwips(const QRect &r)
{
    return {Twips::fromPixels(r.x()), Twips::fromPixels(r.y()), Twips::fromPixels(r.width()),
            Twips::fromPixels(r.height())};
}
