#include "common/test_files.h"
#include "editor/document.h"
#include "platform/ui_msgbox.h"
#include "project/frm_projectbackup.h"
#include "base/global.h"

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

class TstProjectBackup : public QObject {
    Q_OBJECT
private slots:
    void treeStatisticsAndCopy();
    void intoOwnFolder();
    void intoSiteFolderRefused_data();
    void intoSiteFolderRefused();
    void copyFailureNamesTheReason();
    void enterNeedsAChosenFolder_data();
    void enterNeedsAChosenFolder();
    void siteFilesByName();

private:
    static bool openFor(Frm_ProjectBackUp &w, const QString &page)
    {
        Doc().SetCurrentFile(page);
        w.show();
        return QTest::qWaitFor([&] { return w.Cmd_Control[0]->isEnabled(); }, 10000);
    }
    static QStringList rows(const QTreeWidget *tree)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = tree->topLevelItem(i);
            out << QStringList{item->text(0), item->text(1), item->text(2)}.join(u'|');
        }
        return out;
    }
    // Presses "&Info..." and reads the rows of the dialog it opens.
    static QStringList infoRows(Frm_ProjectBackUp &w)
    {
        QStringList seen;
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->windowTitle() == QLatin1String("Info") && top->isVisible()) {
                    auto *list = top->findChild<QTreeWidget *>(QStringLiteral("Lvw_Files"));
                    seen = rows(list);
                    seen.prepend(QStringList{list->headerItem()->text(0), list->headerItem()->text(1),
                                             list->headerItem()->text(2)}
                                     .join(u'|'));
                    top->close();
                }
        });
        w.Cmd_Control[2]->click();
        return seen;
    }
};

void TstProjectBackup::treeStatisticsAndCopy()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/var/www/html";
    const QByteArray page = "<img src=\"img/a.gif\"><img src=\"img/b.gif\"><img src=\"img/c.gif\"><img src=\"img/fehlt.gif\">";
    QVERIFY(WriteBytes(s + "/index.htm", page));
    for (const char *name : {"/img/a.gif", "/img/b.gif", "/img/c.gif"})
        QVERIFY(WriteBytes(s + name, QByteArray(1000, 'g')));
    const QString target = tmp.path() + "/sicherung";
    QVERIFY(WriteBytes(target + "/img/a.gif", "alt"));

    Frm_ProjectBackUp w;
    QCOMPARE(w.windowTitle(), QStringLiteral("ProjektBackup"));
    QVERIFY(!w.Cmd_Control[0]->isEnabled());
    QVERIFY(openFor(w, s + "/index.htm"));
    QCOMPARE(rows(w.Lvw_Files), QStringList({"index.htm|html/index.htm|HTM", "a.gif|html/img/a.gif|GIF",
                                             "b.gif|html/img/b.gif|GIF", "c.gif|html/img/c.gif|GIF",
                                             "fehlt.gif|html/img/fehlt.gif|GIF"}));

    const QStringList expected = {"Beschreibung|Anzahl|Größe", "HTML/WML-Dateien|1| 88 B", "Bilder|4| 2.93 kB",
                                  "StyleSheet-Dateien|0| 0 B",  "Script-Dateien|0| 0 B",   "Zip-Archive|0| 0 B",
                                  "Flash Movies|0| 0 B",        "Sonstige|0| 0 B",         "Gesamt|5| 3.02 kB"};
    QCOMPARE(infoRows(w), expected);
    QCOMPARE(infoRows(w), expected);   // built afresh: eight rows, not sixteen

    w.setTargetFolder(target);
    QCOMPARE(w.targetFolder(), target);
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(ReadBytes(target + "/index.htm"), page);
    QCOMPARE(ReadBytes(target + "/img/a.gif"), QByteArray(1000, 'g'));   // the older copy replaced
    QCOMPARE(ReadBytes(target + "/img/c.gif"), QByteArray(1000, 'g'));
    QVERIFY(!QFileInfo::exists(target + "/img/fehlt.gif"));
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"img", "index.htm"}));
}

void TstProjectBackup::intoOwnFolder()
{
    QTemporaryDir tmp;
    QVERIFY(WriteBytes(tmp.path() + "/index.htm", "<img src=\"a.gif\">"));
    QVERIFY(WriteBytes(tmp.path() + "/a.gif", "GIF"));
    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, tmp.path() + "/index.htm"));
    w.setTargetFolder(tmp.path());
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(ReadBytes(tmp.path() + "/index.htm"), QByteArray("<img src=\"a.gif\">"));
    QCOMPARE(ReadBytes(tmp.path() + "/a.gif"), QByteArray("GIF"));
}

void TstProjectBackup::intoSiteFolderRefused_data()
{
    QTest::addColumn<QString>("target");   // below the test's folder
    QTest::newRow("sub-folder b") << "site/b";
    QTest::newRow("link to b") << "zu-b";
}

// Three pages that differ, each linking the next one folder deeper: a backup
// into b would copy index.htm over b/index.htm and that over b/b/index.htm.
// It is refused before anything is written, and the window stays open.
void TstProjectBackup::intoSiteFolderRefused()
{
    QFETCH(QString, target);
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    const QMap<QString, QByteArray> pages = {{"index.htm", "<a href=\"b/index.htm\">oben</a>"},
                                             {"b/index.htm", "<a href=\"b/index.htm\">mitte</a>"},
                                             {"b/b/index.htm", "<p>unten</p>"}};
    for (auto it = pages.begin(); it != pages.end(); ++it)
        QVERIFY(WriteBytes(s + u'/' + it.key(), it.value()));
    QVERIFY(QFile::link(s + "/b", tmp.path() + "/zu-b"));

    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.htm"));
    QCOMPARE(w.Lvw_Files->topLevelItemCount(), 3);
    w.setTargetFolder(tmp.path() + u'/' + target);
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Ok);
    w.Cmd_Control[0]->click();
    for (auto it = pages.begin(); it != pages.end(); ++it)
        QCOMPARE(ReadBytes(s + u'/' + it.key()), it.value());
    QVERIFY(!QFileInfo::exists(s + "/b/b/b"));
    QCOMPARE(MsgBox::shownTexts(),
             QStringList{"Das ProjektBackup kann nicht in einem Ordner innerhalb des Ordners der Seite gespeichert "
                         "werden, sonst würden Dateien der Seite überschrieben.\nWählen Sie einen Ordner außerhalb von '"
                         + s + "'."});
    QVERIFY(w.isVisible());
    QVERIFY(w.Cmd_Control[0]->isEnabled());

    // Beside the site the same backup goes through.
    w.setTargetFolder(tmp.path());
    QVERIFY(QDir().mkpath(tmp.path() + "/kopie"));
    w.setTargetFolder(tmp.path() + "/kopie");
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        QCOMPARE(ReadBytes(s + u'/' + it.key()), it.value());
        QCOMPARE(ReadBytes(tmp.path() + "/kopie/" + it.key()), it.value());
    }
}

// A file that cannot be copied is named with the system's reason; the others are copied.
void TstProjectBackup::copyFailureNamesTheReason()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    QVERIFY(WriteBytes(s + "/index.htm", "<img src=\"img/a.gif\">"));
    QVERIFY(WriteBytes(s + "/img/a.gif", "GIF"));
    const QString target = tmp.path() + "/sicherung";
    QVERIFY(WriteBytes(target + "/img", "eine Datei, wo der Ordner hin soll"));
    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.htm"));
    w.setTargetFolder(target);
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Ok);
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Die Datei '" + target + "/img/a.gif' kann nicht geschrieben werden.\n"
                                               "Ein Teil des Pfades ist eine Datei, kein Ordner."});
    QCOMPARE(ReadBytes(target + "/index.htm"), QByteArray("<img src=\"img/a.gif\">"));
    QCOMPARE(ReadBytes(target + "/img"), QByteArray("eine Datei, wo der Ordner hin soll"));
}

void TstProjectBackup::enterNeedsAChosenFolder_data()
{
    QTest::addColumn<bool>("belowHome");
    QTest::newRow("site in the home folder") << true;
    QTest::newRow("site elsewhere") << false;
}

// The list starts beside the page's folder, and Enter copies only into a
// folder that the author picked and that is not the home folder itself.
void TstProjectBackup::enterNeedsAChosenFolder()
{
    QFETCH(bool, belowHome);
    // A home folder of its own, so that a copy that lands there is seen.
    QTemporaryDir ownHome;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", ownHome.path().toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
    const QString home = QDir::homePath();
    QCOMPARE(home, ownHome.path());
    QTemporaryDir elsewhere;
    const QString base = belowHome ? home : elsewhere.path() + "/www";
    QVERIFY(QDir().mkpath(base));
    QTemporaryDir site(base + "/site-XXXXXX");
    QVERIFY(site.isValid());
    QVERIFY(WriteBytes(site.path() + "/index.htm", "<img src=\"a.gif\">"));
    QVERIFY(WriteBytes(site.path() + "/a.gif", "GIF"));

    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, site.path() + "/index.htm"));
    QCOMPARE(w.targetFolder(), base);
    QTest::keyClick(w.Dir_FolderList, Qt::Key_Return);
    QTest::qWait(200);
    QVERIFY(w.isVisible());
    QVERIFY(!QFileInfo::exists(base + "/index.htm"));
    QVERIFY(!QFileInfo::exists(base + "/a.gif"));

    const QString target = base + "/sicherung";
    QVERIFY(QDir().mkpath(target));
    w.setTargetFolder(target);
    QTest::keyClick(w.Dir_FolderList, Qt::Key_Return);
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(ReadBytes(target + "/a.gif"), QByteArray("GIF"));
}

// Names with several dots, quoted style sheet addresses and a root-relative
// link are copied byte for byte; a link in the wrong letter case names no file.
void TstProjectBackup::siteFilesByName()
{
    const QString site = QStringLiteral(KUV_TEST_DIR "/fixtures/site_names");
    QTemporaryDir tmp;
    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, site + "/index.html"));
    w.setTargetFolder(tmp.path());
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    const QStringList copied = {"index.html",      "css/style.min.css", "img/y.png",     "js/jquery.min.js",
                                "img/x.png",       "img/bild.klein.png", "seite.v2.html", "kapitel.de.html",
                                "sub/page.html",   "root.html",          "img/logo.gif"};
    for (const QString &name : copied) {
        QVERIFY2(QFileInfo::exists(tmp.path() + u'/' + name), qPrintable(name));
        QCOMPARE(ReadBytes(tmp.path() + u'/' + name), ReadBytes(site + u'/' + name));
    }
    QDirIterator all(tmp.path(), QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    for (; all.hasNext(); all.next())
        ++count;
    QCOMPARE(count, copied.size());
}

QTEST_MAIN(TstProjectBackup)
#include "tst_projectbackup.moc"
