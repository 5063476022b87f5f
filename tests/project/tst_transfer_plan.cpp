#include "common/test_files.h"
#include "project/outside_links.h"
#include "base/file_helpers.h"
#include "project/transfer_plan.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TstTransferPlan : public QObject {
    Q_OBJECT
private slots:
    void plan();
    void symbolicLinks();
    void insidePageFolder_data();
    void insidePageFolder();
    void copyIntoOwnFolder();
    void copyReplacesOlder();
    void copyFailures_data();
    void copyFailures();
    void folderNames_data();
    void folderNames();
};

void TstTransferPlan::plan()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/www.example.com";
    QVERIFY(WriteBytes(s + "/index.htm", "<img src=\"img/a.gif\"><img src=\"../logo.gif\"><a href=\"fehlt.htm\">x</a>"
                                         "<img src=\"img/../img/a.gif\"><a href=\"seite.php\">p</a>"));
    QVERIFY(WriteBytes(s + "/img/a.gif", "GIF"));
    QVERIFY(WriteBytes(tmp.path() + "/logo.gif", "GIF"));
    FileCollector collector;
    const TransferPlan plan = PlanTransfer(collector.collect(s + "/index.htm"), s + "/index.htm");
    QCOMPARE(plan.files.size(), 2);
    QCOMPARE(plan.files.at(0).relative, QStringLiteral("index.htm"));
    QCOMPARE(plan.files.at(1).relative, QStringLiteral("img/a.gif"));
    QCOMPARE(plan.outside, QStringList{tmp.path() + "/logo.gif"});
    QCOMPARE(plan.missing, (QStringList{s + "/fehlt.htm", s + "/seite.php"}));

    // A start page of another kind is part of its own backup.
    QVERIFY(WriteBytes(s + "/seite.php", "<img src=\"img/a.gif\">"));
    const TransferPlan php = PlanTransfer(collector.collect(s + "/seite.php"), s + "/seite.php");
    QCOMPARE(php.files.size(), 2);
    QCOMPARE(php.files.at(0).relative, QStringLiteral("seite.php"));
}

// What a link below the page's folder leads to decides: a file elsewhere is
// outside, whatever the spelled path says; a link within the site is sent
// under the name the page uses.
void TstTransferPlan::symbolicLinks()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    QVERIFY(MakeSiteWithOutsideLinks(tmp.path(), "<img src=\"img/tot.gif\">"));
    QVERIFY(QFile::link("nirgends.gif", s + "/img/tot.gif"));
    FileCollector collector;
    const TransferPlan plan = PlanTransfer(collector.collect(s + "/index.htm"), s + "/index.htm");
    QStringList sent;
    for (const FileTransfer &f : plan.files)
        sent << f.relative;
    QCOMPARE(sent, (QStringList{"index.htm", "img/innen.gif"}));
    QCOMPARE(plan.outside, (QStringList{s + "/img/logo.gif", s + "/assets/geheim.txt"}));
    QCOMPARE(plan.missing, QStringList{s + "/img/tot.gif"});

    // The page's folder reached through a link of its own is still the site.
    QVERIFY(QFile::link(s, tmp.path() + "/verweis"));
    const TransferPlan linked = PlanTransfer(collector.collect(tmp.path() + "/verweis/index.htm"),
                                             tmp.path() + "/verweis/index.htm");
    QCOMPARE(linked.files.size(), 2);
    QCOMPARE(linked.files.at(1).relative, QStringLiteral("img/innen.gif"));
    QCOMPARE(linked.outside.size(), 2);
}

void TstTransferPlan::insidePageFolder_data()
{
    QTest::addColumn<QString>("folder");   // below the test's folder
    QTest::addColumn<bool>("inside");
    QTest::newRow("sub-folder") << "site/b" << true;
    QTest::newRow("deeper") << "site/b/b" << true;
    QTest::newRow("spelled with ..") << "site/b/../b" << true;
    QTest::newRow("link into the site") << "zur-site" << true;
    QTest::newRow("the page's own folder") << "site" << false;
    QTest::newRow("beside the site") << "site-backup" << false;
    QTest::newRow("above the site") << "" << false;
    QTest::newRow("link out of the site") << "site/raus" << false;
}

void TstTransferPlan::insidePageFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, inside);
    QTemporaryDir tmp;
    QVERIFY(WriteBytes(tmp.path() + "/site/index.htm", "<p>"));
    QVERIFY(QDir().mkpath(tmp.path() + "/site/b/b"));
    QVERIFY(QDir().mkpath(tmp.path() + "/site-backup"));
    QVERIFY(QFile::link(tmp.path() + "/site/b", tmp.path() + "/zur-site"));
    QVERIFY(QFile::link(tmp.path() + "/site-backup", tmp.path() + "/site/raus"));
    QCOMPARE(LiesInsidePageFolder(tmp.path() + u'/' + folder, tmp.path() + "/site/index.htm"), inside);
}

void TstTransferPlan::copyIntoOwnFolder()
{
    QTemporaryDir tmp;
    QVERIFY(WriteBytes(tmp.path() + "/index.htm", "original"));
    // Backing up into the page's own folder: source and destination are one file.
    QVERIFY(CopyThroughTemporary(tmp.path() + "/index.htm", tmp.path() + "/./index.htm"));
    QCOMPARE(ReadBytes(tmp.path() + "/index.htm"), QByteArray("original"));
}

void TstTransferPlan::copyReplacesOlder()
{
    QTemporaryDir tmp;
    QVERIFY(WriteBytes(tmp.path() + "/site/img/a.gif", "neu"));
    QVERIFY(WriteBytes(tmp.path() + "/backup/img/a.gif", "alt"));
    QVERIFY(CopyThroughTemporary(tmp.path() + "/site/img/a.gif", tmp.path() + "/backup/img/a.gif"));
    QCOMPARE(ReadBytes(tmp.path() + "/backup/img/a.gif"), QByteArray("neu"));
    QVERIFY(CopyThroughTemporary(tmp.path() + "/site/img/a.gif", tmp.path() + "/backup/neu/tief/a.gif"));
    QCOMPARE(ReadBytes(tmp.path() + "/backup/neu/tief/a.gif"), QByteArray("neu"));
    // A full disk leaves the older copy as it was.
    QVERIFY(WriteBytes(tmp.path() + "/site/gross.bin", QByteArray(100000, 'x')));
    {
        FileSizeLimit limit(1000);
        QString error;
        QVERIFY(!CopyThroughTemporary(tmp.path() + "/site/gross.bin", tmp.path() + "/backup/img/a.gif", &error));
        QCOMPARE(error, "Die Datei '" + tmp.path() + "/backup/img/a.gif' kann nicht geschrieben werden.\n"
                        "Die Datei ist zu groß.");
    }
    QCOMPARE(ReadBytes(tmp.path() + "/backup/img/a.gif"), QByteArray("neu"));
}

// The copy names the file and, on a second line, what the system said; a
// folder or pipe in the destination's place stays as it was.
void TstTransferPlan::copyFailures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("message");   // %1: the folder of the test
    QTest::newRow("source missing") << "site/fehlt.gif" << "backup/a.gif"
                                    << "Die Datei '%1/site/fehlt.gif' kann nicht gelesen werden.\n"
                                       "Die Datei oder der Ordner wurde nicht gefunden.";
    QTest::newRow("source a folder") << "site" << "backup/a.gif"
                                     << "Die Datei '%1/site' kann nicht gelesen werden.\n"
                                        "Unter diesem Namen gibt es einen Ordner, keine Datei.";
    QTest::newRow("below a file") << "site/a.gif" << "site/a.gif/b.gif"
                                  << "Die Datei '%1/site/a.gif/b.gif' kann nicht geschrieben werden.\n"
                                     "Ein Teil des Pfades ist eine Datei, kein Ordner.";
    QTest::newRow("onto a folder") << "site/a.gif" << "backup"
                                   << "Die Datei '%1/backup' kann nicht geschrieben werden.\n"
                                      "Unter diesem Namen gibt es einen Ordner, keine Datei.";
    QTest::newRow("onto a pipe") << "site/a.gif" << "backup/rohr.gif"
                                 << "Die Datei '%1/backup/rohr.gif' kann nicht geschrieben werden.\n"
                                    "Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.";
    QTest::newRow("name too long") << "site/a.gif" << "backup/" + QString(300, u'a')
                                   << "Die Datei '%1/backup/" + QString(300, u'a') + "' kann nicht geschrieben werden.\n"
                                      "Der Dateiname ist zu lang.";
    QTest::newRow("into /sys") << "site/a.gif" << "/sys/a.gif"
                               << "Die Datei '/sys/a.gif' kann nicht geschrieben werden.\nZugriff verweigert.";
}

void TstTransferPlan::copyFailures()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QVERIFY(WriteBytes(tmp.path() + "/site/a.gif", "GIF"));
    QVERIFY(QDir().mkpath(tmp.path() + "/backup"));
    const QByteArray pipe = QFile::encodeName(tmp.path() + "/backup/rohr.gif");
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
    auto full = [&tmp](const QString &path) { return path.startsWith(u'/') ? path : tmp.path() + u'/' + path; };
    QString error;
    FileError why;
    QVERIFY(!CopyThroughTemporary(full(source), full(destination), &error, &why));
    QCOMPARE(error, message.arg(tmp.path()));
    QCOMPARE(error.section(u'\n', 1), FileErrorText(why));
    QVERIFY(QFileInfo(tmp.path() + "/backup").isDir());
    struct stat st {};
    QCOMPARE(::stat(pipe.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(ReadBytes(tmp.path() + "/site/a.gif"), QByteArray("GIF"));
}

void TstTransferPlan::folderNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("plain") << "Neuer Ordner" << true;
    QTest::newRow("umlaut") << QString::fromUtf8("Bilder für später") << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "  " << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dots") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("line break") << "a\nb" << false;
}

void TstTransferPlan::folderNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(IsPlainFolderName(name), plain);
}

QTEST_GUILESS_MAIN(TstTransferPlan)
#include "tst_transfer_plan.moc"
