/*
 * Estimates a page's weight by following its src="…" and background="…" values. Scanner reads each
 * page through the SpeedFiles functions, records one SpeedRow per value with its size and state,
 * and descends into linked HTM pages found on disk; it also sums totals and the bytes of comments
 * outside style and script blocks. The scanner's result, its set of pages on the current descent
 * path and its set of already counted files are shared across the recursion. Callbacks can watch
 * each row and stop the scan. SpeedMessages then turns the totals into report lines.
 */
#include "checks/speed_check.h"

#include "base/file_helpers.h"
#include "project/page_links.h"
#include "editor/documents.h"
#include "base/helpers.h"

#include <QFileInfo>
#include <QSet>

namespace {
bool IsDataLink(const QString &value) { return value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive); }

// "data:image/png;base64,..." gives "data:image/png".
QString DataHead(const QString &value)
{
    // The head ends at the first ";" or ",", whichever comes first, or covers the whole value when
    // neither is present: "data:text/plain,hi" gives "data:text/plain".
    qsizetype end = value.indexOf(u',');
    const qsizetype semicolon = value.indexOf(u';');
    if (semicolon >= 0 && (end < 0 || semicolon < end))
        end = semicolon;
    return end < 0 ? value : value.left(end);
}

// The bytes a "data:" link holds once decoded.
qint64 DecodedDataSize(const QString &value)
{
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0)
        return 0;
    const QStringView header = QStringView(value).left(comma);
    const QStringView payload = QStringView(value).mid(comma + 1);
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        // Base64 digits, URL-safe ones included, are counted while "=" padding and blanks are
        // skipped; every four digits hold three bytes, so "QUJD" gives 3 and "QQ==" gives 2 * 3 /
        // 4 = 1.
        qint64 digits = 0;
        for (QChar c : payload)
            if (c.isLetterOrNumber() || c == u'+' || c == u'/' || c == u'-' || c == u'_')
                ++digits;
        return digits * 3 / 4;
    }
    // Otherwise the percent-decoded length: "a%20b" gives 3. Non-ASCII characters count as their
    // UTF-8 bytes.
    return QByteArray::fromPercentEncoding(payload.toUtf8()).size();
}
}

QString SpeedRow::NameText() const
{
    const QString name = state == State::Embedded ? DataHead(written) : GetFileName(written);
    // Five dashes per level: depth 2 gives ten dashes, then "> " and the name.
    return QString(depth * 5, u'-') + QStringLiteral("> ") + name;
}

QString SpeedRow::SizeText() const
{
    // Whole kilobytes, truncated: 1500 bytes shows as "1 kB".
    const QString kb = QString::number(size / 1024) + QStringLiteral(" kB");
    switch (state) {
    case State::Missing:
        return kb + QStringLiteral(" (nicht gefunden)");
    case State::Remote:
        return kb + QStringLiteral(" (extern)");
    case State::Repeated:
        return kb + QStringLiteral(" (bereits durchsucht)");
    case State::Embedded:
        return kb + QStringLiteral(" (eingebettet)");
    case State::Found:
        break;
    }
    return kb;
}

SpeedFiles DiskFiles()
{
    SpeedFiles files;
    files.readText = [](const QString &path) -> std::optional<QString> {
        const FileState state = StatFile(path);
        // Missing files, anything that is not a regular file and files over the document limit
        // read as no text.
        if (state.missing || !state.regular || state.size > Documents::MaxDocumentBytes)
            return std::nullopt;
        return ReadPageText(path, state);
    };
    // Anything that is not a file gives no size, which the scanner records as Missing.
    files.fileSize = [](const QString &path) -> std::optional<qint64> {
        QFileInfo info(path);
        if (!info.isFile())
            return std::nullopt;
        return info.size();
    };
    return files;
}

qint64 CountCommentBytes(const QString &text)
{
    static const QLatin1StringView open("<!--");
    static const QLatin1StringView close("-->");
    qint64 count = 0;
    qsizetype i = 0;
    while (true) {
        i = text.indexOf(open, i);
        if (i < 0)
            break;
        bool counted = true;
        // A comment whose nearest preceding "<" opens a STYLE or SCRIPT tag is skipped.
        if (i > 0) {
            const qsizetype lt = text.lastIndexOf(u'<', i - 1);
            if (lt >= 0) {
                const QStringView head = QStringView(text).mid(lt);
                counted = !head.startsWith(QLatin1StringView("<STYLE"), Qt::CaseInsensitive)
                          && !head.startsWith(QLatin1StringView("<SCRIPT"), Qt::CaseInsensitive);
            }
        }
        if (counted) {
            const qsizetype end = text.indexOf(close, i);
            if (end < 0)
                break;   // an unclosed comment ends the count
            // Counted from "<!--" through "-->": "<!--x-->" at 0 has end 5, giving 5 + 3 - 0 = 8.
            count += end + close.size() - i;
        }
        // The search resumes one character past the found "<!--".
        ++i;
    }
    return count;
}

namespace {

// The three characters after the last "." of the file name, in upper case.
QString ExtensionOf(const QString &path)
{
    return UCaseChars(GetFileExtension(path, QString(), 3));
}

class Scanner {
public:
    // Files and callbacks are held by reference, so they must outlive the scanner, as they do for
    // the length of RunSpeedCheck.
    Scanner(const SpeedFiles &files, const SpeedCallbacks &callbacks, const QString &siteRoot)
        : m_files(files), m_callbacks(callbacks), m_siteRoot(siteRoot)
    {
    }

    SpeedResult result;

    // False when the scan was stopped.
    bool ScanPage(const QString &path, int depth)
    {
        // A page that cannot be read is a page without text.
        const QString text = m_files.readText(path).value_or(QString());
        result.commentBytes += CountCommentBytes(text);
        // A page is on the descent path only while its own references are scanned. A page reached
        // again through another branch is scanned again; only a page's ancestors count as
        // Repeated.
        m_descent.insert(path);
        const bool go = ScanReferences(text, path, depth);
        m_descent.remove(path);
        return go;
    }

private:
    bool ScanReferences(const QString &text, const QString &path, int depth)
    {
        static const QLatin1StringView srcKey("src=\"");
        static const QLatin1StringView backgroundKey("background=\"");
        const qsizetype slash = path.lastIndexOf(u'/');
        // The page's folder with its trailing slash, or empty for a bare name.
        const QString folder = slash < 0 ? QString() : path.left(slash + 1);
        qsizetype s = 0;
        // The next place of each key, searched for again only once the scan
        // has passed it: a page without one of them is not read to its end
        // again for every value of the other.
        qsizetype nextSrc = -2, nextBackground = -2;
        while (true) {
            if (nextSrc != -1 && nextSrc < s)
                nextSrc = IndexOfNoCase(text, srcKey, s);
            if (nextBackground != -1 && nextBackground < s)
                nextBackground = IndexOfNoCase(text, backgroundKey, s);
            qsizetype a = nextSrc;
            QString kind = QStringLiteral("src");
            const qsizetype b = nextBackground;
            // The earlier of the two keys is taken; they cannot start at the same place.
            if (b >= 0 && (a < 0 || b < a)) {
                a = b;
                kind = QStringLiteral("background");
            }
            if (a < 0)
                return true;
            // The key's own "=" is found, and + 2 skips it and the opening quote.
            const qsizetype v = text.indexOf(u'=', a) + 2;
            const qsizetype e = text.indexOf(u'"', v);
            // A value with no closing quote ends this page's scan, but returns true, so the scan
            // of other pages goes on.
            if (e < 0) {
                if (m_callbacks.unclosedValue)
                    m_callbacks.unclosedValue();
                return true;
            }
            SpeedRow row;
            row.kind = kind;
            row.depth = depth;
            row.written = text.mid(v, e - v);
            const LinkTarget to = ResolveLink(row.written, folder, m_siteRoot);
            if (IsDataLink(to.value)) {
                row.path = to.value;
                row.size = DecodedDataSize(to.value);
                row.state = SpeedRow::State::Embedded;
            } else if (to.external) {
                row.path = to.value;
                row.state = SpeedRow::State::Remote;
            } else {
                row.path = to.path;
                // An empty path counts as Missing without asking fileSize.
                const auto size = row.path.isEmpty() ? std::nullopt : m_files.fileSize(row.path);
                row.size = size.value_or(0);
                row.state = size ? SpeedRow::State::Found : SpeedRow::State::Missing;
            }
            const QString x = row.state == SpeedRow::State::Embedded ? QString() : ExtensionOf(row.path);
            if (row.state == SpeedRow::State::Embedded && DataHead(to.value).startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive))
                row.icon = QStringLiteral("Image");
            else if (x == QLatin1String("GIF") || x == QLatin1String("JPG") || x == QLatin1String("PNG"))
                row.icon = QStringLiteral("Image");
            else if (x == QLatin1String("HTM"))
                row.icon = QStringLiteral("HTML");
            else
                row.icon = QStringLiteral("UnknownFile2");
            const bool enter = x == QLatin1String("HTM") && row.state == SpeedRow::State::Found;
            // A page on the current descent path would be scanned without end.
            if (enter && m_descent.contains(row.path))
                row.state = SpeedRow::State::Repeated;

            // An embedded picture travels inside its page: a linked page's own
            // length holds it already, the document's length is counted nowhere.
            const qint64 counted = row.state == SpeedRow::State::Embedded && depth > 0 ? 0 : row.size;
            // The total counts every reference and the download counts each path once: one
            // 2048-byte picture linked twice gives 4096 and 2048.
            if (!m_counted.contains(row.path)) {
                m_counted.insert(row.path);
                result.downloadSize += counted;
            }
            result.totalSize += counted;
            result.rows.append(row);
            // A false from rowAdded stops the whole scan; the false propagates up through every
            // ScanPage.
            if (m_callbacks.rowAdded && !m_callbacks.rowAdded(row))
                return false;
            if (row.state == SpeedRow::State::Found && enter && !ScanPage(row.path, depth + 1))
                return false;
            // The next search starts at the closing quote.
            s = e;
        }
    }

    const SpeedFiles &m_files;
    const SpeedCallbacks &m_callbacks;
    QString m_siteRoot;         // the folder "/" names in a link
    QSet<QString> m_descent;    // pages on the current descent path
    QSet<QString> m_counted;    // files already in the download size
};

// A count as the platform writes a single-precision number: plain digits
// below ten million, else seven significant digits with an exponent.
QString SingleText(qint64 value)
{
    // Going through float gives single precision: 1234 shows as "1234", and 12345678 becomes
    // "1.234568E+07", then "1,234568E+07" with a comma as the decimal sign.
    const float f = float(value);
    if (f < 1e7f)
        return QString::number(qint64(f));
    QString mantissa = QString::number(double(f), 'E', 6);
    const qsizetype e = mantissa.indexOf(u'E');
    QString digits = mantissa.left(e);
    while (digits.endsWith(u'0'))
        digits.chop(1);
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return digits.replace(u'.', u',') + mantissa.mid(e);
}

} // namespace

SpeedResult RunSpeedCheck(const QString &path, const SpeedFiles &files, const SpeedCallbacks &callbacks)
{
    Scanner scanner(files, callbacks, SiteRootFolder(path));
    // Cancelled only when a callback returned false.
    scanner.result.cancelled = !scanner.ScanPage(path, 0);
    return scanner.result;
}

QStringList SpeedMessages(const SpeedResult &r)
{
    // The divisors are the rates times 1024. A download of 70000 bytes is 560000 bits, which gives
    // 9, 8 and 4 seconds after truncation.
    const qint64 bits = r.downloadSize * 8;
    return {
        QStringLiteral("Gesamtgröße der Seite: %1 kB").arg(r.totalSize / 1024),
        QStringLiteral("Downloadgröße der Seite: %1 kB").arg(r.downloadSize / 1024),
        QStringLiteral("Ladezeit mit Modem 56 kb/s: ca. %1 s").arg(bits / 57344),
        QStringLiteral("Ladezeit mit ISDN 64 kb/s: ca. %1 s").arg(bits / 65536),
        QStringLiteral("Ladezeit mit ISDN B-Kanal 128 kb/s: ca. %1 s").arg(bits / 131072),
        QStringLiteral("Speicherverbrauch durch Kommentare: %1 Byte").arg(SingleText(r.commentBytes)),
    };
}
