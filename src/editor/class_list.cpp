#include "editor/class_list.h"

#include "editor/documents.h"
#include "base/helpers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace ClassList {

namespace {

// Positions (1-based) of every place where one of the characters stands, so
// that "the next x at or after p" and "the last x at or before p" are a
// binary search instead of a scan: a style sheet of several megabytes is
// parsed without freezing the window.
class Positions {
public:
    Positions(const QString &text, QChar c)
    {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] == c)
                m_pos.push_back(i + 1);
    }
    Positions(const QString &text, QLatin1String word)
    {
        for (qsizetype i = text.indexOf(word, 0, Qt::CaseInsensitive); i >= 0;
             i = text.indexOf(word, i + 1, Qt::CaseInsensitive))
            m_pos.push_back(i + 1);
    }
    // First position at or after p; 0 when there is none.
    qsizetype next(qsizetype p) const
    {
        const auto it = std::lower_bound(m_pos.begin(), m_pos.end(), p);
        return it == m_pos.end() ? 0 : *it;
    }
    // Last position at or before p; 0 when there is none.
    qsizetype last(qsizetype p) const
    {
        const auto it = std::upper_bound(m_pos.begin(), m_pos.end(), p);
        return it == m_pos.begin() ? 0 : *(it - 1);
    }

private:
    std::vector<qsizetype> m_pos;
};

// The next place of a word at or after from (0-based), remembered until the
// scan passes it; -1 when there is none.
class NextFinder {
public:
    NextFinder(const QString &text, QLatin1String word) : m_text(text), m_word(word) {}
    qsizetype at(qsizetype from)
    {
        if (m_found != -1 && m_found < from)
            m_found = m_text.indexOf(m_word, from, Qt::CaseInsensitive);
        else if (m_found == -2)
            m_found = m_text.indexOf(m_word, from, Qt::CaseInsensitive);
        return m_found;
    }

private:
    const QString &m_text;
    QLatin1String m_word;
    qsizetype m_found = -2;   // not searched yet
};

// A reference as written, without blanks and the quotes of url("x") or url('x').
QString Unquoted(const QString &link)
{
    QString l = link.trimmed();
    if (l.size() >= 2 && (l.front() == u'"' || l.front() == u'\'') && l.back() == l.front())
        l = l.mid(1, l.size() - 2).trimmed();
    return l;
}

// Links that name no file of this computer are never followed.
bool IsLocalLink(const QString &link)
{
    return !link.isEmpty() && !link.contains(QLatin1String("://")) &&
           !link.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

QString Key(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString BlankComments(QString text)
{
    qsizetype from = 0;
    for (qsizetype p; (p = text.indexOf(QLatin1String("/*"), from)) >= 0;) {
        const qsizetype e = text.indexOf(QLatin1String("*/"), p + 2);
        const qsizetype end = e < 0 ? text.size() : e + 2;
        for (qsizetype k = p; k < end; ++k)
            text[k] = u' ';
        if (e < 0)
            break;
        from = end;
    }
    return text;
}

void Collector::Add(const QString &entry)
{
    m_entries.append(entry);
    m_known.insert(entry);
}

void Collector::ParseClasses(QString StyleText)
{
    StyleText = BlankComments(StyleText);
    const QString &s = StyleText;
    const qsizetype n = s.size();
    const Positions hashes(s, u'#'), dots(s, u'.'), blanks(s, u' '), opens(s, u'{'), closes(s, u'}'),
        parens(s, u')'), urls(s, QLatin1String("url("));

    // 1-based positions, 0 meaning none, as the selector rules are stated.
    for (qsizetype i = 1; i <= n; ++i) {
        const qsizetype hash = hashes.next(i);
        const qsizetype d = dots.next(i);
        if (hash == 0 && d == 0)
            break;
        qsizetype p = hash;
        QChar prefix = u'#';
        bool moved = false;
        if (p == 0 || (d > 0 && d < p)) {
            const qsizetype u = urls.last(d);
            if (u > 0) {
                const qsizetype paren = parens.next(u);
                if (paren > 0 && paren < d) {
                    p = d;          // the url( was closed before the dot
                    prefix = u'.';
                } else if (d > i) {
                    i = d + 1;      // a dot inside url( )
                    moved = true;
                }
            } else {
                p = d;
                prefix = u'.';
            }
        }
        // Where nothing is taken, every start up to the first "#" or "."
        // found gives the same result: go on behind it.
        const qsizetype firstFound = hash > 0 && d > 0 ? std::min(hash, d) : std::max(hash, d);
        auto skip = [&] {
            if (!moved)
                i = std::max(i, firstFound);
        };
        if (p == 0) {
            skip();
            continue;
        }
        const qsizetype b = opens.last(p);
        const bool inSelector = b == 0 || closes.next(b) < p;
        if (!inSelector) {
            skip();
            continue;
        }
        qsizetype e = blanks.next(p);
        const qsizetype dt = dots.next(p);
        if ((dt > 0 && dt < e) || e == 0)
            e = dt + 1;
        const qsizetype br = opens.next(p);
        if (e <= 0 || (br > 0 && br > e))
            e = br;
        if (e <= 0) {
            skip();
            continue;
        }
        const qsizetype length = e - p - 2;
        if (length >= 0) {
            // The selector is taken to end with one blank before its "{".
            const QString name = s.mid(p, length) + u'.';
            const QStringList parts = name.split(u'.');
            for (qsizetype k = 1; k + 1 < parts.size(); ++k)
                Add(u'.' + parts[k]);
            const QString first = prefix + parts[0];
            if (!ListContains(first))
                Add(first);
        }
        // Never back: a selector without an end would be found again and again.
        i = std::max(e, p);
    }
}

void Collector::CollectClasses(const QString &FileName, const QString &Folder)
{
    if (FileName.isEmpty())
        return;
    const QString key = Key(FileName);
    if (m_read.contains(key))
        return;
    m_read.insert(key);

    QString code;
    if (FileExists(FileName)) {
        const Documents::ReadResult r = Documents::ReadDocumentFile(FileName);
        if (r.ok)
            code = r.text;
    }
    const QString ext = GetFileExtension(FileName);

    // Style blocks, or the whole file for a style sheet.
    if (ext == QLatin1String("css")) {
        if (!code.isEmpty())
            ParseClasses(code);
    } else {
        const QLatin1String open("<style"), close("</style");
        qsizetype i = 0;
        for (qsizetype start; (start = code.indexOf(open, i, Qt::CaseInsensitive)) >= 0;) {
            // A "<style" without a later "</style" is skipped, and so is every later one.
            if (code.indexOf(close, start + 1, Qt::CaseInsensitive) < 0)
                break;
            const qsizetype contentStart = code.indexOf(u'>', start) + 1;
            const qsizetype contentEnd = code.indexOf(close, contentStart, Qt::CaseInsensitive);
            if (contentEnd >= 1) {
                ParseClasses(code.mid(contentStart, std::max<qsizetype>(0, contentEnd - contentStart)));
                i = std::max(contentEnd, start + 1);
            } else {
                i = start + 1;
            }
        }
    }

    // References: url( ), src="..." and href="...", the earliest first.
    NextFinder urlAt(code, QLatin1String("url(")), srcAt(code, QLatin1String("src=\"")),
        hrefAt(code, QLatin1String("href=\""));
    for (qsizetype i = 0; i < code.size();) {
        qsizetype ref = urlAt.at(i);
        bool isUrl = true;
        const qsizetype s = srcAt.at(i);
        if (ref < 0 || (s >= 0 && s < ref)) {
            ref = s;
            isUrl = false;
        }
        const qsizetype h = hrefAt.at(i);
        if (ref < 0 || (h >= 0 && h < ref)) {
            ref = h;
            isUrl = false;
        }
        if (ref < 0)
            break;
        qsizetype pathStart, pathEnd;
        if (isUrl) {
            pathStart = code.indexOf(u'(', ref) + 1;
            pathEnd = code.indexOf(u')', pathStart);
        } else {
            pathStart = code.indexOf(u'=', ref) + 2;
            pathEnd = code.indexOf(u'"', pathStart);
        }
        if (pathEnd < 0) {
            message(QStringLiteral("Unerwarteter Fehler."));
            break;
        }
        const QString link = Unquoted(code.mid(pathStart, pathEnd - pathStart));
        const QString target =
            IsLocalLink(link) ? GetAbsolutePath(link, Folder + u'/') : QString();
        if (target.isEmpty()) {
            i = ref + 1;   // this reference is passed over, once
            continue;
        }
        const QString path = QDir::cleanPath(target);
        if (GetFileExtension(path) == QLatin1String("css"))
            CollectClasses(path, GetDirectory(path));
        i = pathEnd + 1;
    }
}

void SortEntries(QStringList &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

QStringList Collect(const QString &currentFile, const std::function<void(const QString &)> &message)
{
    if (currentFile.isEmpty())
        return {};
    Collector c;
    if (message)
        c.message = message;
    c.CollectClasses(currentFile, GetDirectory(currentFile));
    QStringList entries = c.entries();
    SortEntries(entries);
    return entries;
}

}
