#pragma once
// The tag tool "Tags": a wrapping bar of 28 buttons; a click wraps the
// document's selection in a pair of tags or puts a tag or entity beside it.
#include "editor/ui_tool_window.h"

class Frm_TagTools : public SingleToolWindow<Frm_TagTools> {
public:
    ButtonBar *Tlb_Tag = nullptr;
    void Tlb_Tag_ButtonClick(const QString &key);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class SingleToolWindow<Frm_TagTools>;
    Frm_TagTools();
};

// Sizes a button bar to its window, less 140 twips across and 200 down; a
// window too small for that leaves the bar as it was.
void FitButtonBar(QWidget *window, QWidget *bar);
