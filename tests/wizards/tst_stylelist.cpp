// styles.lst sections, the shipped data, and the predefined style sheets'
// copy and import line.
#include "platform/folders.h"
#include "platform/textfile.h"
#include "common/test_files.h"
#include "wizards/default_styles.h"
#include "wizards/style_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Tests the styles.lst reader on a small in-memory sample and on the shipped file. Also tests the
// bundled design style sheets, the file copy that installs one, and the import line put into a
// page's head. Sample has four sections, each a name followed by comma-separated entries and
// closed by "<e-". A quoted entry keeps its inner comma. The "default" section supplies the
// entries every element gets first. File cases work in a QTemporaryDir through the WriteBytes and
// ReadBytes helpers.
const QString Sample = QStringLiteral("default, color:black, font-weight, <e-\r\n"
                                      "#, position:absolute, <e-\r\n"
                                      "body, margin:0, <e-\r\n"
                                      "a, \"font-family:Arial, sans-serif\", <e-\r\n");
}

class TestStyleList : public QObject {
    Q_OBJECT
private slots:
    void elementsLeaveOutDefault();
    void sectionWithoutEndIsAnError();
    void properties_data();
    void properties();
    void entryValues();
    void shippedListIsUsable();
    void shippedDesigns();
    void copyReplacesAnotherFile();
    void copyOntoItselfKeepsTheFile();
    void copyOfMissingSourceFails();
    void designLink_data();
    void designLink();
    void designLinkAddress_data();
    void designLinkAddress();
};

void TestStyleList::elementsLeaveOutDefault()
{
    // Section names come back in file order with "default" left out. Empty text gives an empty
    // list, not a failure.
    QCOMPARE(StyleElements(Sample), (QStringList{"#", "body", "a"}));
    QCOMPARE(StyleElements(QString()), QStringList());
}

void TestStyleList::sectionWithoutEndIsAnError()
{
    // A section without its closing "<e-" makes StyleElements return no value at all, unlike the
    // empty list for empty text.
    QVERIFY(!StyleElements(QStringLiteral("default, color:black, <e-\r\nbody, margin:0\r\n")));
}

void TestStyleList::properties_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("expected");
    // The default entries come first, then the element's own section.
    QTest::newRow("element with a section") << "body" << QStringList{"color:black", "font-weight", "margin:0"};
    // "#nav" has no section of its own but gets position:absolute, so an id selector takes the "#"
    // section's entries.
    QTest::newRow("id selector") << "#nav" << QStringList{"color:black", "font-weight", "position:absolute"};
    QTest::newRow("unknown element gets the defaults") << "p" << QStringList{"color:black", "font-weight"};
    // The quoted entry comes back without its quotes and with the comma kept.
    QTest::newRow("quoted entry keeps its comma") << "a"
                                                  << QStringList{"color:black", "font-weight", "font-family:Arial, sans-serif"};
    // "BODY" does not match "body", so only the defaults are returned.
    QTest::newRow("names compared exactly") << "BODY" << QStringList{"color:black", "font-weight"};
}

void TestStyleList::properties()
{
    QFETCH(QString, element);
    QFETCH(QStringList, expected);
    QCOMPARE(StyleProperties(Sample, element), expected);
}

void TestStyleList::entryValues()
{
    // An entry has a value when it has a colon.
    QVERIFY(StyleEntryHasValue(QStringLiteral("color:red")));
    QVERIFY(!StyleEntryHasValue(QStringLiteral("font-weight")));
    QCOMPARE(StyleEntryValue(QStringLiteral("color:red")), QStringLiteral("red"));
    QCOMPARE(StyleEntryWithValue(QStringLiteral("color:red"), QStringLiteral("blue")), QStringLiteral("color:blue"));
    // Only the text before the first colon is kept as the name, so "a:b:c" with "x" becomes "a:x".
    QCOMPARE(StyleEntryWithValue(QStringLiteral("a:b:c"), QStringLiteral("x")), QStringLiteral("a:x"));
    // An entry without a colon is returned unchanged, and the new value is dropped.
    QCOMPARE(StyleEntryWithValue(QStringLiteral("font-weight"), QStringLiteral("x")), QStringLiteral("font-weight"));
}

void TestStyleList::shippedListIsUsable()
{
    // The shipped list is read as Windows-1252 and yields no value if the file cannot be read.
    const auto text = TextFile::readCp1252(Folders::dataFile(QStringLiteral("styles.lst")));
    QVERIFY(text);
    const auto elements = StyleElements(*text);
    QVERIFY(elements);
    // Elements the shipped list must at least contain; QVERIFY2 names any missing one in the
    // failure message.
    for (const char *e : {"#", "body", "a", "a:hover", "p", "h1", "table", "td", "ul"})
        QVERIFY2(elements->contains(QLatin1String(e)), e);
    const QStringList body = StyleProperties(*text, QStringLiteral("body"));
    QVERIFY(body.contains(QStringLiteral("color:black")));
    QVERIFY(body.contains(QStringLiteral("font-family:Arial, Helvetica, sans-serif")));
    // Every entry of the body section must carry a value.
    for (const QString &entry : body)
        QVERIFY2(StyleEntryHasValue(entry), qPrintable(entry));
}

void TestStyleList::shippedDesigns()
{
    const QStringList names = {"Morvane (blau/grau)", "bunt und zentriert", "cool", "rot/gelb", "schwarz/weiss",
                               "Papier (beige/braun)", "Nacht (schwarz/gelb)", "grün/weiss"};
    // Design numbers run from 1 to DesignCount, so the names list is indexed with n - 1. Each
    // design's file must have a body rule, and its preview file must exist.
    for (int n = 1; n <= DesignCount; ++n) {
        QCOMPARE(DesignName(n), names[n - 1]);
        QVERIFY2(DesignFilePath(n).endsWith(QStringLiteral("/defstyle%1.css").arg(n)), qPrintable(DesignFilePath(n)));
        const QByteArray css = ReadBytes(DesignFilePath(n));
        QVERIFY2(css.contains("body {"), qPrintable(DesignFilePath(n)));
        QVERIFY(QFile::exists(DesignPreviewPath(n)));
    }
}

void TestStyleList::copyReplacesAnotherFile()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("quelle.css")), target = dir.filePath(QStringLiteral("ziel.css"));
    QVERIFY(WriteBytes(source, "body { color: red; }\r\n"));
    QVERIFY(WriteBytes(target, "alt"));
    // CopyFileReplacing overwrites an existing target and leaves the source as it was.
    QVERIFY(CopyFileReplacing(source, target));
    QCOMPARE(ReadBytes(target), QByteArray("body { color: red; }\r\n"));
    QCOMPARE(ReadBytes(source), QByteArray("body { color: red; }\r\n"));
}

void TestStyleList::copyOntoItselfKeepsTheFile()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.css"));
    QVERIFY(WriteBytes(source, "body {}\r\n"));
    // Copying onto the same path must succeed and keep the contents. A copy that emptied the
    // target before reading the source would lose them.
    QVERIFY(CopyFileReplacing(source, source));
    // Another name of the same file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // "sub/../a.css" reaches the same file through another spelling.
    QVERIFY(CopyFileReplacing(source, dir.filePath(QStringLiteral("sub/../a.css"))));
    QVERIFY(QFile::link(source, dir.filePath(QStringLiteral("link.css"))));
    // A symbolic link as the source also points at the same file. After all three copies the bytes
    // must be unchanged.
    QVERIFY(CopyFileReplacing(dir.filePath(QStringLiteral("link.css")), source));
    QCOMPARE(ReadBytes(source), QByteArray("body {}\r\n"));
}

void TestStyleList::copyOfMissingSourceFails()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("ziel.css"));
    QVERIFY(WriteBytes(target, "bleibt"));
    // A missing source makes the copy fail and leaves the existing target untouched.
    QVERIFY(!CopyFileReplacing(dir.filePath(QStringLiteral("fehlt.css")), target));
    QCOMPARE(ReadBytes(target), QByteArray("bleibt"));
}

void TestStyleList::designLink_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("after");
    QTest::newRow("head in lower case")
        << "<html>\r\n<head>\r\n<title>x</title>" << int(DesignLink::Ok)
        << "<html>\r\n<head>\r\n\t\t<style> <!-- @import url(style.css); --> </style>\r\n<title>x</title>";
    // The tag name is matched in any case and may carry attributes; the link goes after its ">".
    QTest::newRow("head with attribute") << "<HEAD profile=\"x\"></HEAD>" << int(DesignLink::Ok)
                                         << "<HEAD profile=\"x\">\r\n\t\t<style> <!-- @import url(style.css); --> "
                                            "</style></HEAD>";
    QTest::newRow("no head") << "<html><body></body></html>" << int(DesignLink::NoHead) << QString();
    // "<header>" is not taken as a head.
    QTest::newRow("header is no head") << "<html><body><header>Kopf</header>" << int(DesignLink::NoHead) << QString();
    // "<heading/>" is skipped, and a head start tag broken across lines still counts.
    QTest::newRow("head after a heading")
        << "<heading/><head\r\n lang=\"de\">" << int(DesignLink::Ok)
        << "<heading/><head\r\n lang=\"de\">\r\n\t\t<style> <!-- @import url(style.css); --> </style>";
    // "<head" with no closing ">" gives BrokenHead rather than NoHead.
    QTest::newRow("head start tag not closed") << "<html><head" << int(DesignLink::BrokenHead) << QString();
}

void TestStyleList::designLink()
{
    QFETCH(QString, document);
    QFETCH(int, result);
    QFETCH(QString, after);
    const DesignLink link = FindDesignLink(document, QStringLiteral("style.css"));
    QCOMPARE(int(link.result), result);
    // position and text are checked only for Ok; other results are compared by code alone.
    if (link.result == DesignLink::Ok)
        QCOMPARE(QString(document).insert(link.position, link.text), after);
}

void TestStyleList::designLinkAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("inLink");
    QTest::newRow("plain") << "../css/stil-1.css" << "url(../css/stil-1.css)";
    // Addresses with a blank, parenthesis or apostrophe go inside double quotes in url().
    QTest::newRow("blank") << "mein stil.css" << "url(\"mein stil.css\")";
    QTest::newRow("parenthesis") << "stil(2).css" << "url(\"stil(2).css\")";
    QTest::newRow("apostrophe") << "Annas stil's.css" << "url(\"Annas stil's.css\")";
    // Inside the quotes, a quote and a backslash are each preceded by a backslash.
    QTest::newRow("quote and backslash") << "a\"b\\c.css" << "url(\"a\\\"b\\\\c.css\")";
    // Each "%" becomes "%25", so "stil%2b100%.css" turns into "stil%252b100%25.css".
    QTest::newRow("percent") << "stil%2b100%.css" << "url(stil%252b100%25.css)";
    QTest::newRow("whole path of a page never saved") << "/home/ich/Eigene Seiten/stil.css"
                                                      << "url(\"/home/ich/Eigene Seiten/stil.css\")";
}

void TestStyleList::designLinkAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, inLink);
    // A bare "<head>" is enough for an Ok result, so only the link text is compared.
    const DesignLink link = FindDesignLink(QStringLiteral("<head>"), address);
    QCOMPARE(link.text, QStringLiteral("\r\n\t\t<style> <!-- @import ") + inLink + QStringLiteral("; --> </style>"));
}

QTEST_GUILESS_MAIN(TestStyleList)
#include "tst_stylelist.moc"
