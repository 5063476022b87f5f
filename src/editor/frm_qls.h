#pragma once
// The named-colour tool "Farbe  (QLS)": a colour circle of sixteen colours;
// a click shows a colour's German name and code, "Einfügen" inserts it. The
// focus stays in the tool.
#include "editor/ui_tool_window.h"

class QLineEdit;
class QPushButton;

// The colour circle; a click reports the colour under the pointer (0 to 15).
class ColorCircle : public QWidget {
    Q_OBJECT
public:
    explicit ColorCircle(QWidget *parent = nullptr);
Q_SIGNALS:
    void ColorChoice(int index);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// A filled circle in one colour.
class ColorShape : public QWidget {
public:
    explicit ColorShape(QWidget *parent = nullptr);
    void SetFillColor(const QColor &c);
    QColor FillColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QColor m_color;
};

class Frm_QLS : public SingleToolWindow<Frm_QLS> {
public:
    ColorCircle *Picture1 = nullptr;
    QLineEdit *Txt_ColorName = nullptr;
    QLineEdit *Txt_ColorHex = nullptr;
    ColorShape *Shp_ShowColor = nullptr;
    QPushButton *Cmd_Control = nullptr;

    void Img_ColorChoice_Click(int Index);
    void Cmd_Control_Click();

    // The code of the colour clicked last in this program run; it outlives
    // the window.
    static QString ChosenCode;

private:
    friend class SingleToolWindow<Frm_QLS>;
    Frm_QLS();
};
