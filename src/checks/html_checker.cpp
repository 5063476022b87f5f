#include "checks/html_checker.h"

#include "checks/text_search.h"
#include "base/helpers.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>

namespace {

const QString ClosedMarker = QStringLiteral("<[NOTHING]-");

// "Is sep + name + sep in list?" for a list whose entries stand between
// separators. A name without the separator can only match one whole entry,
// so a set answers; a name holding it needs the plain text search.
class EntryList {
public:
    EntryList(const QString &lowerList, QChar sep) : m_list(lowerList), m_sep(sep)
    {
        const QStringList parts = lowerList.split(sep);
        for (qsizetype x = 1; x + 1 < parts.size(); ++x)
            m_entries.insert(parts[x]);
    }
    bool Contains(const QString &lowerName) const
    {
        if (!lowerName.contains(m_sep))
            return m_entries.contains(lowerName);
        return m_list.contains(m_sep + lowerName + m_sep);
    }

private:
    QString m_list;
    QChar m_sep;
    QSet<QString> m_entries;
};

// The tag names a scan meets. A page repeats a few dozen names tens of
// thousands of times: a name is looked up by its characters in the page,
// without a string or a lower-case copy of its own, and what the lists say
// of it is worked out the first time only.
class TagNames {
public:
    // A name in lower case (LCaseChars): the key of the open-tag list.
    struct Key {
        std::deque<qsizetype> open;   // its open entries, earliest first
        bool noClose = false;          // in the list of tags without an end tag
        bool marker = false;           // the closed entries' marker in lower case
    };
    // A name as written.
    struct Spelling {
        QString text;
        bool listed = false;    // in the tag list
        qsizetype key = -1;     // of the name; for an end tag, of what it closes
    };

    TagNames(const EntryList &tags, const EntryList &noClose) : m_tags(tags), m_noClose(noClose) {}

    Spelling &Find(QStringView name)
    {
        auto found = m_spellings.find(name);
        if (found == m_spellings.end()) {
            const QString text = name.toString();
            found = m_spellings.emplace(text, Describe(text)).first;
        }
        return found->second;
    }

    Key &At(qsizetype key) { return m_keys[key]; }
    const Key &At(qsizetype key) const { return m_keys[key]; }

private:
    // Looks a name up by its characters, without a string of its own.
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(QStringView name) const { return qHash(name); }
    };

    Spelling Describe(const QString &text)
    {
        Spelling s;
        s.text = text;
        s.listed = m_tags.Contains(LCaseChars(text));
        // An end tag closes the name after its "/", cut to 255 characters.
        s.key = KeyOf(LCaseChars(text.startsWith(u'/') ? text.mid(1, 255) : text));
        return s;
    }

    qsizetype KeyOf(const QString &lower)
    {
        const auto found = m_keyIndex.constFind(lower);
        if (found != m_keyIndex.constEnd())
            return *found;
        static const QString lowerMarker = LCaseChars(ClosedMarker);
        Key k;
        k.noClose = m_noClose.Contains(lower);
        k.marker = lower == lowerMarker;
        m_keys.push_back(std::move(k));
        m_keyIndex.insert(lower, qsizetype(m_keys.size()) - 1);
        return qsizetype(m_keys.size()) - 1;
    }

    const EntryList &m_tags;
    const EntryList &m_noClose;
    // Its entries stay in place as it grows: callers keep references.
    std::unordered_map<QString, Spelling, ViewHash, std::equal_to<>> m_spellings;
    std::vector<Key> m_keys;
    QHash<QString, qsizetype> m_keyIndex;
};

// The open-tag list, with the earliest open entry of each name at hand.
class OpenTags {
public:
    QList<OpenTag> entries;
    std::vector<qsizetype> keys;   // each entry's key in the names

    void Add(const QString &name, qsizetype key, qint64 pos)
    {
        m_names.At(key).open.push_back(entries.size());
        entries.append({name, pos});
        keys.push_back(key);
    }

    explicit OpenTags(TagNames &names) : m_names(names) {}

    // Closes the earliest entry whose text matches name without regard to case.
    bool MarkTagClosed(qsizetype key)
    {
        std::deque<qsizetype> &open = m_names.At(key).open;
        const qsizetype firstOpen = open.empty() ? NoEntry : open.front();
        // Closed entries read as the marker and so match a name that is the marker.
        const qsizetype firstClosed = m_names.At(key).marker ? m_firstClosed : NoEntry;
        if (firstOpen == NoEntry && firstClosed == NoEntry)
            return false;
        if (firstOpen < firstClosed) {
            open.pop_front();
            entries[firstOpen].Name = ClosedMarker;
            m_closed.resize(entries.size());
            m_closed[firstOpen] = true;
            m_firstClosed = std::min(m_firstClosed, firstOpen);
        }
        return true;
    }

    bool IsClosed(qsizetype index) const
    {
        return (index < m_closed.size() && m_closed[index]) || entries[index].Name == ClosedMarker;
    }

private:
    static constexpr qsizetype NoEntry = std::numeric_limits<qsizetype>::max();
    TagNames &m_names;
    QList<bool> m_closed;
    qsizetype m_firstClosed = NoEntry;
};

struct Counts {
    qint64 unlisted = 0, unclosed = 0, wronglyClosed = 0, other = 0;
};

void Add(QList<FaultLine> &lines, const char16_t *icon, const QString &text, const QString &tag = QString(),
         qint64 pos = 0)
{
    lines.append({QString::fromUtf16(icon), text, tag, pos});
}

// Cuts a name before the first occurrence of mark when that is not its first character.
void CutAt(QStringView &name, QStringView mark)
{
    const qsizetype at = name.indexOf(mark);
    if (at > 0)
        name.truncate(at);
}

void TagScan(const QString &text, qint64 k, bool full, TagNames &names, OpenTags &open, Counts &n,
             QList<FaultLine> &lines)
{
    const qsizetype L = text.size();
    ForwardSearch lt(text, u"<"), gt(text, u">"), blank(text, u" "), commentEnd(text, u"-->");
    const QStringView view(text);
    qsizetype i = 1;
    while (i <= L) {
        const qsizetype p = lt.From(i);
        if (p == 0)
            break;
        if (view.mid(p - 1, 4) == u"<!--") {
            const qsizetype c = commentEnd.From(p);
            if (c == 0)
                break;   // nothing after an unclosed comment is scanned
            i = c + 2 + k;
            continue;
        }
        qsizetype e = gt.From(p);
        const qsizetype b = blank.From(p);
        if (e == 0 || (b != 0 && b < e))
            e = b;
        // Neither ">" nor a blank follows: no later "<" can give a name either.
        if (e == 0)
            break;

        QStringView name = view.mid(p, e - p - 1);
        if (name.endsWith(u'/'))
            name.chop(1);
        CutAt(name, u"\r\n");
        CutAt(name, u"\t");

        TagNames::Spelling &spelling = names.Find(name);
        if (!name.startsWith(u'/')) {
            open.Add(spelling.text, spelling.key, p);
        } else {
            // The shown name is built for a fault line only: most end tags give none.
            const auto shown = [&spelling] { return QString(spelling.text.left(256)); };
            if (!open.MarkTagClosed(spelling.key) && full) {
                ++n.wronglyClosed;
                Add(lines, u"Error3", QStringLiteral("     Der Tag <") + shown() + QStringLiteral("> wurde zu oft geschlossen"),
                    FaultTag(shown()), p);
            }
            if (full && names.At(spelling.key).noClose) {
                ++n.wronglyClosed;
                Add(lines, u"Error3",
                    QStringLiteral("     Der Tag <") + shown() + QStringLiteral("> muss nicht geschlossen werden"),
                    FaultTag(shown()), p);
            }
        }
        if (!spelling.listed) {
            ++n.unlisted;
            Add(lines, u"Error3", QStringLiteral("     unbekannter Tag: <") + spelling.text + u'>', FaultTag(spelling.text), p);
        }
        i = e + k;
    }
}

void OpenTagCheck(const OpenTags &open, const TagNames &names, Counts &n, QList<FaultLine> &lines)
{
    for (qsizetype x = 0; x < open.entries.size(); ++x) {
        if (open.IsClosed(x))
            continue;
        const OpenTag &t = open.entries[x];
        if (names.At(open.keys[size_t(x)]).noClose)
            continue;
        ++n.unclosed;
        Add(lines, u"Error3", QStringLiteral("     Der Tag <") + t.Name + QStringLiteral("> wurde nicht geschlossen."),
            FaultTag(t.Name), t.Position);
    }
}

void QuoteCount(const QString &text, Counts &n, QList<FaultLine> &lines)
{
    const qsizetype L = text.size();
    ForwardSearch quote(text, u"\""), commentStart(text, u"<!--"), commentEnd(text, u"-->");
    qint64 quotes = 0;
    qsizetype i = 1;
    while (i <= L) {
        const qsizetype q = quote.From(i);
        if (q == 0)
            break;
        const qsizetype o = commentStart.From(i);
        if (o != 0 && o < q) {
            const qsizetype c = commentEnd.From(o);
            if (c == 0)
                break;
            i = c + 2;
        } else {
            ++quotes;
            i = q;
        }
        ++i;
    }
    if (quotes % 2 != 0) {
        ++n.other;
        Add(lines, u"Error3",
            QStringLiteral("     Im Dokument befindet sich eine ungerade Anzahl von Anführungszeichen."));
    }
}

void CommentBalance(const QString &text, Counts &n, QList<FaultLine> &lines)
{
    const qsizetype L = text.size();
    ForwardSearch commentStart(text, u"<!--"), commentEnd(text, u"-->");
    qint64 openings = 0, closings = 0;
    qsizetype i = 1;
    while (i <= L) {
        const qsizetype o = commentStart.From(i);
        const qsizetype c = commentEnd.From(i);
        if (o == 0 || (c != 0 && c < o)) {
            if (c == 0)
                break;
            ++closings;
            i = c + 1;
        } else {
            ++openings;
            i = o + 1;
        }
        ++i;
    }
    if (openings < closings) {
        ++n.other;
        Add(lines, u"Error3", QStringLiteral("     Mindestens ein Kommentar wurde zu oft geschlossen."));
    } else if (openings > closings) {
        ++n.other;
        Add(lines, u"Error3", QStringLiteral("     Mindestens ein Kommentar wurde nicht geschlossen."));
    }
}

void StyleBlockScan(const QString &text, qint64 k, bool cssFile, QList<FaultLine> &lines, CssCounts &css)
{
    const qsizetype L = text.size();
    // The marks are searched as if in UCaseChars(text), without that copy
    // of the whole page; quotes and ">" have one case only.
    ForwardSearchUpperCase styleStart(text, QLatin1StringView("<STYLE")),
        styleAttribute(text, QLatin1StringView("STYLE=\"")), styleEndMark(text, QLatin1StringView("</STYLE")),
        styleEnd(text, QLatin1StringView("</STYLE"));
    ForwardSearch quoteMark(text, u"\""), quoteEnd(text, u"\""), tagEnd(text, u">");
    qsizetype i = 1;
    while (i <= L) {
        qsizetype s = styleStart.From(i);
        bool head = true;
        const qsizetype a = styleAttribute.From(i);
        if (s == 0 || (a != 0 && a < s)) {
            s = a;
            head = false;
        }
        if (s == 0 && !cssFile)
            break;
        const qsizetype mark = head ? styleEndMark.From(s + 1) : quoteMark.From(s + 8);
        if (mark == 0 && !cssFile) {
            i += k;
            continue;
        }
        qsizetype b = 1, end = L + 1;
        if (!cssFile) {
            if (head) {
                const qsizetype gt = tagEnd.From(s);
                if (gt == 0) {
                    // "<style" without any ">" after it holds no style text.
                    i += k;
                    continue;
                }
                b = gt + 1;
                end = styleEnd.From(b);
            } else {
                b = s + 7;
                end = quoteEnd.From(b);
            }
        }
        if (end != 0) {
            CheckCSSSyntax(QStringView(text).mid(b - 1, end - b), head ? QStringLiteral("head") : QStringLiteral("inline"),
                           b, lines, css);
            i = end;
        }
        i += k;
    }
}

}

QList<OpenTag> TagsLeftOpen(const QList<OpenTag> &entries)
{
    QList<OpenTag> open;
    for (const OpenTag &t : entries)
        if (t.Name != ClosedMarker)
            open.append(t);
    return open;
}

SyntaxCheckResult CheckSyntax(const SyntaxCheckInput &in)
{
    SyntaxCheckResult r;
    QList<FaultLine> &lines = r.Lines;
    const QString &text = in.Text;
    const int accuracy = std::clamp(in.DebugAccuracy, 1, 100);
    const qint64 k = 101 - accuracy;
    const bool full = accuracy == 100;
    const QString kind = UCaseChars(GetFileExtension(in.CurrentFile, QStringLiteral("none"), 3));
    const QString caption = QString::fromUtf16(DebugCaption);
    Counts n;

    if (accuracy < 100)
        Add(lines, u"Alert", QStringLiteral("Die Debuggenauigkeit steht nicht auf 100%."));
    if (!in.DebugHTML && !in.DebugCSS) {
        r.Caption = caption;
        Add(lines, u"Error3", QStringLiteral("Es ist keine Debugfunktion eingeschaltet."));
    }

    const bool script = kind == u"JS" || kind == u"VBS";
    if (in.DebugHTML && !script && kind != u"CSS") {
        if (in.ShowDebugReport)
            Add(lines, u"Info", QStringLiteral("HTML-Code wurde geprüft."));
        const EntryList tags(LCaseChars(in.TagList) + u'-', u'-');
        const EntryList noClose(LCaseChars(in.NoCloseTagList), u'ß');
        TagNames names(tags, noClose);
        OpenTags open(names);
        // Pages hold a start tag in about every few dozen characters: room
        // for them at once spares the list growing step by step, each step
        // a copy into fresh memory; what is left over goes back below.
        open.entries.reserve(text.size() / 32);
        open.keys.reserve(size_t(text.size() / 32));
        TagScan(text, k, full, names, open, n, lines);
        if (full) {
            OpenTagCheck(open, names, n, lines);
            QuoteCount(text, n, lines);
            CommentBalance(text, n, lines);
        }
        if (in.ShowDebugReport && n.unlisted + n.unclosed + n.wronglyClosed + n.other == 0)
            Add(lines, u"", QStringLiteral("     Es wurden keine Fehler gefunden."));
        r.UnclosedTags = std::move(open.entries);
    }

    if (in.DebugCSS && !script) {
        if (in.ShowDebugReport)
            Add(lines, u"Info", QStringLiteral("CSS-Code wurde geprüft."));
        StyleBlockScan(text, k, kind == u"CSS", lines, r.Css);
        if (in.ShowDebugReport && r.Css.Errors + r.Css.Warnings == 0)
            Add(lines, u"", QStringLiteral("     Es wurden keine Fehler gefunden."));
    }

    if (in.ShowDebugReport) {
        const qint64 total = n.unlisted + n.unclosed + n.wronglyClosed + n.other + r.Css.Errors + r.Css.Warnings;
        if (total > 0) {
            r.Caption = caption + QStringLiteral(" - ") + QString::number(total) + QStringLiteral(" Fehler");
            Add(lines, u"Info",
                QStringLiteral("Im gesamten Dokument wurde(n) ") + QString::number(total) + QStringLiteral(" Fehler gefunden."));
            const std::pair<const char16_t *, qint64> summary[] = {
                {u"Falsche oder unbekannte Tags: ", n.unlisted}, {u"Nicht geschlossenen Tags: ", n.unclosed},
                {u"Falsch geschlossene Tags: ", n.wronglyClosed}, {u"Sonstige Fehler: ", n.other},
                {u"CSS Fehler: ", r.Css.Errors},                   {u"CSS Warnungen: ", r.Css.Warnings},
            };
            for (const auto &[label, count] : summary)
                if (count > 0)
                    Add(lines, u"", QStringLiteral("     ") + QString::fromUtf16(label) + QString::number(count));
        } else if (in.DebugHTML || in.DebugCSS) {
            r.Caption = caption;
            Add(lines, u"Info", QStringLiteral("Im gesamten Dokument wurden keine Fehler gefunden."));
        }
    }
    return r;
}
