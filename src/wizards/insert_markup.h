#pragma once
// The markup that the insert dialogs put at the caret. Each generator takes
// the dialog's values and returns the text (line breaks as CR LF). Values go
// into the markup as typed, except where noted.
#include <QString>
#include <QStringList>
#include <QVector>

// --- table ---
struct TableOptions {
    short TableBorder = 0;      // 0, 1 or 5
    QString TableBgColor;       // attributes left out while empty
    QString TableWidth;
    QString TableHeight;
    QString EmptyCellText;      // put into cells whose text is empty
};
// cells[r][c] is the text of table row r + 1, column c + 1; rows and columns
// give the table's size, so a short row reads as empty cells.
QString TableMarkup(const TableOptions &options, const QVector<QStringList> &cells, int rows, int columns);

// --- frameset ---
// Keys of the nine layouts in list order.
QStringList FrameLayoutKeys();
// The frameset of a layout key; empty for an unknown key.
QString FramesetMarkup(const QString &layoutKey);

// --- list ---
// ordered: "<ol" with the start attribute when start is not empty; else "<ul" without it.
QString ListMarkup(bool ordered, const QString &type, const QString &start);
QStringList ListTypes(bool ordered);

// --- meta tags ---
struct MetaEntry {
    QString name;
    QString value;
    bool ticked = false;
};
// One line per ticked entry; " />" endings for documentType exactly "XHTML".
// The value is cut to its first 255 characters and written as an attribute
// value (see AttributeValue) in which the references the author typed stay.
QString MetaTagsMarkup(const QVector<MetaEntry> &entries, const QString &documentType);
// The meta names of every "<m-metatags-" section of attribute.lst's text.
QStringList MetaNames(const QString &attributeListText);
inline constexpr int MaxMetaValueLength = 255;

// A text as the value of a double-quoted attribute: '"' becomes &quot;, and
// in XHTML '&' and '<' become &amp; and &lt;; everything else stays. With
// keepReferences an '&' that starts a reference (&name;, &#228;, &#xE4;)
// stays as typed, so that it is not escaped a second time.
QString AttributeValue(const QString &value, bool xhtml, bool keepReferences = false);
// A file path as an address: '%' is written as "%25", so that a browser
// reads a name like "bild%2b.gif" as it stands and not as "bild+b.gif".
QString AddressOfPath(const QString &path);
// An address as the argument of a CSS url(): bare when it can stand so,
// otherwise in double quotes (blanks, quotes, parentheses, backslashes).
QString CssUrl(const QString &address);

// --- script block ---
struct ScriptBlock {
    QString text;
    int caretOffset = 0;    // from the start of text: the end of the empty middle line
};
// language exactly "JavaScript" or "VBScript"; an empty block for anything else.
ScriptBlock ScriptBlockMarkup(const QString &language);

// --- CSS declarations ---
enum class StyleLayout { Rule, SeveralLines, OneLine };
// entries are "name" or "name:value", in list order, only the ticked ones.
QString StyleMarkup(const QString &element, const QStringList &entries, StyleLayout layout);
