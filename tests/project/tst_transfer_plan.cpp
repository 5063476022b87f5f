#include "common/test_files.h"
#include "project/outside_links.h"
#include "base/file_helpers.h"
#include "project/transfer_plan.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

class TstTransferPlan : public QObject {
    Q_OBJECT
private slots:
    void plan();
    void symbolicLinks();
    void backupTarget_data();
    void backupTarget();
    void newBackupFolder();
    void copyRootLink_data();
    void copyRootLink();
    void copyBelow_data();
    void copyBelow();
    void copyIntoOwnFolder();
    void copyReplacesOlder();
    void copyRunFolderReplaced_data();
    void copyRunFolderReplaced();
    void copyFailures_data();
    void copyFailures();
    void copyOntoLinks_data();
    void copyOntoLinks();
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

void TstTransferPlan::backupTarget_data()
{
    QTest::addColumn<QString>("target");    // below the test's folder
    QTest::addColumn<bool>("startPageAbove");   // the project's start page is w/index.htm
    QTest::addColumn<QString>("problem");   // %1: the test's folder; empty: accepted
    const QString site = "Das ProjektBackup kann nicht im Ordner '%1/%2' gespeichert werden: Dort liegen Dateien der "
                         "Seite ('%1/%3'), die überschrieben würden.\nWählen Sie einen Ordner außerhalb der Seite, zum "
                         "Beispiel einen neuen Ordner neben ihr.";
    const QString link = "Das ProjektBackup kann nicht im Ordner '%1/%2' gespeichert werden: '%1/%3' ist eine "
                         "symbolische Verknüpfung, und die Kopie würde außerhalb des Ordners geschrieben.\nWählen Sie "
                         "einen anderen Ordner oder entfernen Sie die Verknüpfung.";
    QTest::newRow("the page's folder") << "w/site" << false << site.arg("%1", "w/site", "w/site");
    QTest::newRow("below it") << "w/site/sub" << false << site.arg("%1", "w/site/sub", "w/site");
    QTest::newRow("above it") << "w" << false << site.arg("%1", "w", "w/site");
    QTest::newRow("link into the site") << "zur-site" << false << site.arg("%1", "zur-site", "w/site");
    QTest::newRow("folder of a linked style sheet") << "w/shared" << false << site.arg("%1", "w/shared", "w/shared");
    QTest::newRow("below the start page's folder") << "w/kopie" << true << site.arg("%1", "w/kopie", "w");
    QTest::newRow("a page linked to the victim") << "w/falle" << false << link.arg("%1", "w/falle", "w/falle/index.htm");
    QTest::newRow("a folder linked to the victim") << "w/falle2" << false << link.arg("%1", "w/falle2", "w/falle2/img");
    QTest::newRow("new folder beside the site") << "w/kopie" << false << "";
    QTest::newRow("older copies") << "w/alt" << false << "";
    QTest::newRow("link to a new folder") << "zur-kopie" << false << "";
    QTest::newRow("link out of the site") << "w/site/raus" << false << "";
}

// The whole backup is checked before the first file is written: a target in
// the site or above it, or one holding a symbolic link where a copy goes.
void TstTransferPlan::backupTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, startPageAbove);
    QFETCH(QString, problem);
    QTemporaryDir tmp;
    const QString w = tmp.path() + "/w";
    QVERIFY(WriteBytes(w + "/site/index.htm", "<img src=\"img/a.gif\"><link href=\"../shared/style.css\">"
                                              "<a href=\"sub/b.htm\">b</a>"));
    QVERIFY(WriteBytes(w + "/site/img/a.gif", "GIF"));
    QVERIFY(WriteBytes(w + "/site/sub/b.htm", "<p>"));
    QVERIFY(WriteBytes(w + "/shared/style.css", "p {}"));
    QVERIFY(WriteBytes(w + "/index.htm", "<a href=\"site/index.htm\">"));
    QVERIFY(WriteBytes(w + "/victim/important.htm", "wichtig"));
    QVERIFY(QDir().mkpath(w + "/kopie"));
    QVERIFY(QDir().mkpath(w + "/falle"));
    QVERIFY(QFile::link("../victim/important.htm", w + "/falle/index.htm"));
    QVERIFY(QDir().mkpath(w + "/falle2"));
    QVERIFY(QFile::link("../victim", w + "/falle2/img"));
    QVERIFY(WriteBytes(w + "/alt/index.htm", "alt"));
    QVERIFY(WriteBytes(w + "/alt/img/a.gif", "alt"));
    QVERIFY(QFile::link(w + "/site", tmp.path() + "/zur-site"));
    QVERIFY(QFile::link(w + "/kopie", tmp.path() + "/zur-kopie"));
    QVERIFY(QFile::link(w + "/kopie", w + "/site/raus"));

    const QString page = w + "/site/index.htm";
    FileCollector collector;
    const QList<CollectedFile> files = collector.collect(page);
    QCOMPARE(files.size(), 4);
    const TransferPlan plan = PlanTransfer(files, page);
    const QString root = startPageAbove ? w + u'/' : w + "/site/";
    QCOMPARE(BackupTargetProblem(plan, files, page, root, tmp.path() + u'/' + target),
             problem.isEmpty() ? QString() : problem.arg(tmp.path()));
}

// The new folder offered beside the page's folder, whatever the page links
// outside it (a style sheet beside the folder, a picture two levels up),
// with a number when the name is taken; beside the project's folder when
// the project's start page lies above the page's folder.
void TstTransferPlan::newBackupFolder()
{
    QTemporaryDir tmp;
    const QString w = tmp.path() + "/w";
    QVERIFY(WriteBytes(w + "/site/index.htm", "<link href=\"../shared/style.css\"><img src=\"../../aussen.gif\">"));
    QVERIFY(WriteBytes(w + "/shared/style.css", "p {}"));
    QVERIFY(WriteBytes(tmp.path() + "/aussen.gif", "GIF"));
    const QString page = w + "/site/index.htm";
    FileCollector collector;
    const QList<CollectedFile> files = collector.collect(page);
    QCOMPARE(files.size(), 3);
    QTemporaryDir home;
    QCOMPARE(NewBackupFolderNames(files, page, w + "/site/", home.path()),
             QStringList({w + "/site-Backup", home.path() + "/site-Backup"}));
    QVERIFY(QDir().mkpath(w + "/site-Backup"));
    QCOMPARE(NewBackupFolderNames(files, page, w + "/site/", home.path()).first(), w + "/site-Backup-2");
    // The project's start page in w: beside w, not inside the project.
    QCOMPARE(NewBackupFolderNames(files, page, w + u'/', home.path()).first(), tmp.path() + "/site-Backup");
    // A site whose start page is in the root folder: everything is the site.
    QCOMPARE(NewBackupFolderNames(files, page, "/", home.path()), QStringList());
    // A home folder in the site offers nothing there.
    QCOMPARE(NewBackupFolderNames(files, page, w + "/site/", w + "/site"), QStringList{w + "/site-Backup-2"});
}

// The folder a backup run goes into, opened once: a link at its name is
// followed only when it is the author's own, each link of a chain; another
// user's (put in place of a folder in a shared folder, here given to uid
// 65534) opens nothing and is named, and the private folder it leads to
// stays as it was.
void TstTransferPlan::copyRootLink_data()
{
    QTest::addColumn<QString>("root");      // the name the run is given
    QTest::addColumn<QString>("foreign");   // the other user's link named, or none: copied into privat
    QTest::newRow("another user's link") << "gruppe/fremd" << "gruppe/fremd";
    QTest::newRow("own link to another user's link") << "gruppe/kette" << "gruppe/fremd";
    QTest::newRow("own link") << "gruppe/eigen" << "";
}

void TstTransferPlan::copyRootLink()
{
    QFETCH(QString, root);
    QFETCH(QString, foreign);
    if (::geteuid() != 0)
        QSKIP("only root can give a link to another user");
    QTemporaryDir tmp;
    const QString t = tmp.path() + u'/';
    QVERIFY(WriteBytes(t + "site/index.html", "Seite"));
    QVERIFY(WriteBytes(t + "privat/index.html", "privat"));
    QCOMPARE(::chmod(QFile::encodeName(t + "privat/index.html").constData(), 0600), 0);
    QVERIFY(QDir().mkpath(t + "gruppe"));
    QVERIFY(QFile::link(t + "privat", t + "gruppe/fremd"));
    QCOMPARE(::lchown(QFile::encodeName(t + "gruppe/fremd").constData(), 65534, 65534), 0);
    QVERIFY(QFile::link(t + "gruppe/fremd", t + "gruppe/kette"));
    QVERIFY(QFile::link(t + "privat", t + "gruppe/eigen"));

    FolderCopy run(t + root);
    QString error;
    const bool copied = run.copy(t + "site/index.html", "index.html", &error);
    QVERIFY(OwnFolderIdentity(t + root) == run.rootId());
    if (foreign.isEmpty()) {
        QVERIFY2(copied, qPrintable(error));
        QCOMPARE(run.foreignLink(), QString());
        QCOMPARE(run.rootPath(), t + "privat");
        QCOMPARE(ReadBytes(t + "privat/index.html"), QByteArray("Seite"));
        return;
    }
    QVERIFY(!copied);
    QCOMPARE(run.foreignLink(), t + foreign);
    QVERIFY(run.rootId() == FolderKey());
    QCOMPARE(error, "Die Datei '" + t + root + "/index.html' kann nicht geschrieben werden.\nZugriff verweigert.");
    QCOMPARE(ReadBytes(t + "privat/index.html"), QByteArray("privat"));
    QCOMPARE(QDir(t + "privat").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"index.html"});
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
void TstTransferPlan::copyRunFolderReplaced_data()
{
    QTest::addColumn<QString>("first");    // the run's first copy
    QTest::addColumn<QString>("folder");   // then taken away and made again
    QTest::addColumn<QString>("message");  // %1: the test's folder
    QTest::newRow("a sub-folder the run made")
        << "img/a.gif" << "backup/img" << "Die Datei '%1/backup/img/b.gif' kann nicht geschrieben werden.\nDer Ordner "
                           "'%1/backup/img' wurde während des Kopierens entfernt oder ersetzt.";
    QTest::newRow("the target itself")
        << "a.gif" << "backup" << "Die Datei '%1/backup/img/b.gif' kann nicht geschrieben werden.\n"
                       "Die Datei oder der Ordner wurde nicht gefunden.";
}

// A folder of a backup run is taken away mid-run and made again at its
// name, open to all, as another user in a shared folder could: the next
// copy is not written into it, and no folder is made again in its place.
void TstTransferPlan::copyRunFolderReplaced()
{
    QFETCH(QString, first);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    QVERIFY(WriteBytes(tmp.path() + "/site/" + first, "A"));
    QVERIFY(WriteBytes(tmp.path() + "/site/img/b.gif", "B"));
    QVERIFY(QDir().mkpath(tmp.path() + "/backup"));
    FolderCopy run(tmp.path() + "/backup");
    QString error;
    QVERIFY2(run.copy(tmp.path() + "/site/" + first, first, &error), qPrintable(error));
    QVERIFY(QDir(tmp.path() + u'/' + folder).removeRecursively());
    QVERIFY(QDir().mkpath(tmp.path() + "/backup/img"));
    QCOMPARE(::chmod(QFile::encodeName(tmp.path() + u'/' + folder).constData(), 0777), 0);
    QVERIFY(!run.copy(tmp.path() + "/site/img/b.gif", "img/b.gif", &error));
    QCOMPARE(error, message.arg(tmp.path()));
    QCOMPARE(QDir(tmp.path() + "/backup/img").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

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

void TstTransferPlan::copyBelow_data()
{
    QTest::addColumn<QString>("relative");     // below backup/
    QTest::addColumn<QString>("message");      // %1: the test's folder; empty: copied
    QTest::newRow("new, in a new folder") << "neu/tief/a.gif" << "";
    QTest::newRow("over an older copy") << "alt.gif" << "";
    QTest::newRow("over a link to the victim") << "falle.htm" << "";
    QTest::newRow("through a folder link") << "zum-opfer/important.htm"
                                           << "Die Datei '%1/backup/zum-opfer/important.htm' kann nicht geschrieben "
                                              "werden.\nEin Teil des Pfades ist eine Datei, kein Ordner.";
    QTest::newRow("climbing out") << "../victim/important.htm"
                                  << "Die Datei '%1/victim/important.htm' kann nicht geschrieben werden.\n"
                                     "Die Datei oder der Ordner wurde nicht gefunden.";
    QTest::newRow("onto a pipe") << "rohr.gif"
                                 << "Die Datei '%1/backup/rohr.gif' kann nicht geschrieben werden.\n"
                                    "Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.";
}

// The backup's copy never writes outside its folder, whatever it finds there,
// keeps the source's permission bits and leaves no temporary file behind.
void TstTransferPlan::copyBelow()
{
    QFETCH(QString, relative);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString source = tmp.path() + "/site/privat.htm";
    QVERIFY(WriteBytes(source, "nur für mich"));
    QVERIFY(::chmod(QFile::encodeName(source).constData(), 0600) == 0);
    QVERIFY(WriteBytes(tmp.path() + "/victim/important.htm", "wichtig"));
    QVERIFY(WriteBytes(tmp.path() + "/backup/alt.gif", "alt"));
    QVERIFY(QFile::link("../victim/important.htm", tmp.path() + "/backup/falle.htm"));
    QVERIFY(QFile::link("../victim", tmp.path() + "/backup/zum-opfer"));
    QCOMPARE(::mkfifo(QFile::encodeName(tmp.path() + "/backup/rohr.gif").constData(), 0600), 0);
    const QStringList before = QDir(tmp.path() + "/backup").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    QString error;
    const bool copied = CopyFileBelow(source, tmp.path() + "/backup", relative, &error);
    QCOMPARE(error, message.isEmpty() ? QString() : message.arg(tmp.path()));
    QCOMPARE(copied, message.isEmpty());
    QCOMPARE(ReadBytes(tmp.path() + "/victim/important.htm"), QByteArray("wichtig"));
    QCOMPARE(QDir(tmp.path() + "/victim").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"important.htm"});
    if (copied) {
        const QString copy = tmp.path() + "/backup/" + relative;
        QVERIFY(!QFileInfo(copy).isSymLink());
        QCOMPARE(ReadBytes(copy), QByteArray("nur für mich"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }
    // No temporary file is left: only the names that were there, and the copy.
    QStringList after = QDir(tmp.path() + "/backup").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    const QString top = relative.section(u'/', 0, 0);
    if (copied && !before.contains(top))
        after.removeOne(top);
    QCOMPARE(after, before);
}

// A link at the destination is followed only when it is the author's own,
// each link of a chain: another user's (planted in a shared folder, here
// given to uid 65534) is refused by name and nothing is written, neither
// its target nor a file in its place.
void TstTransferPlan::copyOntoLinks_data()
{
    QTest::addColumn<QString>("foreign");   // the link of another user's that is named, or none
    QTest::addColumn<QString>("written");   // the file that gets the copy, or none
    QTest::newRow("another user's link") << "web/neu.gif" << QString();
    QTest::newRow("another user's link leading nowhere") << "web/tot.gif" << QString();
    QTest::newRow("own link to another user's link") << "web/kette2.gif" << QString();
    QTest::newRow("own link") << QString() << "home/eigen.gif";
    QTest::newRow("own relative link") << QString() << "web/bilder/neben.gif";
}

void TstTransferPlan::copyOntoLinks()
{
    QFETCH(QString, foreign);
    QFETCH(QString, written);
    if (::geteuid() != 0)
        QSKIP("only root can give a link to another user");
    QTemporaryDir tmp;
    const QString t = tmp.path() + u'/';
    QVERIFY(WriteBytes(t + "clip.gif", "GIF89a"));
    QVERIFY(WriteBytes(t + "home/notizen.txt", "geheim"));
    QVERIFY(WriteBytes(t + "home/eigen.gif", "alt"));
    QVERIFY(QDir().mkpath(t + "web/bilder"));
    auto plant = [&](const QString &target, const QString &name, bool others) {
        return QFile::link(target, t + name)
               && (!others || ::lchown(QFile::encodeName(t + name).constData(), 65534, 65534) == 0);
    };
    QVERIFY(plant(t + "home/notizen.txt", "web/neu.gif", true));
    QVERIFY(plant(t + "home/nie.gif", "web/tot.gif", true));
    QVERIFY(plant(t + "home/notizen.txt", "web/kette2.gif", true));
    QVERIFY(plant(t + "web/kette2.gif", "web/kette.gif", false));
    QVERIFY(plant(t + "home/eigen.gif", "web/eigen.gif", false));
    QVERIFY(plant("bilder/neben.gif", "web/neben.gif", false));
    const QMap<QString, QString> destination{{"web/neu.gif", "web/neu.gif"},
                                             {"web/tot.gif", "web/tot.gif"},
                                             {"web/kette2.gif", "web/kette.gif"},
                                             {"home/eigen.gif", "web/eigen.gif"},
                                             {"web/bilder/neben.gif", "web/neben.gif"}};
    const QString to = t + destination.value(foreign.isEmpty() ? written : foreign);
    QString error;
    FileError why;
    QString named;
    const bool copied = CopyThroughTemporary(t + "clip.gif", to, &error, &why, &named);
    QCOMPARE(ReadBytes(t + "home/notizen.txt"), QByteArray("geheim"));
    QVERIFY(QFileInfo(to).isSymLink());
    if (foreign.isEmpty()) {
        QVERIFY2(copied, qPrintable(error));
        QCOMPARE(ReadBytes(t + written), QByteArray("GIF89a"));
        QCOMPARE(named, QString());
        return;
    }
    QVERIFY(!copied);
    QCOMPARE(named, t + foreign);
    QCOMPARE(error, "Die Datei '" + to + "' kann nicht geschrieben werden.\n"
                    "'" + t + foreign + "' ist eine symbolische Verknüpfung, die einem anderen "
                    "Benutzer gehört. Sie wird nicht verfolgt; es wurde nichts geschrieben.");
    QCOMPARE(why.code, EACCES);
    QVERIFY(!QFileInfo::exists(t + "home/nie.gif"));
    QCOMPARE(ReadBytes(t + "home/eigen.gif"), QByteArray("alt"));
    QCOMPARE(QDir(t + "web").entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 6);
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
