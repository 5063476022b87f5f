#pragma once
// Editing helpers of the document window as pure functions on the
// document's text (line breaks CR LF). Offsets are 0-based caret offsets;
// where a name says "Position" it is 1-based, 0 meaning none. Every routine
// here works in one pass or close to it, so that a page of many megabytes
// with one line or 100,000 tags stays quick.
#include <QString>
#include <QStringList>
#include <optional>

namespace TextEdits {

// --- words ---

// A letter of a word: Windows-1252 codes 65 to 122 and 192 to 255 (so "_"
// and the accented letters belong to words, digits and blanks do not).
bool IsLetter(QChar c);

// 1-based position of the first non-letter met going from start (1-based)
// in direction (1 forwards, -1 backwards); 0 when there is none or start
// lies outside the text.
qint64 SearchNoABC(const QString &text, qint64 start, int direction = 1);

// Word completion at the caret: the fragment is the run of letters that ends
// at the caret; the words are the distinct words of the text (in the order
// found, compared in capitals) that begin with it at a word start, without
// the fragment itself.
struct Completion {
    qint64 fragmentStart = 0;   // offset of the fragment's first letter
    qint64 fragmentEnd = 0;     // the caret
    QStringList words;
};
Completion CompleteWord(const QString &text, qint64 caret);

// --- popup list ---

// The tag that holds the caret: the nearest "<" before the caret without a
// ">" between, and its name up to the first blank or ">" ("br/" gives "br").
struct TagAtCaret {
    qint64 tagStart = 0;        // 1-based position of the "<" (0 when none)
    qint64 tagNameLength = 0;   // characters from the "<" to the name's end
    QString name;
    bool found = false;
};
TagAtCaret FindTagAtCaret(const QString &text, qint64 caret);

// Attribute names of a tag's entry ("-NAME-" ... "name, " ... "<e-") in the
// joined attribute.lst text; empty when the tag is unknown or has no entry.
QStringList TagAttributes(const QString &attributeListText, const QString &tagList, const QString &name);

// Members of a script object's "<js-NAME-" line: the member name and its
// kind ("Attribute" for "#", "Function" for "*", "Object" otherwise).
struct Member {
    QString name;
    QString kind;
};
QList<Member> ObjectMembers(const QString &javaScriptObjectText, const QString &objectName);

// The words of the word-alternative group that holds selection, in the case
// of the selection (all capitals, all lower case, or as stored).
QStringList WordAlternatives(const QString &wordChangeList, const QString &selection);

// --- text routines on the document ---

// The end tag to insert at caret offset position for the nearest open tag
// before it ("</p>"), passing over tags without end tags; none when the
// nearest tag is an end tag, the caret stands inside a tag or there is none.
std::optional<QString> EndTagBefore(const QString &text, qint64 position, const QString &noCloseTagList);

// The compacted document: comments removed (not those directly inside style
// and script), every line break and tab a blank, runs of blanks one blank.
QString CompactCode(const QString &text);

// The selected text with prefix in front of every number (a digit followed
// by digits, "," and ".").
QString PrefixNumbersIn(const QString &selection, const QString &prefix);

// --- JavaScript bar ---

// Names of the functions ("function NAME(") and of the declared variables
// ("var NAME"), each once, in the order found.
QStringList FunctionNames(const QString &text);
QStringList VariableNames(const QString &text);
// Offset of "function " + name + "(" in the text, -1 when it is not there.
qint64 FunctionDefinition(const QString &text, const QString &name);
// The skeleton the bar's button inserts; the caret then goes four back.
QString NewFunctionSkeleton();

// --- search and replace ---

// 1-based position of the first occurrence of what at or after the 1-based
// position from; 0 when there is none. An empty search text is found nowhere.
qint64 FindText(const QString &text, const QString &what, qint64 from, bool matchCase);

// Replaces every match that begins in [rangeStart, rangeEnd) (offsets),
// each search starting behind the last replacement. replacedTo is the
// offset in the given text up to which it changed (a match may reach beyond the
// range); result holds the new text of [rangeStart, replacedTo).
struct ReplaceAllResult {
    qint64 count = 0;
    qint64 replacedTo = 0;
    QString result;
    qint64 newRangeEnd = 0;     // the range's end after the replacements
};
ReplaceAllResult ReplaceAll(const QString &text, const QString &what, const QString &with, qint64 rangeStart,
                            qint64 rangeEnd, bool matchCase);

// --- line zoom ---

// The line that holds the caret: offset and length, without the line break.
struct LineRange {
    qint64 start = 0;
    qint64 length = 0;
};
LineRange CurrentLine(const QString &text, qint64 caret);

}
