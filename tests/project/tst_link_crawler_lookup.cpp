#include "common/test_files.h"
#include "project/link_crawler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// The crawler answers "is there such a file" from a listing of the folder
// once a page has asked for many names in it. Each case runs with few links
// into the folder (every name asked alone) and with many (the folder
// listed first): the answers must not differ.
class TstLinkCrawlerLookup : public QObject {
    Q_OBJECT
private slots:
    void sameAnswersListedOrNot_data();
    void sameAnswersListedOrNot();
};

void TstLinkCrawlerLookup::sameAnswersListedOrNot_data()
{
    QTest::addColumn<int>("fillers");
    QTest::newRow("names asked alone") << 0;
    QTest::newRow("folders listed") << 40;
}

void TstLinkCrawlerLookup::sameAnswersListedOrNot()
{
    QFETCH(int, fillers);
    QTemporaryDir tmp;
    const QString site = tmp.path() + "/site";
    QByteArray page = "<title>Start</title>\n";
    // Broken links first, into both folders the cases below ask in.
    for (int i = 0; i < fillers; ++i)
        page += "<a href=\"docs/fehlt" + QByteArray::number(i) + ".htm\">f</a><a href=\"weg/fehlt"
                + QByteArray::number(i) + ".htm\">w</a>\n";
    page += "<a href=\"docs/seite.htm\">1</a>\n"
            "<a href=\"docs/Seite.htm\">2</a>\n"          // another letter case: broken
            "<a href=\"docs/SEITE.HTM\">3</a>\n"
            "<a href=\"docs/kurz.htm\">4</a>\n"           // symbolic link to seite.htm: a name of its own
            "<a href=\"docs/ins-leere.htm\">5</a>\n"      // symbolic link that leads nowhere: broken
            "<a href=\"docs/bild.gif\">6</a>\n"           // there, not listed
            "<a href=\"docs/Bild.gif\">7</a>\n"           // not there: broken
            "<a href=\"docs/unter\">8</a>\n"              // a folder
            "<a href=\"docs/unter/tief.css\">9</a>\n"
            "<a href=\"docs/\">10</a>\n"
            "<a href=\"weg/x.htm\">11</a>\n"              // folder that does not exist
            "<a href=\"docs/seite.htm/x.htm\">12</a>\n";  // a file used as a folder
    QVERIFY(WriteBytes(site + "/index.htm", page));
    QVERIFY(WriteBytes(site + "/docs/seite.htm", "<title>Seite</title>"));
    QVERIFY(WriteBytes(site + "/docs/bild.gif", "GIF89a"));
    QVERIFY(WriteBytes(site + "/docs/unter/tief.css", "body {}"));
    QVERIFY(QFile::link("seite.htm", site + "/docs/kurz.htm"));
    QVERIFY(QFile::link("gibt-es-nicht.htm", site + "/docs/ins-leere.htm"));

    CrawlOptions options;
    options.maxLinkDeep = 1000;
    options.listLinkErrors = true;
    options.showExternLinks = true;
    LinkCrawler crawler(options);
    const QList<CrawlItem> items = crawler.crawl(site + "/index.htm");

    QStringList got;
    for (const CrawlItem &i : items) {
        if (i.text().startsWith(QLatin1String("fehlt")))
            continue;
        got << QStringList{i.text(), i.icon(), i.tag().startsWith(u'/') ? QStringLiteral("path") : i.tag(), i.sortKey(),
                           i.directory(crawler.relativeBase()), i.linkText()}
                   .join(u'|');
    }
    const QStringList expected = {
        "index.htm|HTMLFile|path|htm|site/index.htm|index.htm",
        "seite.htm|HTMLFile|path|htm|site/docs/seite.htm|docs/seite.htm",
        "Seite.htm|Error3|Error|aaa|site/docs/Seite.htm|docs/Seite.htm",
        "SEITE.HTM|Error3|Error|aaa|site/docs/SEITE.HTM|docs/SEITE.HTM",
        "kurz.htm|HTMLFile|path|htm|site/docs/kurz.htm|docs/kurz.htm",
        "ins-leere.htm|Error3|Error|aaa|site/docs/ins-leere.htm|docs/ins-leere.htm",
        "Bild.gif|Error3|Error|aaa|site/docs/Bild.gif|docs/Bild.gif",
        "tief.css|CSS|path|css|site/docs/unter/tief.css|docs/unter/tief.css",
        "x.htm|Error3|Error|aaa|site/weg/x.htm|weg/x.htm",
        "x.htm|Error3|Error|aaa|site/docs/seite.htm/x.htm|docs/seite.htm/x.htm",
    };
    QCOMPARE(got, expected);
    QCOMPARE(items.size(), expected.size() + 2 * fillers);
}

QTEST_GUILESS_MAIN(TstLinkCrawlerLookup)
#include "tst_link_crawler_lookup.moc"
