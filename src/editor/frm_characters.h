#pragma once
// The special-character tool "Sonderzeichen": ten buttons, each inserting the
// entity of one character in place of the selection.
#include "editor/ui_tool_window.h"

class Frm_Characters : public SingleToolWindow<Frm_Characters> {
public:
    ButtonBar *Tlb_Characters = nullptr;
    void Tlb_Characters_ButtonClick(const QString &key);

private:
    friend class SingleToolWindow<Frm_Characters>;
    Frm_Characters();
};
