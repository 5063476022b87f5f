// The fast checks against a slow, literal reference of the same scans,
// written here with a plain search from the start position for every step,
// on generated tag soup at every accuracy.
#include "checks/fault_lines.h"
#include "checks/html_checker.h"

#include <QRandomGenerator>
#include <QTest>

namespace Ref {

// Replaces the name of an open tag once an end tag has matched it, so a later end tag cannot match
// it again and the final report of unclosed tags skips it; the pieces below include this exact
// text so that a real tag with this name is tested too.
const QString Marker = QStringLiteral("<[NOTHING]-");

// Returns the 1-based position of the first match at or after position from, or 0 when there is
// none; a from below 1 counts as 1. Example: Find("a<b", "<", 1) searches from index 0, finds
// index 1 and returns 2.
qsizetype Find(const QString &text, const QString &what, qsizetype from)
{
    if (from < 1)
        from = 1;
    const qsizetype at = text.indexOf(what, from - 1);
    return at < 0 ? 0 : at + 1;
}

QString Lower(QString t)
{
    // Maps one QChar to one QChar, so the copy keeps the text's length and positions found in it
    // still index the original.
    for (QChar &c : t)
        c = c.toLower();
    return t;
}

QString Upper(QString t)
{
    for (QChar &c : t)
        c = c.toUpper();
    return t;
}

FaultLine Line(const char *icon, const QString &text, const QString &faulty = QString(), qint64 pos = 0)
{
    // A null faulty text stays null; any other, even empty, gets the "ukt@>" prefix.
    return {QString::fromLatin1(icon), text, faulty.isNull() ? QString() : QStringLiteral("ukt@>") + faulty, pos};
}

// Blanks out comments first, then walks the text colon by colon, treating the text between a colon
// and the next semicolon as a value; positions in the lines are start plus the 1-based offset of
// the colon, minus one.
void Css(QString code, qint64 start, QList<FaultLine> &lines, CssCounts &counts)
{
    // The added semicolon ends a last declaration that has none.
    code += u';';
    const qsizetype L = code.size();
    qsizetype i = 1;
    while (i <= L) {
        const qsizetype c = Find(code, "/*", i);
        if (c == 0)
            break;
        qsizetype z = Find(code, "*/", c);
        if (z != 0) {
            z += 1;
            for (qsizetype x = c; x <= z; ++x)
                code[x - 1] = u'/';
            i = z + 1;
        } else {
            // An unclosed comment is overwritten up to, but not over, the appended semicolon.
            for (qsizetype x = c; x < L; ++x)
                code[x - 1] = u'/';
            break;
        }
    }
    i = 1;
    while (i <= L) {
        const qsizetype c = Find(code, ":", i);
        if (c == 0)
            break;
        // The semicolon is searched from i, not from the colon, so a semicolon before the colon
        // belongs to an earlier declaration and is stepped over.
        qsizetype s = Find(code, ";", i);
        if (s == 0)
            s = L;
        if (s < c) {
            i = s + 1;
            continue;
        }
        // The 0-based index c is the first character after the colon: in "a:1px;" c is 2, s is 6
        // and the value is "1px".
        const QString value = code.mid(c, s - c - 1);
        const float num = CssNumber::Leading(value);
        i = s;
        // A colon or brace inside the value means a semicolon is missing between two declarations;
        // the error is only told when a '{' lies between the last '}' before the semicolon and the
        // next '{' after the colon.
        if (value.contains(u':') || value.contains(u'}')) {
            const qsizetype last = code.lastIndexOf(u'}', s - 1);
            const qsizetype b = last < 0 ? 1 : last + 2;
            qsizetype o = Find(code, "{", c);
            if (o == 0)
                o = L;
            if (o >= b && code.mid(b - 1, o - b).contains(u'{')) {
                ++counts.Errors;
                lines << Line("Error3", "     Am Ende eines Wertes steht kein Semikolon.", "_", start + c - 1);
            }
            // Scanning restarts just after this colon, so the colon inside the value is checked as
            // its own declaration.
            i = c;
        } else {
            // Warns when the value is no longer than the text CssNumber gives for its leading
            // number, that is, when nothing follows the number.
            if (num != 0 && value.size() == CssNumber::Text(num).size()) {
                ++counts.Warnings;
                lines << Line("Alert", "     Es wurde keine Einheit für den Wert '" + value + "' eingegeben.", value,
                              start + c - 1);
            }
            bool onlyBlanks = true;
            for (QChar ch : value)
                onlyBlanks = onlyBlanks && ch == u' ';
            // An empty value or one of only blanks is an error; a value that starts with a blank
            // and has more than blanks is a warning instead.
            if (value.startsWith(u' ') && value.size() > 1 && !onlyBlanks) {
                ++counts.Warnings;
                lines << Line("Alert", "     Zwischen dem Doppelpunkt und dem Wert '" + value + "' steht ein Leerzeichen.",
                              value, start + c - 1);
            } else if (onlyBlanks) {
                ++counts.Errors;
                lines << Line("Error3", "     Es ist kein Wert eingetragen.", value, start + c - 1);
            }
        }
        ++i;
    }
}

SyntaxCheckResult Check(const SyntaxCheckInput &in)
{
    SyntaxCheckResult r;
    QList<FaultLine> &lines = r.Lines;
    const QString &t = in.Text;
    const qsizetype L = t.size();
    // Accuracy is clamped to 1..100; k is the step added after each tag or comment, 1 at 100 and
    // 100 at 1, so lower accuracy skips text, and the checks guarded by full run only at 100.
    const int accuracy = in.DebugAccuracy > 100 ? 100 : in.DebugAccuracy < 1 ? 1 : in.DebugAccuracy;
    const qsizetype k = 101 - accuracy;
    const bool full = accuracy == 100;
    const int dot = in.CurrentFile.lastIndexOf(u'.');
    // Up to three characters after the last dot, upper-cased: "/site/index.html" gives "HTM",
    // "/site.d/noext" gives "D/N" and a name without a dot gives "NONE".
    const QString kind = dot < 0 ? QStringLiteral("NONE") : Upper(in.CurrentFile.mid(dot + 1, 3));
    qint64 unlisted = 0, unclosed = 0, wrong = 0, other = 0;
    if (accuracy < 100)
        lines << Line("Alert", "Die Debuggenauigkeit steht nicht auf 100%.");
    if (!in.DebugHTML && !in.DebugCSS) {
        r.Caption = QStringLiteral("Debugger 3.2");
        lines << Line("Error3", "Es ist keine Debugfunktion eingeschaltet.");
    }
    if (in.DebugHTML && kind != "JS" && kind != "VBS" && kind != "CSS") {
        if (in.ShowDebugReport)
            lines << Line("Info", "HTML-Code wurde geprüft.");
        // Both lists are lower-cased, and the trailing '-' lets the last name in the tag list
        // match as "-name-".
        const QString tagList = Lower(in.TagList) + u'-';
        const QString noClose = Lower(in.NoCloseTagList);
        QList<OpenTag> &open = r.UnclosedTags;
        qsizetype i = 1;
        while (i <= L) {
            const qsizetype p = Find(t, "<", i);
            if (p == 0)
                break;
            if (t.mid(p - 1, 4) == "<!--") {
                const qsizetype c = Find(t, "-->", p);
                if (c == 0)
                    break;
                // c points at the first '-' of "-->", so c + 2 is its '>'; an unclosed comment
                // ends the tag scan.
                i = c + 2 + k;
                continue;
            }
            qsizetype e = Find(t, ">", p);
            const qsizetype blank = Find(t, " ", p);
            // A tag name ends at the first '>' or the first blank, whichever comes first; with
            // neither, the scan moves on by k.
            if (e == 0 || (blank != 0 && blank < e))
                e = blank;
            if (e == 0) {
                i += k;
                continue;
            }
            // For "<b>" at position 1, e is 3 and the name is "b"; a trailing '/' is then dropped,
            // so "<br/>" gives "br".
            QString name = t.mid(p, e - p - 1);
            if (name.endsWith(u'/'))
                name.chop(1);
            // A CR LF or tab cuts the name only when it is not its first character.
            if (name.indexOf("\r\n") > 0)
                name = name.left(name.indexOf("\r\n"));
            if (name.indexOf("\t") > 0)
                name = name.left(name.indexOf("\t"));
            if (!name.startsWith(u'/')) {
                open << OpenTag{name, p};
            } else {
                const QString n = name.mid(1, 255);
                bool closed = false;
                // An end tag closes the first open tag whose name matches without regard to case,
                // not the last one.
                for (OpenTag &o : open) {
                    if (Lower(o.Name) == Lower(n)) {
                        o.Name = Marker;
                        closed = true;
                        break;
                    }
                }
                if (!closed && full) {
                    ++wrong;
                    lines << Line("Error3", "     Der Tag </" + n + "> wurde zu oft geschlossen", "/" + n, p);
                }
                if (noClose.contains("ß" + Lower(n) + "ß") && full) {
                    ++wrong;
                    lines << Line("Error3", "     Der Tag </" + n + "> muss nicht geschlossen werden", "/" + n, p);
                }
            }
            // The whole name, slash included, is looked up, so end tags are only known when the
            // list holds "/name" as well.
            if (!tagList.contains("-" + Lower(name) + "-")) {
                ++unlisted;
                lines << Line("Error3", "     unbekannter Tag: <" + name + ">", name, p);
            }
            i = e + k;
        }
        if (full) {
            for (const OpenTag &o : open) {
                if (o.Name != Marker && !noClose.contains("ß" + Lower(o.Name) + "ß")) {
                    ++unclosed;
                    lines << Line("Error3", "     Der Tag <" + o.Name + "> wurde nicht geschlossen.", o.Name, o.Position);
                }
            }
            // Quotes inside comments are skipped only when the comment starts before the quote; an
            // unclosed comment stops the count.
            qint64 quotes = 0;
            i = 1;
            while (i <= L) {
                const qsizetype q = Find(t, "\"", i);
                if (q == 0)
                    break;
                const qsizetype o = Find(t, "<!--", i);
                if (o != 0 && o < q) {
                    const qsizetype c = Find(t, "-->", o);
                    if (c == 0)
                        break;
                    i = c + 2;
                } else {
                    ++quotes;
                    i = q;
                }
                ++i;
            }
            if (quotes % 2) {
                ++other;
                lines << Line("Error3", "     Im Dokument befindet sich eine ungerade Anzahl von Anführungszeichen.");
            }
            qint64 opened = 0, closedCount = 0;
            i = 1;
            while (i <= L) {
                const qsizetype o = Find(t, "<!--", i);
                const qsizetype c0 = Find(t, "-->", i);
                // Counts whichever of "<!--" and "-->" comes next, then steps past its first two
                // characters.
                if (o == 0 || (c0 != 0 && c0 < o)) {
                    const qsizetype c = Find(t, "-->", i);
                    if (c == 0)
                        break;
                    ++closedCount;
                    i = c + 1;
                } else {
                    ++opened;
                    i = o + 1;
                }
                ++i;
            }
            if (opened < closedCount) {
                ++other;
                lines << Line("Error3", "     Mindestens ein Kommentar wurde zu oft geschlossen.");
            }
            if (opened > closedCount) {
                ++other;
                lines << Line("Error3", "     Mindestens ein Kommentar wurde nicht geschlossen.");
            }
        }
        if (in.ShowDebugReport && unlisted + unclosed + wrong + other == 0)
            lines << Line("", "     Es wurden keine Fehler gefunden.");
    }
    if (in.DebugCSS && kind != "JS" && kind != "VBS") {
        if (in.ShowDebugReport)
            lines << Line("Info", "CSS-Code wurde geprüft.");
        // The upper-case copy makes the search for style blocks and attributes ignore case.
        const QString U = Upper(t);
        qsizetype i = 1;
        while (i <= L) {
            qsizetype s = Find(U, "<STYLE", i);
            bool head = true;
            const qsizetype a = Find(U, "STYLE=\"", i);
            // An attribute wins only when it comes strictly before the next style element.
            if (s == 0 || (a != 0 && a < s)) {
                s = a;
                head = false;
            }
            if (s == 0 && kind != "CSS")
                break;
            const qsizetype mark = head ? Find(U, "</STYLE", s + 1) : Find(U, "\"", s + 8);
            if (mark != 0 || kind == "CSS") {
                // A CSS file is checked whole; a style element from after its opening '>' up to
                // "</STYLE", and an attribute from after its opening quote up to the next quote.
                qsizetype b = 1, end = L + 1;
                bool go = true;
                if (kind != "CSS") {
                    if (head) {
                        const qsizetype gt = Find(U, ">", s);
                        go = gt != 0;
                        b = gt + 1;
                        end = Find(U, "</STYLE", b);
                    } else {
                        b = s + 7;
                        end = Find(U, "\"", b);
                    }
                }
                if (go && end != 0) {
                    // b is passed as start, so CSS positions are counted in the whole document.
                    Css(t.mid(b - 1, end - b), b, lines, r.Css);
                    i = end;
                }
            }
            i += k;
        }
        if (in.ShowDebugReport && r.Css.Errors + r.Css.Warnings == 0)
            lines << Line("", "     Es wurden keine Fehler gefunden.");
    }
    if (in.ShowDebugReport) {
        const qint64 total = unlisted + unclosed + wrong + other + r.Css.Errors + r.Css.Warnings;
        if (total > 0) {
            r.Caption = "Debugger 3.2 - " + QString::number(total) + " Fehler";
            lines << Line("Info", "Im gesamten Dokument wurde(n) " + QString::number(total) + " Fehler gefunden.");
            if (unlisted)
                lines << Line("", "     Falsche oder unbekannte Tags: " + QString::number(unlisted));
            if (unclosed)
                lines << Line("", "     Nicht geschlossenen Tags: " + QString::number(unclosed));
            if (wrong)
                lines << Line("", "     Falsch geschlossene Tags: " + QString::number(wrong));
            if (other)
                lines << Line("", "     Sonstige Fehler: " + QString::number(other));
            if (r.Css.Errors)
                lines << Line("", "     CSS Fehler: " + QString::number(r.Css.Errors));
            if (r.Css.Warnings)
                lines << Line("", "     CSS Warnungen: " + QString::number(r.Css.Warnings));
        } else if (in.DebugHTML || in.DebugCSS) {
            r.Caption = QStringLiteral("Debugger 3.2");
            lines << Line("Info", "Im gesamten Dokument wurden keine Fehler gefunden.");
        }
    }
    return r;
}

}

namespace {
// Fragments chosen for the edge cases: tag ends, blanks, CR LF and tab in names, comments
// including "<!-->", style elements and attributes, the long s (U+017F), whose upper case is 'S',
// and the marker text itself.
const QStringList Pieces = {
    "<b>", "</b>", "<B>", "</I>", "<i>", "<br>", "</br>", "<br/>", "<br />", "<img src=\"a\">", "<xyz>", "</xyz>",
    "<", ">", " ", "\"", "'", "<!--", "-->", "<!-->", "<style>", "</style>", "<STYLE type=\"t\">", "</Style",
    " style=\"", "style=\"", "p{", "}", "{", ":", ";", ";;", "color", "12", ".5", "-3", "px", "/*", "*/", "\r\n",
    "\t", "a", "Text", "<[NOTHING]-", "</<[NOTHING]-", "ß", "-", "<b-/b>", "@import x;", "<b\r\nclass=x>", "/",
    "<p\t", "\u017Ftyle=\"", "<\u017Ftyle>", "</p>", "<p>", ": ", "width:1", "top: 2px",
    // letters outside ASCII in both cases, and end tags whose name is cut at 255 characters
    "<Äx>", "</äX>", "</ÄX>", "<" + QString(255, u'x'), "</" + QString(300, u'X'), "</" + QString(255, u'x') + "y"};

QString Soup(QRandomGenerator &rng, int maxPieces)
{
    QString text;
    // The document has 0 to maxPieces pieces, each picked uniformly.
    const int n = int(rng.bounded(maxPieces + 1));
    for (int x = 0; x < n; ++x)
        text += Pieces[int(rng.bounded(int(Pieces.size())))];
    return text;
}

QString Describe(const SyntaxCheckResult &r)
{
    // Flattens a whole result into one text, so the two checkers are compared in one go and a
    // mismatch prints everything side by side; a caption never set shows as "(unchanged)".
    QStringList out{Describe(r.Lines)};
    out << QStringLiteral("caption: ") + r.Caption.value_or(QStringLiteral("(unchanged)"));
    for (const OpenTag &t : r.UnclosedTags)
        out << QStringLiteral("open: %1 %2").arg(t.Name).arg(t.Position);
    out << QStringLiteral("css: %1 %2").arg(r.Css.Errors).arg(r.Css.Warnings);
    return out.join(u'\n');
}
}

class TestCheckerDifferential : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheReference_data();
    void sameAsTheReference();
};

void TestCheckerDifferential::sameAsTheReference_data()
{
    QTest::addColumn<int>("accuracy");
    // One row for each accuracy from 1 to 100.
    for (int a = 1; a <= 100; ++a)
        QTest::newRow(qPrintable(QString::number(a))) << a;
}

void TestCheckerDifferential::sameAsTheReference()
{
    QFETCH(int, accuracy);
    // A seed taken from the accuracy makes each row's documents the same on every run.
    QRandomGenerator rng(quint32(accuracy) * 7919u);
    const QStringList files = {"", "/site/index.html", "/site/a.css", "/site/b.js", "/site/c.VBS", "/site.d/noext"};
    for (int doc = 0; doc < 60; ++doc) {
        SyntaxCheckInput in;
        // Every tenth document may have up to 400 pieces; the others up to 60.
        in.Text = Soup(rng, doc % 10 == 9 ? 400 : 60);
        in.CurrentFile = files[int(rng.bounded(int(files.size())))];
        // Mixed-case names in the tag list check that both checkers lower-case them.
        in.TagList = QStringLiteral("-b-/b-i-/i-p-/p-br-/br-style-/style-img-/img-b-/b-Äx-/äX");
        const QString noClose[] = {QStringLiteral("ßbrßßimgß"), QStringLiteral("ßbrß"), QStringLiteral("ßbrßßäxß")};
        in.NoCloseTagList = noClose[rng.bounded(3)];
        in.DebugAccuracy = accuracy;
        // The report is on in three of four documents, each check in five of six.
        in.ShowDebugReport = rng.bounded(4) != 0;
        in.DebugHTML = rng.bounded(6) != 0;
        in.DebugCSS = rng.bounded(6) != 0;
        const QString fast = Describe(CheckSyntax(in));
        const QString slow = Describe(Ref::Check(in));
        // On a mismatch the document is printed first, percent-encoded except for the listed
        // characters, so the failing case can be rebuilt.
        if (fast != slow) {
            qWarning().noquote() << "document:" << in.Text.toUtf8().toPercentEncoding(" <>/\"!:;{}") << "file"
                                 << in.CurrentFile;
            QCOMPARE(fast, slow);
        }
    }
}

QTEST_GUILESS_MAIN(TestCheckerDifferential)
#include "tst_checker_differential.moc"
