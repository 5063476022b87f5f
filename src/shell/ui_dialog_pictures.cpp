/*
 * Draws the dialogs' pictures in code: page, folder and globe icons, and a gradient banner with a
 * title. Each icon is a lambda that scaled() runs once per pixel size s. Every coordinate is a
 * fraction of s, so one drawing serves 16, 24, 32 and 48 pixels. The QIcon then picks the closest
 * pixmap for the size it is shown at.
 */
#include "shell/ui_dialog_pictures.h"

#include <QLinearGradient>
#include <functional>
#include <QPainter>
#include <QPainterPath>

namespace DialogPictures {

namespace {
// Starts transparent because a new QPixmap's content is undefined, and the icons leave their
// corners unpainted.
QPixmap canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

QIcon scaled(const std::function<void(QPainter &, int)> &draw)
{
    QIcon icon;
    // One pixmap per size, so small sizes are drawn for their own size rather than shrunk from a
    // large one.
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm = canvas(size);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, size);
        // The painter is ended before the pixmap is added, so the icon gets the finished drawing.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
}

QIcon PageIcon(const QString &label, const QColor &band)
{
    return scaled([label, band](QPainter &p, int s) {
        // At s = 32 the margin m is 4, the sheet is 24 by 28 starting at (4, 2), and the folded
        // corner is 8 pixels.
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
        // The pen width never falls below one pixel: s / 32 gives 0.5 at 16, which is lifted to 1,
        // and 1.5 at 48.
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
            // At s = 32 the two lines sit at y = 13.2 and 16.4, just below the fold.
            const qreal y = sheet.top() + fold + s / 10.0 + i * s / 10.0;
            p.drawLine(QPointF(sheet.left() + m / 2, y), QPointF(sheet.right() - m / 2, y));
        }
        // The band sticks out m / 2 on each side of the sheet. It is 28 % of s high and starts 42
        // % of s above the sheet's bottom.
        const QRectF bandRect(sheet.left() - m / 2, sheet.bottom() - s * 0.42, sheet.width() + m,
                              s * 0.28);
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawRoundedRect(bandRect, s / 20.0, s / 20.0);
        // Only the 24, 32 and 48 pixel drawings carry the label; at 16 the band stays plain.
        if (s >= 24) {
            QFont f = p.font();
            f.setBold(true);
            f.setPixelSize(qMax(6, int(bandRect.height() * 0.75)));
            // The font starts at three quarters of the band's height (6 px at 32, 10 at 48). It
            // shrinks one pixel at a time until the label fits with a pixel to spare, and stops at
            // 6 even if the label still overflows.
            while (f.pixelSize() > 6 && QFontMetricsF(f).horizontalAdvance(label) > bandRect.width() - 2)
                f.setPixelSize(f.pixelSize() - 1);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(bandRect, Qt::AlignCenter, label);
        }
    });
}

QIcon FolderIcon()
{
    return scaled([](QPainter &p, int s) {
        const QColor dark(196, 150, 40), light(244, 204, 96);
        p.setPen(QPen(dark, qMax(1.0, s / 32.0)));
        p.setBrush(dark);
        // The tab behind the folder is drawn first, so the body drawn next covers its lower half.
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.2, s * 0.4, s * 0.2), s / 20.0, s / 20.0);
        p.setBrush(light);
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.3, s * 0.84, s * 0.55), s / 20.0, s / 20.0);
        // An arrow out of the folder: "open".
        p.setPen(QPen(QColor(40, 110, 40), qMax(1.5, s / 12.0), Qt::SolidLine, Qt::RoundCap));
        // The shaft runs from 75 % up to 45 % of the height, and the two strokes below meet its
        // top to form the arrowhead.
        p.drawLine(QPointF(s * 0.5, s * 0.75), QPointF(s * 0.5, s * 0.45));
        p.drawLine(QPointF(s * 0.38, s * 0.57), QPointF(s * 0.5, s * 0.45));
        p.drawLine(QPointF(s * 0.62, s * 0.57), QPointF(s * 0.5, s * 0.45));
    });
}

QIcon GlobeIcon()
{
    return scaled([](QPainter &p, int s) {
        const QRectF r(s * 0.1, s * 0.1, s * 0.8, s * 0.8);
        // The gradient's centre is moved up and left of the circle's centre, so the light spot
        // sits there.
        QRadialGradient g(r.center() - QPointF(s * 0.12, s * 0.12), s * 0.5);
        g.setColorAt(0, QColor(140, 200, 255));
        g.setColorAt(1, QColor(30, 90, 180));
        p.setPen(QPen(QColor(20, 60, 130), qMax(1.0, s / 32.0)));
        p.setBrush(g);
        p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(230, 240, 255), qMax(1.0, s / 40.0)));
        // A meridian ellipse 40 % as wide as the globe; the axis and the equator follow.
        p.drawEllipse(QRectF(r.center().x() - r.width() * 0.2, r.top(), r.width() * 0.4, r.height()));
        p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        // The latitude lines at 28 % from the top and bottom are pulled in by 0.07 s at each end,
        // so they stay near the outline.
        p.drawLine(QPointF(r.left() + s * 0.07, r.top() + r.height() * 0.28),
                   QPointF(r.right() - s * 0.07, r.top() + r.height() * 0.28));
        p.drawLine(QPointF(r.left() + s * 0.07, r.bottom() - r.height() * 0.28),
                   QPointF(r.right() - s * 0.07, r.bottom() - r.height() * 0.28));
    });
}

QPixmap Banner(int width, int height, bool vertical)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Vertical runs the gradient top to bottom, otherwise left to right. fillRect covers every
    // pixel, since the pixmap is not cleared first.
    QLinearGradient g(0, 0, vertical ? 0 : width, vertical ? height : 0);
    g.setColorAt(0, QColor(18, 52, 120));
    g.setColorAt(1, QColor(70, 140, 215));
    p.fillRect(pm.rect(), g);
    // A few tag brackets as decoration.
    p.setPen(QColor(255, 255, 255, 40));
    QFont deco = p.font();
    // The decoration is half the shorter side, at least 10 pixels. Its white pen has low alpha, so
    // it shows faintly.
    deco.setPixelSize(qMax(10, qMin(width, height) / 2));
    deco.setBold(true);
    p.setFont(deco);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("</>"));
    QFont f = p.font();
    f.setPixelSize(qMax(9, qMin(width, height) / 6));
    const QString title = QStringLiteral("KUV HTML Editor 3.0");
    // The title may use 85 % of the axis it runs along. For a vertical 164 by 314 banner, room is
    // 266 and the font starts at 27 pixels, shrinking until the title fits or 8 is reached.
    const int room = int((vertical ? height : width) * 0.85);
    while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(title) > room)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(Qt::white);
    if (vertical) {
        // Rotating -90 degrees about the centre makes the text read bottom to top. The rectangle
        // swaps width and height so it spans the banner's height.
        p.translate(width / 2.0, height / 2.0);
        p.rotate(-90);
        p.drawText(QRectF(-height / 2.0, -width / 2.0, height, width), Qt::AlignCenter,
                   QStringLiteral("KUV HTML Editor 3.0"));
    } else {
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("KUV HTML Editor 3.0"));
    }
    p.end();
    return pm;
}

}
