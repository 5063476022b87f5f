#include "common/test_files.h"
#include "project/file_helpers.h"
#include "project/transfer_plan.h"

#include <QTemporaryDir>
#include <QTest>

class TstTransferPlan : public QObject {
    Q_OBJECT
private slots:
    void plan();
    void copyIntoOwnFolder();
    void copyReplacesOlder();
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
        QCOMPARE(error, "Die Datei '" + tmp.path() + "/backup/img/a.gif' kann nicht geschrieben werden.");
    }
    QCOMPARE(ReadBytes(tmp.path() + "/backup/img/a.gif"), QByteArray("neu"));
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
