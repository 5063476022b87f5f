/*
 * Draws a clickable ring of named colours with grey squares in the middle (ColorCircle), a small
 * preview circle (ColorShape), and the tool window that joins them. A left click is converted to
 * twips and looked up with NamedColorAt. A hit emits ColorChoice, which fills the name and hex
 * boxes, the preview and ChosenCode. Einfügen inserts "#" followed by ChosenCode.
 */
#include "editor/frm_qls.h"

#include "editor/tool_texts.h"
#include "platform/ui_twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

// Static, so the last pick outlives any single window.
QString Frm_QLS::ChosenCode;

namespace {
// Forces the alpha byte to FF, so the colour is opaque whatever the top byte of rgb() holds.
QColor ColorOf(const ToolTexts::NamedColor &c) { return QColor::fromRgb(QRgb(0xFF000000u | c.rgb())); }
constexpr int PictureSize = 81;   // pixels: 1215 twips
}

ColorCircle::ColorCircle(QWidget *parent) : QWidget(parent)
{
    // The widget is 1215 twips square, the unit of the NamedColor areas, which paintEvent scales
    // by width / 1215.
    setFixedSize(Twips::toPixels(1215), Twips::toPixels(1215));
    setCursor(Qt::PointingHandCursor);
}

void ColorCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().color(QPalette::Button));
    // The hues as dots on a ring, the greys as a square in the middle, each
    // over its click area (the greys lie on top, as their areas do).
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(Qt::NoBrush);
    // The scale maps twips to this widget's pixels: 81 pixels over 1215 twips gives a scale of
    // 1/15.
    const double scale = double(width()) / 1215.0;
    // The ring is 960 twips wide at offset 127.5, so its centre is at 127.5 + 480 = 607.5, half of
    // 1215.
    p.drawEllipse(QRectF(127.5 * scale, 127.5 * scale, 960 * scale, 960 * scale));
    const auto &colors = ToolTexts::NamedColors();
    for (size_t i = 0; i < colors.size(); ++i) {
        const auto &c = colors[i];
        const QRectF area(c.left * scale, c.top * scale, c.width * scale, c.height * scale);
        p.setBrush(ColorOf(c));
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        // Entries 0 to 11 are the dots; every later entry is drawn as a square.
        if (i < 12)
            p.drawEllipse(area.adjusted(0.5, 0.5, -0.5, -0.5));
        else
            p.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void ColorCircle::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pt = e->position();
    // Converts pixels back to twips with perPixel, so the hit test uses the areas' own units; a
    // negative index means no colour lies there.
    const int index = ToolTexts::NamedColorAt(pt.x() * Twips::perPixel(), pt.y() * Twips::perPixel());
    if (index >= 0)
        emit ColorChoice(index);
}

// Starts in the button colour, so the circle looks empty until a colour is picked.
ColorShape::ColorShape(QWidget *parent) : QWidget(parent), m_color(palette().color(QPalette::Button))
{
    setFixedSize(Twips::toPixels(255), Twips::toPixels(255));
}

void ColorShape::SetFillColor(const QColor &c)
{
    m_color = c;
    update();
}

void ColorShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_color);
    // Shrinking by half a pixel keeps the 1-pixel outline inside the widget.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

Frm_QLS::Frm_QLS()
    : SingleToolWindow({&Global::QLSToolPos, QStringLiteral("Farbe  (QLS)"),
                        QStringLiteral("Das ist der Quelsche Color Circuit. Mit ihm können Sie Farben einfügen, die "
                                       "man eigentlich auswendig kennen sollte."),
                        false, 3120, 1305})
{
    Picture1 = new ColorCircle(this);
    Picture1->move(3, 3);
    // Controls start 10 pixels right of the 81-pixel picture, at x 91.
    const int x = PictureSize + 10;
    auto *nameLabel = new QLabel(QStringLiteral("Farbe:"), this);
    nameLabel->setGeometry(x, 4, 40, 20);
    Txt_ColorName = new QLineEdit(this);
    // The name and hex boxes are display-only; their text changes only through
    // Img_ColorChoice_Click.
    Txt_ColorName->setEnabled(false);
    Txt_ColorName->setGeometry(x + 42, 4, 70, 20);
    auto *hexLabel = new QLabel(QStringLiteral("Hex:"), this);
    hexLabel->setGeometry(x, 28, 40, 20);
    Txt_ColorHex = new QLineEdit(this);
    Txt_ColorHex->setEnabled(false);
    Txt_ColorHex->setGeometry(x + 42, 28, 70, 20);
    Shp_ShowColor = new ColorShape(this);
    Shp_ShowColor->move(x + 6, 58);
    Cmd_Control = new QPushButton(QStringLiteral("&Einfügen"), this);
    Cmd_Control->setGeometry(x + 42, 54, 70, 26);
    connect(Picture1, &ColorCircle::ColorChoice, this, [this](int i) { Img_ColorChoice_Click(i); });
    connect(Cmd_Control, &QPushButton::clicked, this, [this] { Cmd_Control_Click(); });
}

void Frm_QLS::Img_ColorChoice_Click(int Index)
{
    const auto &colors = ToolTexts::NamedColors();
    // Rejects any index outside the colour table before it is used.
    if (Index < 0 || size_t(Index) >= colors.size())
        return;
    const ToolTexts::NamedColor &c = colors[size_t(Index)];
    Txt_ColorName->setText(c.name);
    Txt_ColorHex->setText(c.code);
    // Kept for Einfügen, which adds the "#" itself.
    ChosenCode = c.code;
    Shp_ShowColor->SetFillColor(ColorOf(c));
}

void Frm_QLS::Cmd_Control_Click()
{
    InsertText(u'#' + ChosenCode);
}
