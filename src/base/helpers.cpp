#include "base/helpers.h"

#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
MessageHandler g_criticalHandler = nullptr;

// Position (0-based) of the last "/" of path, -1 when there is none.
qsizetype lastSlash(const QString &path) { return path.lastIndexOf(u'/'); }

// Position (0-based) of the last "." that belongs to the file name, -1 when
// the file name has none. A dot in a folder name never counts.
qsizetype extensionDot(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > lastSlash(path) ? dot : -1;
}
}

// --- paths ---

QString GetFileName(const QString &Path)
{
    return Path.mid(lastSlash(Path) + 1);
}

QString GetFileNameOnly(const QString &Path)
{
    const qsizetype slash = lastSlash(Path);
    if (slash < 0)
        return Path;
    return Path.mid(slash + 1, 255);
}

QString GetDirectory(const QString &Path)
{
    const qsizetype slash = lastSlash(Path);
    if (slash < 0)
        return Path;
    // A file directly in the root folder gives the root without its final
    // "/", so that callers can append "/" and a name as for any other folder.
    return Path.left(slash);
}

QString CutFileExtension(const QString &Path)
{
    const qsizetype dot = extensionDot(Path);
    return dot < 0 ? QString() : Path.left(dot + 1);
}

QString GetFileExtension(const QString &Path, const QString &NoExtension, int MaxLength)
{
    const qsizetype dot = extensionDot(Path);
    if (dot < 0)
        return NoExtension;
    return LCaseChars(Path.mid(dot + 1, qMax(0, MaxLength)));
}

bool ChangeDirectory(const QString &Path)
{
    return !Path.isEmpty() && QDir::setCurrent(Path);
}

QString GetAbsolutePath(const QString &Link, const QString &BaseFolder)
{
    QString folder = BaseFolder;
    QString rest = Link;
    while (rest.startsWith(QLatin1String("../"))) {
        // The parent cut: the last "/" that has another "/" after it.
        const qsizetype last = folder.lastIndexOf(u'/');
        const qsizetype cut = last > 0 ? folder.lastIndexOf(u'/', last - 1) : -1;
        if (cut < 0) {
            // The link climbs above the top folder.
            ShowCriticalMessage(QStringLiteral("Beim Konvertieren eines Pfades ist ein Fehler aufgetreten."),
                                QStringLiteral("Fehler"));
            return QString();
        }
        folder.truncate(cut + 1);
        rest.remove(0, 3);
    }
    return folder + rest;
}

QString GetRelativePath(const QString &Target, const QString &BaseFolder)
{
    const int count = int(BaseFolder.count(u'/'));
    qsizetype equal = 0;
    int common = 0;
    while (equal < BaseFolder.size() && equal < Target.size() && BaseFolder[equal] == Target[equal]) {
        if (Target[equal] == u'/')
            ++common;
        ++equal;
    }
    // equal is the 0-based position of the first difference; the part of
    // Target after the last "/" before it is what stays below the shared folder.
    const qsizetype q = equal > 0 ? Target.lastIndexOf(u'/', equal - 1) : -1;
    const QString rest = Target.mid(q + 1);
    QString result;
    for (int i = common; i < count; ++i)
        result += QLatin1String("../");
    return result + rest;
}

// --- text ---

int CountString(const QString &Text, const QString &Find)
{
    if (Find.isEmpty())
        return 0;
    int n = 0;
    qsizetype pos = 0;
    while ((pos = Text.indexOf(Find, pos)) >= 0) {
        ++n;
        pos += Find.size();
    }
    return n;
}

QString CutStringAt(const QString &Text, const QString &Find)
{
    const qsizetype pos = Text.indexOf(Find, 0, Qt::CaseInsensitive);
    return pos < 0 ? Text : Text.left(pos);
}

QString GetTextAfterKey(const QString &Text, const QString &Key)
{
    return Text.mid(Key.size() + 1);
}

QString ReplaceString(const QString &Text, const QString &Find, const QString &Replacement)
{
    QString result = Text;
    if (Find.isEmpty())
        return result;
    const qsizetype n = qMin(Find.size(), Replacement.size());
    // Overwrites in place, left to right, and goes on after each occurrence:
    // what was written is never searched again, so a replacement that forms
    // Find with the text after it (LF CR + LF CR -> CR LF + CR LF) stays.
    qsizetype pos = 0;
    while ((pos = result.indexOf(Find, pos)) >= 0) {
        for (qsizetype j = 0; j < n; ++j)
            result[pos + j] = Replacement[j];
        pos += Find.size();
    }
    return result;
}

QString TurnString(const QString &Text)
{
    QString reversed;
    reversed.reserve(Text.size());
    for (qsizetype i = Text.size() - 1; i >= 0; --i) {
        // Keep surrogate pairs in their order so that no character breaks.
        if (Text[i].isLowSurrogate() && i > 0 && Text[i - 1].isHighSurrogate()) {
            reversed += Text[i - 1];
            reversed += Text[i];
            --i;
        } else {
            reversed += Text[i];
        }
    }
    return ReplaceString(reversed, QStringLiteral("\n\r"), QStringLiteral("\r\n"));
}

QString RemoveChar(const QString &Text, const QString &Char)
{
    if (Char.size() != 1)
        return Text;
    QString result = Text;
    result.remove(Char[0]);
    return result;
}

int SearchDigit(int Start, const QString &Text)
{
    for (qsizetype i = qMax(1, Start) - 1; i < Text.size(); ++i)
        if (Text[i] >= u'0' && Text[i] <= u'9')
            return int(i + 1);
    return 0;
}

QString CommaToPoint(QString &Value)
{
    const qsizetype pos = Value.indexOf(u',');
    if (pos >= 0)
        Value[pos] = u'.';
    return Value;
}

double RoundHalfEven(double x)
{
    const double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

QString DecToBin(double Value)
{
    double n = RoundHalfEven(Value);
    if (!(n > 0) || !std::isfinite(n))
        return QStringLiteral("0");
    // Every whole double halves exactly, so the digits are exact.
    QString digits;
    while (n > 0) {
        digits.prepend(std::fmod(n, 2.0) != 0 ? u'1' : u'0');
        n = std::floor(n / 2.0);
    }
    return digits;
}

QString DecToBin(qint64 Value)
{
    if (Value <= 0)
        return QStringLiteral("0");
    QString digits;
    for (quint64 n = quint64(Value); n > 0; n >>= 1)
        digits.prepend((n & 1) ? u'1' : u'0');
    return digits;
}

namespace {
// Case is changed character by character, so the text keeps its length. A
// text that the change leaves as it is comes back shared, not copied: the
// checks and the link search ask for tag names and extensions that mostly
// are in that case already.
template <typename Change>
QString ChangeCase(const QString &Text, Change change)
{
    const QChar *data = Text.constData();
    const qsizetype n = Text.size();
    qsizetype first = 0;
    while (first < n && change(data[first]) == data[first])
        ++first;
    if (first == n)
        return Text;
    QString result = Text;
    QChar *out = result.data();
    for (qsizetype i = first; i < n; ++i)
        out[i] = change(out[i]);
    return result;
}

QChar Upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)   // pages are mostly ASCII: no table lookup for them
        return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
    return c.toUpper();
}

QChar Lower(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
    return c.toLower();
}

// Whether c changed as change does it is w.
template <typename Change>
bool ChangesTo(QChar c, char16_t w, Change change)
{
    return c.unicode() == w || change(c).unicode() == w;
}

template <typename Change>
bool MatchesAt(const QChar *data, QLatin1StringView word, qsizetype start, Change change)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (!ChangesTo(data[start + i], char16_t(uchar(word[i].toLatin1())), change))
            return false;
    }
    return true;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

template <typename Change>
qsizetype IndexOfChanged(QStringView text, QLatin1StringView word, qsizetype from, Change change)
{
    const qsizetype n = word.size();
    from = std::max<qsizetype>(from, 0);
    if (n == 0)
        return from <= text.size() ? from : -1;
    const QChar *data = text.data();
    // The scan looks for the word's first sign that is no letter: no other
    // character changes into it, and a vectorised search for one character
    // skips the text between.
    qsizetype k = 0;
    while (k < n && IsAsciiLetter(word[k].toLatin1()))
        ++k;
    if (k == n) {
        for (qsizetype start = from; start + n <= text.size(); ++start) {
            if (MatchesAt(data, word, start, change))
                return start;
        }
        return -1;
    }
    const QChar anchor(char16_t(uchar(word[k].toLatin1())));
    for (qsizetype at = from + k;;) {
        at = text.indexOf(anchor, at);
        if (at < 0)
            return -1;
        const qsizetype start = at - k;
        if (start + n > text.size())
            return -1;
        if (MatchesAt(data, word, start, change))
            return start;
        ++at;
    }
}
} // namespace

QString UCaseChars(const QString &Text) { return ChangeCase(Text, Upper); }

QString LCaseChars(const QString &Text) { return ChangeCase(Text, Lower); }

qsizetype IndexOfNoCase(QStringView text, QLatin1StringView word, qsizetype from)
{
    return IndexOfChanged(text, word, from, Lower);
}

qsizetype IndexOfUpperCase(QStringView text, QLatin1StringView word, qsizetype from)
{
    return IndexOfChanged(text, word, from, Upper);
}

// --- values and files ---

namespace {
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// A number equal to True (-1) or to a ticked check box (1).
bool isTrueNumber(double d) { return d == 1.0 || d == -1.0; }
}

bool IsTrue(const QVariant &Value)
{
    if (Value.typeId() == QMetaType::Bool)
        return Value.toBool();
    if (isNumber(Value))
        return isTrueNumber(Value.toDouble());
    if (Value.typeId() == QMetaType::QString) {
        const QString s = Value.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && isTrueNumber(d);
    }
    return false;
}

bool IsTrueString(const QVariant &Value)
{
    if (Value.typeId() == QMetaType::Bool)
        return Value.toBool();
    if (isNumber(Value))
        return Value.toDouble() == -1.0;
    return UCaseChars(Value.toString()) == QLatin1String("TRUE");
}

QVariant BoolToCheckValue(const QVariant &Value)
{
    if (Value.typeId() == QMetaType::Bool)
        return Value.toBool() ? 1 : 0;
    return Value;
}

bool FileExists(const QString &FileName)
{
    // Only regular files: opening a named pipe for reading would wait for a
    // writer and freeze the window.
    if (FileName.isEmpty())
        return false;
    QFile f;
    return TextFile::openForReading(f, FileName);
}

void Wait(double Seconds)
{
    const qint64 ms = qint64(std::ceil(qMax(0.0, Seconds) * 1000.0));
    QElapsedTimer clock;
    clock.start();
    if (!QCoreApplication::instance()) {
        QThread::msleep(ms);
        return;
    }
    // An event loop with a timer pumps events without spinning the processor.
    while (clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(int(qMax<qint64>(1, ms - clock.elapsed())), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void SetCriticalMessageHandler(MessageHandler handler) { g_criticalHandler = handler; }

void ShowCriticalMessage(const QString &text, const QString &title)
{
    if (g_criticalHandler)
        g_criticalHandler(text, title);
}

AddressLogin SplitAddressLogin(const QString &address)
{
    AddressLogin result;
    result.address = address;
    const QString text = address.trimmed();
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    const qsizetype hostStart = schemeEnd >= 0 ? schemeEnd + 3 : 0;
    // Where a host part that begins at from ends: at the first "/", "?" or "#".
    const auto partEnd = [&text](qsizetype from) {
        for (qsizetype i = from; i < text.size(); ++i)
            if (text.at(i) == u'/' || text.at(i) == u'?' || text.at(i) == u'#')
                return i;
        return text.size();
    };
    const qsizetype hostEnd = partEnd(hostStart);
    // The last "@" in the host part ends the login: a password may hold one.
    // Without a host part there is no login ("/a@b" is a path).
    qsizetype at = hostEnd > hostStart ? text.lastIndexOf(u'@', hostEnd - 1) : -1;
    if (at < hostStart) {
        at = -1;
        // A password typed with a "/", "?" or "#" ("user:pa/ss@host"): the
        // host part would end in it, and what stands after its ":" is no
        // port. The login then ends at the last "@" before the host.
        const QStringView part = QStringView(text).mid(hostStart, hostEnd - hostStart);
        const qsizetype colon = part.indexOf(u':');
        const QStringView port = colon < 0 ? QStringView() : part.mid(colon + 1);
        const bool noPort = !port.isEmpty() && !std::all_of(port.begin(), port.end(), [](QChar c) { return c.isDigit(); });
        const qsizetype firstAt = text.indexOf(u'@', hostEnd);
        if (noPort && !part.startsWith(u'[') && firstAt >= 0)
            at = text.lastIndexOf(u'@', partEnd(firstAt) - 1);
        if (at < 0)
            return result;
    }
    const QString login = text.mid(hostStart, at - hostStart);
    const qsizetype colon = login.indexOf(u':');
    result.hasUser = true;
    result.user = QUrl::fromPercentEncoding(login.left(colon < 0 ? login.size() : colon).toUtf8());
    if (colon >= 0) {
        result.hasPassword = true;
        result.password = QUrl::fromPercentEncoding(login.mid(colon + 1).toUtf8());
    }
    result.address = text.left(hostStart) + text.mid(at + 1);
    return result;
}
