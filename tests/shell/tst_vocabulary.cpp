// The vocabulary loaders, the presence tests of optional files, and the
// shipped vocabulary files themselves.
#include "common/test_files.h"
#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "base/global.h"
#include "base/vocabulary.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kFixtures = QStringLiteral(KUV_TEST_DIR "/fixtures/vocab");

// Joins the lines of a file with one blank after each, as the readers of the
// tag entries, the script objects and the help texts do.
QString joinedLines(const QString &path, bool onlyScriptLines = false)
{
    // When readLines gives no result the text stays empty, so every later search in it finds
    // nothing and the checks that depend on it fail rather than crash.
    const auto lines = TextFile::readLines(path);
    if (!lines)
        return {};
    QString text;
    // With onlyScriptLines set, only lines starting with "<js-" are kept; for example the lines
    // "<js-window-", "x" and "#open," give "<js-window- #open, ".
    for (const QString &line : *lines)
        if (!onlyScriptLines || line.startsWith(QLatin1String("<js-")))
            text += line + u' ';
    return text;
}

// Names of an entry: from one character after the marker, each ending with
// "," and one separator, up to the next "<e-"; empty when there is no "<e-".
QStringList entryNames(const QString &text, qsizetype markerEnd)
{
    // The end marker is searched only from markerEnd on, so the names of an entry stop at the
    // first "<e-" after its own marker.
    const qsizetype end = text.indexOf(QLatin1String("<e-"), markerEnd);
    if (end < 0)
        return {};
    QStringList names;
    // One character past the marker skips its separator, and comma + 2 skips a comma and its
    // blank; "<t-A- href, name, <e- " with markerEnd after "-A-" yields "href" and "name".
    qsizetype pos = markerEnd + 1;
    while (true) {
        const qsizetype comma = text.indexOf(u',', pos);
        // A comma past the end marker belongs to a later entry; a last name with no comma of its
        // own before "<e-" is not collected.
        if (comma < 0 || comma > end)
            break;
        names.append(text.mid(pos, comma - pos));
        pos = comma + 2;
    }
    return names;
}

} // namespace

// m_dataDir holds KUV_DATA_DIR as the test run started with it; tests that point the loaders
// elsewhere rely on cleanup to restore it for the tests on the shipped files.
class TestVocabulary : public QObject {
    Q_OBJECT

    QByteArray m_dataDir;

    // The loaders find their folder through this environment variable, so changing it redirects
    // every later load in the same test.
    void useDataDir(const QString &dir) { qputenv("KUV_DATA_DIR", dir.toLocal8Bit()); }
    QString shipped(const QString &name) const
    {
        // Built from the saved value, so it still names the shipped files after useDataDir has
        // pointed the loaders elsewhere.
        return QString::fromLocal8Bit(m_dataDir) + u'/' + name;
    }

private slots:
    void initTestCase()
    {
        // Read once before any test runs so that cleanup can put it back after each test that
        // changes it.
        m_dataDir = qgetenv("KUV_DATA_DIR");
        QVERIFY2(!m_dataDir.isEmpty(), "KUV_DATA_DIR must point at the shipped data");
    }
    // Clears the global values before each test, so names or tips loaded by one test cannot
    // satisfy the checks of the next.
    void init() { ResetGlobal(); }
    void cleanup()
    {
        qputenv("KUV_DATA_DIR", m_dataDir);
        // userFolderWins writes these copies, and a copy in the user folder wins over the data
        // folder, so leaving them would change what later tests load.
        for (const char *name : {"skin.bmp", "update.log", "tips.lst"})
            QFile::remove(Folders::userDataDir() + u'/' + QLatin1String(name));
    }

    // The rows cover how SplitItems works: any line end or comma splits, blanks around an item are
    // trimmed, and blank lines vanish while two commas give an empty item; quotes group text,
    // including commas, blanks and line ends.
    void splitItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("one per line, CR LF") << "<n-noclosetags-\r\nBR\r\n<e-\r\n"
                                             << QStringList{"<n-noclosetags-", "BR", "<e-"};
        QTest::newRow("LF and lone CR") << "a\nb\rc" << QStringList{"a", "b", "c"};
        QTest::newRow("commas, blanks around") << "  a ,  b,c  " << QStringList{"a", "b", "c"};
        QTest::newRow("comma ending a line") << "border,\r\nwidth,\r\n<e-"
                                             << QStringList{"border", "width", "<e-"};
        QTest::newRow("empty lines give nothing") << "a\r\n\r\n   \r\nb" << QStringList{"a", "b"};
        QTest::newRow("two commas: empty item") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("quoted with comma") << "\"x, y\",z" << QStringList{"x, y", "z"};
        QTest::newRow("quoted keeps blanks") << "\"  x \"" << QStringList{"  x "};
        // Whatever follows a closing quote up to the next separator is dropped, so only "x" is
        // kept from the first item.
        QTest::newRow("text after closing quote passed over") << "\"x\"yz,w" << QStringList{"x", "w"};
        QTest::newRow("quoted across line end") << "\"a\r\nb\",c" << QStringList{"a\r\nb", "c"};
        QTest::newRow("unclosed quote runs to the end") << "\"abc" << QStringList{"abc"};
        QTest::newRow("quote inside unquoted item") << "a\"b" << QStringList{"a\"b"};
        // Blanks do not split, so "<e- x" stays one item and is not taken as the end marker.
        QTest::newRow("marker compared whole") << "<e- x" << QStringList{"<e- x"};
        QTest::newRow("empty text") << "" << QStringList{};
    }
    void splitItems()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(SplitItems(text), items);
    }

    // A complete small set of files with mixed line ends.
    void loadsGoodFiles()
    {
        useDataDir(kFixtures + QStringLiteral("/good"));
        QVERIFY(LoadTagList());
        QCOMPARE(G().TagList, QStringLiteral("-A-/A-BR-/BR--/"));

        // The later section replaces the earlier one.
        QVERIFY(LoadNoCloseTags());
        // In NoCloseTagList each name is wrapped in its own pair of ß characters.
        QCOMPARE(G().NoCloseTagList, QStringLiteral("ßBRßßIMGß"));

        QVERIFY(LoadWordChangeList());
        // Each group is written as "<wß", then each word followed by ß, then "<e- "; "right,
        // really" stays one word with its comma.
        QCOMPARE(G().WordChangeList,
                 QStringLiteral("<wßkleinßwinzigß<e- "
                                "<wßleftßcenterßright, reallyß<e- "
                                "<wßschnellßraschß<e- "));

        // Only the first events section counts.
        LoadEventList();
        // Slot 0 holds the count as text with one leading blank, the names follow from slot 1, and
        // the slot after the last name is empty.
        QCOMPARE(G().EventNames[0], QStringLiteral(" 2"));
        QCOMPARE(G().EventNames[1], QStringLiteral("onclick"));
        QCOMPARE(G().EventNames[2], QStringLiteral("onload"));
        QVERIFY(G().EventNames[3].isEmpty());

        // Lines are taken whole: commas and leading blanks stay.
        QVERIFY(LoadTips());
        // Unlike EventNames, the count in Tips[0] has no leading blank.
        QCOMPARE(G().Tips[0], QStringLiteral("3"));
        QCOMPARE(G().Tips[1], QStringLiteral("Erster Tipp, mit Komma"));
        QCOMPARE(G().Tips[2], QStringLiteral("  eingerückt"));
        QCOMPARE(G().Tips[3], QStringLiteral("Dritter Tipp über Ä"));
        QVERIFY(G().Tips[4].isEmpty());

        QVERIFY(SearchHelpFile());
        QVERIFY(G().HelpFileFound);
        QVERIFY(SearchPlugin());
        QVERIFY(G().PluginFound);
        QVERIFY(UpdateLogExists());
    }

    void faultyFilesFail()
    {
        useDataDir(kFixtures + QStringLiteral("/faulty"));
        QVERIFY(!LoadTagList());                // missing
        QVERIFY(!LoadNoCloseTags());            // ends inside the section
        QVERIFY(!LoadWordChangeList());         // ends right after "<w-"
        QVERIFY(!LoadTips());                   // 101 lines
        // The events before the broken section still load.
        LoadEventList();
        QCOMPARE(G().EventNames[0], QStringLiteral(" 1"));
        QCOMPARE(G().EventNames[1], QStringLiteral("onclick"));

        // A folder that does not exist at all, so every loader finds nothing.
        useDataDir(kFixtures + QStringLiteral("/nowhere"));
        QVERIFY(!LoadNoCloseTags());
        QVERIFY(!LoadWordChangeList());
        QVERIFY(!LoadTips());
        // A stale name beyond any count shows that a failed load clears all slots, not only the
        // counted ones.
        G().EventNames[5] = QStringLiteral("alt");
        LoadEventList();
        QVERIFY(G().EventNames[0].isEmpty());
        QVERIFY(G().EventNames[5].isEmpty());
        QVERIFY(!SearchHelpFile());
        QVERIFY(!G().HelpFileFound);
        QVERIFY(!SearchPlugin());
        // The skin file is looked for only in the user folder, which cleanup has emptied, so it
        // fails whatever the data folder holds.
        QVERIFY(!SearchSkinFile());
        QVERIFY(!G().SkinFileFound);
        QVERIFY(!UpdateLogExists());
    }

    void eventList_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("last");
        // 101 names, "on1" to "on101", in one closed section, to show the cap of 100.
        QByteArray many = "<s-events-\r\n";
        for (int i = 1; i <= 101; ++i)
            many += "on" + QByteArray::number(i) + "\r\n";
        many += "<e-\r\n";
        // An empty section gives "0" with no blank, while counts of one or more carry one, as in "
        // 1" and " 100"; with no events section the count stays empty.
        QTest::newRow("empty section") << QByteArray("<s-events-\r\n<e-\r\n") << "0" << "";
        QTest::newRow("no section") << QByteArray("<n-noclosetags-\r\nBR\r\n<e-\r\n") << "" << "";
        // A section that is never closed by "<e-" still yields its names.
        QTest::newRow("unclosed section") << QByteArray("<s-events-\r\nonclick") << " 1" << "onclick";
        QTest::newRow("101 names keep 100") << many << " 100" << "on100";
    }
    void eventList()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, count);
        QFETCH(QString, last);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("attribute.lst"), file));
        useDataDir(dir.path());
        LoadEventList();
        QCOMPARE(G().EventNames[0], count);
        // For "" or "0" n is 0 and an empty name is expected; for " 100" the name in slot 100 must
        // be "on100", so the 101st name was dropped and not loaded.
        const int n = count.trimmed().toInt();
        QCOMPARE(n > 0 ? G().EventNames[n] : QString(), last);
    }

    void tipsLimit()
    {
        QTemporaryDir dir;
        useDataDir(dir.path());
        QByteArray text;
        // Exactly 100 tips load, while the faulty set's 101 lines make LoadTips fail; events over
        // 100 are cut off instead.
        for (int i = 1; i <= 100; ++i)
            text += "Tipp " + QByteArray::number(i) + "\r\n";
        QVERIFY(WriteBytes(dir.filePath("tips.lst"), text));
        QVERIFY(LoadTips());
        QCOMPARE(G().Tips[0], QStringLiteral("100"));
        QCOMPARE(G().Tips[100], QStringLiteral("Tipp 100"));

        // An empty tips file still counts as loaded, with the count "0".
        QVERIFY(WriteBytes(dir.filePath("tips.lst"), QByteArray()));
        QVERIFY(LoadTips());
        QCOMPARE(G().Tips[0], QStringLiteral("0"));
        QVERIFY(G().Tips[1].isEmpty());
    }

    void emptyTagList()
    {
        QTemporaryDir dir;
        useDataDir(dir.path());
        QVERIFY(WriteBytes(dir.filePath("taglist.lst"), QByteArray()));
        // A stale value shows that an empty file clears the tag list instead of leaving it
        // unchanged.
        G().TagList = QStringLiteral("-OLD-/OLD");
        QVERIFY(LoadTagList());
        QVERIFY(G().TagList.isEmpty());
    }

    // A copy in the user's data folder wins over the shipped one; the skin
    // picture is looked for only there.
    void userFolderWins()
    {
        // The faulty set's tips file fails to load, so the success that follows can only come from
        // the user copy.
        useDataDir(kFixtures + QStringLiteral("/faulty"));
        QVERIFY(!LoadTips());
        QVERIFY(WriteBytes(Folders::userDataDir() + QStringLiteral("/tips.lst"), "Eigener Tipp\r\n"));
        QVERIFY(LoadTips());
        QCOMPARE(G().Tips[1], QStringLiteral("Eigener Tipp"));

        QVERIFY(!UpdateLogExists());
        QVERIFY(WriteBytes(Folders::userDataDir() + QStringLiteral("/update.log"), "x"));
        QVERIFY(UpdateLogExists());

        // Two bytes are enough for SearchSkinFile to succeed.
        QVERIFY(WriteBytes(Folders::userDataDir() + QStringLiteral("/skin.bmp"), "BM"));
        QVERIFY(SearchSkinFile());
        QVERIFY(G().SkinFileFound);
    }

    void presenceNeedsAFile()
    {
        QTemporaryDir dir;
        useDataDir(dir.path());
        // Folders under the expected names are made, so a folder standing where a file is expected
        // must not count as present.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("support/index.htm")));
        QVERIFY(QDir(dir.path()).mkpath(QString::fromLatin1(PluginFileName)));
        QVERIFY(!SearchHelpFile());
        QVERIFY(!SearchPlugin());
    }

    void fatalMessage()
    {
        QCOMPARE(FatalVocabularyMessage(QStringLiteral("tips.lst")),
                 QStringLiteral("Die Datei 'tips.lst' kann nicht gefunden werden oder enthält einen Fehler."));
    }

    // --- the shipped files ---

    void shippedFilesAreCp1252WithCrLf_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"taglist.lst", "attribute.lst", "wordchange.lst", "tips.lst", "assistant.hlp"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void shippedFilesAreCp1252WithCrLf()
    {
        QFETCH(QString, name);
        QFile f(shipped(name));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
        const QByteArray bytes = f.readAll();
        QVERIFY(!bytes.isEmpty());
        // The last line must end in CR LF as well.
        QVERIFY(bytes.endsWith("\r\n"));
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            // Each CR must be followed by LF and each LF preceded by CR; every other byte below
            // 0x20, 0x7F and the other listed bytes fail the file with their value and offset.
            if (b == '\r')
                QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n', "lone CR");
            else if (b == '\n')
                QVERIFY2(i > 0 && bytes[i - 1] == '\r', "lone LF");
            else
                QVERIFY2(b >= 0x20 && b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D,
                         qPrintable(QStringLiteral("byte %1 at %2").arg(b).arg(i)));
        }
        // No UTF-8 sequences slipped in (they would show as Ã and the like).
        QVERIFY(!Cp1252::decode(bytes).contains(u'Ã'));
    }

    void shippedVocabularyIsConsistent()
    {
        // No useDataDir here, so the loaders read the shipped folder that cleanup restored.
        QVERIFY(LoadTagList());
        QVERIFY(LoadNoCloseTags());
        QVERIFY(LoadWordChangeList());
        QVERIFY(LoadTips());
        LoadEventList();

        const auto tags = TextFile::readLines(shipped(QStringLiteral("taglist.lst")));
        QVERIFY(tags && tags->size() > 100);
        QVERIFY(G().NoCloseTagList.contains(QStringLiteral("ßBRß")));
        QVERIFY(G().NoCloseTagList.contains(QStringLiteral("ßIMGß")));

        // Trimmed because the events count carries a leading blank; both counts must lie between
        // 11 and 100.
        const int events = G().EventNames[0].trimmed().toInt();
        QVERIFY(events > 10 && events <= 100);
        QVERIFY(G().EventNames[1].startsWith(QLatin1String("on")));
        const int tips = G().Tips[0].toInt();
        QVERIFY(tips > 10 && tips <= 100);
        QVERIFY(G().WordChangeList.startsWith(QStringLiteral("<wß")));
        // Since ß ends every word, two in a row mean a word of no characters.
        QVERIFY(!G().WordChangeList.contains(QStringLiteral("ßß")));   // no empty word
        QVERIFY(!G().WordChangeList.contains(QStringLiteral("<wß<e-"))); // no empty group
        for (int i = 1; i <= tips; ++i)
            QVERIFY2(!G().Tips[i].trimmed().isEmpty(), qPrintable(QString::number(i)));

        // Upper-cased so that markers match regardless of case; "<t-" markers appear as "<T" here.
        const QString attributes = joinedLines(shipped(QStringLiteral("attribute.lst"))).toUpper();
        const QString help = joinedLines(shipped(QStringLiteral("assistant.hlp"))).toUpper();
        QSet<QString> seen;
        for (const QString &tag : *tags) {
            QVERIFY2(!tag.isEmpty() && tag == tag.toUpper(), qPrintable(tag));
            QVERIFY2(!seen.contains(tag), qPrintable(QStringLiteral("twice: ") + tag));
            seen.insert(tag);

            // The first "-TAG-" of the file must be this tag's own entry.
            const QString marker = u'-' + tag + u'-';
            const qsizetype at = attributes.indexOf(marker);
            // For "-A-" found first inside "<T-A-", the two characters before it are "<T"; an
            // earlier "-A-" inside another entry fails the check.
            QVERIFY2(at > 0 && attributes.mid(at - 2, 2) == QLatin1String("<T"),
                     qPrintable(QStringLiteral("no attribute entry: ") + tag));
            const qsizetype markerEnd = at + marker.size();
            QVERIFY2(attributes.indexOf(QLatin1String("<E-"), markerEnd) > 0, qPrintable(tag));
            // Names are read from the upper-cased text; one containing a blank means two names
            // without a comma between them.
            for (const QString &name : entryNames(attributes, markerEnd))
                QVERIFY2(!name.isEmpty() && !name.contains(u' '), qPrintable(tag + u':' + name));

            // The help entry has a text before its end marker.
            const qsizetype h = help.indexOf(QStringLiteral("<H-") + tag + u'-');
            QVERIFY2(h >= 0, qPrintable(QStringLiteral("no help entry: ") + tag));
            // The help text starts after the first blank following "<H-TAG-"; with no "<E-"
            // textEnd is -1 and the length check fails.
            const qsizetype textStart = help.indexOf(u' ', h) + 1;
            const qsizetype textEnd = help.indexOf(QLatin1String("<E-"), h);
            QVERIFY2(textEnd - textStart > 10, qPrintable(QStringLiteral("no help text: ") + tag));
        }
        for (const char *tag : {"HTML", "BODY", "TABLE", "WML", "CARD", "ACRONYM", "FONT", "VIDEO"})
            QVERIFY2(seen.contains(QLatin1String(tag)), tag);

        // Every tag without end tag is a known tag.
        static const QRegularExpression item(QStringLiteral("ß([^ß]+)ß"));
        // The doubled ß in "ßBRßßIMGß" gives each name its own pair, so consecutive matches do not
        // share a delimiter.
        for (const auto &m : item.globalMatch(G().NoCloseTagList))
            QVERIFY2(seen.contains(m.captured(1).toUpper()), qPrintable(m.captured(1)));

        // Script objects: each on its own line, its first occurrence its own, with members.
        const QString script = joinedLines(shipped(QStringLiteral("attribute.lst")), true);
        QVERIFY(!script.isEmpty());
        const QString scriptUpper = script.toUpper();
        for (const char *object : {"window", "document", "location", "Math", "String", "Array", "Date", "forms"}) {
            const QString marker = u'-' + QString::fromLatin1(object).toUpper() + u'-';
            const qsizetype at = scriptUpper.indexOf(marker);
            // The marker is found in the upper-cased copy, and its first occurrence must follow
            // "<JS", that is, the object's own "<js-" line; the members are then read from the
            // text in its own case.
            QVERIFY2(at > 0 && scriptUpper.mid(at - 3, 3) == QLatin1String("<JS"), object);
            const QStringList members = entryNames(script, at + marker.size());
            QVERIFY2(members.size() >= 2, object);
            for (const QString &member : members)
                QVERIFY2(QStringLiteral("#*+").contains(member.trimmed().left(1)), qPrintable(member));
        }
    }
};

// No window is shown, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestVocabulary)
#include "tst_vocabulary.moc"
