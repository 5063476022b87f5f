// The style sheet check of one block: comments, declaration values, and where
// each line points.
#include "checks/fault_lines.h"
#include "checks/css_checker.h"

#include <QTest>

namespace {
// Alert and Error differ only in the kind string; in the rows below Alert lines count as warnings
// and Error lines as errors.
FaultLine Alert(const QString &text, const QString &tag, qint64 pos) { return {"Alert", text, tag, pos}; }
FaultLine Error(const QString &text, const QString &tag, qint64 pos) { return {"Error3", text, tag, pos}; }
FaultLine NoUnit(const QString &value, qint64 pos)
{
    // The tag is the value after a fixed prefix, and the position is where the declaration's colon
    // stands in the document.
    return Alert("     Es wurde keine Einheit für den Wert '" + value + "' eingegeben.", "ukt@>" + value, pos);
}
FaultLine Blank(const QString &value, qint64 pos)
{
    return Alert("     Zwischen dem Doppelpunkt und dem Wert '" + value + "' steht ein Leerzeichen.", "ukt@>" + value,
                 pos);
}
FaultLine NoValue(const QString &value, qint64 pos)
{
    return Error("     Es ist kein Wert eingetragen.", "ukt@>" + value, pos);
}
// The missing semicolon line has an underscore in its tag instead of a value, and is placed at the
// colon of the declaration that lacks the semicolon.
FaultLine NoSemicolon(qint64 pos) { return Error("     Am Ende eines Wertes steht kein Semikolon.", "ukt@>_", pos); }
}

class TestCssChecker : public QObject {
    Q_OBJECT
private slots:
    void block_data();
    void block();
    void countsAreNotCapped();
    void numberText_data();
    void numberText();
};

void TestCssChecker::block_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QList<FaultLine>>("expected");
    QTest::addColumn<qint64>("errors");
    QTest::addColumn<qint64>("warnings");
    using L = QList<FaultLine>;

    QTest::newRow("single declaration") << "color:red" << qint64(1) << L{} << qint64(0) << qint64(0);
    QTest::newRow("empty block") << "" << qint64(1) << L{} << qint64(0) << qint64(0);
    // The colon of width:12 stands at block position 6, document position 100 + 5.
    QTest::newRow("number without unit") << "width:12" << qint64(100) << L{NoUnit("12", 105)} << qint64(0) << qint64(1);
    QTest::newRow("with unit") << "width:12px" << qint64(1) << L{} << qint64(0) << qint64(0);
    QTest::newRow("zero") << "width:0" << qint64(1) << L{} << qint64(0) << qint64(0);
    // .5 warns while 0.5 and 1.50 do not: apart from 0, the rows expect a unit warning only where
    // the value is spelled exactly as numberText prints its number.
    QTest::newRow("half") << "width:.5" << qint64(1) << L{NoUnit(".5", 6)} << qint64(0) << qint64(1);
    QTest::newRow("half with zero") << "width:0.5" << qint64(1) << L{} << qint64(0) << qint64(0);
    QTest::newRow("negative") << "margin:-3" << qint64(1) << L{NoUnit("-3", 7)} << qint64(0) << qint64(1);
    QTest::newRow("trailing zero") << "width:1.50" << qint64(1) << L{} << qint64(0) << qint64(0);
    QTest::newRow("blank after colon") << "color: red" << qint64(1) << L{Blank(" red", 6)} << qint64(0) << qint64(1);
    // The blank after the colon is the only warning here; no unit warning for 12 is added.
    QTest::newRow("blank before number") << "color: 12" << qint64(1) << L{Blank(" 12", 6)} << qint64(0) << qint64(1);
    QTest::newRow("no value") << "color:;" << qint64(1) << L{NoValue("", 6)} << qint64(1) << qint64(0);
    // A value of only blanks is an error, not the blank warning.
    QTest::newRow("blank value") << "color: ;" << qint64(1) << L{NoValue(" ", 6)} << qint64(1) << qint64(0);
    // Inside braces the missing semicolon is reported at 8, the colon of color.
    QTest::newRow("missing semicolon in a rule")
        << "p{color:red background:blue;}" << qint64(1) << L{NoSemicolon(8)} << qint64(1) << qint64(0);
    // Outside any rule the same kind of text gives no semicolon error; margin's colon at 17
    // carries the unit warning instead.
    QTest::newRow("missing semicolon in an attribute")
        << "color:red margin:12" << qint64(1) << L{NoUnit("12", 17)} << qint64(0) << qint64(1);
    // A closing brace ends the last declaration, so no semicolon is needed before it.
    QTest::newRow("rule without last semicolon, next rule")
        << "p{color:red}\r\nq{color:blue}" << qint64(1) << L{} << qint64(0) << qint64(0);
    QTest::newRow("charset before the first rule")
        << "@charset \"utf-8\";\r\np{color:red;}" << qint64(1) << L{} << qint64(0) << qint64(0);
    // The colon inside the import's url is not taken as a declaration.
    QTest::newRow("import before the first rule")
        << "@import url(http://example.org/a.css);p{color:red;}" << qint64(1) << L{} << qint64(0) << qint64(0);
    QTest::newRow("empty declaration") << "color:red;;width:1px" << qint64(1) << L{} << qint64(0) << qint64(0);
    QTest::newRow("comment hides a declaration") << "/* width:12 */color:red" << qint64(1) << L{} << qint64(0)
                                                 << qint64(0);
    // Each comment is 7 characters long, so width's colon is the 20th character.
    QTest::newRow("two comments in a row") << "/*a:1*//*b:2*/width:12" << qint64(1) << L{NoUnit("12", 20)}
                                           << qint64(0) << qint64(1);
    QTest::newRow("colon right after a comment") << "width/*x*/:12" << qint64(1) << L{NoUnit("12", 11)} << qint64(0)
                                                 << qint64(1);
    // The star of the opening also serves the closing star slash, so the comment ends at once and
    // width:12 is checked, at 9.
    QTest::newRow("star slash right after the opening") << "/*/width:12" << qint64(1) << L{NoUnit("12", 9)}
                                                        << qint64(0) << qint64(1);
    // A comment with no end hides the rest of the block.
    QTest::newRow("unterminated comment") << "color:red;/* width:12" << qint64(1) << L{} << qint64(0) << qint64(0);
    // Lines come in document order at 8, 17 and 26; the empty value of top is the one error, the
    // other two are warnings.
    QTest::newRow("several warnings in document order")
        << "a{width:1;height: 2px;top:;}" << qint64(1)
        << L{NoUnit("1", 8), Blank(" 2px", 17), NoValue("", 26)} << qint64(1) << qint64(2);
}

void TestCssChecker::block()
{
    QFETCH(QString, code);
    QFETCH(qint64, start);
    QFETCH(QList<FaultLine>, expected);
    QList<FaultLine> lines;
    CssCounts counts;
    // Every reported position is the colon's 1-based column plus start - 1, so start 100 moves
    // column 6 to 105.
    CheckCSSSyntax(code, QStringLiteral("inline"), start, lines, counts);
    QCOMPARE(Describe(lines), Describe(expected));
    QTEST(counts.Errors, "errors");
    QTEST(counts.Warnings, "warnings");
}

void TestCssChecker::countsAreNotCapped()
{
    QList<FaultLine> lines;
    CssCounts counts;
    // 40000 of each: every width:1 lacks a unit and every top: is empty, so both counts reach
    // 40000, above the 32767 a signed 16-bit count can hold.
    CheckCSSSyntax(QStringLiteral("width:1;").repeated(40000) + QStringLiteral("top:;").repeated(40000),
                   QStringLiteral("head"), 1, lines, counts);
    QCOMPARE(counts.Warnings, qint64(40000));
    QCOMPARE(counts.Errors, qint64(40000));
    QCOMPARE(lines.size(), 80000);
    // The last top: starts after 40000 widths of 8 characters and 39999 tops of 5, and its colon
    // is its 4th character: 320000 + 199995 + 4 = 519999.
    QCOMPARE(lines.last().Position, qint64(40000 * 8 + 39999 * 5 + 4));
}

void TestCssChecker::numberText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << "12" << "12";
    // Leading skips blanks and a plus sign and stops at the first character that is not part of
    // the number.
    QTest::newRow("blanks and plus") << "  +7abc" << "7";
    QTest::newRow("half") << "0.5" << ".5";
    QTest::newRow("negative half") << "-0.25" << "-.25";
    QTest::newRow("trailing zeros") << "1.500" << "1.5";
    // Text keeps seven significant digits, drops a leading zero before the point and drops
    // trailing zeros.
    QTest::newRow("seven digits") << "3.14159265" << "3.141593";
    QTest::newRow("exponent") << "2e3" << "2000";
    // An e not followed by digits ends the number instead of starting an exponent.
    QTest::newRow("unit after e") << "3em" << "3";
    QTest::newRow("no number") << "red" << "0";
    // A value beyond float range gives 0, as does text with no number at all.
    QTest::newRow("beyond a float") << "1e999" << "0";
}

void TestCssChecker::numberText()
{
    QFETCH(QString, value);
    QTEST(CssNumber::Text(CssNumber::Leading(value)), "text");
}

QTEST_GUILESS_MAIN(TestCssChecker)
#include "tst_css_checker.moc"
