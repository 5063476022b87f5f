// The editing helpers on plain text: completion, popup-list parsers, closing
// tags, compaction, number prefixes, the script lists, search and replace
// and the line finder.
#include "editor/text_edits.h"

#include <QTest>

using namespace TextEdits;

namespace {
// Tag names joined by '-', each followed by its '/' closing form. It is passed with AttributeText
// to TagAttributes. "TR" is not in it, which the "unknown tag" row relies on. "P" is in it but has
// no entry in AttributeText, which the "known tag without entry" row relies on.
const QString TagList = QStringLiteral("-A-/A-BR-/BR-TABLE-/TABLE-TD-/TD-P-/P-IMG-/IMG-");
// A list text made of '<' section prefixes such as "<n-" and "<t-", then entries of the form
// "-name- attr, attr, <e-". In the entry for "a", "name" has no comma before "<e-", so only "href"
// is expected.
const QString AttributeText = QStringLiteral(
    "<n-noclosetags- ßBRß <e- <t-table- border, cellpadding, bg color, <e- "
    "-td- align, valign, <e- -a- href, name <e- ");
// Sections "<js-name-". The first character of each member marks its kind: '#' Attribute, '*'
// Function, '+' Object. The "broken" section has no closing "<e-", so it yields no members.
const QString ObjectText = QStringLiteral("<js-document- #title, *write, + forms , <e- "
                                          "<js-broken- #x, *y, ");
// Each group opens with "<w", lists words separated by ß and ends with "<e-". A selection is
// answered with the whole group it belongs to.
const QString WordChangeList = QStringLiteral("<wßleftßcenterßrightß<e- <wßgetßpostß<e- ");
}

// QtTest runs each slot once for every row added by the slot of the same name with a "_data"
// suffix.
class TestTextEdits : public QObject {
    Q_OBJECT
private slots:
    // Start and result are 1-based positions, and 0 means no position. Example: in "abc def" the
    // blank is at 1-based 4, so the search lands there both forward from 1 and backward from 7.
    void searchNoABC_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<int>("direction");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("forward to blank") << "abc def" << qint64(1) << 1 << qint64(4);
        QTest::newRow("backward to blank") << "abc def" << qint64(7) << -1 << qint64(4);
        QTest::newRow("all letters") << "abc" << qint64(1) << 1 << qint64(0);
        // Underscore counts as a word character, so the first stop is ';' at 1-based 7.
        QTest::newRow("underscore is a letter") << "my_var;" << qint64(1) << 1 << qint64(7);
        QTest::newRow("digit ends a word") << "abc1" << qint64(1) << 1 << qint64(4);
        // 'ä' and '×' count as letters but '€' does not. So "käse." stops at '.' (5), "a×b " at
        // the blank (4) and "a€" at the euro sign (2).
        QTest::newRow("accented letter") << "käse." << qint64(1) << 1 << qint64(5);
        QTest::newRow("multiplication sign is a letter") << "a×b " << qint64(1) << 1 << qint64(4);
        QTest::newRow("euro sign is not") << "a€" << qint64(1) << 1 << qint64(2);
        // A start past the end and a backward search from 0 both give 0, the same answer as
        // "nothing found".
        QTest::newRow("beyond the end") << "abc" << qint64(9) << 1 << qint64(0);
        QTest::newRow("backward from 0") << " abc" << qint64(0) << -1 << qint64(0);
    }
    void searchNoABC()
    {
        QFETCH(QString, text);
        QFETCH(qint64, start);
        QFETCH(int, direction);
        QFETCH(qint64, expected);
        QCOMPARE(SearchNoABC(text, start, direction), expected);
    }

    // Caret and fragmentStart are 0-based offsets. In "Dokument dokumentieren dok" the caret sits
    // at 26, after the fragment "dok" that starts at 23. Candidates are words that start with the
    // fragment, ignoring case.
    void completion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("caret");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<qint64>("fragmentStart");
        QTest::newRow("two candidates") << "Dokument dokumentieren dok" << qint64(26)
                                        << QStringList{"Dokument", "dokumentieren"} << qint64(23);
        // "HAUS" equals "Haus" when case is ignored, so only the first spelling seen is offered.
        QTest::newRow("equal in capitals: first one") << "Haus HAUS Hausboot ha" << qint64(21)
                                                     << QStringList{"Haus", "Hausboot"} << qint64(19);
        // The fragment itself is never offered, and a match inside a word ("kum" in "Dokument")
        // does not count.
        QTest::newRow("fragment itself is no candidate") << "dok dok" << qint64(7) << QStringList{} << qint64(4);
        QTest::newRow("not inside a word") << "Dokument kum" << qint64(12) << QStringList{} << qint64(9);
        // With the caret after a blank the fragment is empty, and each distinct word is offered
        // once.
        QTest::newRow("empty fragment offers every word") << "ab cd ab " << qint64(9)
                                                          << QStringList{"ab", "cd"} << qint64(9);
        QTest::newRow("digits end words") << "abc1 a" << qint64(6) << QStringList{"abc"} << qint64(5);
        QTest::newRow("underscore belongs") << "my_var m" << qint64(8) << QStringList{"my_var"} << qint64(7);
        QTest::newRow("fragment at the start") << "do done" << qint64(2) << QStringList{"done"} << qint64(0);
        QTest::newRow("candidate ends the text") << "x ab abcdef" << qint64(4) << QStringList{"abcdef"}
                                                 << qint64(2);
        // With the caret at 3 inside "abcdef", the fragment runs from 0 to 3, and the whole word
        // is still offered because it is longer than "abc".
        QTest::newRow("caret inside a word") << "abcdef" << qint64(3) << QStringList{"abcdef"} << qint64(0);
    }
    // In every row fragmentEnd is expected to equal the caret.
    void completion()
    {
        QFETCH(QString, text);
        QFETCH(qint64, caret);
        QFETCH(QStringList, words);
        QFETCH(qint64, fragmentStart);
        const Completion c = CompleteWord(text, caret);
        QCOMPARE(c.words, words);
        QCOMPARE(c.fragmentStart, fragmentStart);
        QCOMPARE(c.fragmentEnd, caret);
    }

    // Offsets are 0-based, and tagStart is the first character after '<'. In every found row
    // nameLength reaches one past the raw name: "table" gives 6 (up to the blank), "td\tx" gives
    // 5, and "br/" (looked up as "br") gives 4.
    void tagAtCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("caret");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("tagStart");
        QTest::addColumn<qint64>("nameLength");
        QTest::newRow("open tag") << "x<table >" << qint64(8) << true << "table" << qint64(2) << qint64(6);
        QTest::newRow("after the >") << "<table>x" << qint64(8) << false << "" << qint64(0) << qint64(0);
        QTest::newRow("br/ looks up br") << "<br/>" << qint64(4) << true << "br" << qint64(1) << qint64(4);
        QTest::newRow("tab does not end a name") << "<td\tx>" << qint64(2) << true << "td\tx" << qint64(1)
                                                 << qint64(5);
        // Even when no tag is found, tagStart still points after the '<' that was seen, and
        // nameLength is 0.
        QTest::newRow("never closes") << "<table" << qint64(3) << false << "" << qint64(1) << qint64(0);
        QTest::newRow("< before the name ends") << "<ta<b>" << qint64(2) << false << "" << qint64(1) << qint64(0);
        QTest::newRow("no tag") << "plain" << qint64(3) << false << "" << qint64(0) << qint64(0);
    }
    // tagStart and nameLength are checked on every row, failures included. The name is checked
    // only for found tags.
    void tagAtCaret()
    {
        QFETCH(QString, text);
        QFETCH(qint64, caret);
        QFETCH(bool, found);
        const TagAtCaret t = FindTagAtCaret(text, caret);
        QCOMPARE(t.found, found);
        QTEST(t.tagStart, "tagStart");
        QTEST(t.tagNameLength, "nameLength");
        if (found)
            QTEST(t.name, "name");
    }

    // Tag names are looked up ignoring case. A tag gets attributes only from an entry closed by
    // "<e-".
    void attributes_data()
    {
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("entry after a section prefix")
            << AttributeText << "TABLE" << QStringList{"border", "cellpadding", "bg color"};
        QTest::newRow("any case") << AttributeText << "Td" << QStringList{"align", "valign"};
        QTest::newRow("name without comma before <e- is left out") << AttributeText << "a" << QStringList{"href"};
        QTest::newRow("unknown tag") << AttributeText << "tr" << QStringList{};
        QTest::newRow("known tag without entry") << AttributeText << "p" << QStringList{};
        QTest::newRow("missing <e-") << QStringLiteral("-img- src, alt, ") << "img" << QStringList{};
    }
    // TagAttributes needs both the list text and TagList. An entry is found only for a name that
    // TagList also knows.
    void attributes()
    {
        QFETCH(QString, listText);
        QFETCH(QString, name);
        QTEST(TagAttributes(listText, TagList, name), "expected");
    }

    // "DOCUMENT" finds the section "<js-document-", so the lookup ignores case. The members come
    // back in list order.
    void objectMembers()
    {
        const QList<Member> m = ObjectMembers(ObjectText, QStringLiteral("DOCUMENT"));
        QCOMPARE(m.size(), 3);
        QCOMPARE(m[0].name, QStringLiteral("title"));
        QCOMPARE(m[0].kind, QStringLiteral("Attribute"));
        QCOMPARE(m[1].name, QStringLiteral("write"));
        QCOMPARE(m[1].kind, QStringLiteral("Function"));
        QCOMPARE(m[2].name, QStringLiteral("forms"));   // blanks around the parts removed
        QCOMPARE(m[2].kind, QStringLiteral("Object"));
        QVERIFY(ObjectMembers(ObjectText, QStringLiteral("broken")).isEmpty());   // no <e-
        QVERIFY(ObjectMembers(ObjectText, QStringLiteral("window")).isEmpty());
    }

    // The case of the selection decides the result. All capitals gives the group in capitals, and
    // any other case gives the stored spelling.
    void wordAlternatives_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("group with the word") << WordChangeList << "post" << QStringList{"get", "post"};
        QTest::newRow("capitals") << WordChangeList << "POST" << QStringList{"GET", "POST"};
        QTest::newRow("mixed case keeps stored") << WordChangeList << "Left"
                                                 << QStringList{"left", "center", "right"};
        QTest::newRow("not in a group") << WordChangeList << "middle" << QStringList{};
        // A word found outside a group that starts with "<w", or in a group with no end, gives an
        // empty list.
        QTest::newRow("no <wß before the match") << QStringLiteral("ßgetßpostß<e- ") << "get" << QStringList{};
        QTest::newRow("group without end") << QStringLiteral("<wßgetßpostß") << "get" << QStringList{};
    }
    void wordAlternatives()
    {
        QFETCH(QString, list);
        QFETCH(QString, selection);
        QTEST(WordAlternatives(list, selection), "expected");
    }

    // Position is a 0-based offset. The third argument of EndTagBefore lists the tags that have no
    // end tag, which are passed over.
    void endTag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("expected");   // empty: nothing inserted
        QTest::newRow("after text") << "<p>Text" << qint64(7) << "</p>";
        QTest::newRow("passes over br") << "<p>Text<br>" << qint64(11) << "</p>";
        QTest::newRow("end tag nearest") << "<p>x</p>" << qint64(8) << "";
        QTest::newRow("caret inside the tag") << "<a href=x>" << qint64(9) << "";
        // A line break ends the tag name, so "<td\r\nclass=x>" closes with "</td>".
        QTest::newRow("name cut at line break") << "<td\r\nclass=x>" << qint64(13) << "</td>";
        QTest::newRow("caret at 0") << "<p>" << qint64(0) << "";
        // The end tag keeps the spelling of the opening tag: "<TD" gives "</TD>".
        QTest::newRow("case kept") << "<TD class=x>y" << qint64(13) << "</TD>";
        QTest::newRow("no < at all") << "text" << qint64(4) << "";
        QTest::newRow("only tags without end") << "<br><img src=x>" << qint64(15) << "";
    }
    // EndTagBefore returns an optional. An empty answer is mapped to an empty string, so "nothing
    // inserted" and "" compare the same.
    void endTag()
    {
        QFETCH(QString, text);
        QFETCH(qint64, position);
        QFETCH(QString, expected);
        const auto tag = EndTagBefore(text, position, QStringLiteral("ßBRßßIMGß"));
        QCOMPARE(tag.value_or(QString()), expected);
    }

    // 200000 "<br>" tags stand between the caret and "<div>". The test expects them all to be
    // passed over, with no fixed limit on how many.
    void endTagPassesAnyNumberOfTagsWithoutEnd()
    {
        QString text = QStringLiteral("<div>");
        for (int i = 0; i < 200000; ++i)
            text += QStringLiteral("<br>");
        QCOMPARE(EndTagBefore(text, text.size(), QStringLiteral("ßBRß")).value_or(QString()), QStringLiteral("</div>"));
    }

    // Pages with many definitions, one long line, unbalanced brackets: every
    // routine gives its answer (a hang would end the test run).
    void largeAndUnbalancedInput()
    {
        // Each of the 100000 definitions has a distinct function name and a distinct variable
        // name, so nothing is merged as a duplicate.
        QString script;
        for (int i = 0; i < 100000; ++i)
            script += QStringLiteral("function f%1(a) { var v%1; } ").arg(i);
        QCOMPARE(FunctionNames(script).size(), 100000);
        QCOMPARE(VariableNames(script).size(), 100000);

        // One line of about 10 million characters with no line break: an open attribute value,
        // then "<br" that is never closed.
        const QString line = QStringLiteral("<p title=\"x ") + QString(10'000'000, u'a') + QStringLiteral(" <br");
        // The middle of the line falls inside the quoted value of "<p", so the tag found there is
        // "p".
        QCOMPARE(FindTagAtCaret(line, line.size() / 2).name, QStringLiteral("p"));
        QVERIFY(!FindTagAtCaret(line, line.size()).found);   // "<br" never ends
        QVERIFY(!EndTagBefore(line, line.size(), QStringLiteral("ßBRß")));   // neither ">" nor blank after "<br"
        // "<p title=\"x " takes offsets 0 to 11, so caret 13 sits after a single 'a' at 12, and
        // that 'a' is the fragment.
        QCOMPARE(CompleteWord(line, 13).words.size(), 1);   // the long word after "a"
        // The line has no line break, so the current line is the whole text.
        QCOMPARE(CurrentLine(line, line.size() / 2).length, line.size());
    }

    // Line breaks, tabs and runs of blanks each become one blank, also inside quoted attribute
    // values. An HTML comment counts as a gap as well.
    void compact()
    {
        QCOMPARE(CompactCode(QStringLiteral("a\r\n\tb  <!-- x -->c")), QStringLiteral("a b c"));
        QCOMPARE(CompactCode(QStringLiteral("<p title=\"a\t\tb\">  x\r\n\r\n</p>")),
                 QStringLiteral("<p title=\"a b\"> x </p>"));
    }

    // A number is a run of digits together with any ',' and '.' inside it. A sign in front stays
    // outside, so "-3" with "+" gives "-+3".
    void prefixNumbers_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero prefix") << "1 22" << "0" << "01 022";
        QTest::newRow("word prefix") << "12345 6" << "pre" << "pre12345 pre6";
        QTest::newRow("comma and point belong") << "x1,5.2y 3" << "#" << "x#1,5.2y #3";
        QTest::newRow("sign is outside") << "-3" << "+" << "-+3";
        QTest::newRow("empty prefix") << "1 2" << "" << "1 2";
        // The prefix is inserted once and not scanned again, so "99" before "7" gives "997".
        QTest::newRow("prefix with digits") << "7" << "99" << "997";
    }
    void prefixNumbers()
    {
        QFETCH(QString, selection);
        QFETCH(QString, prefix);
        QTEST(PrefixNumbersIn(selection, prefix), "expected");
    }

    // A name is the text between "function " and '(' or '{', with blanks kept. So "foo" and "foo "
    // are two names, a name repeated in the text is listed once, and an anonymous function gives
    // "".
    void functionNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("blank before paren stays") << "function foo(a)\r\nfunction foo (a)"
                                                  << QStringList{"foo", "foo "};
        QTest::newRow("twice listed once") << "function f(){}\r\nfunction f(){}" << QStringList{"f"};
        QTest::newRow("anonymous") << "x = function (a) {}" << QStringList{""};
        QTest::newRow("up to a brace") << "function g {" << QStringList{"g "};
        // Without a closing '(' or '{' no name is listed. A name cut by a line break is dropped,
        // and the search goes on to "k".
        QTest::newRow("nothing follows") << "function h" << QStringList{};
        QTest::newRow("line break in name") << "function a\r\nb(x) function k()" << QStringList{"k"};
    }
    void functionNames()
    {
        QFETCH(QString, text);
        QTEST(FunctionNames(text), "names");
    }

    // A name runs from "var " to ',', ';', '=' or a line break. After '=' the rest of the
    // statement is skipped, so "var a = 1, b = 2;" yields only "a".
    void variableNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("list") << "var a, b, c;" << QStringList{"a", "b", "c"};
        QTest::newRow("assigned") << "var x = 1;" << QStringList{"x"};
        QTest::newRow("list with values") << "var a = 1, b = 2;" << QStringList{"a"};
        QTest::newRow("for loop") << "for (var i = 0; i < n; i++)" << QStringList{"i"};
        QTest::newRow("contains var") << "var myvariable;" << QStringList{};
        // A name with no end character is not listed. Two blanks give the empty name, and it is
        // listed once.
        QTest::newRow("open end") << "var x" << QStringList{};
        QTest::newRow("line ends") << "var s\r\nvar t\r\n" << QStringList{"s", "t"};
        QTest::newRow("two blanks: empty name once") << "var  a;\r\nvar  b;" << QStringList{""};
        // "var " inside a longer word still starts a name, so "myvar k;" yields "k".
        QTest::newRow("inside a longer word") << "myvar k;" << QStringList{"k"};
    }
    void variableNames()
    {
        QFETCH(QString, text);
        QTEST(VariableNames(text), "names");
    }

    // The result is the 0-based offset of the matching "function" line: 3 for "foo " and 3 + 16 +
    // 2 = 21 for "foo". A name not found gives -1.
    void functionDefinitionAndSkeleton()
    {
        const QString text = QStringLiteral("x\r\nfunction foo (a)\r\nfunction foo(b)");
        QCOMPARE(FunctionDefinition(text, QStringLiteral("foo ")), qint64(3));
        QCOMPARE(FunctionDefinition(text, QStringLiteral("foo")), qint64(21));
        QCOMPARE(FunctionDefinition(text, QStringLiteral("bar")), qint64(-1));
        QCOMPARE(NewFunctionSkeleton(), QStringLiteral("function NeueFunktion()\r\n\t{\r\n\t\r\n\t}"));
    }

    // "from" and the result are 1-based, and 0 means not found. In "xab ab", a search for "ab"
    // from 1 finds 2 and from 3 finds 5.
    void findText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("first") << "xab ab" << "ab" << qint64(1) << false << qint64(2);
        QTest::newRow("next") << "xab ab" << "ab" << qint64(3) << false << qint64(5);
        QTest::newRow("none left") << "xab ab" << "ab" << qint64(6) << false << qint64(0);
        QTest::newRow("ignoring case") << "ab" << "AB" << qint64(1) << false << qint64(1);
        QTest::newRow("exact case") << "ab" << "AB" << qint64(1) << true << qint64(0);
        // Ignoring case does not expand ß into two letters. So in "Straße x", "E X" is found at
        // 1-based 6 and the positions do not shift.
        QTest::newRow("sharp s keeps its length") << "Straße x" << "E X" << qint64(1) << false << qint64(6);
        QTest::newRow("empty search text") << "abc" << "" << qint64(1) << false << qint64(0);
    }
    void findText()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(qint64, from);
        QFETCH(bool, matchCase);
        QTEST(FindText(text, what, from, matchCase), "expected");
    }

    // Offsets are 0-based. In every row newRangeEnd = rangeEnd + count × (length of with − length
    // of what). Example: "a a" gives 3 + 2 × (2 − 1) = 5.
    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<qint64>("rangeStart");
        QTest::addColumn<qint64>("rangeEnd");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("newRangeEnd");
        // Text that has just been inserted is not searched again, so "a" → "aa" makes exactly two
        // replacements.
        QTest::newRow("replacement holds the search text") << "a a" << "a" << "aa" << qint64(0) << qint64(3)
                                                           << "aa aa" << qint64(2) << qint64(5);
        QTest::newRow("shrinks") << "xx-xx" << "xx" << "y" << qint64(0) << qint64(5) << "y-y" << qint64(2)
                                 << qint64(3);
        QTest::newRow("only inside the range") << "ab ab ab" << "ab" << "X" << qint64(2) << qint64(7)
                                               << "ab X X" << qint64(2) << qint64(5);
        // A match only has to start inside the range. "bc" begins at 1 < 2 and is replaced, so the
        // range end becomes 2 + 1 × (1 − 2) = 1.
        QTest::newRow("match may reach past the range end") << "abcd" << "bc" << "Z" << qint64(0) << qint64(2)
                                                            << "aZd" << qint64(1) << qint64(1);
        QTest::newRow("match before the range is not found") << "xab" << "ab" << "Q" << qint64(2) << qint64(3)
                                                              << "xab" << qint64(0) << qint64(3);
        QTest::newRow("ignoring case") << "Ab aB" << "ab" << "c" << qint64(0) << qint64(5) << "c c" << qint64(2)
                                       << qint64(3);
        QTest::newRow("empty search text ends") << "abc" << "" << "x" << qint64(0) << qint64(3) << "abc"
                                                << qint64(0) << qint64(3);
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(qint64, rangeStart);
        QFETCH(qint64, rangeEnd);
        // r.result covers the old text from rangeStart up to r.replacedTo. Joining the untouched
        // text on both sides rebuilds the whole result.
        const ReplaceAllResult r = ReplaceAll(text, what, with, rangeStart, rangeEnd, false);
        const QString result = text.left(rangeStart) + r.result + text.mid(r.replacedTo);
        QTEST(result, "expected");
        QTEST(r.count, "count");
        QTEST(r.newRangeEnd, "newRangeEnd");
    }

    // Offsets are 0-based, and a line's length leaves out its "\r\n". A caret on the '\r' (2)
    // belongs to the line before it, and a caret at the very end (10) belongs to the last line.
    void currentLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("caret");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("length");
        const QString three = QStringLiteral("L1\r\nL2\r\nL3");
        QTest::newRow("inside L2") << three << qint64(5) << qint64(4) << qint64(2);
        QTest::newRow("start of L2") << three << qint64(4) << qint64(4) << qint64(2);
        QTest::newRow("end of L1") << three << qint64(2) << qint64(0) << qint64(2);
        QTest::newRow("last line whole") << three << qint64(9) << qint64(8) << qint64(2);
        QTest::newRow("end of text") << three << qint64(10) << qint64(8) << qint64(2);
        QTest::newRow("caret 0") << three << qint64(0) << qint64(0) << qint64(2);
        QTest::newRow("no line break") << "abc" << qint64(1) << qint64(0) << qint64(3);
        // After a final "\r\n" the caret at 4 stands on an empty line of length 0.
        QTest::newRow("empty last line") << "ab\r\n" << qint64(4) << qint64(4) << qint64(0);
    }
    void currentLine()
    {
        QFETCH(QString, text);
        QFETCH(qint64, caret);
        const LineRange r = CurrentLine(text, caret);
        QTEST(r.start, "start");
        QTEST(r.length, "length");
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(TestTextEdits)
#include "tst_textedits.moc"
