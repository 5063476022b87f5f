#pragma once
// Checks and conversions behind the options dialog, free of any widget so
// that they can be tested on their own. The dialog reads its controls, calls
// these, and writes the results back.
#include "platform/picture_limits.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace OptionsValidation {

// Numeric value of the leading digits of a text: blanks before them are
// skipped, an optional sign and a decimal point with fraction are taken; 0
// when the text starts with anything else. "12abc" -> 12, "abc" -> 0,
// "-3" -> -3, "1 2" -> 1. The options file's reader uses it too.
double LeadingNumber(const QString &text);

// Result of checking one number box: ok, or refused with the text the box
// shows afterwards and the warning to show (title "Optionen").
struct NumberCheck {
    bool ok = true;
    int16_t value = 0;          // valid when ok
    QString correctedText;      // valid when !ok
    QString message;            // valid when !ok
};

// Link depth of the project manager: a whole number from 1 to 32767.
NumberCheck CheckLinkDeep(const QString &text);
// Accuracy of the checker in percent: 1 to 100.
NumberCheck CheckDebugAccuracy(const QString &text);

// What the accuracy box shows for a stored value: the value from 0 to 100, else "100".
QString DebugAccuracyText(int value);

// ProjectFiles ("PHP-ASP-") <-> list entries (upper case, in order). Empty
// stretches are dropped; a last part without its closing "-" still counts.
QStringList SplitProjectFiles(const QString &projectFiles);
QString JoinProjectFiles(const QStringList &entries);

// A file type the author typed into the input box.
struct FileTypeCheck {
    enum Outcome { Add, Ignore, Refuse } outcome = Ignore;
    QString entry;      // Add: the upper-case type to append
    QString message;    // Refuse: why
};
// Empty (or a bare ".") is ignored, one leading "." is dropped ("php" and
// ".php" alike), a type with "-" or white space is refused (it would break
// the stored list), and a type already in the list is ignored.
FileTypeCheck CheckNewFileType(const QString &answer, const QStringList &entries);

// What the dialog learned about a picture file, and the German message that
// refuses it (empty when the picture may be used).
struct PictureFacts {
    bool exists = false;
    bool readable = false;      // a known picture format that reads
    qint64 fileSize = 0;
    int width = 0;
    int height = 0;
};
constexpr qint64 MaxPictureFileSize = PictureLimits::MaxFileSize;
constexpr int MaxPictureSide = PictureLimits::MaxSide;
QString CheckPicture(const QString &path, const PictureFacts &facts);

// Full path of the list background picture skin.bmp in the user's data folder.
QString SkinFilePath();

// Copies source over target, replacing it, without ever losing either file:
// the same file (also through a link) counts as done; the copy is written to
// a temporary file beside the target and only then replaces it. On failure
// the old target stays and error holds a German message.
bool ReplaceFileWithCopy(const QString &source, const QString &target, QString *error);

}
