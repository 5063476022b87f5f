/*
 * Draws the dialogs' page icons and product banner with QPainter and hands each drawn pixmap to
 * the picture cache under a name that includes a hash of the application font, so another font
 * gives other pictures. A page icon is a QIcon backed by LateSizesEngine, which draws only the one
 * of 16, 24, 32 or 48 pixels that is asked for. It builds the full four-size icon only for other
 * sizes, modes or scales. Banners are named by width, height, direction and font.
 */
#include "platform/ui_dialog_pictures.h"

#include "platform/ui_picture_cache.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <functional>
#include <QPainter>
#include <QPainterPath>

namespace DialogPictures {

namespace {
const QString kTitle = QStringLiteral("KUV HTML Editor 3.0");

QPixmap canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

constexpr int kSizes[] = {16, 24, 32, 48};

// The pictures' texts are in the application's font: another font is
// another picture.
QString FontName()
{
    // The font key is hashed and written in hex, so the cache name stays short whatever the font's
    // family and size.
    return QString::number(qHash(QGuiApplication::font().key()), 16);
}

// Drawn once and kept: drawing the labels costs a font of their own.
QPixmap drawnAt(const QString &name, const std::function<void(QPainter &, int)> &draw, int size)
{
    // The name joins picture, font hash and size, so the same page icon at 24 and at 32 pixels are
    // separate entries.
    return PictureCache::Picture(QStringLiteral("%1-%2-%3").arg(name, FontName()).arg(size), [&] {
        QPixmap pm = canvas(size);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, size);
        p.end();
        return pm;
    });
}

QIcon scaled(const QString &name, const std::function<void(QPainter &, int)> &draw)
{
    QIcon icon;
    for (int size : kSizes)
        icon.addPixmap(drawnAt(name, draw, size));
    return icon;
}

// Draws one of its sizes when it is first asked for at that size (the
// picture cache keeps it): a dialog shows one of the four. Any other use
// gets the icon with all four drawn.
class LateSizesEngine : public QIconEngine {
public:
    LateSizesEngine(QString name, std::function<void(QPainter &, int)> draw)
        : m_name(std::move(name)), m_draw(std::move(draw))
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // A square, normal-mode request at scale 1 of a listed size draws just that size: a 24×24
        // request gives index 1 and a 24-pixel picture.
        if (const int i = drawnIndex(size, mode, state, scale); i >= 0)
            return drawnAt(m_name, m_draw, kSizes[i]);
        // Anything else, such as disabled mode, scale 2 or a 20×20 request, builds all four sizes
        // and lets QIcon choose and scale among them.
        return full().pixmap(size, scale, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Without a device the scale is taken as 1, so the drawn sizes can still be used.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        if (const int i = drawnIndex(rect.size(), mode, state, scale); i >= 0)
            painter->drawPixmap(rect, drawnAt(m_name, m_draw, kSizes[i]));
        else
            full().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Every mode and state falls back on the normal pictures' sizes.
        return drawnIndex(size, QIcon::Normal, QIcon::Off, 1.0) >= 0 ? size : full().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return full().availableSizes(mode, state);
    }
    // Never null, so Qt paints the icon without first asking for any of its pictures.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("kuv-late-sizes"); }
    QIconEngine *clone() const override
    {
        // The copy shares the full icon when it is already built, so it need not be drawn again.
        auto *copy = new LateSizesEngine(m_name, m_draw);
        copy->m_full = m_full;
        return copy;
    }

private:
    static int drawnIndex(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
    {
        // Only the one state is drawn: "on" shows it too.
        Q_UNUSED(state);
        if (mode != QIcon::Normal || scale != 1.0 || size.width() != size.height())
            return -1;
        const auto at = std::find(std::begin(kSizes), std::end(kSizes), size.width());
        return at == std::end(kSizes) ? -1 : int(at - std::begin(kSizes));
    }
    const QIcon &full()
    {
        // Built at the first request it serves and kept for the engine's life.
        if (m_full.isNull())
            m_full = scaled(m_name, m_draw);
        return m_full;
    }

    QString m_name;
    std::function<void(QPainter &, int)> m_draw;
    QIcon m_full;
};
}

QIcon PageIcon(const QString &label, const QColor &band)
{
    // The band's ARGB value in hex is part of the name, so two colours with one label never share
    // a picture.
    const QString name = QStringLiteral("page-%1-%2").arg(label, QString::number(band.rgba(), 16));
    return QIcon(new LateSizesEngine(name, [label, band](QPainter &p, int s) {
        // At 16 pixels: m is 2, the sheet spans (2, 1) to (14, 15), 12 wide and 14 high, and the
        // folded corner is 4.
        const qreal m = s / 8.0;
        const QRectF sheet(m, s / 16.0, s - 2 * m, s - s / 8.0);
        const qreal fold = s / 4.0;
        QPainterPath path;
        path.moveTo(sheet.topLeft());
        path.lineTo(sheet.right() - fold, sheet.top());
        path.lineTo(sheet.right(), sheet.top() + fold);
        path.lineTo(sheet.bottomRight());
        path.lineTo(sheet.bottomLeft());
        path.closeSubpath();
        p.setPen(QPen(QColor(90, 90, 90), qMax(1.0, s / 32.0)));
        p.setBrush(Qt::white);
        p.drawPath(path);
        p.setBrush(QColor(220, 220, 220));
        QPainterPath corner;
        corner.moveTo(sheet.right() - fold, sheet.top());
        corner.lineTo(sheet.right() - fold, sheet.top() + fold);
        corner.lineTo(sheet.right(), sheet.top() + fold);
        corner.closeSubpath();
        p.drawPath(corner);
        // Lines of "text" above the band.
        p.setPen(QPen(QColor(160, 160, 160), qMax(1.0, s / 32.0)));
        for (int i = 0; i < 2; ++i) {
            const qreal y = sheet.top() + fold + s / 10.0 + i * s / 10.0;
            p.drawLine(QPointF(sheet.left() + m / 2, y), QPointF(sheet.right() - m / 2, y));
        }
        // At 32 pixels the sheet runs from 4 to 28 across and from 2 to 30 down; the band then
        // starts at x 2 and y 16.56, is 28 wide and 8.96 high, and overhangs the sheet by 2 on
        // each side.
        const QRectF bandRect(sheet.left() - m / 2, sheet.bottom() - s * 0.42, sheet.width() + m,
                              s * 0.28);
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawRoundedRect(bandRect, s / 20.0, s / 20.0);
        // At 16 pixels the band is too low for text, so it is drawn without its label.
        if (s >= 24) {
            QFont f = p.font();
            f.setBold(true);
            f.setPixelSize(qMax(6, int(bandRect.height() * 0.75)));
            // Shrinks a pixel at a time until the label fits within the band less 2 pixels, but
            // never below 6 pixels.
            while (f.pixelSize() > 6 && QFontMetricsF(f).horizontalAdvance(label) > bandRect.width() - 2)
                f.setPixelSize(f.pixelSize() - 1);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(bandRect, Qt::AlignCenter, label);
        }
    }));
}

int BannerLength()
{
    const QFontMetrics fm(QGuiApplication::font());
    // Dividing by 0.85 matches the 85% of the length that DrawBanner leaves for the title, and the
    // added pixel makes up for int() rounding down: a 170-pixel title gives 201, and int(201 ×
    // 0.85) is 170.
    return int(std::ceil(fm.horizontalAdvance(kTitle) / 0.85)) + 1;
}

namespace {
QPixmap DrawBanner(int width, int height, bool vertical)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, vertical ? 0 : width, vertical ? height : 0);
    g.setColorAt(0, QColor(18, 52, 120));
    g.setColorAt(1, QColor(70, 140, 215));
    p.fillRect(pm.rect(), g);
    // A few tag brackets as decoration.
    p.setPen(QColor(255, 255, 255, 40));
    QFont deco = p.font();
    deco.setPixelSize(qMax(10, qMin(width, height) / 2));
    deco.setBold(true);
    p.setFont(deco);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("</>"));
    // Large where the strip is wide, never smaller than the dialogs' own
    // texts: a strip too short for that is the dialog's to lengthen.
    QFont f = QGuiApplication::font();
    const int smallest = QFontInfo(f).pixelSize();
    // A sixth of the shorter side, but never smaller than the application font's pixel size.
    f.setPixelSize(qMax(smallest, qMin(width, height) / 6));
    const int room = int((vertical ? height : width) * 0.85);
    while (f.pixelSize() > smallest && QFontMetrics(f).horizontalAdvance(kTitle) > room)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(Qt::white);
    if (vertical) {
        // The painter is turned -90° about the centre and the text box has width and height
        // swapped, so the title runs bottom to top along the strip.
        p.translate(width / 2.0, height / 2.0);
        p.rotate(-90);
        p.drawText(QRectF(-height / 2.0, -width / 2.0, height, width), Qt::AlignCenter, kTitle);
    } else {
        p.drawText(pm.rect(), Qt::AlignCenter, kTitle);
    }
    p.end();
    return pm;
}
}

QPixmap Banner(int width, int height, bool vertical)
{
    const QString name = QStringLiteral("banner-%1x%2-%3-%4").arg(width).arg(height).arg(vertical ? 1 : 0).arg(FontName());
    return PictureCache::Picture(name, [&] { return DrawBanner(width, height, vertical); });
}

}
