/*
 * Builds the colour mixer from three sliders (0 to 255), a preview panel and an insert button.
 * Every slider change repaints the preview from the three current values, and the button passes
 * those same three values to RGBColorText and inserts the result.
 */
#include "editor/frm_color.h"

#include "editor/tool_texts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

Frm_Color::Frm_Color()
    : SingleToolWindow({&Global::ColorToolPos, QStringLiteral("Farbe (RGB)"),
                        QStringLiteral("Mit diesem Tool können Sie Farben mischen und diese einfügen."), false, 3450,
                        825})
{
    // Rows lie 17 pixels apart: R at y 2, G at 19, B at 36, each with a 12-pixel label and its
    // slider from x 16.
    const char *const labels[3] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QLatin1String(labels[i]), this);
        label->setGeometry(4, 2 + i * 17, 12, 17);
        Sld_RGB[i] = new QSlider(Qt::Horizontal, this);
        Sld_RGB[i]->setRange(0, 255);
        Sld_RGB[i]->setValue(0);
        Sld_RGB[i]->setGeometry(16, 2 + i * 17, 140, 17);
        // valueChanged follows the keyboard, clicks and dragging alike.
        connect(Sld_RGB[i], &QSlider::valueChanged, this, [this] { ShowMixedColor(); });
    }
    Pic_ShowColor = new QFrame(this);
    Pic_ShowColor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without auto fill the frame would not paint the Window colour that ShowMixedColor puts in
    // its palette.
    Pic_ShowColor->setAutoFillBackground(true);
    Pic_ShowColor->setGeometry(164, 3, 62, 22);
    Cmd_Control = new QPushButton(QStringLiteral("&Einfügen"), this);
    Cmd_Control->setGeometry(164, 28, 62, 24);
    connect(Cmd_Control, &QPushButton::clicked, this, [this] { Cmd_Control_Click(); });
    // No valueChanged has fired yet, so this call paints the preview black (0, 0, 0) from the
    // start.
    ShowMixedColor();
}

void Frm_Color::ShowMixedColor()
{
    QPalette pal = Pic_ShowColor->palette();
    pal.setColor(QPalette::Window, QColor(Sld_RGB[0]->value(), Sld_RGB[1]->value(), Sld_RGB[2]->value()));
    Pic_ShowColor->setPalette(pal);
}

void Frm_Color::Cmd_Control_Click()
{
    InsertText(ToolTexts::RGBColorText(Sld_RGB[0]->value(), Sld_RGB[1]->value(), Sld_RGB[2]->value()));
}
