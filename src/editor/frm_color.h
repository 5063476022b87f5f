#pragma once
// The colour mixer "Farbe (RGB)": three sliders mix a colour, shown in a
// preview; "Einfügen" inserts it as "#RRGGBB". The focus stays in the mixer.
#include "editor/ui_tool_window.h"

class QFrame;
class QPushButton;
class QSlider;

class Frm_Color : public SingleToolWindow<Frm_Color> {
public:
    QSlider *Sld_RGB[3] = {nullptr, nullptr, nullptr};
    QFrame *Pic_ShowColor = nullptr;
    QPushButton *Cmd_Control = nullptr;

    void Cmd_Control_Click();

private:
    friend class SingleToolWindow<Frm_Color>;
    Frm_Color();
    void ShowMixedColor();
};
