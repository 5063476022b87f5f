#pragma once
// Routines that read or rewrite the text of a page without a window: they
// take the text and return the result. Positions are 0-based and a line
// break (CR LF) counts two characters, as in the document window.
#include <QString>

// The text between "<title>" and "</title>" (found in any letter case, kept
// as written); empty when either is missing.
QString GetTitle(const QString &text);

// Tag names that occur in tagList (the "-NAME-/NAME" list of taglist.lst)
// written in lower or upper case; attributes, values and text keep theirs,
// and the text keeps its length.
QString ChangeTagCase(const QString &code, const QString &tagList, bool upper);

// The text with its HTML comments removed; everything inside style and
// script elements stays.
QString RemoveHTMLComments(const QString &text);

// Sum (mode 1), average (mode 2) or count (mode 3) of the numbers in text.
double CalculateText(const QString &text, int mode);
