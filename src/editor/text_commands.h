#pragma once
// The rules behind the main window's text and preview commands, without a
// window: reading a number from a selection and writing it in another base,
// the date and time texts, the empty style block, and the names and text of
// the preview files.
#include <QLocale>
#include <QString>
#include <optional>

class QDate;
class QTime;

// --- numbers ---

// A number read from the start of a text the way a plain numeric-literal
// reader does it: blanks, tabs and line feeds are skipped wherever they stand;
// an optional sign, digits with one decimal point and an optional exponent
// (E or D), or a literal "&H..." (hexadecimal) or "&O..." (octal). Reading
// stops at the first character that does not fit; no number gives 0.
struct ReadNumberResult {
    double value = 0;
    // The exact value when the text was a whole number that fits in 64 bits
    // (a double cannot hold every such number).
    std::optional<quint64> wholeMagnitude;
    bool negative = false;
    bool overflow = false;      // a literal too long to hold
};
ReadNumberResult ReadNumber(const QString &text);

enum class NumberBase { Hex = 16, Octal = 8, Binary = 2 };
// The number of text rounded to a whole number (halves to the even
// neighbour) in the given base, upper-case digits, no prefix, no leading
// zeros. Negatives are written as their 32-bit two's complement. Hexadecimal
// and octal take the signed 32-bit range; binary takes down to -2^31 and up
// to 2^64 - 1. nullopt outside that range.
std::optional<QString> ConvertNumber(const QString &text, NumberBase base);

// --- date, time, numbers in the user's format ---

// The short date with a four-digit year ("17.07.2002" in German).
QString DateText(const QDate &date, const QLocale &locale = QLocale());
// The time with seconds ("14:05:09" in German).
QString TimeText(const QTime &time, const QLocale &locale = QLocale());
// A result number as the user writes numbers, without group separators ("5,75").
QString NumberText(double value, const QLocale &locale = QLocale());

// --- insert commands ---

// The empty style block and how far the caret goes back from its end to
// stand on its empty middle line.
QString StyleBlock();
constexpr int StyleBlockCaretBack = 20;
// The folder of the current file, with its final "/"; empty for a file
// never saved (or a name without a folder).
QString BaseFolderOf(const QString &currentFile);

// --- previews ---

// False for the kinds that have no preview (JavaScript, VBScript, style sheets).
bool PreviewPossible(const QString &path);
// "temp." and the document's extension ("htm" for a document without a name).
QString TempPreviewFileName(const QString &currentFile);
// The document text for the temporary preview: the last line is dropped when
// it holds nothing visible (only blanks, tabs and control characters).
QString TempPreviewText(const QString &text);
// The converted page's name in the WAP preview folder: the file name with its
// extension replaced by "htm" (a name without one gets ".htm").
QString WapPreviewFileName(const QString &currentFile);
