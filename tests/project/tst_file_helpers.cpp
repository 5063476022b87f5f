#include "base/file_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstFileHelpers : public QObject {
    Q_OBJECT
private slots:
    void formatFileSize_data();
    void formatFileSize();
    void returnExtension_data();
    void returnExtension();
    void externalLinks_data();
    void externalLinks();
    void resolveLink_data();
    void resolveLink();
    void siteRootFolder();
    void hasFileExtension_data();
    void hasFileExtension();
    void createPath();
    void fileSizeText();
};

void TstFileHelpers::formatFileSize_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.0 << " 0 B";
    QTest::newRow("1023") << 1023.0 << " 1023 B";
    QTest::newRow("1024") << 1024.0 << " 1 kB";
    QTest::newRow("half to even") << 1152.0 << " 1.12 kB";
    QTest::newRow("1536") << 1536.0 << " 1.5 kB";
    QTest::newRow("rounds up to 1024") << 1048575.0 << " 1024 kB";
    QTest::newRow("1 MB") << 1048576.0 << " 1 MB";
    QTest::newRow("3,000,000") << 3000000.0 << " 2.86 MB";
    QTest::newRow("float makes 1 GB") << 1073741823.0 << " 1 GB";
    QTest::newRow("exact float below 1 GB") << 1073741760.0 << " 1024 MB";
    QTest::newRow("1024^4") << 1099511627776.0 << "";
    QTest::newRow("negative") << -5.0 << "-5 B";
}

void TstFileHelpers::formatFileSize()
{
    QFETCH(double, bytes);
    QFETCH(QString, text);
    QCOMPARE(FormatFileSize(bytes), text);
}

void TstFileHelpers::returnExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    QTest::newRow("four letters") << "index.html" << "htm";
    QTest::newRow("case kept") << "SCRIPT.JS" << "JS";
    QTest::newRow("dot in folder") << "/my.dir/readme" << "dir";
    QTest::newRow("no dot") << "readme" << "rea";
    QTest::newRow("empty") << "" << "";
}

void TstFileHelpers::returnExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QCOMPARE(ReturnExtension(path), ext);
}

void TstFileHelpers::externalLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("external");
    QTest::newRow("https") << "https://cdn.host/x.png" << true;
    QTest::newRow("HTTP upper") << "HTTP://HOST/" << true;
    QTest::newRow("mailto") << "mailto:a@b.de" << true;
    QTest::newRow("ftp") << "ftp://host/file.zip" << true;
    QTest::newRow("protocol relative") << "//host/lib.js" << true;
    QTest::newRow("www without scheme") << "www.example.com" << true;
    QTest::newRow("local www name") << "img/www-logo.png" << false;
    QTest::newRow("relative") << "../seite.htm" << false;
    QTest::newRow("root relative") << "/img/a.gif" << false;
    QTest::newRow("colon later") << "a/b:c.htm" << false;
    QTest::newRow("empty") << "" << false;
}

void TstFileHelpers::externalLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, external);
    QCOMPARE(IsExternalLink(link), external);
}

void TstFileHelpers::resolveLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("external");
    QTest::newRow("plain") << "a.htm" << "/site/sub/a.htm" << false;
    QTest::newRow("parent") << "../b.htm" << "/site/b.htm" << false;
    QTest::newRow("root relative names the site's folder") << "/img/a.gif" << "/site/img/a.gif" << false;
    QTest::newRow("root relative with steps") << "/sub/../x.html" << "/site/x.html" << false;
    QTest::newRow("anchor") << "a.htm#teil" << "/site/sub/a.htm" << false;
    QTest::newRow("anchor only") << "#teil" << "/site/sub" << false;
    QTest::newRow("query") << "a.htm?x=1" << "/site/sub/a.htm" << false;
    QTest::newRow("dot steps") << "./x/../c.htm" << "/site/sub/c.htm" << false;
    QTest::newRow("above the top") << "../../../x.htm" << "" << false;
    QTest::newRow("double quotes of url()") << "\"img/x.png\"" << "/site/sub/img/x.png" << false;
    QTest::newRow("single quotes and blanks") << " 'img/y.png' " << "/site/sub/img/y.png" << false;
    QTest::newRow("quoted root relative") << "'/bg.gif'" << "/site/bg.gif" << false;
    QTest::newRow("one quote only stays") << "\"x.png" << "/site/sub/\"x.png" << false;
    QTest::newRow("quoted web address") << "\"https://cdn.example.net/x.png\"" << "https://cdn.example.net/x.png" << true;
    QTest::newRow("protocol relative") << "//cdn.example.net/x.js" << "//cdn.example.net/x.js" << true;
}

void TstFileHelpers::resolveLink()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(bool, external);
    const LinkTarget to = ResolveLink(link, QStringLiteral("/site/sub/"), QStringLiteral("/site/"));
    QCOMPARE(to.path, target);
    QCOMPARE(to.external, external);
}

void TstFileHelpers::siteRootFolder()
{
    // Without a project the page is its own start page.
    SetProjectIndexFile({});
    QCOMPARE(SiteRootFolder(QStringLiteral("/web/site/sub/page.html")), QStringLiteral("/web/site/sub/"));
    QString index = QStringLiteral("/web/site/index.html");
    SetProjectIndexFile([&index] { return index; });
    QCOMPARE(SiteRootFolder(QStringLiteral("/web/site/sub/page.html")), QStringLiteral("/web/site/"));
    QCOMPARE(SiteRootFolder(QStringLiteral("/web/site/index.html")), QStringLiteral("/web/site/"));
    // A history left from another site (or a sibling whose name only starts
    // alike) says nothing about this page.
    QCOMPARE(SiteRootFolder(QStringLiteral("/other/page.html")), QStringLiteral("/other/"));
    QCOMPARE(SiteRootFolder(QStringLiteral("/web/site2/page.html")), QStringLiteral("/web/site2/"));
    index = QStringLiteral("/index.html");
    QCOMPARE(SiteRootFolder(QStringLiteral("/sub/page.html")), QStringLiteral("/"));
    SetProjectIndexFile({});
}

void TstFileHelpers::hasFileExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("has");
    QTest::newRow("one dot") << "/s/a.gif" << true;
    QTest::newRow("minified") << "/s/style.min.css" << true;
    QTest::newRow("language tag") << "/s/kapitel.de.html" << true;
    QTest::newRow("hidden file") << "/s/.htaccess" << false;
    QTest::newRow("no dot") << "/s/README" << false;
    QTest::newRow("dot only in the folder") << "/www.example.com/README" << false;
    QTest::newRow("folder") << "/s/img/" << false;
}

void TstFileHelpers::hasFileExtension()
{
    QFETCH(QString, path);
    QFETCH(bool, has);
    QCOMPARE(HasFileExtension(path), has);
}

void TstFileHelpers::createPath()
{
    QTemporaryDir tmp;
    const QString deep = tmp.path() + QStringLiteral("/a/b/c");
    CreatePath(deep);
    QVERIFY(QDir(deep).exists());
    CreatePath(deep);   // exists already: nothing happens
    QVERIFY(QDir(deep).exists());
    // A file in the way: nothing is created, nothing hangs.
    QFile blocker(tmp.path() + QStringLiteral("/file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CreatePath(tmp.path() + QStringLiteral("/file/x"));
    QVERIFY(!QDir(tmp.path() + QStringLiteral("/file/x")).exists());
}

void TstFileHelpers::fileSizeText()
{
    QTemporaryDir tmp;
    QFile f(tmp.path() + QStringLiteral("/f.bin"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1536, 'x'));
    f.close();
    QCOMPARE(GetFileSizeText(f.fileName()), QStringLiteral(" 1.5 kB"));
    QCOMPARE(GetFileSizeText(tmp.path() + QStringLiteral("/missing")), QString());
}

QTEST_GUILESS_MAIN(TstFileHelpers)
#include "tst_file_helpers.moc"
