// Path pieces, relative links, small text routines and value readings.
#include "base/helpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Messages passed to the critical-message handler, each stored as "title|text", so a test can
// compare both the exact title and the exact text a helper raised.
QStringList g_messages;
// Joining title and text with '|' gives one string per message, so a QCOMPARE against a
// QStringList checks both parts and the number of messages.
void recordMessage(const QString &text, const QString &title) { g_messages << title + u'|' + text; }
}

// Qt Test runs each private slot as a test function; a slot with a matching _data slot runs once
// per row added there, and QFETCH reads that row's columns.
class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row, so each starts with no
    // recorded messages and the recorder installed again, which also undoes
    // criticalMessageWithoutHandler setting it to null.
    void init()
    {
        g_messages.clear();
        SetCriticalMessageHandler(recordMessage);
    }

    // Each row gives one path and what the four path helpers should return for it. Example:
    // "/a/PAGE.HTML" gives the extension "htm", lowered and cut to three characters by default, as
    // fileExtensionArguments shows with an explicit length.
    void pathPieces_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("extension");
        QTest::newRow("file") << "/a/b.htm" << "b.htm" << "/a" << "/a/b." << "htm";
        QTest::newRow("relative link") << "img/x.gif" << "x.gif" << "img" << "img/x." << "gif";
        // Without any '/', the directory column expects the whole path back, while the root case
        // just below expects an empty string.
        QTest::newRow("no folder") << "b.htm" << "b.htm" << "b.htm" << "b." << "htm";
        QTest::newRow("in the root") << "/b.htm" << "b.htm" << "" << "/b." << "htm";
        // A path ending in '/' has no file name and no dot, so cut is empty and the extension is
        // the default "none".
        QTest::newRow("folder ending /") << "/a/b/" << "" << "/a/b" << "" << "none";
        QTest::newRow("long extension") << "/a/PAGE.HTML" << "PAGE.HTML" << "/a" << "/a/PAGE." << "htm";
        // The only dot lies in a folder, not after the last '/', so it does not count: cut is
        // empty and the extension is "none".
        QTest::newRow("dot in a folder only") << "/my.site/index" << "index" << "/my.site" << "" << "none";
        QTest::newRow("dots in folder and file") << "/my.site/index.Php" << "index.Php" << "/my.site"
                                                 << "/my.site/index." << "php";
        QTest::newRow("two dots") << "/a/x.tar.gz" << "x.tar.gz" << "/a" << "/a/x.tar." << "gz";
        // Only the first three characters after the last dot are kept, so ".profile" gives "pro".
        QTest::newRow("hidden file") << "/a/.profile" << ".profile" << "/a" << "/a/." << "pro";
        // A final dot gives an empty extension rather than "none": a dot was found, but nothing
        // follows it.
        QTest::newRow("ends with dot") << "/a/b." << "b." << "/a" << "/a/b." << "";
        // Lower-casing goes beyond ASCII: "ÄÖÜ" becomes "äöü".
        QTest::newRow("umlaut upper case") << "/a/b.ÄÖÜ" << "b.ÄÖÜ" << "/a" << "/a/b." << "äöü";
        QTest::newRow("empty") << "" << "" << "" << "" << "none";
    }

    // All four helpers run on the same row, so their answers about name, folder and dot are
    // checked against each other.
    void pathPieces()
    {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QString, directory);
        QFETCH(QString, cut);
        QFETCH(QString, extension);
        QCOMPARE(GetFileName(path), fileName);
        QCOMPARE(GetDirectory(path), directory);
        QCOMPARE(CutFileExtension(path), cut);
        QCOMPARE(GetFileExtension(path), extension);
    }

    // The second argument is what comes back when there is no extension, and the third is how many
    // characters are kept: with 4, "JPEG" comes back whole in lower case; with 0, nothing is kept.
    void fileExtensionArguments()
    {
        // NoExtension comes back as given, not in lower case.
        QCOMPARE(GetFileExtension(QStringLiteral("/a/README"), QStringLiteral("HTM"), 3), QStringLiteral("HTM"));
        QCOMPARE(GetFileExtension(QStringLiteral("/a/b.JPEG"), QStringLiteral("none"), 4), QStringLiteral("jpeg"));
        QCOMPARE(GetFileExtension(QStringLiteral("/a/b.JPEG"), QStringLiteral("none"), 0), QString());
    }

    void fileNameOnly()
    {
        QCOMPARE(GetFileNameOnly(QStringLiteral("/a/b.gif")), QStringLiteral("b.gif"));
        QCOMPARE(GetFileNameOnly(QStringLiteral("b.gif")), QStringLiteral("b.gif"));
        // A 300-character name after "/a/" comes back as only its first 255 characters.
        QCOMPARE(GetFileNameOnly(QStringLiteral("/a/") + QString(300, u'x')), QString(255, u'x'));
    }

    // Only leading "../" steps are resolved; "./", an inner "../" and a rooted link are appended
    // as written, so "/x.htm" on "/web/" gives "/web//x.htm". Example: "../img/a.gif" on
    // "/web/sub/" drops "sub" and gives "/web/img/a.gif".
    void absolutePath_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one step up") << "../img/a.gif" << "/web/sub/" << "/web/img/a.gif";
        QTest::newRow("same folder") << "b.htm" << "/web/sub/" << "/web/sub/b.htm";
        QTest::newRow("two steps to the root") << "../../x.htm" << "/web/sub/" << "/x.htm";
        // Without a final '/', the last piece of the base is dropped like a file name, so one
        // "../" from "/web/sub" already reaches the root.
        QTest::newRow("base without final /") << "../x.htm" << "/web/sub" << "/x.htm";
        QTest::newRow("rooted link appended") << "/x.htm" << "/web/" << "/web//x.htm";
        QTest::newRow("./ kept") << "./x.htm" << "/web/" << "/web/./x.htm";
        QTest::newRow("../ inside kept") << "a/../x.htm" << "/web/" << "/web/a/../x.htm";
        QTest::newRow("empty link") << "" << "/web/" << "/web/";
    }

    void absolutePath()
    {
        QFETCH(QString, link);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(GetAbsolutePath(link, base), expected);
        // A link that resolves must raise no critical message.
        QVERIFY(g_messages.isEmpty());
    }

    // A link that climbs above the top folder fails at once with the message.
    void absolutePathAboveTop_data()
    {
        // Each row climbs more "../" steps than the base has folders: "/web/sub/" has two, while
        // "/" and "web" have none, because the only piece of "web" counts as a file name.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("base");
        QTest::newRow("three steps from two folders") << "../../../x.htm" << "/web/sub/";
        QTest::newRow("from the root") << "../x.htm" << "/";
        QTest::newRow("no folder at all") << "../x.htm" << "web";
    }

    void absolutePathAboveTop()
    {
        QFETCH(QString, link);
        QFETCH(QString, base);
        // The 500 ms limit checks that the failure is found at once; the result must be empty, and
        // exactly one message with this title and text must be recorded.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(GetAbsolutePath(link, base), QString());
        QVERIFY(clock.elapsed() < 500);
        QCOMPARE(g_messages,
                 QStringList{QStringLiteral("Fehler|Beim Konvertieren eines Pfades ist ein Fehler aufgetreten.")});
    }

    // Folders are matched whole and with their case: "/webseiten/" starts with the text "/web" but
    // is another folder, so the result climbs out with "../". Each base folder left over adds one
    // "../": "/web/x/y.htm" from "/web/a/b/" gives "../../x/y.htm".
    void relativePath_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below") << "/web/img/a.gif" << "/web/" << "img/a.gif";
        QTest::newRow("sibling folder") << "/other/b.htm" << "/web/" << "../other/b.htm";
        QTest::newRow("shared start of a name") << "/webseiten/c.htm" << "/web/" << "../webseiten/c.htm";
        QTest::newRow("parent") << "/web/a.htm" << "/web/sub/" << "../a.htm";
        QTest::newRow("same folder") << "/web/sub/a.htm" << "/web/sub/" << "a.htm";
        QTest::newRow("letter case counts") << "/Web/a.htm" << "/web/" << "../Web/a.htm";
        QTest::newRow("two up, one down") << "/web/x/y.htm" << "/web/a/b/" << "../../x/y.htm";
        // Both "sub" and "web" of the base are left with "../", and then "web" is named again.
        QTest::newRow("target shorter than base") << "/web" << "/web/sub/" << "../../web";
        const QString deep = QStringLiteral("/web/") + QString(300, u'd') + QStringLiteral("/x.htm");
        // deep.mid(5) drops the leading "/web/", so the full 300-character folder must come back,
        // with no 255-character cap like the one in GetFileNameOnly.
        QTest::newRow("long rest not cut") << deep << "/web/" << deep.mid(5);
    }

    void relativePath()
    {
        QFETCH(QString, target);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(GetRelativePath(target, base), expected);
    }

    // Matches do not overlap, because the search goes on past each hit: "aaaa" holds two "aa" and
    // "aaa" holds one. An empty search text counts 0, and letter case matters.
    void countString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("count");
        QTest::newRow("no overlap") << "aaaa" << "aa" << 2;
        QTest::newRow("odd run") << "aaa" << "aa" << 1;
        QTest::newRow("absent") << "abc" << "x" << 0;
        QTest::newRow("empty find") << "abc" << "" << 0;
        QTest::newRow("case counts") << "Tag tag TAG" << "tag" << 1;
        // 20000 'x', 40000 '-' and one more 'x': 20001 hits in 60001 characters, which checks that
        // a long text is counted to its end.
        QTest::newRow("long text") << QString(20000, u'x').append(QString(40000, u'-')).append(u'x') << "x" << 20001;
    }

    void countString()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(int, count);
        QCOMPARE(CountString(text, find), count);
    }

    void textRoutines()
    {
        // CutStringAt ignores case ("<br>" finds "<BR>") and returns the text before the match; it
        // returns the whole text when there is no match and empty text for an empty marker.
        QCOMPARE(CutStringAt(QStringLiteral("abc<BR>def"), QStringLiteral("<br>")), QStringLiteral("abc"));
        QCOMPARE(CutStringAt(QStringLiteral("abc"), QStringLiteral("x")), QStringLiteral("abc"));
        QCOMPARE(CutStringAt(QStringLiteral("abc"), QString()), QString());

        // GetTextAfterKey returns what follows "key="; the result is empty when the value is empty
        // or the text is shorter than the key.
        QCOMPARE(GetTextAfterKey(QStringLiteral("Left=12"), QStringLiteral("Left")), QStringLiteral("12"));
        QCOMPARE(GetTextAfterKey(QStringLiteral("Left="), QStringLiteral("Left")), QString());
        QCOMPARE(GetTextAfterKey(QStringLiteral("Le"), QStringLiteral("Left")), QString());

        // Each occurrence of a one-character text is dropped; a longer text or an empty one leaves
        // the input as it was.
        QCOMPARE(RemoveChar(QStringLiteral("a b c "), QStringLiteral(" ")), QStringLiteral("abc"));
        QCOMPARE(RemoveChar(QStringLiteral("abab"), QStringLiteral("ab")), QStringLiteral("abab"));
        QCOMPARE(RemoveChar(QStringLiteral("abab"), QString()), QStringLiteral("abab"));

        // SearchDigit gives the 1-based position of the first digit at or after the start
        // position, or 0 if there is none. From 1 in "ab7c0" it finds '7' at 3, from 4 it finds
        // '0' at 5, and 6 is past the end; a start of 0 still finds "9" at 1.
        QCOMPARE(SearchDigit(1, QStringLiteral("ab7c0")), 3);
        QCOMPARE(SearchDigit(4, QStringLiteral("ab7c0")), 5);
        QCOMPARE(SearchDigit(6, QStringLiteral("ab7c0")), 0);
        QCOMPARE(SearchDigit(1, QStringLiteral("abc")), 0);
        QCOMPARE(SearchDigit(0, QStringLiteral("9")), 1);

        // Only the first comma becomes a point, and the string passed in is changed as well as
        // returned.
        QString v = QStringLiteral("1,5,7");
        QCOMPARE(CommaToPoint(v), QStringLiteral("1.5,7"));
        QCOMPARE(v, QStringLiteral("1.5,7"));
    }

    // The replacement is written over the found text only as far as both lengths reach: "c" for
    // "ab" leaves the "b", and "cd" for "a" keeps only the "c".
    void replaceString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("equal length") << "xabyab" << "ab" << "cd" << "xcdycd";
        QTest::newRow("shorter replacement") << "xaby" << "ab" << "c" << "xcby";
        QTest::newRow("longer replacement") << "xaby" << "a" << "cd" << "xcby";
        QTest::newRow("absent") << "xyz" << "ab" << "cd" << "xyz";
        QTest::newRow("empty find") << "xyz" << "" << "cd" << "xyz";
        // What was written is not searched again.
        QTest::newRow("written text not rescanned") << "aLLC" << "LC" << "CL" << "aLCL";
        // Both adjacent "\n\r" pairs become "\r\n"; the "\r\n" formed across their boundary is not
        // treated as a hit.
        QTest::newRow("pairs side by side") << "\n\r\n\r" << "\n\r" << "\r\n" << "\r\n\r\n";
    }

    void replaceString()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceString(text, find, replacement), expected);
    }

    // The text is reversed character by character, but each "\r\n" keeps its order, so line breaks
    // stay valid; a surrogate pair also keeps its order, so the emoji survives.
    void turnString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("line break kept") << "ab\r\ncd" << "dc\r\nba";
        QTest::newRow("two breaks") << "a\r\n\r\nb" << "b\r\n\r\na";
        QTest::newRow("blank lines") << "\r\n\r\n\r\nx" << "x\r\n\r\n\r\n";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600b") << QStringLiteral("b\U0001F600a");
    }

    void turnString()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TurnString(text), expected);
    }

    // A large text with many lines turns in a moment (no rescan per line).
    void turnStringLarge()
    {
        // 50000 lines of "line N\r\n": the turned text keeps its length and all 50000 breaks, and
        // turning it twice gives the text back, so no "\r\n" was reversed into "\n\r".
        QString text;
        for (int i = 0; i < 50000; ++i)
            text += QStringLiteral("line %1\r\n").arg(i);
        const QString turned = TurnString(text);
        QCOMPARE(turned.size(), text.size());
        QCOMPARE(CountString(turned, QStringLiteral("\r\n")), 50000);
        QCOMPARE(TurnString(turned), text);
    }

    // Values are rounded half to even before converting: 2.5 gives 2 ("10"), 3.5 gives 4 ("100")
    // and 0.5 gives 0. Negatives give "0". 16777217 is 2^24+1, which a float cannot hold, so the
    // correct final '1' shows the work is done in double.
    void decToBin_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0.0 << "0";
        QTest::newRow("1") << 1.0 << "1";
        QTest::newRow("5") << 5.0 << "101";
        QTest::newRow("6") << 6.0 << "110";
        QTest::newRow("2.5 to even") << 2.5 << "10";
        QTest::newRow("3.5 to even") << 3.5 << "100";
        QTest::newRow("0.5 to even") << 0.5 << "0";
        QTest::newRow("negative") << -5.0 << "0";
        QTest::newRow("above float precision") << 16777217.0 << "1000000000000000000000001";
        QTest::newRow("2^53") << 9007199254740992.0 << "1" + QString(53, u'0');
    }

    void decToBin()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(DecToBin(value), expected);
    }

    // The qint64 overload is exact: the maximum gives 63 ones, and 2^53+1, which a double cannot
    // hold, keeps its final 1. A negative value gives "0", as with double.
    void decToBinWhole()
    {
        QCOMPARE(DecToBin(6), QStringLiteral("110"));
        QCOMPARE(DecToBin(qint64(0)), QStringLiteral("0"));
        QCOMPARE(DecToBin(qint64(-1)), QStringLiteral("0"));
        QCOMPARE(DecToBin(std::numeric_limits<qint64>::max()), QString(63, u'1'));
        QCOMPARE(DecToBin(qint64(9007199254740993)), "1" + QString(52, u'0') + "1");
    }

    void caseByCharacter()
    {
        // "ß" has no single upper-case letter and stays, so the length is kept.
        QCOMPARE(UCaseChars(QStringLiteral("straße<ä>")), QStringLiteral("STRAßE<Ä>"));
        // The capital "ẞ" lowers to "ß", one character each, and the tag letters change as well.
        QCOMPARE(LCaseChars(QStringLiteral("ÄÖÜ<BR>ẞ")), QStringLiteral("äöü<br>ß"));
        QCOMPARE(UCaseChars(QStringLiteral("ß")).size(), 1);
        // The first change far into the text, or only past the ASCII part.
        QCOMPARE(UCaseChars(QStringLiteral("ABC<td>")), QStringLiteral("ABC<TD>"));
        QCOMPARE(LCaseChars(QStringLiteral("abc<Ü>")), QStringLiteral("abc<ü>"));
        // The long "ſ" upper-cases to a plain "S", a change found only after the ASCII part.
        QCOMPARE(UCaseChars(QStringLiteral("CSſ")), QStringLiteral("CSS"));
        // Nothing to change: the same text, and the caller's text stays as it was.
        const QString lower = QStringLiteral("seite1.htm");
        QString same = LCaseChars(lower);
        QCOMPARE(same, lower);
        // Writing into the result must not reach the input; QString's implicit sharing detaches on
        // this write, so lower keeps its text.
        same[0] = u'S';
        QCOMPARE(lower, QStringLiteral("seite1.htm"));
        QCOMPARE(UCaseChars(QString()), QString());
    }

    // IsTrue accepts the boolean true, the number 1, and the text "True" in any case or "1".
    // IsTrueString accepts only the boolean true or "true" in any case. The value 2, the text "ja"
    // and an empty QVariant are false for both.
    void values_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("isTrue");
        QTest::addColumn<bool>("isTrueString");
        QTest::newRow("True") << QVariant(true) << true << true;
        QTest::newRow("False") << QVariant(false) << false << false;
        QTest::newRow("ticked box 1") << QVariant(1) << true << false;
        QTest::newRow("cleared box 0") << QVariant(0) << false << false;
        QTest::newRow("2") << QVariant(2) << false << false;
        QTest::newRow("text True") << QVariant(QStringLiteral("True")) << true << true;
        QTest::newRow("text tRUE") << QVariant(QStringLiteral("tRUE")) << true << true;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true << false;
        QTest::newRow("text ja") << QVariant(QStringLiteral("ja")) << false << false;
        QTest::newRow("empty") << QVariant() << false << false;
    }

    void values()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, isTrue);
        QFETCH(bool, isTrueString);
        QCOMPARE(IsTrue(value), isTrue);
        QCOMPARE(IsTrueString(value), isTrueString);
    }

    // true maps to 1 and false to 0; an int or a text passes through unchanged.
    void boolToCheckValue()
    {
        QCOMPARE(BoolToCheckValue(true), QVariant(1));
        QCOMPARE(BoolToCheckValue(false), QVariant(0));
        QCOMPARE(BoolToCheckValue(1), QVariant(1));
        QCOMPARE(BoolToCheckValue(QStringLiteral("x")), QVariant(QStringLiteral("x")));
    }

    // FileExists holds only for an existing regular file, not for a folder, an empty path or a
    // named pipe.
    void filesAndFolders()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.htm"));
        QVERIFY(!FileExists(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(FileExists(file));
        QVERIFY(!FileExists(dir.path()));
        QVERIFY(!FileExists(QString()));
        // A named pipe is no file: asking must not wait for a writer.
        const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
        // mkfifo returns 0 on success; the pipe then has no writer, so opening it for reading
        // would block.
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        QVERIFY(!FileExists(QFile::decodeName(fifo)));

        // The working folder is saved and restored, so later tests run where they started.
        const QString before = QDir::currentPath();
        QVERIFY(ChangeDirectory(dir.path()));
        // canonicalPath resolves any links in the temporary path, as QDir::currentPath reports it
        // resolved.
        QCOMPARE(QDir::currentPath(), QDir(dir.path()).canonicalPath());
        // ChangeDirectory returns false for a missing folder, for a file and for an empty path.
        QVERIFY(!ChangeDirectory(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!ChangeDirectory(file));
        QVERIFY(!ChangeDirectory(QString()));
        QDir::setCurrent(before);
    }

    // Wait lets events run and returns after the time asked for.
    void waitPumpsEvents()
    {
        bool fired = false;
        // The 20 ms timer can fire only if Wait processes events during its 150 ms.
        QTimer::singleShot(20, this, [&fired] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        Wait(0.15);
        QVERIFY(clock.elapsed() >= 150);
        QVERIFY(fired);
        // A wait of zero must return without hanging.
        Wait(0);
    }

    void criticalMessageWithoutHandler()
    {
        // With a null handler the failure still returns empty text and nothing reaches the
        // recorder; init installs the recorder again for the next test.
        SetCriticalMessageHandler(nullptr);
        QCOMPARE(GetAbsolutePath(QStringLiteral("../x"), QStringLiteral("/")), QString());
        QVERIFY(g_messages.isEmpty());
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication, as these helpers show no widgets.
QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
