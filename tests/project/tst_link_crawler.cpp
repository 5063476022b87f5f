/*
 * Builds small sites on disk, runs LinkCrawler over them and compares the rows it returns with
 * expected lists, flattened by summary into one text line per row. Each test writes its pages with
 * write, sets CrawlOptions (error and external rows, depth, project file kinds), calls crawl on a
 * start page, then checks row order, titles, the folder column and the page each row was linked
 * from. Other tests cover symbolic-link loops, hard and symbolic second names, values left open
 * and reported through onError, unusual start pages, and stopping through shouldStop. Each test
 * builds its own crawler, so no crawler state carries from one test to the next.
 */
#include "base/file_helpers.h"
#include "project/link_crawler.h"
#include "base/helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Fixture sites are written into a temporary folder by each test: symbolic
// links and folder names with dots are part of what is tested.
class TstLinkCrawler : public QObject {
    Q_OBJECT
private slots:
    void site_data();
    void site();
    void namesQuotesRootAndCase();
    void rootOfTheProject();
    void budget();
    void cyclesAndSymlinkLoop();
    void openedThroughLinkAbove();
    void secondNames();
    void unterminatedValue();
    void startPages();
    void everyKind();
    void stop();

private:
    // Creates any missing parent folders first, so a path such as sub/b.htm needs one call; a
    // failed open records the failure through QVERIFY, which returns from this helper only.
    static void write(const QString &path, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // One line an item: file name, icon, tag kind, sort key, link text.
    static QStringList summary(const QList<CrawlItem> &items)
    {
        QStringList out;
        for (const CrawlItem &i : items) {
            // Tags that start with a slash are absolute file paths that differ with each temporary
            // folder, so they become the word path; tags such as Error or Extern are kept as they
            // are.
            const QString tag = i.tag().startsWith(u'/') ? QStringLiteral("path") : i.tag();
            // Joining with '|' lets a whole row compare as one string, e.g.
            // index.htm|HTMLFile|path|htm|index.htm.
            out << QStringList{i.text(), i.icon(), tag, i.sortKey(), i.linkText()}.join(u'|');
        }
        return out;
    }
};

void TstLinkCrawler::site_data()
{
    // A dotted domain-like folder and a hidden folder beginning with a dot check that the site
    // folder's own name does not change how its files are classified.
    QTest::addColumn<QString>("siteFolder");
    QTest::newRow("plain folder") << "web/site";
    QTest::newRow("domain folder") << "sites/example.com";
    QTest::newRow("hidden folder") << ".local/share/www.example.com";
}

void TstLinkCrawler::site()
{
    QFETCH(QString, siteFolder);
    QTemporaryDir tmp;
    const QString site = tmp.path() + u'/' + siteFolder;
    // The start page mixes links the crawler must tell apart: a name in the wrong letter case, a
    // missing image and a missing page, web and mail addresses, an anchor, a bare host name,
    // single quotes, a root-relative path and a javascript: value.
    write(site + "/index.htm",
          "<html><head><title>Start</title><link href=\"style.css\"></head><body>\n"
          "<a HREF=\"a.htm\">A</a> <a href=\"A.HTM\">again</a> <img src=\"pic.gif\"> <img src=\"missing.gif\">\n"
          "<a href=\"missing.htm\">x</a> <a href=\"http://www.example.com/\">web</a> <a href=\"mailto:x@y.de\">m</a>\n"
          "<a href=\"sub/b.htm#teil\">b</a> <a href=\"www.other.de\">w</a> <a href='single.htm'>s</a>\n"
          "<a href=\"/sub/c.htm\">root relative</a> <a href=\"javascript:open('sub/d.htm')\">js</a></body></html>");
    write(site + "/a.htm", "<title>Seite A</title><a href=\"index.htm\">home</a>");
    write(site + "/pic.gif", "GIF89a");
    write(site + "/style.css", "body { background: url(bg.gif) }");
    write(site + "/sub/b.htm", "<title>B</title><a href=\"../index.htm\">up</a><a href=\"c.htm\">c</a>");
    write(site + "/sub/c.htm", "<title>C</title>");

    CrawlOptions options;
    options.listLinkErrors = true;
    options.showExternLinks = true;
    LinkCrawler crawler(options);
    const QList<CrawlItem> items = crawler.crawl(site + "/index.htm");
    const QStringList expected = {
        "index.htm|HTMLFile|path|htm|index.htm",
        "style.css|CSS|path|css|style.css",
        "a.htm|HTMLFile|path|htm|a.htm",
        "A.HTM|Error3|Error|aaa|A.HTM",
        "missing.gif|Error3|Error|aaa|missing.gif",
        "missing.htm|Error3|Error|aaa|missing.htm",
        "http://www.example.com/|Extern2|Extern|zzz|http://www.example.com/",
        "mailto:x@y.de|Extern2|Extern|zzz|mailto:x@y.de",
        "b.htm|HTMLFile|path|htm|sub/b.htm#teil",
        "c.htm|HTMLFile|path|htm|c.htm",
        "www.other.de|Extern2|Extern|zzz|www.other.de",
        "javascript:open('sub/d.htm')|Extern2|Extern|zzz|javascript:open('sub/d.htm')",
    };
    QCOMPARE(summary(items), expected);
    QCOMPARE(items.at(0).title(), QStringLiteral("Start"));
    QCOMPARE(items.at(2).title(), QStringLiteral("Seite A"));
    // directory() gives the path from relativeBase, beginning with the site folder's own last
    // name, so it holds for each of the three folder layouts.
    QCOMPARE(items.at(0).directory(crawler.relativeBase()), GetFileName(site) + "/index.htm");
    QCOMPARE(items.at(9).directory(crawler.relativeBase()), GetFileName(site) + "/sub/c.htm");
    // c.htm is credited to sub/b.htm, the page that reached it first, and the start page is
    // credited to itself.
    QCOMPARE(items.at(9).linkedFrom, site + "/sub/b.htm");
    QCOMPARE(items.at(0).linkedFrom, site + "/index.htm");

    // Without the error and external switches only the broken pages and
    // style sheets stay.
    options.listLinkErrors = false;
    options.showExternLinks = false;
    LinkCrawler quiet(options);
    QStringList names;
    for (const CrawlItem &i : quiet.crawl(site + "/index.htm"))
        names << i.text();
    // Compared with the list above, missing.gif and the four external rows are gone while A.HTM
    // and missing.htm remain.
    QCOMPARE(names, (QStringList{"index.htm", "style.css", "a.htm", "A.HTM", "missing.htm", "b.htm", "c.htm"}));
}

// Names with several dots, quoted style sheet addresses, a root-relative link
// in a sub-folder and a link in the wrong letter case (fixture site_names).
void TstLinkCrawler::namesQuotesRootAndCase()
{
    // The fixture comes from the source tree under KUV_TEST_DIR rather than a temporary folder, so
    // its folder name site_names is fixed and directory() can be compared with a literal.
    const QString site = QStringLiteral(KUV_TEST_DIR "/fixtures/site_names");
    LinkCrawler crawler(CrawlOptions{});
    const QList<CrawlItem> items = crawler.crawl(site + "/index.html");
    // style.min.css and kapitel.de.html take their kind from the last extension only; the
    // root-relative link keeps its written text /root.html, and INDEX.HTML is an error row because
    // the file's letter case differs.
    QCOMPARE(summary(items), (QStringList{
                                 "index.html|HTMLFile|path|htm|index.html",
                                 "style.min.css|CSS|path|css|css/style.min.css",
                                 "jquery.min.js|JS|path|js|js/jquery.min.js",
                                 "seite.v2.html|HTMLFile|path|htm|seite.v2.html",
                                 "kapitel.de.html|HTMLFile|path|htm|kapitel.de.html",
                                 "page.html|HTMLFile|path|htm|sub/page.html",
                                 "root.html|HTMLFile|path|htm|/root.html",
                                 "INDEX.HTML|Error3|Error|aaa|INDEX.HTML",
                             }));
    QCOMPARE(items.at(4).title(), QStringLiteral("Kapitel"));
    // The tooltip resolves the root-relative link against the site folder, unlike the row text.
    QCOMPARE(items.at(6).toolTip(), site + "/root.html");
    QCOMPARE(items.at(6).directory(crawler.relativeBase()), QStringLiteral("site_names/root.html"));
}

// "/" names the folder of the project's start page, also while a page
// further down is searched.
void TstLinkCrawler::rootOfTheProject()
{
    const QString site = QStringLiteral(KUV_TEST_DIR "/fixtures/site_names");
    // The callback names the project's start page; a root-relative link in sub/page.html then
    // resolves against that page's folder, not against sub.
    SetProjectIndexFile([site] { return site + "/index.html"; });
    LinkCrawler crawler(CrawlOptions{});
    const QList<CrawlItem> items = crawler.crawl(site + "/sub/page.html");
    // Reset right after crawl and before any QCOMPARE, because a failing QCOMPARE returns at once
    // and would leave the global callback set for later tests.
    SetProjectIndexFile({});
    QCOMPARE(summary(items), (QStringList{"page.html|HTMLFile|path|htm|page.html",
                                          "root.html|HTMLFile|path|htm|/root.html"}));
    QCOMPARE(items.at(1).toolTip(), site + "/root.html");
}

void TstLinkCrawler::budget()
{
    QTemporaryDir tmp;
    write(tmp.path() + "/index.htm", "<a href=\"a.htm\"></a><a href=\"b.htm\"></a>");
    write(tmp.path() + "/a.htm", "<title>A</title><a href=\"deep.htm\"></a>");
    write(tmp.path() + "/b.htm", "<title>B</title>");
    write(tmp.path() + "/deep.htm", "");
    CrawlOptions options;
    // With depth 1 only the start page is searched: a.htm and b.htm are listed with their titles
    // read, but deep.htm, linked only from a.htm, never appears.
    options.maxLinkDeep = 1;
    LinkCrawler crawler(options);
    const QList<CrawlItem> items = crawler.crawl(tmp.path() + "/index.htm");
    QCOMPARE(items.size(), 3);   // the linked pages are listed with titles, not followed
    QCOMPARE(items.at(1).title(), QStringLiteral("A"));
    // The crawler's own count of scanned files must agree with the three rows at this depth.
    QCOMPARE(crawler.scanCount(), 3);
}

void TstLinkCrawler::cyclesAndSymlinkLoop()
{
    QTemporaryDir tmp;
    write(tmp.path() + "/index.htm", "<a href=\"loop/index.htm\"></a><a href=\"x.htm\"></a><a href=\"index.htm\"></a>");
    write(tmp.path() + "/x.htm", "<a href=\"loop/loop/x.htm\"></a><a href=\"index.htm\"></a>");
    // The link points at ".", its own folder, so loop/index.htm is the start page under a longer
    // name and loop/loop/x.htm is x.htm again.
    QVERIFY(::symlink(".", QFile::encodeName(tmp.path() + "/loop").constData()) == 0);
    CrawlOptions options;
    // A depth this large means only the crawler's loop handling, not the depth limit, can end the
    // crawl.
    options.maxLinkDeep = 30000;
    LinkCrawler crawler(options);
    QStringList names;
    for (const CrawlItem &i : crawler.crawl(tmp.path() + "/index.htm"))
        names << i.text();
    // Each name a page links is listed; a page reached through the folder
    // link back up is not searched again.
    QCOMPARE(names, (QStringList{"index.htm", "index.htm", "x.htm", "x.htm"}));
}

// A page opened through a folder link to a folder above it (www -> its own
// parent, as ~/www -> ~) is searched like any other; a loop below it still ends.
void TstLinkCrawler::openedThroughLinkAbove()
{
    QTemporaryDir tmp;
    write(tmp.path() + "/site/index.htm", "<a href=\"b.htm\"></a><a href=\"loop/index.htm\"></a>");
    write(tmp.path() + "/site/b.htm", "<a href=\"c.htm\"></a>");
    write(tmp.path() + "/site/c.htm", "<p>c</p>");
    QVERIFY(::symlink(".", QFile::encodeName(tmp.path() + "/site/loop").constData()) == 0);
    // www points at the temporary folder itself, so the start path www/site/index.htm passes
    // through a link to a folder above the site.
    QVERIFY(::symlink(".", QFile::encodeName(tmp.path() + "/www").constData()) == 0);
    CrawlOptions options;
    options.maxLinkDeep = 30000;
    LinkCrawler crawler(options);
    QStringList names;
    for (const CrawlItem &i : crawler.crawl(tmp.path() + "/www/site/index.htm"))
        names << i.path.mid(tmp.path().size() + 1);
    // c.htm comes through b.htm before the loop link is met; loop/index.htm is listed once and its
    // own links add no loop/b.htm row.
    QCOMPARE(names, (QStringList{"www/site/index.htm", "www/site/b.htm", "www/site/c.htm", "www/site/loop/index.htm"}));
}

// The project list shows a page under each name the pages use: a symbolic
// link to a listed page is listed too, with the page that links it.
void TstLinkCrawler::secondNames()
{
    QTemporaryDir tmp;
    write(tmp.path() + "/index.html", "<a href=\"a.html\">a</a><a href=\"b.html\">b</a><a href=\"c.html\">c</a>");
    write(tmp.path() + "/a.html", "<title>A</title>");
    // b.html is a symbolic link and c.html a hard link, both to a.html.
    QVERIFY(QFile::link("a.html", tmp.path() + "/b.html"));
    QVERIFY(::link(QFile::encodeName(tmp.path() + "/a.html").constData(),
                   QFile::encodeName(tmp.path() + "/c.html").constData()) == 0);
    LinkCrawler crawler(CrawlOptions{});
    QStringList rows;
    for (const CrawlItem &i : crawler.crawl(tmp.path() + "/index.html"))
        rows << i.text() + u'|' + i.title() + u'|' + i.tag().mid(tmp.path().size());
    // index.html has no title tag, so its title column is empty.
    QCOMPARE(rows, (QStringList{"index.html||/index.html", "a.html|A|/a.html", "b.html|A|/b.html", "c.html|A|/c.html"}));
}

void TstLinkCrawler::unterminatedValue()
{
    QTemporaryDir tmp;
    // The second href never closes before the end of the file, and a.htm's only value is never
    // closed either.
    write(tmp.path() + "/index.htm", "<a href=\"a.htm\"></a><a href=\"b.htm");
    write(tmp.path() + "/a.htm", "<a href=\"broken.htm></a>");
    QStringList errors;
    LinkCrawler crawler(CrawlOptions{});
    crawler.onError = [&](const QString &text) { errors << text; };
    const QList<CrawlItem> items = crawler.crawl(tmp.path() + "/index.htm");
    // Only index.htm and a.htm are rows: neither b.htm nor broken.htm is listed, and each of the
    // two pages reports one error through onError.
    QCOMPARE(items.size(), 2);
    QCOMPARE(errors, (QStringList{"Unerwarteter Fehler.", "Unerwarteter Fehler."}));
}

void TstLinkCrawler::startPages()
{
    QTemporaryDir tmp;
    // A text file start page is still scanned for links; its row has no icon or tag, and txt as
    // sort key.
    write(tmp.path() + "/notes.txt", "<a href=\"a.htm\"></a>");
    write(tmp.path() + "/a.htm", "");
    write(tmp.path() + "/s.css", "x { background: url(a.htm) }");
    LinkCrawler crawler(CrawlOptions{});
    const QList<CrawlItem> fromText = crawler.crawl(tmp.path() + "/notes.txt");
    QCOMPARE(summary(fromText), (QStringList{"notes.txt|||txt|notes.txt", "a.htm|HTMLFile|path|htm|a.htm"}));
    QCOMPARE(crawler.crawl(tmp.path() + "/s.css").size(), 1);   // a style sheet is not scanned
    // An empty start path gives no rows, and scanCount then reads 0 for that crawl.
    QVERIFY(crawler.crawl(QString()).isEmpty());
    QCOMPARE(crawler.scanCount(), 0);
    // A missing start page is a broken link.
    QCOMPARE(summary(crawler.crawl(tmp.path() + "/gone.htm")), QStringList{"gone.htm|Error3|Error|aaa|gone.htm"});
}

// Each kind of row with its icon, tag and sort key; the folder column of a
// page in a sub-folder and of an external link; a link written otherwise
// than the file name keeps its own text.
void TstLinkCrawler::everyKind()
{
    QTemporaryDir tmp;
    write(tmp.path() + "/index.htm",
          "<a href=\"deck.wml\"></a><a href=\"run.vbs\"></a><a href=\"app.js\"></a><a href=\"form.php\"></a>"
          "<a href=\"gone.wml\"></a><a href=\"gone.php\"></a><a href=\"gone.gif\"></a>"
          "<a href=\"./sub/../sub/x.htm\"></a><a href=\"http://example.org/a.htm\"></a>");
    for (const char *name : {"deck.wml", "run.vbs", "app.js", "form.php"})
        write(tmp.path() + "/" + name, "");
    write(tmp.path() + "/sub/x.htm", "<title>X</title>");
    CrawlOptions options;
    options.listLinkErrors = false;
    // With projectFiles set to PHP-, the existing form.php gets the UserDef2 icon and the php sort
    // key.
    options.projectFiles = "PHP-";
    LinkCrawler crawler(options);
    const QList<CrawlItem> items = crawler.crawl(tmp.path() + "/index.htm");
    // gone.wml keeps a row with only its link text, gone.php stays an Error row even with
    // listLinkErrors off, and gone.gif leaves no row.
    QCOMPARE(summary(items), (QStringList{
                                 "index.htm|HTMLFile|path|htm|index.htm",
                                 "deck.wml|WMLFile|path|wml|deck.wml",
                                 "run.vbs|VBS|path|vbs|run.vbs",
                                 "app.js|JS|path|js|app.js",
                                 "form.php|UserDef2|path|php|form.php",
                                 "gone.wml||||gone.wml",   // missing, and broken links are not listed
                                 "gone.php|Error3|Error|aaa|gone.php",
                                 "x.htm|HTMLFile|path|htm|./sub/../sub/x.htm",
                                 "http://example.org/a.htm|Extern2|Extern|zzz|http://example.org/a.htm",
                             }));
    QCOMPARE(items.at(1).tag(), tmp.path() + "/deck.wml");
    // The tooltip resolves ./sub/../sub/ to the file's own path while the link text keeps the
    // written form.
    QCOMPARE(items.at(7).toolTip(), tmp.path() + "/sub/x.htm");
    QCOMPARE(items.at(7).title(), QStringLiteral("X"));
    QVERIFY(items.at(1).title().isEmpty());
    QCOMPARE(items.at(7).directory(crawler.relativeBase()), GetFileName(tmp.path()) + "/sub/x.htm");
    // An external row's folder column is its address unchanged.
    QCOMPARE(items.at(8).directory(crawler.relativeBase()), QStringLiteral("http://example.org/a.htm"));
    QCOMPARE(items.at(8).linkedFrom, tmp.path() + "/index.htm");
}

void TstLinkCrawler::stop()
{
    QTemporaryDir tmp;
    QByteArray index;
    for (int i = 0; i < 50; ++i) {
        index += "<a href=\"p" + QByteArray::number(i) + ".htm\"></a>";
        write(tmp.path() + "/p" + QString::number(i) + ".htm", "");
    }
    write(tmp.path() + "/index.htm", index);
    LinkCrawler crawler(CrawlOptions{});
    int asked = 0;
    // shouldStop is polled repeatedly and answers true from the sixth call on.
    crawler.shouldStop = [&] { return ++asked > 5; };
    const QList<CrawlItem> items = crawler.crawl(tmp.path() + "/index.htm");
    // stopped() reports that this crawl ended through shouldStop, not by running out of links.
    QVERIFY(crawler.stopped());
    QCOMPARE(items.size(), 4);   // each page is asked about once more when its own links run out
}

QTEST_GUILESS_MAIN(TstLinkCrawler)
#include "tst_link_crawler.moc"
