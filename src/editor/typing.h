#pragma once
// Text rules of typing in the document window, as pure functions on the
// document's text (line breaks CR LF) and the caret offset (characters
// before the caret).
#include <QString>
#include <optional>

namespace Typing {

// The at most three characters after the last "." of path, in capitals;
// "NONE" without a ".".
QString UpperExtension(const QString &path);

// What the document window shows for a document kind.
struct ToolBarState {
    QString Caption;
    bool BarUncovered = false;   // text box top edge 330 instead of 0
    bool PreviewEnabled = true;  // the two preview commands
};
ToolBarState ToolBarFor(const QString &currentFile, const QString &documentType, bool showJavaScriptBar);

// Automatic umlauts: the text to insert in front of the umlaut just before
// the caret ("auml;" after "&", "ae" alone); empty when there is none.
QString UmlautInsertion(const QString &text, qsizetype caret);

// Known tag: "-" + name + "-" occurs in the tag list, ignoring case.
bool IsKnownTag(const QString &tagList, const QString &name);

// The live tag hint after a change (an unknown tag gets the assistant
// pane's UnknownTagMessage).
struct TagHint {
    enum Kind { None, Label, Animation } kind = None;
    int index = 0;      // animation index
    QString text;
};
TagHint CheckTypedTag(const QString &text, qsizetype caret, const QString &tagList, const QString &helpText);

// A "." was just typed in script: the object whose members the list shows,
// or nullopt when nothing opens.
std::optional<QString> ObjectBeforeDot(const QString &text, qsizetype caret, const QString &javaScriptObjectText);

// Ctrl with a key code of 48 or more: the key-combination text it inserts
// (number code - 47, empty beyond 100). keyCombos holds texts 1..100.
template <typename Array>
QString KeyComboText(int keyCode, const Array &keyCombos)
{
    const int n = keyCode - 47;
    return (n >= 1 && n < int(keyCombos.size())) ? keyCombos[size_t(n)] : QString();
}

extern const QString ForgottenCloseHint;
extern const QString EmptyTagHint;

}
