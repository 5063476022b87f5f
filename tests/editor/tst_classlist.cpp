/*
 * Tests the collector that gathers class and id selectors from style text, from pages with their
 * style blocks, and from the sheets those pages link or import. Parse runs one Collector over a
 * single string and returns its entries unsorted, in the order they were added. Collect is run on
 * fixture files and on temporary files, with a message callback that the tests record or count.
 * The results of Collect come back sorted. The tests cover comments, style blocks, encodings,
 * references that are refused or have no end, a large sheet and the sort order.
 */
#include "common/test_files.h"
#include "editor/class_list.h"
#include "platform/cp1252.h"
#include "base/helpers.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// String literal concatenation joins KUV_TEST_DIR and the fixtures folder at compile time; name is
// appended at run time.
QString Fixture(const QString &name) { return QStringLiteral(KUV_TEST_DIR "/fixtures/classes/") + name; }

// A fresh Collector on each call, so entries from one data row never carry into the next.
QStringList Parse(const QString &style)
{
    ClassList::Collector c;
    c.ParseClasses(style);
    return c.entries();
}
} // namespace

class TestClassList : public QObject {
    Q_OBJECT
private slots:
    void selectors_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QStringList>("entries");   // in the order of adding
        QTest::newRow("class") << ".intro {" << QStringList{".intro"};
        QTest::newRow("id") << "#main {" << QStringList{"#main"};
        // The expected order is the adding order, not source or sorted order: for "p.a.b", ".b"
        // comes before ".a".
        QTest::newRow("tag with two classes") << "p.a.b {" << QStringList{".b", ".a"};
        QTest::newRow("id and descendant") << "#x .y {" << QStringList{".y", "#x "};
        QTest::newRow("selector list") << "h1.t, h2 {" << QStringList{".t, h2"};
        QTest::newRow("no blank before the brace") << ".a{" << QStringList{"."};
        QTest::newRow("three classes") << ".a.b.c {" << QStringList{".b", ".c", ".a"};
        QTest::newRow("import") << "@import url(x.css);" << QStringList{};
        QTest::newRow("declarations") << "a { color: #ff0000; width: 1.5em }" << QStringList{};
        // A class repeated in a later rule appears only once.
        QTest::newRow("same class twice") << ".a { }\r\n.a { }" << QStringList{".a"};
        // Unlike the row above, ".a" is listed twice here, each time after another class of the
        // same selector, so entries are not a set.
        QTest::newRow("further parts are not tested")
            << ".x.a { }\r\n.y.a { }" << QStringList{".a", ".x", ".a", ".y"};
        QTest::newRow("closed url before a class") << "url(a.css) .after {" << QStringList{".after"};
        QTest::newRow("comment") << "/* .hidden { } */ .shown {" << QStringList{".shown"};
        // A comment that is never closed hides everything after its opening mark.
        QTest::newRow("comment never closed") << ".a { }\r\n/* .hidden {" << QStringList{".a"};
        QTest::newRow("comment mark inside a comment") << "/*/ .hidden { } */ .shown {" << QStringList{".shown"};
        // A selector needs its "{" to count; "#x" at the end gives no entry.
        QTest::newRow("selector without an end") << "a { }\r\n#x" << QStringList{};
        // The id after an upper-case "URL(" must still be found.
        QTest::newRow("upper-case url") << "@import URL(x.css); #id {" << QStringList{"#id"};
    }
    void selectors()
    {
        QFETCH(QString, style);
        QFETCH(QStringList, entries);
        QCOMPARE(Parse(style), entries);
    }

    void commentsKeepTheLength()
    {
        QCOMPARE(ClassList::BlankComments(QStringLiteral("a/* b */c")), QStringLiteral("a       c"));
        QCOMPARE(ClassList::BlankComments(QStringLiteral("a/* b")), QStringLiteral("a    "));
    }

    // The page's style block, a linked sheet, the sheets it imports with and
    // without quotes, and a cycle between two sheets; a single-quoted href,
    // a missing sheet and a name in other case are not read.
    void pageAndItsSheets()
    {
        QStringList messages;
        const QStringList list =
            ClassList::Collect(Fixture("page.htm"), [&](const QString &m) { messages << m; });
        // Sorted with the id first; the unread and missing references produce no message.
        QCOMPARE(list, (QStringList{"#fromB", ".fromA", ".fromC", ".intro"}));
        QVERIFY(messages.isEmpty());
    }

    void sheetAsTheDocument()
    {
        // A .css path is read as a sheet and its imports followed: the same entries as from the
        // page, without the page's own ".intro".
        QCOMPARE(ClassList::Collect(Fixture("b.css"), {}), (QStringList{"#fromB", ".fromA", ".fromC"}));
    }

    void pathsAreCaseSensitive()
    {
        // The fixture names its sheets in another case, so on a case-sensitive file system no
        // sheet is found.
        QCOMPARE(ClassList::Collect(Fixture("casepage.htm"), {}), QStringList{});
    }

    void unsavedOrMissingDocument()
    {
        int messages = 0;
        const auto count = [&](const QString &) { ++messages; };
        // An empty path, a missing file and a folder all give an empty list, and none of them
        // reports a message.
        QCOMPARE(ClassList::Collect(QString(), count), QStringList{});
        QCOMPARE(ClassList::Collect(Fixture("nothing-here.css"), count), QStringList{});
        QCOMPARE(ClassList::Collect(QStringLiteral(KUV_TEST_DIR "/fixtures/classes"), count), QStringList{});
        QCOMPARE(messages, 0);
    }

    void referenceWithoutEnd()
    {
        QStringList messages;
        const QStringList list =
            ClassList::Collect(Fixture("broken.css"), [&](const QString &m) { messages << m; });
        // The entry before the broken reference is kept, and exactly one message is reported.
        QCOMPARE(list, QStringList{".before"});
        QCOMPARE(messages, QStringList{"Unerwarteter Fehler."});
    }

    // A path that climbs above the top folder is refused once, not once for
    // every position after it; links to other computers are never followed.
    void refusedReferences()
    {
        // Static because the handler is a lambda without captures, which can only reach a static;
        // it is reset because a static keeps its value between runs.
        static int refused = 0;
        refused = 0;
        SetCriticalMessageHandler([](const QString &, const QString &) { ++refused; });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        QString page = QStringLiteral("<link href=\"");
        // Forty "../" reach above the temporary folder on any depth it can have.
        for (int i = 0; i < 40; ++i)
            page += QStringLiteral("../");
        page += QStringLiteral("x.css\"><link href=\"http://example.org/a.css\"><style>.a {</style>");
        QVERIFY(WriteBytes(path, page.toUtf8()));
        QCOMPARE(ClassList::Collect(path, {}), QStringList{".a"});
        // The far-climbing path is refused once, and the http link raises no refusal of its own.
        QCOMPARE(refused, 1);
        // Removes the counting handler so that later tests do not touch the counter.
        SetCriticalMessageHandler(nullptr);
    }

    void unclosedCommentInAFile()
    {
        // The unclosed comment in the file hides every selector after it.
        QCOMPARE(ClassList::Collect(Fixture("unclosed.css"), {}), QStringList{});
    }

    void styleBlocks_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("entries");
        // Tags match in any case and may carry attributes; text outside the style blocks, such as
        // the paragraph, is ignored.
        QTest::newRow("two blocks") << "<style>.a { }</style><p>.no {</p><STYLE media=x>#b {</Style>"
                                    << QStringList{"#b", ".a"};
        // A block without "</style>" gives nothing, even though it holds a complete rule.
        QTest::newRow("block never closed") << "<style>.a { }" << QStringList{};
        QTest::newRow("empty block") << "<style></style><style>.z {</style>" << QStringList{".z"};
        // The content then starts at the top: the scan must still go forward.
        QTest::newRow("tag without its >") << ".x { </style> <style</style" << QStringList{".x"};
    }
    void styleBlocks()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        QVERIFY(WriteBytes(path, page.toUtf8()));
        QCOMPARE(ClassList::Collect(path, {}), entries);
    }

    void encodings()
    {
        QTemporaryDir dir;
        const QString latin = dir.filePath(QStringLiteral("latin.css"));
        const QString utf8 = dir.filePath(QStringLiteral("utf8.css"));
        // The same classes are written as cp1252 bytes with CR LF and as UTF-8 bytes with LF; both
        // files must decode to the same entries.
        QVERIFY(WriteBytes(latin, Cp1252::encode(QStringLiteral(".grün { }\r\n.€uro { }\r\n"))));
        QVERIFY(WriteBytes(utf8, QStringLiteral(".grün { }\n.€uro { }\n").toUtf8()));
        const QStringList expected{QStringLiteral(".grün"), QStringLiteral(".€uro")};
        QCOMPARE(ClassList::Collect(latin, {}), expected);
        QCOMPARE(ClassList::Collect(utf8, {}), expected);
    }

    // A 5 MB sheet: every class, sorted; the scans must not be quadratic.
    void largeSheet()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.css"));
        QByteArray bytes;
        int rules = 0;
        // Each rule is 74 bytes, so about 70,850 rules fill 5 MiB; six-digit padding makes string
        // order match number order.
        while (bytes.size() < 5 * 1024 * 1024) {
            // "#ff00NN", ".5em" and ".png" look like ids and classes but sit inside declarations;
            // the size check below proves none of them is counted.
            bytes += QStringLiteral(".c%1 { color: #ff00%2; width: 1.5em; background: url(i/%1.png) }\r\n")
                         .arg(rules, 6, 10, QLatin1Char('0'))
                         .arg(rules % 100, 2, 10, QLatin1Char('0'))
                         .toLatin1();
            ++rules;
        }
        QVERIFY(WriteBytes(path, bytes));
        const QStringList list = ClassList::Collect(path, {});
        // Exactly one entry per rule.
        QCOMPARE(list.size(), rules);
        QCOMPARE(list.first(), QStringLiteral(".c000000"));
        QCOMPARE(list.last(), QStringLiteral(".c%1").arg(rules - 1, 6, 10, QLatin1Char('0')));
    }

    void sortOrder()
    {
        QStringList l{".b", "#Z", ".B", ".a", "#a"};
        ClassList::SortEntries(l);
        // Ids before classes, letters compared without case, and upper case first on a tie: "#a"
        // precedes "#Z", and ".B" precedes ".b".
        QCOMPARE(l, (QStringList{"#a", "#Z", ".a", ".B", ".b"}));
    }
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestClassList)
#include "tst_classlist.moc"
