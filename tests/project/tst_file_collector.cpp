/*
 * Tests a crawler that starts at one page, follows the links it finds in pages, style sheets and
 * scripts, and returns the files it meets in order, with per-category file counts and byte totals.
 * Each test builds a small site in a temporary folder or uses a fixture, calls collect on a start
 * page, and compares one summary line per file with an expected list. It then reads statistics(),
 * or stopped(), which report on the run just made. The cases cover missing targets, web and script
 * addresses, letter case, symbolic and hard links, link loops, a start page of another type,
 * unterminated attributes and stopping early.
 */
#include "common/test_files.h"
#include "project/file_collector.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TstFileCollector : public QObject {
    Q_OBJECT
private slots:
    void site_data();
    void site();
    void namesQuotesRootAndCase();
    void loopsEnd();
    void openedThroughLinkAbove();
    void secondNames();
    void otherStartDocument();
    void unterminatedAndStop();

private:
    // One line a file: name, icon, tag kind, type.
    static QStringList summary(const QList<CollectedFile> &files)
    {
        QStringList out;
        // The tag column reads "Error" for an error tag and "path" when the tag equals the full
        // path; any other tag shows as "?" so the comparison fails. For example, the start page
        // gives "index.htm|HTML|path|HTM".
        for (const CollectedFile &f : files)
            out << QStringList{f.path.mid(f.path.lastIndexOf(u'/') + 1), f.icon,
                               f.tag == QLatin1String("Error") ? f.tag : (f.tag == f.path ? "path" : "?"), f.type}
                       .join(u'|');
        return out;
    }
};

// The same site sits under three folder shapes and must give the same list; only the directory
// check at the end depends on the last folder name.
void TstFileCollector::site_data()
{
    QTest::addColumn<QString>("siteFolder");
    QTest::newRow("plain folder") << "web/site";
    QTest::newRow("domain folder") << "sites/example.com";
    QTest::newRow("www folder") << "var/www/html";
}

void TstFileCollector::site()
{
    QFETCH(QString, siteFolder);
    QTemporaryDir tmp;
    const QString s = tmp.path() + u'/' + siteFolder;
    // Upper-case tags, a fragment after a name, a missing page, web and mail addresses, a script
    // call, a bare fragment and a root-relative link are mixed here. Only local targets appear in
    // the expected list, and /docs/liste.zip is found under the site folder.
    QVERIFY(WriteBytes(s + "/index.htm",
                       "<HTML><body BACKGROUND=\"img/back.gif\"><link href=\"css/style.css\">\n"
                       "<img src=\"img/logo.gif\"><a HREF=\"a.htm#x\">A</a><a href=\"fehlt.htm\">F</a>\n"
                       "<a href=\"http://www.example.com/x.gif\">w</a><a href=\"mailto:a@b.de\">m</a>\n"
                       "<a href=\"javascript:go()\">j</a><script src=\"js/app.js\"></script>\n"
                       "<img src=\"img/foto.jpeg\"><a href=\"#oben\">o</a><img src=\"img/www-logo.png\">\n"
                       "<a href=\"/docs/liste.zip\">z</a><img src=\"https://cdn.example.com/c.png\"></body></HTML>"));
    // The expected list shows logo.gif once, although index.htm names it too. It shows fehlt.htm
    // once for each page that names it, but nichtda.gif, named twice on this one page, only once.
    QVERIFY(WriteBytes(s + "/a.htm", "<img src=\"img/logo.gif\"><a href=\"index.htm\">i</a><a href=\"fehlt.htm\">f</a>"
                                     "<img src=\"nichtda.gif\"><img src=\"nichtda.gif\">"));
    // Both the bare and the quoted url() forms are read, relative to the css folder, so
    // ../img/bg.gif is found. q.gif is missing: it gets the Error3 icon but keeps its path tag,
    // while the missing page fehlt.htm gets an Error tag.
    QVERIFY(WriteBytes(s + "/css/style.css", "body { background: url(../img/bg.gif) } p { background: url('q.gif') }"));
    // Quoted relative names inside a script are followed from the js folder, both as an argument
    // and as an assigned value.
    QVERIFY(WriteBytes(s + "/js/app.js", "navigate(\"../b.htm\"); x.src=\"../img/s.gif\";"));
    QVERIFY(WriteBytes(s + "/b.htm", "<p>"));
    for (const char *name : {"img/back.gif", "img/logo.gif", "img/bg.gif", "img/s.gif", "img/foto.jpeg",
                             "img/www-logo.png", "docs/liste.zip"})
        QVERIFY(WriteBytes(s + u'/' + QString::fromLatin1(name), QByteArray(100, 'x')));

    FileCollector collector;
    const QList<CollectedFile> files = collector.collect(s + "/index.htm");
    // Each file's own links follow right after it, before the next link of the page that named it.
    // For example, bg.gif and q.gif come from style.css, ahead of logo.gif. The .jpeg picture gets
    // type JPE and the Unknown icon, and www-logo.png is taken as a local file.
    const QStringList expected = {
        "index.htm|HTML|path|HTM",     "back.gif|Image|path|GIF",  "style.css|CSS|path|CSS",
        "bg.gif|Image|path|GIF",       "q.gif|Error3|path|GIF",  "logo.gif|Image|path|GIF",
        "a.htm|HTML|path|HTM",         "fehlt.htm|Error3|Error|HTM", "nichtda.gif|Error3|path|GIF",
        "fehlt.htm|Error3|Error|HTM",  "app.js|JS|path|JS",        "b.htm|HTML|path|HTM",
        "s.gif|Image|path|GIF",        "foto.jpeg|Unknown|path|JPE", "www-logo.png|Image|path|PNG",
        "liste.zip|Unknown|path|ZIP",
    };
    QCOMPARE(summary(files), expected);
    // The directory field is the site's last folder name followed by the path inside the site,
    // e.g. "html/img/logo.gif" for var/www/html.
    QCOMPARE(files.at(5).directory, s.mid(s.lastIndexOf(u'/') + 1) + "/img/logo.gif");
    const CollectStatistics &st = collector.statistics();
    // Statistics are arrays indexed by a category's int value. Missing pictures count, so the
    // pictures total of 7 includes q.gif and nichtda.gif.
    auto files_ = [&](FileCategory c) { return st.files[int(c)]; };
    auto bytes = [&](FileCategory c) { return st.bytes[int(c)]; };
    QCOMPARE(files_(FileCategory::Pictures), 7);   // back, bg, q, logo, nichtda, s, www-logo; nothing for the web pictures
    QCOMPARE(files_(FileCategory::Pages), 5);      // index, a, fehlt twice, b
    QCOMPARE(files_(FileCategory::StyleSheets), 1);
    QCOMPARE(files_(FileCategory::Scripts), 1);
    QCOMPARE(files_(FileCategory::Archives), 1);
    QCOMPARE(files_(FileCategory::Other), 1);      // foto.jpeg
    // The one 100-byte zip gives the archive byte total.
    QCOMPARE(bytes(FileCategory::Archives), 100);
}

// Names with several dots, quoted style sheet addresses, a root-relative link
// in a sub-folder and a link in the wrong letter case (fixture site_names):
// each file is listed once and counted as listed.
void TstFileCollector::namesQuotesRootAndCase()
{
    // KUV_TEST_DIR is pasted onto the literal at build time, so the fixture has to exist under
    // that folder.
    const QString site = QStringLiteral(KUV_TEST_DIR "/fixtures/site_names");
    FileCollector collector;
    const QList<CollectedFile> files = collector.collect(site + "/index.html");
    QCOMPARE(summary(files), (QStringList{
                                 "index.html|HTML|path|HTM",
                                 "style.min.css|CSS|path|CSS",
                                 "y.png|Image|path|PNG",
                                 "jquery.min.js|JS|path|JS",
                                 "x.png|Image|path|PNG",
                                 "bild.klein.png|Image|path|PNG",
                                 "seite.v2.html|HTML|path|HTM",
                                 "kapitel.de.html|HTML|path|HTM",
                                 "page.html|HTML|path|HTM",
                                 "root.html|HTML|path|HTM",
                                 "logo.gif|Image|path|GIF",
                                 "INDEX.HTML|Error3|Error|HTM",
                             }));
    // A root-relative link from a sub-folder resolves to the site's top folder. INDEX.HTML, whose
    // letter case differs from index.html, is listed as a broken page rather than matched to the
    // start page.
    QCOMPARE(files.at(2).path, site + "/img/y.png");
    QCOMPARE(files.at(9).path, site + "/root.html");
    QCOMPARE(files.at(10).path, site + "/img/logo.gif");
    const CollectStatistics &st = collector.statistics();
    QCOMPARE(st.files[int(FileCategory::Pictures)], 4);
    QCOMPARE(st.files[int(FileCategory::Pages)], 6);   // the page, four linked pages and the broken one
    QCOMPARE(st.files[int(FileCategory::StyleSheets)], 1);
    QCOMPARE(st.files[int(FileCategory::Scripts)], 1);
    QCOMPARE(st.files[int(FileCategory::Other)], 0);
}

// A folder link back up (loop -> "."): each name a page links is listed
// once, and a page reached through the loop is not read again, so the
// crawl ends.
void TstFileCollector::loopsEnd()
{
    QTemporaryDir tmp;
    // a.htm reaches itself again through loop/loop, and both pages link each other.
    QVERIFY(WriteBytes(tmp.path() + "/index.htm", "<a href=\"loop/index.htm\"></a><a href=\"a.htm\"></a>"));
    QVERIFY(WriteBytes(tmp.path() + "/a.htm", "<a href=\"loop/loop/a.htm\"></a><a href=\"index.htm\"></a>"));
    QVERIFY(::symlink(".", QFile::encodeName(tmp.path() + "/loop").constData()) == 0);
    FileCollector collector;
    const QList<CollectedFile> files = collector.collect(tmp.path() + "/index.htm");
    // Each name is listed once: the start page appears again as loop/index.htm and a.htm again as
    // loop/loop/a.htm. Neither second name is read, since its real file was read already, so
    // loop/loop/index.htm never appears.
    QCOMPARE(summary(files), (QStringList{"index.htm|HTML|path|HTM", "index.htm|HTML|path|HTM", "a.htm|HTML|path|HTM",
                                          "a.htm|HTML|path|HTM"}));
    QCOMPARE(files.at(1).path, tmp.path() + "/loop/index.htm");
    QCOMPARE(files.at(3).path, tmp.path() + "/loop/loop/a.htm");
}

// A page opened through a folder link to a folder above it (www -> its own
// parent, as ~/www -> ~) is read like any other; a loop below it still ends.
void TstFileCollector::openedThroughLinkAbove()
{
    QTemporaryDir tmp;
    const QString real = tmp.path() + "/site";
    QVERIFY(WriteBytes(real + "/index.htm", "<img src=\"img/a.gif\"><a href=\"b.htm\"></a><a href=\"loop/index.htm\"></a>"));
    QVERIFY(WriteBytes(real + "/b.htm", "<img src=\"img/c.gif\">"));
    QVERIFY(WriteBytes(real + "/img/a.gif", "GIF"));
    QVERIFY(WriteBytes(real + "/img/c.gif", "GIF"));
    QVERIFY(::symlink(".", QFile::encodeName(real + "/loop").constData()) == 0);
    // www points to tmp itself, so tmp/www/site is the same folder as tmp/site. The collected
    // paths keep the www form, which is why they can be cut at s.size()+1.
    QVERIFY(::symlink(".", QFile::encodeName(tmp.path() + "/www").constData()) == 0);
    const QString s = tmp.path() + "/www/site";
    FileCollector collector;
    QStringList paths;
    for (const CollectedFile &f : collector.collect(s + "/index.htm"))
        paths << f.path.mid(s.size() + 1) + u'|' + f.icon;
    QCOMPARE(paths, (QStringList{"index.htm|HTML", "img/a.gif|Image", "b.htm|HTML", "img/c.gif|Image",
                                 "loop/index.htm|HTML"}));
    QCOMPARE(collector.statistics().files[int(FileCategory::Pictures)], 2);
}

// A file met under a second name (a symbolic link, a hard link) is listed
// under each name the pages use, and a page's second name is read for its
// own links, relative to its own folder.
void TstFileCollector::secondNames()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    QVERIFY(WriteBytes(s + "/index.html", "<a href=\"a.html\">a</a><a href=\"b.html\">b</a>"
                                          "<img src=\"img/x.gif\"><img src=\"img/y.gif\">"
                                          "<a href=\"de/seite.html\">d</a>"));
    QVERIFY(WriteBytes(s + "/a.html", "<img src=\"img/x.gif\">"));
    // b.html is a symbolic link to a.html. Its link to img/x.gif is already listed, so after
    // b.html only img/y.gif, which comes from index.html, follows.
    QVERIFY(QFile::link("a.html", s + "/b.html"));
    QVERIFY(WriteBytes(s + "/img/x.gif", "GIF"));
    // y.gif is a hard link to x.gif, yet it is listed and counted as its own picture, which makes
    // 3 pictures with de/bild.gif.
    QVERIFY(::link(QFile::encodeName(s + "/img/x.gif").constData(), QFile::encodeName(s + "/img/y.gif").constData()) == 0);
    // de/seite.html is the English page; its link names de/bild.gif.
    QVERIFY(WriteBytes(s + "/en/seite.html", "<img src=\"bild.gif\">"));
    QVERIFY(WriteBytes(s + "/en/bild.gif", "GIF"));
    QVERIFY(WriteBytes(s + "/de/bild.gif", "GIF de"));
    // The link's target is read, but bild.gif resolves from de/, so en/bild.gif never appears.
    QVERIFY(QFile::link("../en/seite.html", s + "/de/seite.html"));
    FileCollector collector;
    QStringList paths;
    for (const CollectedFile &f : collector.collect(s + "/index.html"))
        paths << f.path.mid(s.size() + 1) + u'|' + f.icon;
    QCOMPARE(paths, (QStringList{"index.html|HTML", "a.html|HTML", "img/x.gif|Image", "b.html|HTML", "img/y.gif|Image",
                                 "de/seite.html|HTML", "de/bild.gif|Image"}));
    QCOMPARE(collector.statistics().files[int(FileCategory::Pictures)], 3);
    QCOMPARE(collector.statistics().files[int(FileCategory::Pages)], 4);
}

// A start page of another kind is listed once, also when a page links back
// to it, and counted once.
void TstFileCollector::otherStartDocument()
{
    QTemporaryDir tmp;
    QVERIFY(WriteBytes(tmp.path() + "/seite.php", "<img src=\"a.gif\"><a href=\"a.htm\"></a>"));
    QVERIFY(WriteBytes(tmp.path() + "/a.gif", "GIF"));
    QVERIFY(WriteBytes(tmp.path() + "/a.htm", "<a href=\"seite.php\">zurück</a>"));
    FileCollector collector;
    QCOMPARE(summary(collector.collect(tmp.path() + "/seite.php")),
             (QStringList{"seite.php|Unknown3|Error|PHP", "a.gif|Image|path|GIF", "a.htm|HTML|path|HTM"}));
    QCOMPARE(collector.statistics().files[int(FileCategory::Other)], 0);
    // The start page counts as a page, not as Other: 2 pages with a.htm.
    QCOMPARE(collector.statistics().files[int(FileCategory::Pages)], 2);
}

void TstFileCollector::unterminatedAndStop()
{
    QTemporaryDir tmp;
    // The last href here, and the src in a.htm, have no closing quote.
    QVERIFY(WriteBytes(tmp.path() + "/index.htm", "<a href=\"a.htm\"></a><img src=\"x.gif\"><a href=\"b.htm"));
    QVERIFY(WriteBytes(tmp.path() + "/a.htm", "<img src=\"y.gif"));
    FileCollector collector;
    QStringList errors;
    collector.onError = [&](const QString &t) { errors << t; };
    // Three files are listed: index.htm, a.htm and x.gif. Neither unterminated name is listed, and
    // each reports the same message through onError.
    QCOMPARE(collector.collect(tmp.path() + "/index.htm").size(), 3);
    QCOMPARE(errors, (QStringList{"Unerwarteter Fehler.", "Unerwarteter Fehler."}));
    int asked = 0;
    // The first ask returns false and every later one true, so the second run ends early and
    // stopped() reports it.
    collector.shouldStop = [&] { return ++asked > 1; };
    collector.collect(tmp.path() + "/index.htm");
    QVERIFY(collector.stopped());
}

QTEST_GUILESS_MAIN(TstFileCollector)
#include "tst_file_collector.moc"
