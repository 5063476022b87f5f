#pragma once
// The tag tool "Tags": a wrapping bar of 28 buttons; a click wraps the
// document's selection in a pair of tags or puts a tag or entity beside it.
#include "editor/ui_tool_window.h"

class Frm_TagTools : public SingleToolWindow<Frm_TagTools> {
public:
    ButtonBar *Tlb_Tag = nullptr;
    void Tlb_Tag_ButtonClick(const QString &key);

private:
    friend class SingleToolWindow<Frm_TagTools>;
    Frm_TagTools();
};
