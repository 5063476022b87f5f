// The markup of the insert dialogs, written out as the author gets it.
#include "wizards/insert_markup.h"

#include <QTest>

// Checks the exact text that the insert-dialog builders return for tables, framesets, lists, meta
// tags, script blocks and style entries, and checks how meta names are read from an attribute-list
// text. Each data function fills a QTest table. QTest feeds its rows one at a time to the slot
// with the same stem, which calls a single builder and compares the whole result with QCOMPARE.
// Expected texts are built with lines(), so tab indents and CR LF breaks are written in one place.
// The two metatype declarations let TableOptions and MetaEntry values sit in data columns.
Q_DECLARE_METATYPE(TableOptions)
Q_DECLARE_METATYPE(MetaEntry)

namespace {
// Lines joined by CR LF; "→" stands for a tab so that the expected texts stay readable.
QString lines(std::initializer_list<const char *> parts, bool finalBreak)
{
    // For example, lines({"→<ol>", "→</ol>"}, false) gives "\t<ol>\r\n\t</ol>". With finalBreak
    // true, one more CR LF is appended. An empty parts list with false gives an empty string.
    QStringList l;
    // Each part is decoded as UTF-8 before the replace, so the arrow and any other non-ASCII text
    // in the expected strings compare equal to QString literals.
    for (const char *p : parts)
        l << QString::fromUtf8(p).replace(QStringLiteral("→"), QStringLiteral("\t"));
    // join puts CR LF only between parts. finalBreak says whether the last line ends with one too.
    // The expected texts show frameset, meta and multi-line style output ending with a break,
    // while table, list and script output do not.
    return l.join(QStringLiteral("\r\n")) + (finalBreak ? QStringLiteral("\r\n") : QString());
}
}

// Every slot whose name ends in _data supplies the rows for the slot of the same stem.
class TestInsertMarkup : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void frameset_data();
    void frameset();
    void list_data();
    void list();
    void metaTags_data();
    void metaTags();
    void metaNamesFromAttributeList();
    void scriptBlock_data();
    void scriptBlock();
    void style_data();
    void style();
};

void TestInsertMarkup::table_data()
{
    QTest::addColumn<TableOptions>("options");
    QTest::addColumn<QVector<QStringList>>("cells");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("expected");

    // EmptyCellText applies only to a cell whose text is empty; the cell "A" is written unchanged.
    TableOptions widthNbsp;
    widthNbsp.TableBorder = 1;
    widthNbsp.TableWidth = QStringLiteral("80%");
    widthNbsp.EmptyCellText = QStringLiteral("&nbsp;");
    QTest::newRow("border, width, nbsp for the empty cell")
        << widthNbsp << QVector<QStringList>{{"A", ""}} << 1 << 2
        << lines({"→<table border=\"1\" width=\"80%\">", "→<tr>", "→→<td>A</td>", "→→<td>&nbsp;</td>", "→</tr>",
                  "→</table>"},
                 false);
    // With default options, border="0" is still written while the other attributes are left out.
    // The empty cell stays empty because no EmptyCellText is set.
    QTest::newRow("no options, empty cell stays empty")
        << TableOptions{} << QVector<QStringList>{{""}} << 1 << 1
        << lines({"→<table border=\"0\">", "→<tr>", "→→<td></td>", "→</tr>", "→</table>"}, false);
    // Zero rows gives only the table start and end tags, so the column count of 4 leaves no trace.
    QTest::newRow("no rows") << TableOptions{} << QVector<QStringList>{} << 0 << 4
                             << lines({"→<table border=\"0\">", "→</table>"}, false);
    // All four attribute fields are set. The expected text fixes their order as border, bgcolor,
    // width, height, and shows each value copied as typed.
    TableOptions all;
    all.TableBorder = 5;
    all.TableBgColor = QStringLiteral("#ffcc00");
    all.TableWidth = QStringLiteral("400");
    all.TableHeight = QStringLiteral("50%");
    // Cell text is inserted as markup, not escaped: "<b>x</b>" appears unchanged inside the td.
    QTest::newRow("attributes in order, values as typed")
        << all << QVector<QStringList>{{"<b>x</b>"}} << 1 << 1
        << lines({"→<table border=\"5\" bgcolor=\"#ffcc00\" width=\"400\" height=\"50%\">", "→<tr>",
                  "→→<td><b>x</b></td>", "→</tr>", "→</table>"},
                 false);
    // The rows and columns arguments decide the grid, not the shape of cells. Here the grid is 2
    // by 2: the missing second cell of row one and both cells of the empty row two are written as
    // empty td elements.
    QTest::newRow("short row reads as empty cells")
        << TableOptions{} << QVector<QStringList>{{"a"}, {}} << 2 << 2
        << lines({"→<table border=\"0\">", "→<tr>", "→→<td>a</td>", "→→<td></td>", "→</tr>", "→<tr>", "→→<td></td>",
                  "→→<td></td>", "→</tr>", "→</table>"},
                 false);
}

void TestInsertMarkup::table()
{
    QFETCH(TableOptions, options);
    QFETCH(QVector<QStringList>, cells);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, expected);
    // The grid size is passed apart from cells, so the builder never takes it from the vector.
    QCOMPARE(TableMarkup(options, cells, rows, columns), expected);
}

// Each layout key maps to one fixed frameset with fixed page names and sizes, always followed by a
// final CR LF.
void TestInsertMarkup::frameset_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Left") << "Left"
                          << lines({"→<frameset cols=\"30%, 70%\">", "→→<frame src=\"links.htm\">",
                                    "→→<frame src=\"rechts.htm\">", "→</frameset>"},
                                   true);
    QTest::newRow("Right") << "Right"
                           << lines({"→<frameset cols=\"70%, 30%\">", "→→<frame src=\"links.htm\">",
                                     "→→<frame src=\"rechts.htm\">", "→</frameset>"},
                                    true);
    QTest::newRow("Top") << "Top"
                         << lines({"→<frameset rows=\"30%, 70%\">", "→→<frame src=\"oben.htm\">",
                                   "→→<frame src=\"unten.htm\">", "→</frameset>"},
                                  true);
    QTest::newRow("Bottom") << "Bottom"
                            << lines({"→<frameset rows=\"70%, 30%\">", "→→<frame src=\"oben.htm\">",
                                      "→→<frame src=\"unten.htm\">", "→</frameset>"},
                                     true);
    QTest::newRow("LeftRight") << "LeftRight"
                               << lines({"→<frameset cols=\"30%, 30%, 30%\">", "→→<frame src=\"links.htm\">",
                                         "→→<frame src=\"mitte.htm\">", "→→<frame src=\"rechts.htm\">",
                                         "→</frameset>"},
                                        true);
    QTest::newRow("TopBottom") << "TopBottom"
                               << lines({"→<frameset rows=\"30%, 30%, 30%\">", "→→<frame src=\"oben.htm\">",
                                         "→→<frame src=\"mitte.htm\">", "→→<frame src=\"unten.htm\">",
                                         "→</frameset>"},
                                        true);
    // In a two-part key, the first part chooses the outer split. The second frame is then replaced
    // by a nested frameset split the other way. LeftTop and TopLeft show the same shape with the
    // axes swapped.
    QTest::newRow("LeftTop") << "LeftTop"
                             << lines({"→<frameset cols=\"30%, 70%\">", "→→<frame src=\"links.htm\">",
                                       "→→<frameset rows=\"30%, 70%\">", "→→→<frame src=\"oben.htm\">",
                                       "→→→<frame src=\"unten.htm\">", "→→</frameset>", "→</frameset>"},
                                      true);
    QTest::newRow("TopLeft") << "TopLeft"
                             << lines({"→<frameset rows=\"30%, 70%\">", "→→<frame src=\"oben.htm\">",
                                       "→→<frameset cols=\"30%, 70%\">", "→→→<frame src=\"links.htm\">",
                                       "→→→<frame src=\"rechts.htm\">", "→→</frameset>", "→</frameset>"},
                                      true);
    // This key gives a three-row frameset whose middle row is a three-column frameset, with the
    // sizes exactly as written.
    QTest::newRow("LeftRightTopBottom")
        << "LeftRightTopBottom"
        << lines({"→<frameset rows=\"100%, 400, 100%\">", "→→<frame src=\"oben.htm\">",
                  "→→<frameset cols=\"100%, 550, 100%\">", "→→→<frame src=\"links.htm\">", "→→→<frame src=\"mitte.htm\">",
                  "→→→<frame src=\"rechts.htm\">", "→→</frameset>", "→→<frame src=\"unten.htm\">", "→</frameset>"},
                 true);
    // A key that differs only in case is unknown and yields an empty string, not a default layout.
    QTest::newRow("keys are case-sensitive") << "left" << QString();
}

void TestInsertMarkup::frameset()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(FramesetMarkup(key), expected);
}

void TestInsertMarkup::list_data()
{
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    // type and start become attributes in that order.
    QTest::newRow("ordered a start 3") << true << "a" << "3"
                                       << lines({"→<ol type=\"a\" start=\"3\">", "→→<li></li>", "→</ol>"}, false);
    // An empty start leaves the start attribute out.
    QTest::newRow("ordered 1 no start") << true << "1" << ""
                                        << lines({"→<ol type=\"1\">", "→→<li></li>", "→</ol>"}, false);
    // start is copied as typed, even when it is not a number.
    QTest::newRow("start as typed") << true << "I" << "x"
                                    << lines({"→<ol type=\"I\" start=\"x\">", "→→<li></li>", "→</ol>"}, false);
    // An unordered list gets only the type attribute, whatever start holds.
    QTest::newRow("unordered never takes the start") << false << "square" << "3"
                                                     << lines({"→<ul type=\"square\">", "→→<li></li>", "→</ul>"}, false);
}

void TestInsertMarkup::list()
{
    QFETCH(bool, ordered);
    QFETCH(QString, type);
    QFETCH(QString, start);
    QFETCH(QString, expected);
    QCOMPARE(ListMarkup(ordered, type, start), expected);
}

void TestInsertMarkup::metaTags_data()
{
    QTest::addColumn<QVector<MetaEntry>>("entries");
    QTest::addColumn<QString>("documentType");
    QTest::addColumn<QString>("expected");
    // The first entry is unticked and the third has an empty value. So unticked entries vanish,
    // while a ticked empty one still writes content="".
    const QVector<MetaEntry> two = {{"author", "Ich", false}, {"description", "Startseite", true}, {"keywords", "", true}};
    // Each ticked entry becomes one line indented by two tabs and ending in CR LF.
    QTest::newRow("HTML") << two << "HTML"
                          << lines({"→→<meta name=\"description\" content=\"Startseite\">",
                                    "→→<meta name=\"keywords\" content=\"\">"},
                                   true);
    // XHTML closes each tag with " />" instead of ">".
    QTest::newRow("XHTML") << two << "XHTML"
                           << lines({"→→<meta name=\"description\" content=\"Startseite\" />",
                                     "→→<meta name=\"keywords\" content=\"\" />"},
                                    true);
    // mid(1, 1) keeps only the description entry. "xhtml" in lower case is not taken as XHTML, so
    // the HTML form is written.
    QTest::newRow("type compared exactly") << two.mid(1, 1) << "xhtml"
                                           << lines({"→→<meta name=\"description\" content=\"Startseite\">"}, true);
    // With nothing ticked the result is an empty string, without even a line break.
    QTest::newRow("nothing ticked") << QVector<MetaEntry>{{"author", "x", false}} << "HTML" << QString();
    // 300 characters, more than the 255 that the last row expects to remain.
    const QString longValue = QString(300, u'v');
    // A quote ends the attribute: it is written as a reference; XHTML also
    // needs "&" and "<" as references, HTML takes them as they stand.
    const QVector<MetaEntry> quoted = {{"description", "\"Brötchen\" & <Kuchen> 'frisch'", true}};
    QTest::newRow("quotes in HTML")
        << quoted << "HTML"
        << lines({"→→<meta name=\"description\" content=\"&quot;Brötchen&quot; & <Kuchen> 'frisch'\">"}, true);
    QTest::newRow("quotes, ampersand and less-than in XHTML")
        << quoted << "XHTML"
        << lines({"→→<meta name=\"description\" content=\"&quot;Brötchen&quot; &amp; &lt;Kuchen> 'frisch'\" />"},
                 true);
    // References the author typed are already escaped: only a bare "&" is.
    const QVector<MetaEntry> references = {
        {"description", "Gr&uuml;&szlig;e &#228; &#xE4; &#XE4; Tom & Jerry &#; &#xZ; &uuml &1a; &#12a; &", true}};
    // Kept as references: &uuml;, &szlig;, &#228;, &#xE4; and &#XE4;. Written as &amp;: &#;,
    // &#xZ;, &uuml with no semicolon, &1a;, &#12a; and the final bare &. So only a letter name,
    // decimal digits, or x or X followed by hex digits, closed by ";", counts as a reference here.
    QTest::newRow("references in XHTML")
        << references << "XHTML"
        << lines({"→→<meta name=\"description\" content=\"Gr&uuml;&szlig;e &#228; &#xE4; &#XE4; Tom &amp; Jerry "
                  "&amp;#; &amp;#xZ; &amp;uuml &amp;1a; &amp;#12a; &amp;\" />"},
                 true);
    // In HTML no ampersand is changed, whether it starts a reference or not.
    QTest::newRow("references in HTML")
        << references << "HTML"
        << lines({"→→<meta name=\"description\" content=\"Gr&uuml;&szlig;e &#228; &#xE4; &#XE4; Tom & Jerry &#; "
                  "&#xZ; &uuml &1a; &#12a; &\">"},
                 true);
    // Only the first 255 characters of the value are written. The line is joined by hand here
    // rather than through lines().
    QTest::newRow("value cut to 255")
        << QVector<MetaEntry>{{"robots", longValue, true}} << "HTML"
        << QStringLiteral("\t\t<meta name=\"robots\" content=\"") + QString(255, u'v') + QStringLiteral("\">\r\n");
}

void TestInsertMarkup::metaTags()
{
    QFETCH(QVector<MetaEntry>, entries);
    QFETCH(QString, documentType);
    QFETCH(QString, expected);
    QCOMPARE(MetaTagsMarkup(entries, documentType), expected);
}

// Only sections opened by "<m-metatags-" contribute names, and a second such section adds to the
// first. Items are split at commas and line breaks, blanks and quotes are removed, and empty items
// are dropped. The noclosetags and t-a sections, including their BR and href entries, add nothing.
void TestInsertMarkup::metaNamesFromAttributeList()
{
    const QString text = QStringLiteral("<n-noclosetags-\r\nBR\r\n<e-\r\n<m-metatags-\r\nauthor, description\r\n"
                                        "\"og:title\"\r\n<e-\r\n<t-a- href, <e-\r\n<m-metatags-, robots, <e-\r\n");
    QCOMPARE(MetaNames(text), (QStringList{"author", "description", "og:title", "robots"}));
}

void TestInsertMarkup::scriptBlock_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    // JavaScript gets only the language attribute. The body is an HTML comment around an empty
    // line indented by three tabs, and a noscript element follows.
    QTest::newRow("JavaScript")
        << "JavaScript"
        << lines({"→→<script language=\"JavaScript\">", "→→→<!--", "→→→", "→→→-->", "→→</script>",
                  "→→<noscript></noscript>"},
                 false);
    // VBScript additionally gets type="text/vbscript".
    QTest::newRow("VBScript")
        << "VBScript"
        << lines({"→→<script language=\"VBScript\" type=\"text/vbscript\">", "→→→<!--", "→→→", "→→→-->",
                  "→→</script>", "→→<noscript></noscript>"},
                 false);
    // Only the exact spellings JavaScript and VBScript are recognised. Lower-case text gives an
    // empty block.
    QTest::newRow("other text") << "javascript" << QString();
}

void TestInsertMarkup::scriptBlock()
{
    QFETCH(QString, language);
    QFETCH(QString, expected);
    const ScriptBlock b = ScriptBlockMarkup(language);
    QCOMPARE(b.text, expected);
    // Caret checks are made only when there is text to place the caret in.
    if (!expected.isEmpty()) {
        // The caret stands at the end of the empty middle line.
        QCOMPARE(b.text.left(b.caretOffset).section(QStringLiteral("\r\n"), -1), QStringLiteral("\t\t\t"));
        // caretOffset counts characters from the start of text. The text after it begins with the
        // CR LF that closes the middle line, followed by the indented end of the HTML comment.
        QVERIFY(b.text.mid(b.caretOffset).startsWith(QStringLiteral("\r\n\t\t\t-->")));
    }
}

void TestInsertMarkup::style_data()
{
    // The layout passes through an int column and is converted back to StyleLayout in style().
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("expected");
    // Each entry gets a trailing ";". Rule wraps the entries in a selector block, SeveralLines
    // puts one per line with three tabs, and OneLine joins them with no separator and no final
    // break.
    const QStringList two = {"color:red", "margin:0"};
    QTest::newRow("rule") << int(StyleLayout::Rule) << two
                          << lines({"→→→body {", "→→→color:red;", "→→→margin:0;", "→→→}"}, true);
    QTest::newRow("several lines") << int(StyleLayout::SeveralLines) << two
                                   << lines({"→→→color:red;", "→→→margin:0;"}, true);
    QTest::newRow("one line") << int(StyleLayout::OneLine) << two << QStringLiteral("color:red;margin:0;");
    // An entry without a colon is still written, with a ";" appended.
    QTest::newRow("entry without value") << int(StyleLayout::OneLine) << QStringList{"font-weight"}
                                         << QStringLiteral("font-weight;");
    // With no entries, OneLine gives an empty string.
    QTest::newRow("nothing ticked, one line") << int(StyleLayout::OneLine) << QStringList{} << QString();
    // With no entries, Rule still writes the selector line and the closing brace.
    QTest::newRow("nothing ticked, rule") << int(StyleLayout::Rule) << QStringList{}
                                          << lines({"→→→body {", "→→→}"}, true);
}

void TestInsertMarkup::style()
{
    QFETCH(int, layout);
    QFETCH(QStringList, entries);
    QFETCH(QString, expected);
    // Only the Rule layout shows the selector "body" in its output.
    QCOMPARE(StyleMarkup(QStringLiteral("body"), entries, StyleLayout(layout)), expected);
}

// No application object of the GUI kind is created; the builders only take and return values.
QTEST_APPLESS_MAIN(TestInsertMarkup)
#include "tst_insertmarkup.moc"
