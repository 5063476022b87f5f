#include "common/other_user.h"
#include "common/private_mounts.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "platform/ui_msgbox.h"
#include "project/frm_projectbackup.h"
#include "project/transfer_plan.h"
#include "base/global.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <cerrno>
#include <functional>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class TstProjectBackup : public QObject {
    Q_OBJECT
private slots:
    void treeStatisticsAndCopy();
    void intoSiteRefused_data();
    void intoSiteRefused();
    void secondNamesAndModes();
    void realSiteUnchanged_data();
    void realSiteUnchanged();
    void longNotCopiedListFitsTheScreen();
    void copyFailureNamesTheReason();
    void enterNeedsAChosenFolder_data();
    void enterNeedsAChosenFolder();
    void siteFilesByName();
    void folderPickedWhileCollecting();
    void bindMountedAlias_data();
    void bindMountedAlias();
    void folderModesKept();
    void privateSiteStaysPrivate();
    void offeredFolderReplaced();
    void notCopiedNamed();
    void chosenFolderReplaced_data();
    void chosenFolderReplaced();
    void groupFolderAndReadOnly_data();
    void groupFolderAndReadOnly();
    void scriptPiecesOnOneLine();

private:
    // Hands the box that lists what was not copied to look, whenever it
    // comes, then answers it.
    static void onNotCopiedBox(QTimer &poll, const std::function<void(QWidget *)> &look)
    {
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [look] {
            QWidget *shown = QApplication::activeModalWidget();
            if (!shown || shown->objectName() != QLatin1String("Frm_NotCopied") || !shown->isVisible())
                return;
            look(shown);
            shown->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        poll.start();
    }
    // Answers those boxes; their entries as given go to texts (a line wider
    // than the screen is cut in the box).
    static void closeNotCopiedBoxes(QTimer &poll, QStringList *texts = nullptr)
    {
        onNotCopiedBox(poll, [texts](QWidget *box) {
            if (texts)
                texts->append(box->property("entries").toStringList().join(u'\n'));
        });
    }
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
    QTimer poll;
    QStringList notes;
    closeNotCopiedBoxes(poll, &notes);
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(notes, QStringList{"Nicht kopiert (nicht gefunden): " + s + "/img/fehlt.gif"});
    QCOMPARE(ReadBytes(target + "/index.htm"), page);
    QCOMPARE(ReadBytes(target + "/img/a.gif"), QByteArray(1000, 'g'));   // the older copy replaced
    QCOMPARE(ReadBytes(target + "/img/c.gif"), QByteArray(1000, 'g'));
    QVERIFY(!QFileInfo::exists(target + "/img/fehlt.gif"));
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"img", "index.htm"}));
}

void TstProjectBackup::intoSiteRefused_data()
{
    QTest::addColumn<QString>("target");    // below the test's folder
    QTest::addColumn<QString>("problem");   // %1: the test's folder
    const QString site = "Das ProjektBackup kann nicht im Ordner '%1/%2' gespeichert werden: Dort liegen Dateien der "
                         "Seite ('%1/site'), die überschrieben würden.\nWählen Sie einen Ordner außerhalb der Seite, "
                         "zum Beispiel einen neuen Ordner neben ihr.";
    QTest::newRow("the page's own folder") << "site" << site.arg("%1", "site");
    QTest::newRow("sub-folder b") << "site/b" << site.arg("%1", "site/b");
    QTest::newRow("link to b") << "zu-b" << site.arg("%1", "zu-b");
    QTest::newRow("above the site") << "" << "Das ProjektBackup kann nicht im Ordner '%1' gespeichert werden: Dort "
                                            "liegen Dateien der Seite ('%1/site'), die überschrieben würden.\nWählen "
                                            "Sie einen Ordner außerhalb der Seite, zum Beispiel einen neuen Ordner "
                                            "neben ihr.";
    QTest::newRow("a link to another file in the target")
        << "falle" << "Das ProjektBackup kann nicht im Ordner '%1/falle' gespeichert werden: '%1/falle/index.htm' ist "
                      "eine symbolische Verknüpfung, und die Kopie würde außerhalb des Ordners geschrieben.\nWählen Sie "
                      "einen anderen Ordner oder entfernen Sie die Verknüpfung.";
}

// Three pages that differ, each linking the next one folder deeper: a backup
// into b would copy index.htm over b/index.htm and that over b/b/index.htm; a
// backup above the site maps the copies onto it just the same; a link in the
// target would carry a copy out of it. Each is refused before anything is
// written, and the window stays open; the folder offered at the start takes
// the backup, and the site stays as it was.
void TstProjectBackup::intoSiteRefused()
{
    QFETCH(QString, target);
    QFETCH(QString, problem);
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    const QMap<QString, QByteArray> pages = {{"index.htm", "<a href=\"b/index.htm\">oben</a>"},
                                             {"b/index.htm", "<a href=\"b/index.htm\">mitte</a>"},
                                             {"b/b/index.htm", "<p>unten</p>"}};
    for (auto it = pages.begin(); it != pages.end(); ++it)
        QVERIFY(WriteBytes(s + u'/' + it.key(), it.value()));
    QVERIFY(QFile::link(s + "/b", tmp.path() + "/zu-b"));
    QVERIFY(WriteBytes(tmp.path() + "/victim/important.htm", "wichtig"));
    QVERIFY(QDir().mkpath(tmp.path() + "/falle"));
    QVERIFY(QFile::link("../victim/important.htm", tmp.path() + "/falle/index.htm"));

    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.htm"));
    QCOMPARE(w.Lvw_Files->topLevelItemCount(), 3);
    const QString offered = w.targetFolder();
    QCOMPARE(offered, tmp.path() + "/site-Backup");
    w.setTargetFolder(target.isEmpty() ? tmp.path() : tmp.path() + u'/' + target);
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Ok);
    w.Cmd_Control[0]->click();
    QCOMPARE(MsgBox::shownTexts(), QStringList{problem.arg(tmp.path())});
    for (auto it = pages.begin(); it != pages.end(); ++it)
        QCOMPARE(ReadBytes(s + u'/' + it.key()), it.value());
    QVERIFY(!QFileInfo::exists(s + "/b/b/b"));
    QCOMPARE(ReadBytes(tmp.path() + "/victim/important.htm"), QByteArray("wichtig"));
    QVERIFY(QFileInfo(tmp.path() + "/falle/index.htm").isSymLink());
    QVERIFY(w.isVisible());
    QVERIFY(w.Cmd_Control[0]->isEnabled());

    w.setTargetFolder(offered);
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        QCOMPARE(ReadBytes(s + u'/' + it.key()), it.value());
        QCOMPARE(ReadBytes(offered + u'/' + it.key()), it.value());
    }
}

// A file the page needs under a second name (a symbolic link to a page, a
// hard link of a picture) is copied under each name, with the permission
// bits of its source.
void TstProjectBackup::secondNamesAndModes()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    QVERIFY(WriteSecondNamesSite(s));
    QVERIFY(::chmod(QFile::encodeName(s + "/index.html").constData(), 0600) == 0);
    QVERIFY(::chmod(QFile::encodeName(s + "/img/x.gif").constData(), 0640) == 0);
    QVERIFY(::chmod(QFile::encodeName(s + "/a.html").constData(), 0644) == 0);
    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.html"));
    const QString target = w.targetFolder();
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    const QMap<QString, int> modes = {{"index.html", 0600}, {"a.html", 0644}, {"b.html", 0644},
                                      {"img/x.gif", 0640},  {"img/y.gif", 0640}};
    for (auto it = modes.begin(); it != modes.end(); ++it) {
        const QString copy = target + u'/' + it.key();
        QVERIFY2(QFileInfo(copy).isFile() && !QFileInfo(copy).isSymLink(), qPrintable(it.key()));
        QCOMPARE(ReadBytes(copy), ReadBytes(s + u'/' + it.key()));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), it.value());
    }
}

void TstProjectBackup::realSiteUnchanged_data()
{
    QTest::addColumn<QString>("page");   // below the manual
    QTest::newRow("start page") << "index.html";
    QTest::newRow("German start page") << "de/index.html";
    QTest::newRow("a page two folders down") << "en/mod/core.html";
}

// A copy of a real site of language folders, shared style sheets and
// pictures and symbolic links between the languages: backups into the
// folder offered at the start go through, and every folder from the page's
// up to the one above the site is refused; the site's files, links and modes
// are the same afterwards, and the copy holds every file of the page's
// folder that the page needs, under each of its names.
void TstProjectBackup::realSiteUnchanged()
{
    QFETCH(QString, page);
    const QString manual = QStringLiteral("/usr/share/doc/apache2-doc/manual");
    QVERIFY2(QFileInfo::exists(manual + "/de/index.html"), "the package apache2-doc is missing (tools/deps.sh)");
    QTemporaryDir tmp;
    const QString site = tmp.path() + "/manual";
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), manual, site});
    QVERIFY(cp.waitForFinished(120000));
    QCOMPARE(cp.exitCode(), 0);
    const QMap<QString, QByteArray> before = TreeState(site);
    QVERIFY(before.size() > 1000);

    QTimer poll;
    closeNotCopiedBoxes(poll);
    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, site + u'/' + page));
    // Beside the page's folder, whatever the page links outside it.
    const QString pageFolder = QFileInfo(site + u'/' + page).absolutePath();
    const QString offered = w.targetFolder();
    QCOMPARE(offered, pageFolder + "-Backup");
    QVERIFY(QDir(offered).isEmpty());
    // The site apart from the folder offered.
    auto siteState = [&] {
        QMap<QString, QByteArray> state = TreeState(site);
        const QString copy = offered.mid(site.size());
        for (auto it = state.begin(); it != state.end();)
            it = it.key() == copy || it.key().startsWith(copy + u'/') ? state.erase(it) : std::next(it);
        return state;
    };

    for (QString folder = QFileInfo(site + u'/' + page).absolutePath(); folder.size() >= tmp.path().size();
         folder = QFileInfo(folder).absolutePath()) {
        w.setTargetFolder(folder);
        QCOMPARE(w.targetFolder(), folder);
        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::Ok);
        w.Cmd_Control[0]->click();
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QVERIFY2(MsgBox::shownTexts().first().startsWith("Das ProjektBackup kann nicht im Ordner '" + folder
                                                          + "' gespeichert werden: Dort liegen Dateien der Seite"),
                 qPrintable(MsgBox::shownTexts().first()));
        QVERIFY(w.isVisible());
    }
    QCOMPARE(siteState(), before);

    w.setTargetFolder(offered);
    w.Cmd_Control[0]->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 120000);
    QCOMPARE(siteState(), before);
    QStringList expected{"manual"};
    if (pageFolder == site)
        expected << QFileInfo(offered).fileName();
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), expected);
    const TransferPlan plan = PlanTransfer(w.files(), site + u'/' + page);
    QVERIFY(plan.files.size() > 5);
    int secondNames = 0;
    for (const FileTransfer &f : plan.files) {
        QVERIFY2(QFileInfo(offered + u'/' + f.relative).isFile(), qPrintable(f.relative));
        QCOMPARE(ReadBytes(offered + u'/' + f.relative), ReadBytes(f.source));
        secondNames += QFileInfo(f.source).isSymLink();
    }
    if (page == QLatin1String("index.html"))
        QVERIFY(secondNames > 100);   // the languages' links to the English pages
}

// Many files the backup leaves out: their list scrolls inside a box that
// keeps to the screen, with its OK button in sight.
void TstProjectBackup::longNotCopiedListFitsTheScreen()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    QByteArray page;
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("bild%1.gif").arg(i);
        QVERIFY(WriteBytes(tmp.path() + "/anderswo/" + name, "GIF"));
        page += "<img src=\"../anderswo/" + name.toUtf8() + "\">";
    }
    QVERIFY(WriteBytes(s + "/index.htm", page));
    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.htm"));
    QRect box, ok, screen;
    QString first, shownFirst;
    QTimer poll;
    onNotCopiedBox(poll, [&](QWidget *shown) {
        box = shown->frameGeometry();
        screen = shown->screen()->availableGeometry();
        auto *button = shown->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        first = shown->property("entries").toStringList().value(0);
        shownFirst = shown->findChild<QPlainTextEdit *>()->toPlainText().section(u'\n', 0, 0);
    });
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(first, "Nicht kopiert (liegt außerhalb des Ordners der Seite): " + tmp.path() + "/anderswo/bild0.gif");
    // Whole, or cut in the middle where the screen is narrow.
    QVERIFY2(shownFirst == first
                 || (shownFirst.startsWith("Nicht kopiert (liegt au") && shownFirst.contains(QChar(0x2026))
                     && shownFirst.endsWith("/anderswo/bild0.gif")),
             qPrintable(shownFirst));
    QVERIFY2(box.height() <= screen.height(), qPrintable(QStringLiteral("%1 > %2").arg(box.height()).arg(screen.height())));
    QVERIFY(screen.contains(ok));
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
    QTimer poll;
    QStringList notes;
    closeNotCopiedBoxes(poll, &notes);
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(notes, QStringList{"Die Datei '" + target + "/img/a.gif' kann nicht geschrieben werden.\n"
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

// The list starts at a new folder beside the page's folder, and Enter copies
// only into a folder that the author picked and that is not the home folder
// itself.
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
    // A new, empty folder beside the site.
    const QString offered = site.path() + "-Backup";
    QCOMPARE(w.targetFolder(), offered);
    QVERIFY(QDir(offered).isEmpty());
    QTest::keyClick(w.Dir_FolderList, Qt::Key_Return);
    QTest::qWait(200);
    QVERIFY(w.isVisible());
    QVERIFY(QDir(offered).isEmpty());

    const QString target = base + "/sicherung";
    QVERIFY(QDir().mkpath(target));
    w.setTargetFolder(target);
    QTest::keyClick(w.Dir_FolderList, Qt::Key_Return);
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(ReadBytes(target + "/a.gif"), QByteArray("GIF"));
    QVERIFY(!QFileInfo::exists(offered));   // left empty: taken away again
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
    QTimer poll;
    closeNotCopiedBoxes(poll);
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

// The window works while the files are collected: a folder the author picks
// meanwhile stays the choice, no new folder is offered over it, and
// "Speichern" writes there.
void TstProjectBackup::folderPickedWhileCollecting()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    // Links enough that the collection takes a while.
    QByteArray page;
    for (int i = 0; i < 200000; ++i)
        page += "<img src=\"a.gif\">";
    QVERIFY(WriteBytes(s + "/index.htm", page));
    QVERIFY(WriteBytes(s + "/a.gif", "GIF"));
    const QString target = tmp.path() + "/gewaehlt";
    QVERIFY(QDir().mkpath(target));

    Frm_ProjectBackUp w;
    bool picked = false;
    QTimer pick;
    pick.setInterval(0);
    connect(&pick, &QTimer::timeout, [&] {
        if (w.collecting() && !picked) {
            w.setTargetFolder(target);
            picked = true;
        }
    });
    pick.start();
    QVERIFY(openFor(w, s + "/index.htm"));
    pick.stop();
    QVERIFY(picked);
    QCOMPARE(w.Lvw_Files->topLevelItemCount(), 2);
    QCOMPARE(w.targetFolder(), target);
    QVERIFY(!QFileInfo::exists(s + "-Backup"));
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(ReadBytes(target + "/a.gif"), QByteArray("GIF"));
    QCOMPARE(ReadBytes(target + "/index.htm"), page);
}

void TstProjectBackup::bindMountedAlias_data()
{
    QTest::addColumn<QString>("page");        // below the test's folder
    QTest::addColumn<QString>("mountFrom");   // bound onto mountTo
    QTest::addColumn<QString>("mountTo");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("conflict");    // the site's folder the message names
    QTest::newRow("target through the alias") << "site/en/index.html" << "site" << "bm" << "bm/en/mod" << "site/en";
    QTest::newRow("site opened through the alias") << "bm/en/index.html" << "site" << "bm" << "site/en/mod" << "bm/en";
    QTest::newRow("the alias above the site") << "site/en/index.html" << "site" << "bm" << "bm" << "site/en";
    QTest::newRow("the site mounted inside the target")
        << "site/en/index.html" << "site/en" << "ziel/mod" << "ziel" << "site/en";
}

// The site mounted a second time: a target reached through the other path
// is the site all the same, and is refused before anything is written (the
// copy of en/index.html would replace en/mod/index.html); the folder offered
// at the start then takes the backup, and the site is as it was.
void TstProjectBackup::bindMountedAlias()
{
    QFETCH(QString, page);
    QFETCH(QString, mountFrom);
    QFETCH(QString, mountTo);
    QFETCH(QString, target);
    QFETCH(QString, conflict);
    if (const QString why = PrivateMounts(); !why.isEmpty())
        QSKIP(qPrintable("no mount namespace of its own: " + why));
    QTemporaryDir tmp;
    const QString t = tmp.path();
    QVERIFY(WriteBytes(t + "/site/en/index.html", "<a href=\"mod/index.html\">Module</a><a href=\"mod/core.html\">Kern</a>"));
    QVERIFY(WriteBytes(t + "/site/en/mod/index.html", "<p>Liste der Module</p>"));
    QVERIFY(WriteBytes(t + "/site/en/mod/core.html", "<p>Kern</p>"));
    QVERIFY(QDir().mkpath(t + u'/' + mountTo));
    const QByteArray to = QFile::encodeName(t + u'/' + mountTo);
    QVERIFY2(::mount(QFile::encodeName(t + u'/' + mountFrom).constData(), to.constData(), nullptr, MS_BIND, nullptr) == 0,
             std::strerror(errno));
    const auto unmount = qScopeGuard([&] { ::umount2(to.constData(), MNT_DETACH); });
    const QMap<QString, QByteArray> before = TreeState(t + "/site/en");

    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, t + u'/' + page));
    QCOMPARE(w.Lvw_Files->topLevelItemCount(), 3);
    const QString offered = w.targetFolder();
    w.setTargetFolder(t + u'/' + target);
    QCOMPARE(w.targetFolder(), t + u'/' + target);
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Ok);
    w.Cmd_Control[0]->click();
    QCOMPARE(MsgBox::shownTexts(),
             QStringList{"Das ProjektBackup kann nicht im Ordner '" + t + u'/' + target
                         + "' gespeichert werden: Dort liegen Dateien der Seite ('" + t + u'/' + conflict
                         + "'), die überschrieben würden.\nWählen Sie einen Ordner außerhalb der Seite, zum Beispiel "
                           "einen neuen Ordner neben ihr."});
    QVERIFY(w.isVisible());
    QCOMPARE(TreeState(t + "/site/en"), before);

    w.setTargetFolder(offered);
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(TreeState(t + "/site/en"), before);
    QCOMPARE(ReadBytes(offered + "/index.html"), ReadBytes(t + "/site/en/index.html"));
    QCOMPARE(ReadBytes(offered + "/mod/index.html"), QByteArray("<p>Liste der Module</p>"));
}

// Each folder the backup makes has its source folder's permission bits, set
// beyond the umask: a private folder stays private. A folder that is in the
// target already keeps its own.
void TstProjectBackup::folderModesKept()
{
    const mode_t oldMask = ::umask(022);
    const auto restoreMask = qScopeGuard([&] { ::umask(oldMask); });
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    QVERIFY(WriteBytes(s + "/index.htm", "<a href=\"privat/a.htm\">a</a><img src=\"gruppe/b.gif\">"
                                         "<img src=\"offen/c.gif\"><img src=\"alt/e.gif\">"));
    QVERIFY(WriteBytes(s + "/privat/a.htm", "<img src=\"tief/d.gif\">"));
    QVERIFY(WriteBytes(s + "/privat/tief/d.gif", "GIF"));
    QVERIFY(WriteBytes(s + "/gruppe/b.gif", "GIF"));
    QVERIFY(WriteBytes(s + "/offen/c.gif", "GIF"));
    QVERIFY(WriteBytes(s + "/alt/e.gif", "GIF"));
    const QMap<QString, int> modes = {{"privat", 0700}, {"privat/tief", 0711}, {"gruppe", 0770}, {"offen", 0755},
                                      {"alt", 0700}};
    for (auto it = modes.begin(); it != modes.end(); ++it)
        QCOMPARE(::chmod(QFile::encodeName(s + u'/' + it.key()).constData(), mode_t(it.value())), 0);
    const QString target = tmp.path() + "/sicherung";
    QVERIFY(QDir().mkpath(target + "/alt"));
    QCOMPARE(::chmod(QFile::encodeName(target + "/alt").constData(), 0705), 0);

    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.htm"));
    w.setTargetFolder(target);
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    QMap<QString, int> kept = modes;
    kept["alt"] = 0705;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target + u'/' + it.key()).constData(), &st), 0);
        QVERIFY2(int(st.st_mode & 07777) == it.value(),
                 qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(st.st_mode & 07777, 0, 8)));
    }
    QCOMPARE(ReadBytes(target + "/privat/tief/d.gif"), QByteArray("GIF"));
}

// A site in a private folder, backed up into the folder offered at the
// start and into a folder made with "Neuer Ordner": each is made with the
// page's folder's mode (0700 here, whatever the umask), so another user
// reads none of the copies, also those in sub-folders open to all.
void TstProjectBackup::privateSiteStaysPrivate()
{
    const mode_t oldMask = ::umask(022);
    const auto restoreMask = qScopeGuard([&] { ::umask(oldMask); });
    QTemporaryDir tmp;
    QCOMPARE(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    const QString s = tmp.path() + "/site";
    QVERIFY(WriteBytes(s + "/index.htm", "<p>Tagebuch</p><img src=\"offen/a.gif\">"));
    QVERIFY(WriteBytes(s + "/offen/a.gif", "GIF Tagebuch"));
    QCOMPARE(::chmod(QFile::encodeName(s + "/offen").constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(s).constData(), 0700), 0);
    auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };

    for (const bool newFolder : {false, true}) {
        Frm_ProjectBackUp w;
        QVERIFY(openFor(w, s + "/index.htm"));
        QString target = w.targetFolder();
        QCOMPARE(target, newFolder ? tmp.path() + "/site-Backup-2" : tmp.path() + "/site-Backup");
        QCOMPARE(modeOf(target), 0700);
        if (newFolder) {
            w.setTargetFolder(tmp.path());
            MsgBox::queueAnswer(QMessageBox::Ok);   // the name box: "Neuer Ordner"
            w.NewFolder();
            target = tmp.path() + "/Neuer Ordner";
            QCOMPARE(w.targetFolder(), target);
            QCOMPARE(modeOf(target), 0700);
        }
        w.Cmd_Control[0]->click();
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(ReadBytes(target + "/offen/a.gif"), QByteArray("GIF Tagebuch"));
        QCOMPARE(modeOf(target + "/offen"), 0755);
    }
    if (const QString why = OtherUserUnavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QCOMPARE(ReadableByOtherUser({tmp.path()}, "Tagebuch"), QStringList());
}

// The folder offered at the start is taken away and made again at its name
// (as another user in a shared folder could) before Speichern: the backup
// does not write into it, and says so; closing leaves it there.
void TstProjectBackup::offeredFolderReplaced()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    QVERIFY(WriteBytes(s + "/index.htm", "<img src=\"a.gif\">"));
    QVERIFY(WriteBytes(s + "/a.gif", "GIF"));
    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.htm"));
    const QString offered = w.targetFolder();
    QVERIFY(QDir().rmdir(offered));
    QVERIFY(QDir().mkdir(offered));
    QCOMPARE(::chmod(QFile::encodeName(offered).constData(), 0777), 0);
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Ok);
    w.Cmd_Control[0]->click();
    QCOMPARE(MsgBox::shownTexts(),
             QStringList{"Der Ordner '" + offered + "' wurde entfernt oder ersetzt, seit das ProjektBackup ihn "
                         "angelegt hat.\nWählen Sie einen anderen Ordner."});
    QVERIFY(w.isVisible());
    QVERIFY(QDir(offered).isEmpty());
    w.close();
    QVERIFY(QFileInfo(offered).isDir());
}

// Every file the page links that the backup leaves behind is named with
// the cause: a page behind a closed folder, a pipe, missing files (one of
// them a Latin-1 name in a Windows-1252 page, one a dangling link, one a
// page linked twice, named once). Root opens every folder: then the check
// runs as another user, as the author of a site would meet it.
void TstProjectBackup::notCopiedNamed()
{
    if (::geteuid() == 0) {
        const uid_t other = 65534;
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.path() + "/run"));
        QCOMPARE(::chmod(QFile::encodeName(home.path() + "/run").constData(), 0700), 0);
        for (const QString &folder : {home.path(), home.path() + "/run"})
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), other, other), 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(name), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + "/run");
        const QStringList asOther = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                     QStringLiteral("--clear-groups"), QStringLiteral("--")};
        QProcess probe;
        probe.start(QStringLiteral("setpriv"), asOther + QStringList{QStringLiteral("test"), QStringLiteral("-x"),
                                                                      QCoreApplication::applicationFilePath()});
        QVERIFY(probe.waitForFinished(30000));
        if (probe.exitCode() != 0)
            QSKIP("the test program cannot be run as another user (its folder is closed to others)");
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("setpriv"),
                    asOther + QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("notCopiedNamed")});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitCode() == 0 && output.contains("PASS   : TstProjectBackup::notCopiedNamed()"),
                 qPrintable(output));
        return;
    }
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    // A Windows-1252 page: its links are read in that code page.
    QVERIFY(WriteBytes(s + "/index.htm", "<a href=\"privat/seite.htm\">p</a><img src=\"rohr.gif\">"
                                         "<img src=\"fehlt.gif\"><img src=\"b\xe4r.gif\"><img src=\"tot.gif\">"
                                         "<a href=\"fehlt.htm\">f</a><a href=\"fehlt.htm\">f</a><img src=\"da.gif\">"));
    QVERIFY(WriteBytes(s + "/privat/seite.htm", "<p>privat</p>"));
    QCOMPARE(::chmod(QFile::encodeName(s + "/privat").constData(), 0), 0);
    const auto reopen = qScopeGuard([&] { ::chmod(QFile::encodeName(s + "/privat").constData(), 0700); });
    QCOMPARE(::mkfifo(QFile::encodeName(s + "/rohr.gif").constData(), 0644), 0);
    QVERIFY(QFile::link("nirgends.gif", s + "/tot.gif"));
    QVERIFY(WriteBytes(s + "/da.gif", "GIF"));
    const QString target = tmp.path() + "/sicherung";
    QVERIFY(QDir().mkpath(target));

    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.htm"));
    w.setTargetFolder(target);
    QTimer poll;
    QStringList notes;
    closeNotCopiedBoxes(poll, &notes);
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    const QStringList lines = {"Nicht kopiert (nicht lesbar): " + s + "/privat/seite.htm",
                               "Nicht kopiert (ein Gerät oder eine Pipe, keine Datei): " + s + "/rohr.gif",
                               "Nicht kopiert (nicht gefunden): " + s + "/fehlt.gif",
                               "Nicht kopiert (nicht gefunden): " + s + "/bär.gif",
                               "Nicht kopiert (nicht gefunden): " + s + "/tot.gif",
                               "Nicht kopiert (nicht gefunden): " + s + "/fehlt.htm"};
    QCOMPARE(notes, QStringList{lines.join(u'\n')});
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList({"da.gif", "index.htm"}));
}

// In a shared group folder another user puts a link to a private folder of
// the author's in place of gsite-Backup, before or after the author picks
// it, or a folder of their own: Speichern writes nothing anywhere and says
// why. The author's own link to a folder is followed.
void TstProjectBackup::chosenFolderReplaced_data()
{
    QTest::addColumn<QString>("when");      // "before" or "after" the author picks it ("seen": and the list saw it), or "" (own link)
    QTest::addColumn<QString>("replaced");  // "link": another user's link; "folder": another user's folder
    QTest::addColumn<QString>("message");   // %1: the group folder
    const QString link = "Das ProjektBackup kann nicht im Ordner '%1/gsite-Backup' gespeichert werden.\n'%1/gsite-Backup' "
                         "ist eine symbolische Verknüpfung, die einem anderen Benutzer gehört. Sie wird nicht "
                         "verfolgt; es wurde nichts geschrieben.\nWählen Sie einen anderen Ordner.";
    QTest::newRow("another user's link, picked") << "before" << "link" << link;
    QTest::newRow("another user's link after the pick") << "after" << "link" << link;
    QTest::newRow("another user's folder after the pick")
        << "after" << "folder"
        << "Der Ordner '%1/gsite-Backup' wurde entfernt oder ersetzt, seit Sie ihn gewählt haben.\nWählen Sie "
           "einen anderen Ordner.";
    QTest::newRow("another user's link after the pick, seen by the list")
        << "seen" << "link"
        << "Der Ordner '%1/gsite-Backup' wurde entfernt oder ersetzt, seit Sie ihn gewählt haben.\nWählen Sie "
           "einen anderen Ordner.";
    QTest::newRow("the author's own link") << "" << "link" << "";
}

void TstProjectBackup::chosenFolderReplaced()
{
    QFETCH(QString, when);
    QFETCH(QString, replaced);
    QFETCH(QString, message);
    if (::geteuid() != 0 && !when.isEmpty())
        QSKIP("only root can give a link or folder to another user");
    QTemporaryDir tmp;
    const QString g = tmp.path() + "/gruppe/proj";
    const QString s = g + "/gsite";
    QVERIFY(WriteBytes(s + "/index.html", "<a href=\"sub.html\">s</a>"));
    QVERIFY(WriteBytes(s + "/sub.html", "<p>sub</p>"));
    QVERIFY(QDir().mkpath(g + "/gsite-Backup"));
    const QString privat = tmp.path() + "/home/privat";
    QVERIFY(WriteBytes(privat + "/index.html", "privat"));
    QCOMPARE(::chmod(QFile::encodeName(privat + "/index.html").constData(), 0600), 0);
    QCOMPARE(::chmod(QFile::encodeName(privat).constData(), 0700), 0);
    const QString target = g + "/gsite-Backup";
    auto replace = [&] {
        if (!QDir(target).removeRecursively())
            return false;
        if (replaced == QLatin1String("folder"))
            return QDir().mkdir(target) && ::chown(QFile::encodeName(target).constData(), 65534, 65534) == 0
                   && ::chmod(QFile::encodeName(target).constData(), 0777) == 0;
        return QFile::link(privat, target)
               && (when.isEmpty() || ::lchown(QFile::encodeName(target).constData(), 65534, 65534) == 0);
    };

    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.html"));
    if (when.isEmpty() || when == QLatin1String("before"))
        QVERIFY(replace());
    w.setTargetFolder(target);
    if (when == QLatin1String("after") || when == QLatin1String("seen"))
        QVERIFY(replace());
    // The list hands the current place to a neighbour (here the folder
    // offered) when the picked folder vanishes from it, as it does once its
    // watcher sees the change: that is no pick of the author's.
    if (when == QLatin1String("seen")) {
        auto *folders = qobject_cast<QFileSystemModel *>(w.Dir_FolderList->model());
        QVERIFY(folders);
        w.Dir_FolderList->selectionModel()->setCurrentIndex(folders->index(g + "/gsite-Backup-2"),
                                                            QItemSelectionModel::NoUpdate);
        QCOMPARE(w.targetFolder(), g + "/gsite-Backup-2");
    }
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Ok);
    w.Cmd_Control[0]->click();
    if (message.isEmpty()) {
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(MsgBox::shownTexts(), QStringList());
        QCOMPARE(ReadBytes(privat + "/sub.html"), QByteArray("<p>sub</p>"));
        return;
    }
    QCOMPARE(MsgBox::shownTexts(), QStringList{message.arg(g)});
    QVERIFY(w.isVisible());
    QCOMPARE(ReadBytes(privat + "/index.html"), QByteArray("privat"));
    QCOMPARE(QDir(privat).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"index.html"});
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             replaced == QLatin1String("folder") ? QStringList() : QStringList{"index.html"});
    QVERIFY(QDir(g + "/gsite-Backup-2").isEmpty());
    w.close();
}

void TstProjectBackup::groupFolderAndReadOnly_data()
{
    QTest::addColumn<int>("pageFolder");   // the page's folder's mode
    QTest::newRow("set-group-ID group folder") << 02775;
    QTest::newRow("read-only page folder") << 0555;
}

// A site in a group folder (2775, the group of a colleague's): the folder
// offered beside the page's and every folder of the copy keep their source
// folder's set-group-ID bit and group, whatever the author's own group; a
// read-only folder is read-only in the copy too, once its files are in.
void TstProjectBackup::groupFolderAndReadOnly()
{
    QFETCH(int, pageFolder);
    if (::geteuid() != 0)
        QSKIP("only root can give a folder a group of someone else's");
    const mode_t oldMask = ::umask(022);
    const auto restoreMask = qScopeGuard([&] { ::umask(oldMask); });
    const gid_t team = 65534;
    QTemporaryDir tmp;
    const QString gruppe = tmp.path() + "/gruppe";
    const QString s = gruppe + "/team";
    QVERIFY(WriteBytes(s + "/index.html", "<img src=\"sub/a.gif\"><img src=\"ro/tief/b.gif\"><img src=\"ro/c.gif\">"));
    QVERIFY(WriteBytes(s + "/sub/a.gif", "GIF a"));
    QVERIFY(WriteBytes(s + "/ro/tief/b.gif", "GIF b"));
    QVERIFY(WriteBytes(s + "/ro/c.gif", "GIF c"));
    const QMap<QString, int> modes = {{"", pageFolder}, {"/sub", 02775}, {"/ro/tief", 0555}, {"/ro", 0555}};
    for (const QString &folder : {gruppe, s, s + "/sub", s + "/ro", s + "/ro/tief"})
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 0, team), 0);
    QCOMPARE(::chmod(QFile::encodeName(gruppe).constData(), 02775), 0);
    for (auto it = modes.begin(); it != modes.end(); ++it)
        QCOMPARE(::chmod(QFile::encodeName(s + it.key()).constData(), mode_t(it.value())), 0);

    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.html"));
    const QString target = w.targetFolder();
    QCOMPARE(target, gruppe + "/team-Backup");
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    for (auto it = modes.begin(); it != modes.end(); ++it) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target + it.key()).constData(), &st), 0);
        QVERIFY2(int(st.st_mode & 07777) == it.value() && st.st_gid == team,
                 qPrintable(QStringLiteral("%1: %2, group %3").arg(it.key()).arg(st.st_mode & 07777, 0, 8).arg(st.st_gid)));
    }
    QCOMPARE(ReadBytes(target + "/sub/a.gif"), QByteArray("GIF a"));
    QCOMPARE(ReadBytes(target + "/ro/tief/b.gif"), QByteArray("GIF b"));
    QCOMPARE(ReadBytes(target + "/ro/c.gif"), QByteArray("GIF c"));
}

// Names collected from a script hold its line breaks: each stands on one
// line of the box, and a line wider than the box is cut in the middle, so
// the box keeps a width that fits the screen.
void TstProjectBackup::scriptPiecesOnOneLine()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    const QByteArray code(200, 'x');
    QVERIFY(WriteBytes(s + "/index.htm", "<img src=\"node.src, {\n  weit: '" + code + "',\n  kurz: 1 }\">"));
    Frm_ProjectBackUp w;
    QVERIFY(openFor(w, s + "/index.htm"));
    const QString target = tmp.path() + "/sicherung";
    QVERIFY(QDir().mkpath(target));
    w.setTargetFolder(target);
    QStringList lines, entries;
    int width = 0, room = 0;
    QTimer poll;
    onNotCopiedBox(poll, [&](QWidget *shown) {
        lines = shown->findChild<QPlainTextEdit *>()->toPlainText().split(u'\n');
        entries = shown->property("entries").toStringList();
        width = shown->width();
        room = shown->screen()->availableGeometry().width();
    });
    w.Cmd_Control[0]->click();
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(entries, QStringList{"Nicht kopiert (nicht gefunden): " + s + "/node.src, {   weit: '" + code + "',   kurz: 1 }"});
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("Nicht kopiert (nicht gefunden): ") && lines.first().endsWith("',   kurz: 1 }")
                 && lines.first().contains(QChar(0x2026)),
             qPrintable(lines.first()));
    QVERIFY2(width <= room * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(width).arg(room)));
}

QTEST_MAIN(TstProjectBackup)
#include "tst_projectbackup.moc"
