#pragma once
// The markup check of the whole document: tags missing from the tag list, end
// tags without a start tag, end tags of elements that take none, start tags
// never closed, an odd number of double quotes, unbalanced comments; every
// style block goes to the style sheet check. A pure function of the text and
// the settings: the checker panel shows what it returns.
#include "checks/css_checker.h"

#include <QList>
#include <QString>
#include <optional>

struct SyntaxCheckInput {
    QString Text;               // the document, line breaks as CR LF
    QString CurrentFile;        // its path; empty for a new document
    QString TagList;            // "-a-/a-b-/b"
    QString NoCloseTagList;     // "ßbrßßimgß"
    int DebugAccuracy = 100;    // percent; taken as 1 to 100 whatever is stored
    bool ShowDebugReport = true;
    bool DebugHTML = true;      // the check marks of the Debug menu
    bool DebugCSS = true;
    bool operator==(const SyntaxCheckInput &) const = default;
};

// A start tag met by the scan, in document order.
struct OpenTag {
    QString Name;               // as written; "<[NOTHING]-" once an end tag closed it
    qint64 Position = 0;        // of its "<", counted from 1
    bool operator==(const OpenTag &) const = default;
};
// A page gives tens of thousands: growing the list moves them as bytes.
Q_DECLARE_TYPEINFO(OpenTag, Q_RELOCATABLE_TYPE);

struct SyntaxCheckResult {
    QList<FaultLine> Lines;
    std::optional<QString> Caption;   // set when the run changes the panel's caption
    QList<OpenTag> UnclosedTags;
    CssCounts Css;
};

SyntaxCheckResult CheckSyntax(const SyntaxCheckInput &input);
// The entries of a result's UnclosedTags that no end tag closed.
QList<OpenTag> TagsLeftOpen(const QList<OpenTag> &entries);

// The caption without a fault count.
inline constexpr char16_t DebugCaption[] = u"Debugger 3.2";
