// The markup check of a whole document: every line it writes, with the
// positions that a click on the line selects.
#include "checks/fault_lines.h"
#include "checks/html_checker.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// The expectations treat b, i, p, br, style and html, each with its end tag, as known names. Any
// other name, such as xyz, zz or q, is reported as unknown.
const QString Tags = QStringLiteral("-b-/b-i-/i-p-/p-br-/br-style-/style-html-/html");
// The rows expect br to be in this list, so that </br> draws the fault that it need not be closed.
const QString NoClose = QStringLiteral("ßbrßßimgß");

// Builds checker input with the fixed tag lists. Accuracy 100 with no report gives the bare fault
// list, while report true adds headers, summary and caption, as report() expects. An empty file
// name gets both the markup and the style check.
SyntaxCheckInput Input(const QString &text, int accuracy = 100, bool report = false, const QString &file = QString())
{
    SyntaxCheckInput in;
    in.Text = text;
    in.CurrentFile = file;
    in.TagList = Tags;
    in.NoCloseTagList = NoClose;
    in.DebugAccuracy = accuracy;
    in.ShowDebugReport = report;
    return in;
}

// Builds an Error3 line. A null name leaves the link name empty; any other name, even an empty one
// as in the less-than-and-blank row, gets the prefix the checker writes. Markup positions count
// from 1 at the less-than sign: in <b>a<b>b</b> the second <b> starts at index 4, so its position
// is 5.
FaultLine Fault(const QString &text, const QString &name = QString(), qint64 pos = 0)
{
    return {"Error3", text, name.isNull() ? QString() : "ukt@>" + name, pos};
}
FaultLine Info(const QString &text) { return {"Info", text, QString(), 0}; }
FaultLine Plain(const QString &text) { return {QString(), text, QString(), 0}; }
// This line leads the output whenever accuracy is below 100, ahead of any fault or the
// switched-off message.
FaultLine Notice() { return {"Alert", "Die Debuggenauigkeit steht nicht auf 100%.", QString(), 0}; }
}

class TestHtmlChecker : public QObject {
    Q_OBJECT
private slots:
    void faults_data();
    void faults();
    void report_data();
    void report();
    void styleBlocks_data();
    void styleBlocks();
    void countsAreNotCapped();
    void accuracyOutsideItsRange_data();
    void accuracyOutsideItsRange();
    void badInputEndsWithTheDocumentedLines_data();
    void badInputEndsWithTheDocumentedLines();
};

// Each row runs the bare check with no report and lists the expected lines in order. Faults met
// while scanning come first, and tags left open follow after them, as the CR LF row shows.
void TestHtmlChecker::faults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("accuracy");
    QTest::addColumn<QList<FaultLine>>("expected");
    using L = QList<FaultLine>;

    QTest::newRow("closed pair") << "<b>x</b>" << 100 << L{};
    // The tag reported as open is the second <b>, at position 5, so the single </b> is counted
    // against the first one.
    QTest::newRow("second start tag unclosed")
        << "<b>a<b>b</b>" << 100 << L{Fault("     Der Tag <b> wurde nicht geschlossen.", "b", 5)};
    // Crossed nesting draws no fault at full accuracy.
    QTest::newRow("crossed nesting") << "<b><i>x</b></i>" << 100 << L{};
    // End tags also point at their less-than sign, here position 1, and the link name keeps the
    // slash.
    QTest::newRow("end tag alone") << "</p>" << 100 << L{Fault("     Der Tag </p> wurde zu oft geschlossen", "/p", 1)};
    // The preceding <br> keeps </br> from counting as closed too often. In the wrongly-closed
    // report row, a lone </br> draws both faults.
    QTest::newRow("end tag of an element that takes none")
        << "<br></br>" << 100 << L{Fault("     Der Tag </br> muss nicht geschlossen werden", "/br", 5)};
    QTest::newRow("letter case") << "<B>x</b><P>y</p>" << 100 << L{};
    QTest::newRow("line break with slash") << "a<br/>b<br />c" << 100 << L{};
    // An unknown start tag is reported twice at the same position: once as unknown and, with no
    // end tag, once as unclosed.
    QTest::newRow("unlisted start tag")
        << "x<xyz>y" << 100
        << L{Fault("     unbekannter Tag: <xyz>", "xyz", 2), Fault("     Der Tag <xyz> wurde nicht geschlossen.", "xyz", 2)};
    // At accuracy 60 the unknown tag is still reported, but the unclosed fault is not, and the
    // notice leads the list.
    QTest::newRow("unlisted start tag, lower accuracy")
        << "x<xyz>y" << 60 << L{Notice(), Fault("     unbekannter Tag: <xyz>", "xyz", 2)};
    // Tag names also end at CR, LF or a tab, not only at a blank, so class=x never joins the name.
    QTest::newRow("name ends before CR LF") << "<b\r\nclass=x>t</b>" << 100 << L{};
    QTest::newRow("name ends before a tab") << "<p\tclass=x>t</p>" << 100 << L{};
    // Inside a comment, neither the unknown <zz> nor the stray </q> is reported.
    QTest::newRow("tags inside a comment") << "<!-- <zz> </q> -->" << 100 << L{};
    QTest::newRow("comment not closed")
        << "<b>x</b><!-- <zz>" << 100 << L{Fault("     Mindestens ein Kommentar wurde nicht geschlossen.")};
    QTest::newRow("comment closed too often")
        << "a --> b" << 100 << L{Fault("     Mindestens ein Kommentar wurde zu oft geschlossen.")};
    // <!--> counts as a whole comment, so no comment is left open.
    QTest::newRow("short comment") << "<!-->x" << 100 << L{};
    QTest::newRow("odd quotes")
        << "a\"b\"c\"" << 100 << L{Fault("     Im Dokument befindet sich eine ungerade Anzahl von Anführungszeichen.")};
    QTest::newRow("quotes in a comment") << "<!-- \" -->" << 100 << L{};
    QTest::newRow("accuracy 50: end tag alone") << "</p>" << 50 << L{Notice()};
    // A less-than sign followed by a blank still forms a tag with an empty name. It is reported as
    // unknown at position 7 (index 6), and never as unclosed.
    QTest::newRow("less-than and blank")
        << "if (a < b)" << 100 << L{Fault("     unbekannter Tag: <>", "", 7)};
    // Neither a greater-than sign nor a blank follows, so no tag is formed and nothing is
    // reported.
    QTest::newRow("less-than without greater-than or blank") << "a<b" << 100 << L{};
    // CR and LF count as two characters, so </q> starts at index 5 and its position is 6. Its two
    // faults come first, and the unclosed <p> comes last.
    QTest::newRow("positions count CR LF as two")
        << "<p>\r\n</q>" << 100
        << L{Fault("     Der Tag </q> wurde zu oft geschlossen", "/q", 6), Fault("     unbekannter Tag: </q>", "/q", 6),
             Fault("     Der Tag <p> wurde nicht geschlossen.", "p", 1)};
    // The over-closed line cuts both the name and the link to 255 characters, while the
    // unknown-tag line keeps all 300.
    QTest::newRow("end tag name cut at 255 characters")
        << "</" + QString(300, u'a') + ">" << 100
        << L{Fault("     Der Tag </" + QString(255, u'a') + "> wurde zu oft geschlossen", "/" + QString(255, u'a'), 1),
             Fault("     unbekannter Tag: </" + QString(300, u'a') + ">", "/" + QString(300, u'a'), 1)};
}

void TestHtmlChecker::faults()
{
    QFETCH(QString, text);
    QFETCH(int, accuracy);
    QFETCH(QList<FaultLine>, expected);
    // Both sides go through Describe, so the lists are compared in the same form.
    QCOMPARE(Describe(CheckSyntax(Input(text, accuracy)).Lines), Describe(expected));
}

// Rows for the full report: the markup and style switches, the file name that decides which checks
// run, and the expected caption.
void TestHtmlChecker::report_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("accuracy");
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("css");
    QTest::addColumn<QList<FaultLine>>("expected");
    QTest::addColumn<QString>("caption");
    using L = QList<FaultLine>;
    const FaultLine htmlHeader = Info("HTML-Code wurde geprüft.");
    const FaultLine cssHeader = Info("CSS-Code wurde geprüft.");
    const FaultLine clean = Plain("     Es wurden keine Fehler gefunden.");
    const FaultLine allClean = Info("Im gesamten Dokument wurden keine Fehler gefunden.");

    // With no faults, each enabled check writes its header and a clean line, then the document
    // line follows; the caption carries no count.
    QTest::newRow("fault-free") << "<b>x</b>" << "" << 100 << true << true
                                << L{htmlHeader, clean, cssHeader, clean, allClean} << "Debugger 3.2";
    // Four faults, one per summary line: unknown <q>, unclosed <q>, the odd quote as other, and
    // the unitless width as an Alert CSS warning. CSS positions count from zero to the value, and
    // the 1 here stands at index 18.
    QTest::newRow("counts")
        << "<q><style>p{width:1;}</style>\"" << "/site/a.html" << 100 << true << true
        << L{htmlHeader, Fault("     unbekannter Tag: <q>", "q", 1), Fault("     Der Tag <q> wurde nicht geschlossen.", "q", 1),
             Fault("     Im Dokument befindet sich eine ungerade Anzahl von Anführungszeichen."), cssHeader,
             {"Alert", "     Es wurde keine Einheit für den Wert '1' eingegeben.", "ukt@>1", 18},
             Info("Im gesamten Dokument wurde(n) 4 Fehler gefunden."), Plain("     Falsche oder unbekannte Tags: 1"),
             Plain("     Nicht geschlossenen Tags: 1"), Plain("     Sonstige Fehler: 1"), Plain("     CSS Warnungen: 1")}
        << "Debugger 3.2 - 4 Fehler";
    // A lone </br> draws both closing faults, summed as 2 wrongly closed tags. top with no value
    // is a CSS error rather than a warning, placed at 19, where the value would start.
    QTest::newRow("wrongly closed and CSS errors")
        << "</br><p style=\"top:\"></p>" << "" << 100 << true << true
        << L{htmlHeader, Fault("     Der Tag </br> wurde zu oft geschlossen", "/br", 1),
             Fault("     Der Tag </br> muss nicht geschlossen werden", "/br", 1), cssHeader,
             Fault("     Es ist kein Wert eingetragen.", "", 19), Info("Im gesamten Dokument wurde(n) 3 Fehler gefunden."),
             Plain("     Falsch geschlossene Tags: 2"), Plain("     CSS Fehler: 1")}
        << "Debugger 3.2 - 3 Fehler";
    // With both switches off, the stray </p> goes unreported. The only line is the Error3 message,
    // with no headers or summary, and the caption stays plain.
    QTest::newRow("both switches off") << "</p>" << "" << 100 << false << false
                                       << L{Fault("Es ist keine Debugfunktion eingeschaltet.")} << "Debugger 3.2";
    QTest::newRow("both switches off, lower accuracy")
        << "</p>" << "" << 40 << false << false << L{Notice(), Fault("Es ist keine Debugfunktion eingeschaltet.")}
        << "Debugger 3.2";
    // The upper-case .CSS extension runs only the style check, over the whole text. The </p> goes
    // unreported, and width:12 draws the warning at index 10.
    QTest::newRow("style sheet file") << "</p>width:12" << "/site/Main.CSS" << 100 << true << true
                                      << L{cssHeader, {"Alert", "     Es wurde keine Einheit für den Wert '12' eingegeben.", "ukt@>12", 10},
                                           Info("Im gesamten Dokument wurde(n) 1 Fehler gefunden."),
                                           Plain("     CSS Warnungen: 1")}
                                      << "Debugger 3.2 - 1 Fehler";
    // Script files get neither check: the stray </p> and the odd quote draw nothing, and only the
    // document line remains.
    QTest::newRow("script file") << "</p>\"" << "/site/a.js" << 100 << true << true << L{allClean} << "Debugger 3.2";
    QTest::newRow("script file, lower accuracy")
        << "</p>" << "/site/a.vbs" << 99 << true << false << L{Notice(), allClean} << "Debugger 3.2";
    // With the style switch off, the style header and its clean line are left out.
    QTest::newRow("HTML only") << "<b></b>" << "" << 100 << true << false << L{htmlHeader, clean, allClean}
                               << "Debugger 3.2";
}

void TestHtmlChecker::report()
{
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(int, accuracy);
    // The report flag has to be on for headers, summary and caption to appear.
    SyntaxCheckInput in = Input(text, accuracy, true, file);
    QFETCH(bool, html);
    QFETCH(bool, css);
    in.DebugHTML = html;
    in.DebugCSS = css;
    const SyntaxCheckResult r = CheckSyntax(in);
    QFETCH(QList<FaultLine>, expected);
    QCOMPARE(Describe(r.Lines), Describe(expected));
    QVERIFY(r.Caption.has_value());
    QTEST(*r.Caption, "caption");

    // Without the report a run with faults leaves the caption alone.
    in.ShowDebugReport = false;
    if (html || css)
        QVERIFY(!CheckSyntax(in).Caption.has_value());
}

// Rows run with the markup check off, so only style lines appear. Each value's position counts
// from zero to its first character, with CR LF counted as two.
void TestHtmlChecker::styleBlocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<FaultLine>>("expected");
    using L = QList<FaultLine>;
    auto noUnit = [](const QString &v, qint64 pos) {
        return FaultLine{"Alert", "     Es wurde keine Einheit für den Wert '" + v + "' eingegeben.", "ukt@>" + v, pos};
    };
    QTest::newRow("style attribute") << "<p style=\"width:12\">x</p>" << L{noUnit("12", 16)};
    // <style> fills indexes 0 to 6, CR LF fills 7 and 8, and the 12 begins at 17.
    QTest::newRow("style element over lines")
        << "<style>\r\np{width:12;}\r\n</style>" << L{noUnit("12", 17)};
    // Element names match in any letter case, and the type attribute is passed over: the 3 stands
    // at index 31.
    QTest::newRow("letter case of the element") << "<STYLE type=\"text/css\">p{width:3;}</Style>" << L{noUnit("3", 31)};
    QTest::newRow("empty element and attribute") << "<style></style><p style=\"\">x</p>" << L{};
    // Without </style>, the block yields no style line at all.
    QTest::newRow("unterminated element") << "<style>p{width:12;}" << L{};
    // Attribute and element blocks are reported in document order, the 1 at 14 and the 2 at 35.
    QTest::newRow("attribute and element in document order")
        << "<p style=\"top:1\"></p><style>a{left:2;}</style>" << L{noUnit("1", 14), noUnit("2", 35)};
}

void TestHtmlChecker::styleBlocks()
{
    QFETCH(QString, text);
    SyntaxCheckInput in = Input(text);
    // Markup faults are switched off, so the expected list holds only CSS lines.
    in.DebugHTML = false;
    QFETCH(QList<FaultLine>, expected);
    QCOMPARE(Describe(CheckSyntax(in).Lines), Describe(expected));
}

void TestHtmlChecker::countsAreNotCapped()
{
    // 40,000 start tags, closed from the last one: every end tag must find its own entry.
    QString text = QStringLiteral("<b>").repeated(40000) + QStringLiteral("</b>").repeated(40000);
    SyntaxCheckResult r = CheckSyntax(Input(text, 100, true));
    QCOMPARE(r.Lines.last().Text, QStringLiteral("Im gesamten Dokument wurden keine Fehler gefunden."));

    // Each <zz> is both unknown and unclosed, so 40,000 of them give 80,000 faults.
    text = QStringLiteral("<zz>").repeated(40000);
    r = CheckSyntax(Input(text, 100, true));
    QCOMPARE(*r.Caption, QStringLiteral("Debugger 3.2 - 80000 Fehler"));
    // The summary sits third from the end, ahead of the two category lines.
    QCOMPARE(r.Lines.mid(r.Lines.size() - 3).constFirst().Text,
             QStringLiteral("Im gesamten Dokument wurde(n) 80000 Fehler gefunden."));
    QCOMPARE(r.Lines.last().Text, QStringLiteral("     Nicht geschlossenen Tags: 40000"));
    // The last <zz> begins at index 39999 × 4 = 159996, which is position 159997. It sits sixth
    // from the end, followed by the style header, its clean line, the summary and two category
    // lines.
    QCOMPARE(r.Lines[r.Lines.size() - 6].Position, qint64(39999 * 4 + 1));   // last unclosed entry
}

void TestHtmlChecker::accuracyOutsideItsRange_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("notice");
    QTest::newRow("101") << 101 << false;
    QTest::newRow("32767") << 32767 << false;
    QTest::newRow("0") << 0 << true;
    QTest::newRow("-32768") << -32768 << true;
}

void TestHtmlChecker::accuracyOutsideItsRange()
{
    QFETCH(int, stored);
    QFETCH(bool, notice);
    // Repeated known pairs and unknown tags plus a unitless style value, so the whole output is
    // compared and not only the notice.
    const QString text = QStringLiteral("<b>x</b><zz>").repeated(2000) + QStringLiteral("<style>p{top:1}</style>");
    const SyntaxCheckResult r = CheckSyntax(Input(text, stored));
    QCOMPARE(!r.Lines.isEmpty() && r.Lines.first().Text == QStringLiteral("Die Debuggenauigkeit steht nicht auf 100%."),
             notice);
    // Taken as 100 or as 1: the result is that of the nearest accuracy.
    QCOMPARE(Describe(r.Lines), Describe(CheckSyntax(Input(text, notice ? 1 : 100)).Lines));
}

// Each extreme input must still begin with the markup header, end with a summary or category line,
// and carry no unknown-error line. A faultLines value of -1 skips the fault count.
void TestHtmlChecker::badInputEndsWithTheDocumentedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("faultLines");
    QString binary;
    // 70,000 random UTF-16 units, which may include lone surrogates and control characters and
    // differ on each run.
    for (int i = 0; i < 70000; ++i)
        binary += QChar(char16_t(QRandomGenerator::global()->bounded(0, 0x10000)));
    QTest::newRow("binary") << binary << -1;
    // Two million less-than signs form no tag, as in the a<b row, so no fault is expected.
    QTest::newRow("many less-than signs") << QStringLiteral("<").repeated(2000000) << 0;
    QTest::newRow("style end before an unended style") << QStringLiteral("</STYLE <STYLE </STYLE").repeated(3) << -1;
    QTest::newRow("unterminated style attribute") << QStringLiteral("<p style=\"a:1").repeated(100000) << -1;
    // After <!-- opens, the 500,000 <b> tags that follow draw nothing. The one fault is the
    // unclosed comment.
    QTest::newRow("unterminated comment") << QStringLiteral("<b></b><!--") + QStringLiteral("<b>").repeated(500000) << 1;
    // A style comment that is never closed, before 500,000 declarations, is expected to leave no
    // Error3 or Alert line.
    QTest::newRow("unterminated style comment")
        << QStringLiteral("<style>/*") + QStringLiteral("a:1;").repeated(500000) + QStringLiteral("</style>") << 0;
    // 300,000 colons with no semicolon between them are expected to leave no Error3 or Alert line.
    QTest::newRow("colons without semicolons")
        << QStringLiteral("<style>x{") + QStringLiteral("a:").repeated(300000) + QStringLiteral("}y{}</style>") << 0;
    // The largest document that opens: a page of mixed markup.
    const QString page = QStringLiteral(
        "<html>\r\n<p style=\"color:red\">Text &amp; \"Zitat\" <b>fett</b></p>\r\n<style>\r\np{width:12;}\r\n</style>\r\n"
        "<!-- Kommentar -->\r\n</html>\r\n");
    // Whole copies of the page, as many as fit in 20 × 1024 × 1024 UTF-16 units.
    QTest::newRow("20 MB") << page.repeated(20 * 1024 * 1024 / page.size()) << -1;
}

void TestHtmlChecker::badInputEndsWithTheDocumentedLines()
{
    QFETCH(QString, text);
    QFETCH(int, faultLines);
    // The report is on and accuracy is full, so no notice comes before the markup header.
    const SyntaxCheckResult r = CheckSyntax(Input(text, 100, true));
    QVERIFY(!r.Lines.isEmpty());
    QCOMPARE(r.Lines.first().Text, QStringLiteral("HTML-Code wurde geprüft."));
    const QString last = r.Lines.last().Text;
    // The last line is either the summary or an indented category line, which shows the run
    // reached its end.
    QVERIFY2(last.startsWith(QStringLiteral("Im gesamten Dokument wurde")) || last.startsWith(QStringLiteral("     ")),
             qPrintable(last));
    if (faultLines >= 0) {
        qsizetype faults = 0;
        for (const FaultLine &l : r.Lines)
            faults += l.Icon == QStringLiteral("Error3") || l.Icon == QStringLiteral("Alert");
        QCOMPARE(faults, qsizetype(faultLines));
    }
    // No line may be the checker's unknown-error message, whether indented or not.
    for (const FaultLine &l : r.Lines)
        QVERIFY(l.Text != QStringLiteral("Der Code verursacht einen unbekannten Fehler.") &&
                l.Text != QStringLiteral("     Der Code verursacht einen unbekannten Fehler."));
}

QTEST_GUILESS_MAIN(TestHtmlChecker)
#include "tst_html_checker.moc"
