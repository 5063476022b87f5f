#pragma once
// Text routines that work on the open document (the document window's
// Txt_Code): its text, caret and selection, with undo snapshots where the
// command needs one.
#include <QString>

// Tag names in lower / upper case; takes an undo snapshot first, whatever
// text it is given, and returns the changed text.
QString LCaseTags(const QString &code);
QString UCaseTags(const QString &code);
// Selects the first occurrence of link in the document (any letter case).
void SelectLinkInCode(const QString &link);
// Inserts the end tag of the nearest open tag before caret offset position.
void CloseTag(qint64 position);
// Compacts the document into one line without comments.
void MadCode();
// Removes the comments from the document (no undo snapshot of its own).
void DeleteHTMLComments();
// Inserts prefix in front of every number of the selection.
void PrefixNumbers(const QString &prefix);
