#pragma once
// The style sheet check: one block of style text (a whole style sheet, the
// content of a style element or the value of a style attribute). It blanks
// the comments out and looks at every declaration value, the text between a
// colon and the next semicolon. Selectors, property names and units are not
// known to it.
#include <QList>
#include <QString>
#include <QStringView>

// One line of the checker panel's fault list.
struct FaultLine {
    QString Icon;           // "Info", "Error3", "Alert"; empty for the indented summary lines
    QString Text;
    QString Tag;            // "ukt@>" + the faulty text for lines that point into the document
    qint64 Position = 0;    // with such a Tag: the document position (counted from 1) before the faulty text
    bool operator==(const FaultLine &) const = default;
};

// The Tag of a line that points at Text in the document.
inline QString FaultTag(QStringView text) { return QStringLiteral("ukt@>").append(text); }

struct CssCounts {
    qint64 Errors = 0;
    qint64 Warnings = 0;
};

// Checks StyleCode, whose first character stands at document position
// StyleCodeStart, and appends its lines to Lines. StyleType ("head" or
// "inline") is not needed by the check.
void CheckCSSSyntax(QStringView StyleCode, const QString &StyleType, qint64 StyleCodeStart,
                    QList<FaultLine> &Lines, CssCounts &Counts);

namespace CssNumber {
// The number a value begins with, as a 32-bit float (0 when it begins with none).
float Leading(QStringView value);
// The number written the short way: ".5", "-3", "12", "1.5".
QString Text(float value);
}
