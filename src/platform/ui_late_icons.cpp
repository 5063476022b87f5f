#include "platform/ui_late_icons.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// The style's own pictures of a toolbar's overflow arrows (shown whenever a
// toolbar is narrower than its buttons), the same files and sizes, read with
// the built-in PNG reader alone.
QIcon Arrows(const QString &stem, const QList<int> &sizes)
{
    QIcon icon;
    for (int size : sizes) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(stem).arg(size),
                            "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon OverflowArrows(QStyle::StandardPixmap which, const QStyleOption &option)
{
    if (which == QStyle::SP_ToolBarHorizontalExtensionButton)
        return Arrows(option.direction == Qt::RightToLeft ? QStringLiteral("toolbar-ext-h-rtl")
                                                          : QStringLiteral("toolbar-ext-h"),
                      {8, 16, 32});
    if (which == QStyle::SP_ToolBarVerticalExtensionButton)
        return Arrows(QStringLiteral("toolbar-ext-v"), {5, 10, 20});
    return QIcon();
}

// Asks the style for its picture at the first use that needs it.
class LateStandardIcon : public QIconEngine {
public:
    LateStandardIcon(const QStyle *style, QStyle::StandardPixmap which, const QStyleOption &option, const QWidget *widget)
        : m_style(style), m_which(which), m_option(option), m_widget(widget)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Asked while painting, before anything is drawn: the style has a
    // picture for each of its standard kinds, so it is not read for this.
    bool isNull() override { return m_made ? m_icon.isNull() : false; }
    QString key() const override { return QStringLiteral("kuv-late-standard"); }
    QIconEngine *clone() const override
    {
        auto *copy = new LateStandardIcon(m_style, m_which, m_option, m_widget);
        copy->m_icon = m_icon;
        copy->m_made = m_made;
        return copy;
    }

private:
    const QIcon &icon()
    {
        if (!m_made) {
            m_made = true;
            m_icon = OverflowArrows(m_which, m_option);
            if (m_icon.isNull() && m_style)
                m_icon = m_style->standardIcon(m_which, &m_option, m_widget);
        }
        return m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QStyleOption m_option;
    QPointer<const QWidget> m_widget;
    QIcon m_icon;
    bool m_made = false;
};

// A painter on a device of one pixel a point, moved at most: what is drawn
// through a picture of our own or as filled rows comes out as the style's.
bool PlainPainter(const QPainter *painter)
{
    return painter->device() && painter->device()->devicePixelRatioF() == 1.0
           && painter->transform().type() <= QTransform::TxTranslate;
}

class LateIconStyle : public QProxyStyle {
public:
    explicit LateIconStyle(const QString &key)
        : QProxyStyle(key), m_fusion(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
    {
    }

    // The ground of a toolbar along the top of a main window, as the
    // Fusion style draws it, with its edge lines filled as rows: the style
    // draws a line a pixel at a time, and the painter hands a line that long
    // to its worker threads, so that every paint of the bar, or of a button
    // on it, waited for them. Any other case is the style's own.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
        if (element != CE_ToolBar || !bar || bar->toolBarArea != Qt::TopToolBarArea
            || !(option->state & State_Horizontal) || !m_fusion || !PlainPainter(painter)
            || painter->testRenderHint(QPainter::Antialiasing)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // Only a main window's toolbars have a ground.
        if (widget && !qobject_cast<const QMainWindow *>(widget->parentWidget()))
            return;
        const QRect r = option->rect;
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, option->palette.window().color().lighter(104));
        gradient.setColorAt(1, option->palette.window().color());
        painter->fillRect(r, gradient);
        const QColor light(255, 255, 255, 90);
        const QColor shadow(0, 0, 0, 60);
        const auto row = [painter, &r](int y, const QColor &color) {
            painter->fillRect(QRect(r.left(), y, r.width(), 1), color);
        };
        // The last line of bars draws a double line above the central widget.
        if (bar->positionOfLine == QStyleOptionToolBar::End || bar->positionOfLine == QStyleOptionToolBar::OnlyOne) {
            row(r.bottom(), light);
            row(r.bottom() - 1, shadow);
        } else {
            row(r.bottom(), shadow);
        }
        row(r.top(), light);
    }

    // A scroll bar taller than a band is drawn band by band down its length,
    // each into a picture of its own that is then copied: the same pixels
    // within the bar, but no line or fill of so many rows that the painter
    // hands it to its worker threads and waits for them, at every paint of
    // the bar. (Across, the rounded ends of the handle come out a shade
    // apart when cut into bands: those bars stay the style's.)
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        const QRect r = option->rect;
        if (control != CC_ScrollBar || !bar || bar->orientation != Qt::Vertical || r.height() <= kBand || !m_fusion
            || !PlainPainter(painter)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        for (int at = 0; at < r.height(); at += kBand) {
            const QRect band(r.left(), r.top() + at, r.width(), std::min(kBand, r.height() - at));
            QImage tile(band.size(), QImage::Format_ARGB32_Premultiplied);
            tile.fill(Qt::transparent);
            QPainter p(&tile);
            p.setRenderHints(painter->renderHints());
            p.setFont(painter->font());
            p.setPen(painter->pen());
            p.setBrush(painter->brush());
            p.translate(-band.topLeft());
            QProxyStyle::drawComplexControl(control, option, &p, widget);
            p.end();
            painter->drawImage(band.topLeft(), tile);
        }
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        QStyleOption copy;
        if (option)
            copy = *option;
        else if (widget)
            copy.initFrom(widget);
        return QIcon(new LateStandardIcon(baseStyle(), which, copy, widget));
    }

private:
    // The painter hands a line or fill of 96 spans or more (a span is a row
    // of a fill, or a pixel of a line) to its worker threads and waits.
    static constexpr int kBand = 64;

    const bool m_fusion;   // the base style draws as the rows and bands above assume
};

}

namespace LateIcons {

void Install()
{
    if (dynamic_cast<LateIconStyle *>(QApplication::style()))
        return;
    // The style chosen for the application; only its standard pictures come later.
    QApplication::setStyle(new LateIconStyle(QApplication::style()->name()));
}

}
