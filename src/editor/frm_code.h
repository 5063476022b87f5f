#pragma once
// The one document window. Other windows reach it through instance(), which
// creates (loads) it on first use, and test exists() before touching it.
#include <QWidget>

class RichTextBox;

class Frm_Code : public QWidget {
    Q_OBJECT
public:
    static Frm_Code *instance();   // loads the window when it is not loaded
    static bool exists();          // loaded
    static void unload();          // closes (destroys) the window when loaded

    RichTextBox *Txt_Code = nullptr;

    // Fields that outlive the window.
    static short SimWindowState;
    static bool ShowJavaScriptBar;

    void ActivateToolBar();
    void ActualizeSize();
    void GetCursorPos();

private:
    explicit Frm_Code(QWidget *parent = nullptr);
};
