// The rules behind the text and preview commands, without a window.
#include "base/links.h"
#include "editor/text_commands.h"

#include <QDate>
#include <QTest>
#include <QTime>

class TestCommandRules : public QObject {
    Q_OBJECT
private slots:
    void convertNumber_data();
    void convertNumber();
    void dateAndTimeInGerman();
    void numberText();
    void styleBlock();
    void baseFolder_data();
    void baseFolder();
    void previewKinds_data();
    void previewKinds();
    void tempPreviewText_data();
    void tempPreviewText();
    void hugeSelectionIsQuick();
    void mailUrl();
};

// Each row gives the input text, the base to print in, and the expected digits. The rows cover
// signs, rounding, literal prefixes, exponents and the limits: hex and octal accept the signed
// 32-bit range, and binary accepts from -2147483648 up to 18446744073709551615.
void TestCommandRules::convertNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("expected"); // "-" for out of range
    const int hex = 16, oct = 8, bin = 2;
    QTest::newRow("hex 255") << "255" << hex << "FF";
    // Negative values print as 32-bit two's complement: -1 gives eight F digits here, eleven octal
    // digits starting with 3, and thirty-two ones in binary.
    QTest::newRow("hex -1") << "-1" << hex << "FFFFFFFF";
    // Reading stops at the first character that cannot continue a number, so only 12 is converted,
    // which is C.
    QTest::newRow("hex stops at letters") << "12abc" << hex << "C";
    QTest::newRow("hex literal") << "&H10" << hex << "10";
    QTest::newRow("hex literal lower case") << "&hff" << hex << "FF";
    // Fractions round half to even: 2.5 goes down to 2 and 3.5 goes up to 4, which are 10 and 100
    // in binary.
    QTest::newRow("hex 2.5 to even") << "2.5" << hex << "2";
    QTest::newRow("hex 3.5 to even") << "3.5" << hex << "4";
    // Text without a leading number, or no text at all, converts to 0 instead of giving no result.
    QTest::newRow("hex no number") << "abc" << hex << "0";
    QTest::newRow("hex empty") << "" << hex << "0";
    // Blanks, tabs and line breaks are skipped even between digits, so the input reads as 16,
    // which is 10 in hex.
    QTest::newRow("hex blanks anywhere") << " 1 6\t\n" << hex << "10";
    // Both E and D start an exponent: 1E3 is 1000, which is 3E8 in hex, and 1d2 is 100, which is
    // 64 in hex. An E with no digits after it is ignored, which leaves 7.
    QTest::newRow("hex exponent E") << "1E3" << hex << "3E8";
    QTest::newRow("hex exponent D") << "1d2" << hex << "64";
    QTest::newRow("hex exponent without digits") << "7e" << hex << "7";
    // A second point ends the number, so 1.5 is read and rounds to 2. In the same way, only the
    // first of several numbers, 10, is used.
    QTest::newRow("hex second point stops") << "1.5.9" << hex << "2";
    QTest::newRow("hex several numbers") << "10 und 20" << hex << "A";
    QTest::newRow("hex sign only") << "-" << hex << "0";
    // A hex literal of up to 32 bits is taken as a bit pattern, so the printed result for -1 reads
    // back in and prints the same.
    QTest::newRow("hex reads its own result back") << "&HFFFFFFFF" << hex << "FFFFFFFF";
    // The signed 32-bit bounds 2147483647 and -2147483648 still convert; one step past either end
    // gives no result.
    QTest::newRow("hex largest") << "2147483647" << hex << "7FFFFFFF";
    QTest::newRow("hex smallest") << "-2147483648" << hex << "80000000";
    QTest::newRow("hex too large") << "2147483648" << hex << "-";
    QTest::newRow("hex too small") << "-2147483649" << hex << "-";
    // Overflow gives no result however it comes about: a literal with more than 32 bits, an
    // exponent of 400, or 500 nines.
    QTest::newRow("hex literal beyond 32 bits") << "&H100000000" << hex << "-";
    QTest::newRow("hex huge exponent") << "1e400" << hex << "-";
    QTest::newRow("hex hundreds of digits") << QString(500, u'9') << hex << "-";
    // An exponent that underflows is not an error; the value is simply 0.
    QTest::newRow("hex tiny exponent") << "5e-400" << hex << "0";
    // In octal, 8 is 10, and &O is the octal counterpart of the &H hex prefix.
    QTest::newRow("oct 8") << "8" << oct << "10";
    QTest::newRow("oct -1") << "-1" << oct << "37777777777";
    QTest::newRow("oct literal") << "&O17" << oct << "17";
    QTest::newRow("oct too large") << "3000000000" << oct << "-";
    QTest::newRow("bin 5") << "5" << bin << "101";
    QTest::newRow("bin 2.5 to even") << "2.5" << bin << "10";
    QTest::newRow("bin 3.5 to even") << "3.5" << bin << "100";
    QTest::newRow("bin 0") << "0" << bin << "0";
    QTest::newRow("bin -1 two's complement") << "-1" << bin << QString(32, u'1');
    QTest::newRow("bin -2147483648") << "-2147483648" << bin << "1" + QString(31, u'0');
    QTest::newRow("bin below 32 bits") << "-2147483649" << bin << "-";
    // 9007199254740993 is 2^53+1, the first integer a double cannot hold. The expected final 1 bit
    // therefore requires the conversion to keep every digit.
    QTest::newRow("bin 2^53+1 exact") << "9007199254740993" << bin << "1" + QString(52, u'0') + "1";
    // Binary goes beyond the 32-bit range up to 2^64-1, which is sixty-four ones; 2^64 itself
    // gives no result.
    QTest::newRow("bin largest 64 bits") << "18446744073709551615" << bin << QString(64, u'1');
    QTest::newRow("bin beyond 64 bits") << "18446744073709551616" << bin << "-";
    QTest::newRow("bin exponent") << "1e3" << bin << "1111101000";
}

void TestCommandRules::convertNumber()
{
    QFETCH(QString, text);
    QFETCH(int, base);
    QFETCH(QString, expected);
    const std::optional<QString> got = ConvertNumber(text, NumberBase(base));
    // A "-" row expects no value, and QVERIFY2 prints any value that came back anyway. In the
    // other branch, an empty optional turns into a readable marker, so a missing result shows up
    // clearly in the mismatch output.
    if (expected == u"-")
        QVERIFY2(!got, qPrintable(got.value_or(QString())));
    else
        QCOMPARE(got.value_or(QStringLiteral("<out of range>")), expected);
}

void TestCommandRules::dateAndTimeInGerman()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // German dates are day.month.year with leading zeros, and times keep their seconds and leading
    // zeros.
    QCOMPARE(DateText(QDate(2002, 7, 17), german), QStringLiteral("17.07.2002"));
    QCOMPARE(TimeText(QTime(9, 5, 7), german), QStringLiteral("09:05:07"));
    // Another language keeps its own order and still shows the seconds.
    const QString us = TimeText(QTime(21, 5, 7), QLocale(QLocale::English, QLocale::UnitedStates));
    // The check looks for a substring, so the hour's padding and any day-part marker the locale
    // adds do not matter.
    QVERIFY2(us.contains(QLatin1String("9:05:07")), qPrintable(us));
}

void TestCommandRules::numberText()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QCOMPARE(NumberText(5.75, german), QStringLiteral("5,75"));
    // Whole numbers get no decimals and no digit grouping, while fractions use the locale's
    // decimal comma.
    QCOMPARE(NumberText(1234567, german), QStringLiteral("1234567"));
    // As a double, 0.1 + 0.2 is 0.30000000000000004, and NumberText must not show those trailing
    // digits.
    QCOMPARE(NumberText(0.1 + 0.2, german), QStringLiteral("0,3"));
}

void TestCommandRules::styleBlock()
{
    const QString block = StyleBlock();
    // The block is five lines separated by CR LF, with no break at the end. The text after the
    // caret is the empty line's CR LF, the closing comment line and the closing tag: 2 + 6 + 2 +
    // 10 characters. So the check below passes only when StyleBlockCaretBack equals 20.
    QCOMPARE(block.split(QStringLiteral("\r\n")),
             (QStringList{"\t\t<style type=\"text/css\">", "\t\t\t<!--", "", "\t\t\t-->", "\t\t</style>"}));
    // Back from the end: the caret stands at the start of the empty line.
    QCOMPARE(block.left(block.size() - StyleBlockCaretBack), QStringLiteral("\t\t<style type=\"text/css\">\r\n\t\t\t<!--\r\n"));
}

void TestCommandRules::baseFolder_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("folder");
    // The folder keeps its trailing slash; a path with no slash, or no path at all, has no folder.
    QTest::newRow("saved page") << "/site/index.htm" << "/site/";
    QTest::newRow("root") << "/index.htm" << "/";
    QTest::newRow("never saved") << "" << "";
    QTest::newRow("name only") << "index.htm" << "";
}

void TestCommandRules::baseFolder()
{
    QFETCH(QString, current);
    QFETCH(QString, folder);
    QCOMPARE(BaseFolderOf(current), folder);
}

void TestCommandRules::previewKinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("possible");
    QTest::addColumn<QString>("tempName");
    QTest::addColumn<QString>("wapName");
    // Among these rows, preview is refused only for scripts and style sheets. The temp name
    // lowercases the extension and cuts it to three letters, so html becomes htm, and no extension
    // gives htm. The other name swaps the extension for .htm, so an unsaved document gives a bare
    // .htm.
    QTest::newRow("html") << "/site/index.html" << true << "temp.htm" << "index.htm";
    QTest::newRow("never saved") << "" << true << "temp.htm" << ".htm";
    QTest::newRow("wml") << "/w/start.wml" << true << "temp.wml" << "start.htm";
    QTest::newRow("javascript") << "/site/a.js" << false << "temp.js" << "a.htm";
    QTest::newRow("vbscript upper case") << "/site/a.VBS" << false << "temp.vbs" << "a.htm";
    QTest::newRow("style sheet") << "/site/a.css" << false << "temp.css" << "a.htm";
    QTest::newRow("long extension cut") << "/site/a.cssx" << false << "temp.css" << "a.htm";
    QTest::newRow("no extension") << "/site/readme" << true << "temp.htm" << "readme.htm";
    // Only a dot in the file name counts, and only the last one, so a.b.wml keeps a.b as its stem.
    QTest::newRow("dot only in folder") << "/my.site/start" << true << "temp.htm" << "start.htm";
    QTest::newRow("two dots") << "/site/a.b.wml" << true << "temp.wml" << "a.b.htm";
}

void TestCommandRules::previewKinds()
{
    QFETCH(QString, path);
    QFETCH(bool, possible);
    QFETCH(QString, tempName);
    QFETCH(QString, wapName);
    QCOMPARE(PreviewPossible(path), possible);
    QCOMPARE(TempPreviewFileName(path), tempName);
    QCOMPARE(WapPreviewFileName(path), wapName);
}

void TestCommandRules::tempPreviewText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only the text after the last CR LF is examined. If it holds no visible character, it is
    // dropped together with that CR LF; otherwise, or when there is no CR LF at all, the text
    // comes back unchanged.
    QTest::newRow("blank last line dropped") << "<p>a</p>\r\n  " << "<p>a</p>";
    QTest::newRow("letter in last line kept") << "<p>a</p>\r\n x" << "<p>a</p>\r\n x";
    QTest::newRow("two line ends: only the last cut") << "a\r\n\r\n" << "a\r\n";
    // Tabs and control characters count as blanks, so a last line made only of them is dropped.
    QTest::newRow("tabs and control characters") << "a\r\n\t\x01" << "a";
    QTest::newRow("no line end") << "  " << "  ";
    // A bare LF does not start a last line, so nothing is cut here.
    QTest::newRow("lone LF is no line end") << "a\n " << "a\n ";
}

void TestCommandRules::tempPreviewText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TempPreviewText(text), expected);
}

void TestCommandRules::hugeSelectionIsQuick()
{
    // Ten megabytes of digits and of letters: an answer, not a hang.
    const QString digits(10 * 1024 * 1024, u'7');
    // 10 MiB is 10,485,760 characters; a run of sevens that long overflows and gives no result.
    QVERIFY(!ConvertNumber(digits, NumberBase::Hex));
    // Letters alone are no number and give 0, even at this length.
    QCOMPARE(ConvertNumber(QString(10 * 1024 * 1024, u'x'), NumberBase::Binary).value_or(QString()), QStringLiteral("0"));
    // 0.777... rounds up to 1, even with about ten million fraction digits after the point.
    QCOMPARE(ConvertNumber(QStringLiteral("0.") + digits, NumberBase::Hex).value_or(QString()), QStringLiteral("1"));
}

void TestCommandRules::mailUrl()
{
    // Subject and body are percent-encoded as UTF-8. The & and + in the body are encoded too, so
    // they stay part of the body instead of splitting the query.
    const QUrl url = MailUrl(QStringLiteral("mailto:autor@example.org"), QStringLiteral("Fehlermeldung KUV HTML Editor 3.0"),
                             QStringLiteral("Grüße & Dank+"));
    QCOMPARE(url.toString(QUrl::FullyEncoded),
             QStringLiteral("mailto:autor@example.org?subject=Fehlermeldung%20KUV%20HTML%20Editor%203.0"
                            "&body=Gr%C3%BC%C3%9Fe%20%26%20Dank%2B"));
    // A bare address gains the mailto: scheme.
    QCOMPARE(MailUrl(QStringLiteral("autor@example.org")).toString(), QStringLiteral("mailto:autor@example.org"));
    // Blanks alone give an invalid URL.
    QVERIFY(!MailUrl(QStringLiteral("  ")).isValid());
}

// A main without a GUI application, since these rules need no widgets.
QTEST_GUILESS_MAIN(TestCommandRules)
#include "tst_commandrules.moc"
