/*
 * Checks four routines that take a string and return another: reading a page's title, changing the
 * case of listed tag names, removing HTML comments outside style and script blocks, and summing,
 * averaging or counting the numbers in a text. Each is data driven, so every row is a case the
 * routine must keep exactly, including the inputs it must leave alone.
 */
#include "editor/text_routines.h"

#include <QTest>

// The text routines that take a text and give one back.
class TstPureTextRoutines : public QObject {
    Q_OBJECT
private slots:
    void title_data();
    void title();
    void tagCase_data();
    void tagCase();
    void comments_data();
    void comments();
    void calculate_data();
    void calculate();
};

void TstPureTextRoutines::title_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // The tag names match whatever their case, and the text between them comes back.
    QTest::newRow("upper case tags") << "<HEAD><TITLE>Start</TITLE>" << "Start";
    // Spaces inside the title are neither trimmed nor collapsed.
    QTest::newRow("kept as written") << "<title> Mein  Titel </title>" << " Mein  Titel ";
    // Only a bare title tag counts; one with an attribute yields an empty title, as does a title
    // with no end tag.
    QTest::newRow("attribute") << "<title lang=de>x</title>" << "";
    QTest::newRow("no end tag") << "<title>Start" << "";
    QTest::newRow("none") << "<p>Text</p>" << "";
}

void TstPureTextRoutines::title()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QCOMPARE(GetTitle(text), title);
}

void TstPureTextRoutines::tagCase_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("expected");
    // Only tag names change; attributes such as BORDER=1 keep their case.
    QTest::newRow("table") << "<TABLE BORDER=1><TR><TD>X</TD>" << false << "<table BORDER=1><tr><td>X</td>";
    QTest::newRow("upper") << "<table border=1><td>x</td>" << true << "<TABLE border=1><TD>x</TD>";
    QTest::newRow("unknown name") << "<BLINK><TD>" << false << "<BLINK><td>";
    // TAB is no listed name but lies inside TABLE, and is changed too.
    QTest::newRow("fragment of a name") << "<tab>" << true << "<TAB>";
    // Names starting with ! or ? stay as written even though the list holds them.
    QTest::newRow("doctype stays") << "<!DOCTYPE html><HTML>" << false << "<!DOCTYPE html><html>";
    QTest::newRow("xml stays") << "<?xml version=\"1.0\"?><td>" << true << "<?xml version=\"1.0\"?><TD>";
    // A tag with an empty name, or with space before its name, is left as is.
    QTest::newRow("empty names") << "<><  TD>" << true << "<><  TD>";
    QTest::newRow("no closing bracket") << "<td>x<TD" << false << "<td>x<TD";
    // A name followed by a line break instead of a space or > stays unchanged.
    QTest::newRow("line break in tag") << "<TD\r\nclass=x>" << false << "<TD\r\nclass=x>";
    QTest::newRow("text keeps case") << "TD <TD>TD</TD>" << false << "TD <td>TD</td>";
    // Upper-casing ß can give SS; here the character stays, so the text keeps its length.
    QTest::newRow("sharp s keeps length") << QString::fromUtf8("<straße>") << true << QString::fromUtf8("<STRAßE>");
}

void TstPureTextRoutines::tagCase()
{
    QFETCH(QString, code);
    QFETCH(bool, upper);
    QFETCH(QString, expected);
    // Names are bounded by hyphens, each closing tag listed separately with its slash.
    const QString tagList = QString::fromUtf8("-TABLE-/TABLE-TR-/TR-TD-/TD-HTML-/HTML-!DOCTYPE-/!DOCTYPE-?XML-/?XML-STRAßE-/STRAßE-");
    const QString result = ChangeTagCase(code, tagList, upper);
    QCOMPARE(result, expected);
    // A case change must never alter the text's length, the ß row included.
    QCOMPARE(result.size(), code.size());
}

void TstPureTextRoutines::comments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Comments inside style and script blocks are kept; elsewhere they are removed.
    QTest::newRow("style") << "<style><!-- p {} --></style>" << "<style><!-- p {} --></style>";
    QTest::newRow("script") << "<SCRIPT LANGUAGE=x><!-- f(); -->" << "<SCRIPT LANGUAGE=x><!-- f(); -->";
    QTest::newRow("in a paragraph") << "<p><!-- x --></p>" << "<p></p>";
    QTest::newRow("two in a row") << "<!--a--><!--b-->" << "";
    // <!--> counts as a whole comment, its start and end sharing the dashes.
    QTest::newRow("shortest") << "a<!-->b" << "ab";
    // The line breaks around the comment stay; only the comment itself goes.
    QTest::newRow("line breaks") << "a\r\n<!-- x\r\ny -->\r\nb" << "a\r\n\r\nb";
    QTest::newRow("unclosed stays") << "<p>a<!-- x" << "<p>a<!-- x";
    // A comment with no end stays, even after a closed one before it was removed.
    QTest::newRow("closed then unclosed") << "a<!--x-->b<!--c" << "ab<!--c";
    QTest::newRow("after a style block") << "<style>p{}</style><p><!--x-->" << "<style>p{}</style><p>";
    QTest::newRow("nothing") << "plain" << "plain";
    // The markers inside the script do not end the block; only its closing tag does, after which
    // the trailing comment is removed.
    QTest::newRow("script hidden in CDATA")
        << "<p><!--a--></p><script type=\"text/javascript\"><!--//--><![CDATA[//><!--\r\nvar x = 1;\r\n"
           "if (x<2) { x = 3; }\r\n//--><!]]></script><!--b-->"
        << "<p></p><script type=\"text/javascript\"><!--//--><![CDATA[//><!--\r\nvar x = 1;\r\n"
           "if (x<2) { x = 3; }\r\n//--><!]]></script>";
    // A tag written inside a script does not end the block, and the closing tag is matched
    // whatever its case.
    QTest::newRow("after a tag in a script") << "<SCRIPT>document.write('<b>');<!-- x --></Script><!--y-->"
                                            << "<SCRIPT>document.write('<b>');<!-- x --></Script>";
    QTest::newRow("style rule then comment") << "<style media=all>p{}\r\n<!-- q{} -->\r\n</STYLE>"
                                            << "<style media=all>p{}\r\n<!-- q{} -->\r\n</STYLE>";
    // With no closing tag the block runs to the end of the text.
    QTest::newRow("script never closed") << "<script>a<b;<!-- c -->" << "<script>a<b;<!-- c -->";
    // The name must be exactly script or style: <scripts> opens no block.
    QTest::newRow("not a script tag") << "<scripts><!--x--></scripts>" << "<scripts></scripts>";
    // A script tag inside a comment opens no block, so the later comment is removed too.
    QTest::newRow("script tag inside a comment") << "<!-- <script> -->a<!--b-->" << "a";
}

void TstPureTextRoutines::comments()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(RemoveHTMLComments(text), expected);
}

void TstPureTextRoutines::calculate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("count");
    // Mode 1 gives the sum, 2 the average, 3 the count; a comma is the decimal separator.
    QTest::newRow("decimal commas") << "3,50 und 2,25" << 5.75 << 2.875 << 2.0;
    // The minus is not read as a sign, so x-3 counts as 3.
    QTest::newRow("sign is no part") << "x-3" << 3.0 << 3.0 << 1.0;
    QTest::newRow("no digits") << "keine Zahl" << 0.0 << 0.0 << 0.0;
    // 1.000,50 contributes nothing; only the 2 is counted.
    QTest::newRow("two points skipped") << "1.000,50 und 2" << 2.0 << 2.0 << 1.0;
    // After 1,5 the next comma and the 3 are not read as a second number.
    QTest::newRow("leading part") << "1,5,3" << 1.5 << 1.5 << 1.0;
    QTest::newRow("number at the end") << "a 10" << 10.0 << 10.0 << 1.0;
    // 4 / 3 comes back as 1.333, rounded to three decimals; QCOMPARE would not accept an unrounded
    // 1.3333 against it.
    QTest::newRow("three decimals") << "1 1 2" << 4.0 << 1.333 << 3.0;
}

void TstPureTextRoutines::calculate()
{
    QFETCH(QString, text);
    QFETCH(double, sum);
    QFETCH(double, average);
    QFETCH(double, count);
    QCOMPARE(CalculateText(text, 1), sum);
    QCOMPARE(CalculateText(text, 2), average);
    QCOMPARE(CalculateText(text, 3), count);
}

QTEST_GUILESS_MAIN(TstPureTextRoutines)
#include "tst_pure_text_routines.moc"
