/*
 * Checks PageLinks, the scanner that yields a page's link values, and IndexOfNoCase, its search
 * that ignores letter case, against a plain reference: lower-case the whole page and search it for
 * href=", src=", url(, navigate( and, on request, background=". LinksOf drives PageLinks::next
 * until it stops finding values; LinksByLowerCopy computes the reference. The links and
 * anyTextAsByLowerCopy tests require both to agree on fixed and on randomly assembled texts, and
 * titleInAnyCase writes a page to disk and reads its title back through LinkCrawler.
 */
#include "base/helpers.h"
#include "project/link_crawler.h"
#include "project/page_links.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// The link values of a page, in order; "!" closes the list when the page's
// scan ended at a value without its closing delimiter.
static QStringList LinksOf(const QString &text, bool withBackground)
{
    // withBackground decides whether background=" counts as an opening.
    PageLinks links(text, withBackground);
    QStringList out;
    QString link;
    PageLinks::Result r;
    // next fills link and returns Found for each value; any other result ends the loop, and only
    // Unterminated adds the "!" marker.
    while ((r = links.next(&link)) == PageLinks::Result::Found)
        out << link;
    if (r == PageLinks::Result::Unterminated)
        out << QStringLiteral("!");
    return out;
}

// The same scan over a lower-cased copy of the page: what the links must be
// for any text, whatever way the scan avoids the copy.
static QStringList LinksByLowerCopy(const QString &text, bool withBackground)
{
    // Offsets found in the lower-cased copy are used directly to cut values out of text, so each
    // value keeps its original letter case.
    const QString lower = LCaseChars(text);
    const QLatin1StringView openings[] = {QLatin1StringView("href=\""), QLatin1StringView("src=\""),
                                          QLatin1StringView("url("), QLatin1StringView("navigate("),
                                          QLatin1StringView("background=\"")};
    QStringList out;
    qsizetype pos = 0;
    for (;;) {
        int which = -1;
        qsizetype at = -1;
        // Takes the earliest of the openings from pos; the fifth, background=", is searched only
        // when withBackground is set.
        for (int i = 0; i < (withBackground ? 5 : 4); ++i) {
            const qsizetype p = lower.indexOf(openings[i], pos);
            if (p >= 0 && (at < 0 || p < at)) {
                at = p;
                which = i;
            }
        }
        if (which < 0)
            return out;
        qsizetype from, close;
        // url( values run to the next ')' with quotes kept, so URL('q.gif') gives 'q.gif'.
        if (which == 2) {
            from = lower.indexOf(u'(', at) + 1;
            close = lower.indexOf(u')', from);
        } else if (which == 3) {
            // navigate( values start after the next double quote anywhere after the opening; with
            // none, indexOf gives -1, from becomes 0, and navigate(x) counts as unterminated.
            from = lower.indexOf(u'"', at) + 1;
            close = from > 0 ? lower.indexOf(u'"', from) : -1;
        } else {
            // For the attribute openings the value starts right after the quote that ends the
            // opening word.
            from = at + openings[which].size();
            close = lower.indexOf(u'"', from);
        }
        if (close < 0)
            return out << QStringLiteral("!");
        out << text.mid(from, close - from);
        // Searching again from the closing delimiter is enough, since no opening starts with a
        // quote or a parenthesis.
        pos = close;
    }
}

class TstPageLinks : public QObject {
    Q_OBJECT
private slots:
    void indexOfNoCase_data();
    void indexOfNoCase();
    void links_data();
    void links();
    void anyTextAsByLowerCopy();
    void titleInAnyCase_data();
    void titleInAnyCase();
};

void TstPageLinks::indexOfNoCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected");
    QTest::newRow("mixed case") << "<a HrEf=\"x\">" << "href=\"" << 0 << 3;
    // Starting at 2 skips the match at 1, so a search never finds a word that begins before from.
    QTest::newRow("from inside the word") << "aHREF=\"x\"" << "href=\"" << 2 << -1;
    QTest::newRow("from at the word") << "aHREF=\"x\"" << "href=\"" << 1 << 1;
    QTest::newRow("second place") << "<TITLE></title><Title>" << "<title>" << 1 << 15;
    QTest::newRow("sign at the start") << "=\"x\"" << "href=\"" << 0 << -1;
    QTest::newRow("cut at the end") << "<titl" << "<title>" << 0 << -1;
    // U+212A KELVIN SIGN in place of the k still matches at 0, because the page's characters are
    // lowered before comparing.
    QTest::newRow("kelvin sign") << "BAC\u212AGROUND=\"" << "background=\"" << 0 << 0;
}

void TstPageLinks::indexOfNoCase()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, from);
    QFETCH(int, expected);
    // The word is passed as Latin-1 bytes, matching the QLatin1StringView the function takes.
    const QByteArray latin1 = word.toLatin1();
    QCOMPARE(IndexOfNoCase(text, QLatin1StringView(latin1), from), qsizetype(expected));
}

void TstPageLinks::links_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withBackground");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("plain") << QStringLiteral("<a href=\"a.htm\">A</a><img src=\"b.gif\">") << false
                           << QStringList{"a.htm", "b.gif"};
    // The href value ends at the quote before D.HTM, giving javascript:NaViGaTe( ; the navigate(
    // inside lies before the resume point, so it makes no second value.
    QTest::newRow("upper and mixed case")
        << QStringLiteral("<A HREF=\"A.HTM\"><IMG SrC=\"B.GIF\"><p style=\"x:URL(C.GIF)\">"
                          "<a href=\"javascript:NaViGaTe(\"D.HTM\")\">")
        << false << QStringList{"A.HTM", "B.GIF", "C.GIF", "javascript:NaViGaTe("};
    // Openings match inside longer attribute names such as xhref or datasrc; no word boundary is
    // required.
    QTest::newRow("inside longer names") << QStringLiteral("<a xhref=\"x.htm\"><img datasrc=\"d.gif\">") << false
                                         << QStringList{"x.htm", "d.gif"};
    // Single quotes, or a blank before the quote or the equals sign, make no opening, so nothing
    // is found.
    QTest::newRow("single quotes, blanks") << QStringLiteral("<a href='a.htm'><img src = \"b.gif\"><a href =\"c\">")
                                           << false << QStringList{};
    // url( takes everything up to ')' verbatim, blanks and quotes included, and url() yields an
    // empty value.
    QTest::newRow("url forms") << QStringLiteral("url(p.gif) URL('q.gif') url( r ) url()") << false
                               << QStringList{"p.gif", "'q.gif'", " r ", ""};
    // The value after navigate( starts at the next double quote, wherever it is.
    QTest::newRow("navigate") << QStringLiteral("navigate(\"x.htm\") NAVIGATE('y.htm') <a href=\"z.htm\">") << false
                              << QStringList{"x.htm", "z.htm"};
    QTest::newRow("background asked") << QStringLiteral("<body BACKGROUND=\"bg.gif\"><td background=\"t.gif\">") << true
                                      << QStringList{"bg.gif", "t.gif"};
    QTest::newRow("background not asked") << QStringLiteral("<body background=\"bg.gif\">") << false << QStringList{};
    QTest::newRow("empty values") << QStringLiteral("href=\"\"src=\"\"") << false << QStringList{"", ""};
    // After href=" the value runs to the next quote, giving src=, and the scan resumes from there,
    // so the src=" inside makes no opening.
    QTest::newRow("an opening inside a value") << QStringLiteral("<a href=\"src=\"x\">") << false
                                               << QStringList{"src="};
    // The first href= has no quote after it, so only the second makes an opening; likewise for
    // src.
    QTest::newRow("a false start before") << QStringLiteral("href=href=\"a\" src=src=\"b\"") << false
                                          << QStringList{"a", "b"};
    // Delimiters with no complete opening word before them give nothing; rc=" lacks its s.
    QTest::newRow("nothing before the sign") << QStringLiteral("=\"a\" (b) rc=\"c\"") << false << QStringList{};
    // Non-ASCII characters right before an opening do not hide it, and values may contain any
    // characters.
    QTest::newRow("non-ASCII around") << QStringLiteral("äHREF=\"ü.htm\" 😀src=\"😀.gif\" Ωurl(ß.gif)") << false
                                      << QStringList{"ü.htm", "😀.gif", "ß.gif"};
    // KELVIN SIGN lowers to "k"; the long s and the dotted capital I lower to
    // no ASCII letter, so they make no opening.
    QTest::newRow("signs that lower to a letter") << QStringLiteral("bac\u212Aground=\"k.gif\" \u017Frc=\"s.gif\" nav\u0130gate(\"i\")")
                                                  << true << QStringList{"k.gif"};
    // A value without its closing delimiter ends the scan with the marker; values before it are
    // kept.
    QTest::newRow("unterminated attribute") << QStringLiteral("<a href=\"a.htm\"><img src=\"b.gif>") << false
                                            << QStringList{"a.htm", "!"};
    QTest::newRow("unterminated url") << QStringLiteral("url(a.gif) url(b.gif") << false << QStringList{"a.gif", "!"};
    QTest::newRow("navigate without a quote") << QStringLiteral("navigate(x)") << false << QStringList{"!"};
    // An opening at the very end is unterminated, while a cut-off opening word is no opening at
    // all.
    QTest::newRow("opening at the end") << QStringLiteral("<a HREF=\"") << false << QStringList{"!"};
    QTest::newRow("opening cut short") << QStringLiteral("<a hre") << false << QStringList{};
}

void TstPageLinks::links()
{
    QFETCH(QString, text);
    QFETCH(bool, withBackground);
    QFETCH(QStringList, expected);
    QCOMPARE(LinksOf(text, withBackground), expected);
    // Each row is checked against the reference too, so the reference is known to agree with the
    // fixed expectations before it judges random texts.
    QCOMPARE(LinksByLowerCopy(text, withBackground), expected);
}

// Pages put together from pieces of openings in every case, signs that
// lower to a letter or to none, and delimiters: the scan finds what a scan
// of the lower-cased copy finds.
void TstPageLinks::anyTextAsByLowerCopy()
{
    // The equals sign and the double quote each appear twice, doubling their chance of being
    // drawn.
    const QStringList pieces = {
        "href", "HREF", "hReF", "h", "ref", "src", "SRC", "sRc", "s", "url", "URL", "uRl", "navigate", "NAVIGATE",
        "navi", "gate", "background", "BACKGROUND", "bac\u212Aground", "\u212A", "\u0130", "\u017F", "=", "=", "\"",
        "\"", "(", ")", "'", " ", "a", "ä", "x.htm", "😀", "<title>", "\r\n"};
    // The fixed seed 25 makes every run draw the same 3000 texts, so a failure can be reproduced.
    QRandomGenerator rng(25);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int n = int(rng.bounded(1, 40));
        for (int i = 0; i < n; ++i)
            text += pieces.at(rng.bounded(pieces.size()));
        // Odd rounds scan with background=", even rounds without.
        const bool withBackground = round % 2;
        const QStringList expected = LinksByLowerCopy(text, withBackground);
        if (LinksOf(text, withBackground) != expected)
            QFAIL(qPrintable(QStringLiteral("text %1: %2 instead of %3")
                                 .arg(text, LinksOf(text, withBackground).join(u'|'), expected.join(u'|'))));
    }
}

void TstPageLinks::titleInAnyCase_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("lower") << QByteArray("<html><head><title>Start</title>") << "Start";
    // The page bytes are UTF-8, and the title comes back decoded, with the end tag matched in
    // mixed case.
    QTest::newRow("upper and mixed") << QByteArray("<HEAD><TITLE>Gro\xc3\x9f</TiTlE>") << QString::fromUtf8("Groß");
    // A closing tag before the opening one is skipped; the title runs from the first opening tag
    // to the next end tag.
    QTest::newRow("end tag before") << QByteArray("</title><title>A</TITLE>") << "A";
    // Without an end tag, or with a blank inside the opening tag, the title is empty.
    QTest::newRow("no end tag") << QByteArray("<title>offen") << "";
    QTest::newRow("blank in the tag") << QByteArray("<title >B</title>") << "";
    QTest::newRow("empty") << QByteArray("<title></title>") << "";
}

void TstPageLinks::titleInAnyCase()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, title);
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/index.htm");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(page);
    f.close();
    // The title is read by the crawler, so only the first row, the start page, is checked.
    LinkCrawler crawler{CrawlOptions{}};
    const QList<CrawlItem> items = crawler.crawl(path);
    // Checked first, so items.first() is never called on an empty list.
    QVERIFY(!items.isEmpty());
    QCOMPARE(items.first().title(), title);
}

QTEST_GUILESS_MAIN(TstPageLinks)
#include "tst_page_links.moc"
