#pragma once
// The event tool "ScriptEvents": a drop-down list of the script event names;
// choosing one inserts it and gives the keyboard back to the document.
#include "editor/ui_tool_window.h"

class QComboBox;

class Frm_Events : public SingleToolWindow<Frm_Events> {
public:
    QComboBox *Cmb_Event = nullptr;
    void Cmb_Event_Click();

private:
    friend class SingleToolWindow<Frm_Events>;
    Frm_Events();
    void FillEventList();
};
