/*
 * Checks and converts what the options dialog's boxes hold. LeadingNumber reads the number that
 * CheckLinkDeep and CheckDebugAccuracy then bound and round. The project-file list is split and
 * joined around "-" separators, which CheckNewFileType keeps out of new entries. CheckPicture
 * turns gathered facts into a refusal text, and ReplaceFileWithCopy copies a chosen picture over
 * the target. Refusals carry German messages and, for number boxes, the text the box should show
 * instead; none of the functions keeps state between calls.
 */
#include "base/options_validation.h"

#include "platform/folders.h"
#include "platform/textfile.h"
#include "base/helpers.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace OptionsValidation {

namespace {
// Shown when the link depth reads as 0 or less, which includes any text without leading digits.
const QString kLinkDeepMessage =
    QStringLiteral("Geben Sie für den ProjektManager eine Zahl ein, die größer als 0 ist!");
const QString kLinkDeepTooBigMessage = QStringLiteral(
    "Geben Sie für den ProjektManager eine Zahl ein, die größer als 0 und kleiner als 32768 ist!");
const QString kAccuracyMessage = QStringLiteral(
    "Geben Sie für den Debugger eine Zahl ein, die größer als 0 und kleiner gleich 100 ist!");

// Only these four count as blanks before a number; any other white space ends the scan before a
// digit, giving 0.
bool isSkippedBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The same file when both paths stat to the same device and inode; stat follows symbolic links, so
// a link to the source counts as the source. A path that cannot be stat'ed, such as a target not
// yet created, never matches.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0)
        return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}

double LeadingNumber(const QString &text)
{
    // Blanks before the number are skipped; the first blank after it ends it,
    // so "1 2" is 1 wherever a number box or the options file is read.
    QString digits;
    bool seenSign = false, seenDigit = false, seenPoint = false;
    qsizetype i = 0;
    while (i < text.size() && isSkippedBlank(text.at(i)))
        ++i;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A sign only leads: "-5" keeps it, while in "5-3" the minus ends the number at 5.
        if ((c == u'-' || c == u'+') && !seenSign && !seenDigit && !seenPoint) {
            seenSign = true;
            digits += c;
        } else if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            digits += c;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            digits += c;
        } else {
            break;
        }
    }
    // Covers "", "+", "-" and "." alike: there is no digit, so the result is 0.
    if (!seenDigit)
        return 0;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // Too many digits for a finite double: the sign picks the infinity, so a huge depth lands in
    // the "too big" branch below.
    if (!ok || !std::isfinite(value))
        return digits.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL;
    return value;
}

NumberCheck CheckLinkDeep(const QString &text)
{
    NumberCheck r;
    const double value = LeadingNumber(text);
    // Also catches every text LeadingNumber reads as 0, such as "abc", and the negative infinity
    // of a long negative text.
    if (value <= 0) {
        r.ok = false;
        r.correctedText = QStringLiteral("1");
        r.message = kLinkDeepMessage;
        return r;
    }
    const double rounded = RoundHalfEven(value);
    if (rounded < 1) {
        // 0.3 passes the "greater than 0" test but would store a depth of 0,
        // which finds nothing; take the smallest depth instead.
        r.value = 1;
        return r;
    }
    // Example: "40000" is refused and the box is reset to "32767"; so is a positive infinity from
    // a very long number.
    if (rounded > 32767) {
        r.ok = false;
        r.correctedText = QStringLiteral("32767");
        r.message = kLinkDeepTooBigMessage;
        return r;
    }
    // Between 1 and 32767 here, so the cast keeps the value.
    r.value = static_cast<int16_t>(rounded);
    return r;
}

NumberCheck CheckDebugAccuracy(const QString &text)
{
    NumberCheck r;
    const double value = LeadingNumber(text);
    // Example: "100.4" is above 100 and refused before any rounding; "0" and "-2" fail the first
    // test.
    if (value <= 0 || value > 100) {
        r.ok = false;
        r.correctedText = QStringLiteral("100");
        r.message = kAccuracyMessage;
        return r;
    }
    // 0.3 passes the check but would round to 0, which the box itself
    // refuses the next time: take the smallest accuracy instead.
    r.value = static_cast<int16_t>(std::max(1.0, RoundHalfEven(value)));
    return r;
}

// Any stored value outside 0 to 100, such as -1 or 250, shows as 100.
QString DebugAccuracyText(int value)
{
    if (value >= 0 && value <= 100)
        return QString::number(value);
    return QStringLiteral("100");
}

QStringList SplitProjectFiles(const QString &projectFiles)
{
    QStringList entries;
    // Example: "php--asp-" splits into "php", "", "asp", ""; the empty parts are dropped and the
    // rest passed through UCaseChars.
    for (const QString &part : projectFiles.split(u'-')) {
        if (!part.isEmpty())
            entries << UCaseChars(part);
    }
    return entries;
}

QString JoinProjectFiles(const QStringList &entries)
{
    QString out;
    // Each entry, the last one too, is followed by "-", so an empty list gives an empty text, and
    // SplitProjectFiles reads the result back into the same entries.
    for (const QString &e : entries)
        out += e + u'-';
    return out;
}

FileTypeCheck CheckNewFileType(const QString &answer, const QStringList &entries)
{
    FileTypeCheck r;
    QString type = answer;
    // Only one dot is dropped: "..php" keeps ".php".
    if (type.startsWith(u'.'))
        type.remove(0, 1);
    if (type.isEmpty())
        return r;
    // A "-" would split the entry in two once the list is joined and split again.
    for (QChar c : type) {
        if (c == u'-' || c.isSpace()) {
            r.outcome = FileTypeCheck::Refuse;
            r.message = QStringLiteral(
                "Ein Dateityp darf weder Bindestriche noch Leerzeichen enthalten. "
                "Geben Sie nur die Erweiterung ein, zum Beispiel php.");
            return r;
        }
    }
    type = UCaseChars(type);
    // Compared after UCaseChars, as the entries from SplitProjectFiles are, so "php" and "PHP"
    // count as one type.
    if (entries.contains(type))
        return r;
    r.outcome = FileTypeCheck::Add;
    r.entry = type;
    return r;
}

QString CheckPicture(const QString &path, const PictureFacts &facts)
{
    const QString name = QFileInfo(path).fileName();
    if (!facts.exists)
        return QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(name);
    // The size limits come before readability, so a huge file that would not decode is reported as
    // too big; both %2 markers take the same side length.
    if (facts.fileSize > MaxPictureFileSize
        || facts.width > MaxPictureSide || facts.height > MaxPictureSide)
        return QStringLiteral("Das Bild '%1' ist zu groß. Wählen Sie ein Bild mit höchstens "
                              "%2 × %2 Bildpunkten und 64 MB.")
            .arg(name).arg(MaxPictureSide);
    // A picture that decodes with no width or no height is refused as unreadable.
    if (!facts.readable || facts.width <= 0 || facts.height <= 0)
        return QStringLiteral("Die Datei '%1' ist kein lesbares Bild.").arg(name);
    return QString();
}

QString SkinFilePath()
{
    return Folders::userDataDir() + QStringLiteral("/skin.bmp");
}

bool ReplaceFileWithCopy(const QString &source, const QString &target, QString *error)
{
    // error may be null; the message is then dropped and only false is reported.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // Also true when the target is a link to the source; nothing is read or written then.
    if (sameFile(source, target))
        return true;
    // The picture as it was judged: a file swapped for a pipe or a far
    // larger one since is not read.
    const std::optional<QByteArray> read = TextFile::readBytes(source, MaxPictureFileSize);
    // The message names only the source's file name, not its folder.
    if (!read)
        return fail(QStringLiteral("Die Datei '%1' kann nicht gelesen werden.")
                        .arg(QFileInfo(source).fileName()));
    const QByteArray &bytes = *read;
    // Written beside the target and renamed at the end: the old copy stays
    // when anything fails on the way.
    FileError why;
    // The message names the full target path, with why added by WithFileErrorText.
    if (!TextFile::writeBytes(target, bytes, &why))
        return fail(WithFileErrorText(QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(target), why));
    return true;
}

}
