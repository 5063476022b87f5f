#pragma once
// The class list tool "Klassen": the sorted class and id selectors of the
// saved document and the style sheets it links or imports. A click inserts
// the name without its "." or "#"; every click gives the keyboard back to the
// document.
#include "editor/ui_tool_window.h"

class QListWidget;

class Frm_FormatSubClass : public SingleToolWindow<Frm_FormatSubClass> {
public:
    QListWidget *Lst_SubClass = nullptr;

    // Empties the list and collects the entries anew from CurrentFile.
    void UpdateClassList();
    // Button 1 left, 2 right; x and y in pixels relative to the list.
    void Lst_SubClass_MouseUp(int Button, int X, int Y);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class SingleToolWindow<Frm_FormatSubClass>;
    Frm_FormatSubClass();
};
