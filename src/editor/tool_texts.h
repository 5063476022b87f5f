#pragma once
// What the tool windows insert: the tag buttons, the special characters, the
// mixed and the named colours and the event list. Pure tables and formulas;
// the windows in ui_tool_windows.cpp show them and insert the results.
#include "base/global.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ToolTexts {

// --- tag tool ---

struct TagButton {
    const char *key;
    QString toolTip;
};
// The 28 buttons in their order on the toolbar.
const std::vector<TagButton> &TagButtons();

struct Wrap {
    QString before, after;
    bool operator==(const Wrap &o) const { return before == o.before && after == o.after; }
};
// The texts put before and after the selection for a button key; the line
// break, picture and rule follow the document type ("XHTML", "WML",
// compared case-sensitively; anything else is HTML). Empty for an unknown key.
Wrap TagWrap(const QString &key, const QString &documentType);

// --- special characters ---

struct CharacterButton {
    const char *key;
    QString toolTip;     // the character itself
    QString entity;      // what the button inserts
};
const std::vector<CharacterButton> &CharacterButtons();
QString CharacterEntity(const QString &key);   // empty for an unknown key

// --- colours ---

// "#" and the three parts as two upper-case hexadecimal digits each.
QString RGBColorText(int red, int green, int blue);

struct NamedColor {
    QString name;      // German
    QString code;      // "FF0000", red first
    int left, top, width, height;   // click area in twips inside the picture
    unsigned rgb() const { return code.toUInt(nullptr, 16); }
};
// The sixteen colours of the colour circle, index 0 to 15.
const std::vector<NamedColor> &NamedColors();
// The colour under a point of the picture (twips); -1 outside every area.
// Where areas overlap, the higher index lies on top.
int NamedColorAt(double x, double y);

// --- events ---

// The names of EventNames elements 1 to N, N its element 0 taken as a
// number, never more than the array holds.
QStringList EventList(const TextArray100 &eventNames);

}
