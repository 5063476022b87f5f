#include "common/test_files.h"
#include "project/project_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TstProjectFile : public QObject {
    Q_OBJECT
private slots:
    void path_data();
    void path();
    void roundTrip();
    void emptyLineAndOldEncoding();
    void linkAtTheProjectFile_data();
    void linkAtTheProjectFile();
    void removeExactFirst_data();
    void removeExactFirst();
    void savedOnlyWhereLoaded();
    void unwritable();
    void notRead_data();
    void notRead();
    void overlongLines();
    void folderReplacedSinceLoading();

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

void TstProjectFile::path_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("prj");
    QTest::newRow("two points") << "/site/index.html" << "/site/index..prj";
    QTest::newRow("no point") << "/site/README" << "/site/.prj";
    QTest::newRow("dot in folder") << "/my.site/start.htm" << "/my.site/start..prj";
}

void TstProjectFile::path()
{
    QFETCH(QString, page);
    QFETCH(QString, prj);
    QCOMPARE(ProjectFilePath(page), prj);
}

void TstProjectFile::roundTrip()
{
    QTemporaryDir tmp;
    const QString page = tmp.path() + "/index.htm";
    write(page, "<p>");
    ExtendedFileList list;
    list.load(page, page);
    QVERIFY(list.entries().isEmpty());
    const QString odd = tmp.path() + QString::fromUtf8("/Über uns – 日本.gif");
    QVERIFY(list.append(odd));
    QVERIFY(list.append(tmp.path() + "/b.zip"));
    QVERIFY(list.save());
    QCOMPARE(read(tmp.path() + "/index..prj"), (odd + "\r\n" + tmp.path() + "/b.zip\r\n").toUtf8());

    ExtendedFileList again;
    again.load(page, page);
    QCOMPARE(again.entries(), (QStringList{odd, tmp.path() + "/b.zip"}));
    // Removing in another letter case empties the slot; the file then holds
    // the rest, and removing everything leaves an empty file.
    again.remove(odd.toUpper());
    QCOMPARE(again.entries(), QStringList{tmp.path() + "/b.zip"});
    again.remove(tmp.path() + "/b.zip");
    QVERIFY(again.save());
    QCOMPARE(read(tmp.path() + "/index..prj"), QByteArray());
    ExtendedFileList empty;
    empty.load(page, page);
    QVERIFY(empty.entries().isEmpty());
}

void TstProjectFile::emptyLineAndOldEncoding()
{
    QTemporaryDir tmp;
    const QString page = tmp.path() + "/index.htm";
    write(page, "");
    // Windows-1252 bytes (not UTF-8) and an empty line in the middle. An
    // unchanged list leaves the file as it is.
    const QByteArray old("/a/\xdc" "ber.gif\r\n\r\n/b.gif\r\n");
    write(tmp.path() + "/index..prj", old);
    ExtendedFileList list;
    list.load(page, page);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.entries(), (QStringList{QString::fromUtf8("/a/Über.gif"), "/b.gif"}));
    QVERIFY(list.save());
    QCOMPARE(read(tmp.path() + "/index..prj"), old);
    // The next change writes it as UTF-8 without the empty line.
    QVERIFY(list.append("/c.gif"));
    QVERIFY(list.save());
    QCOMPARE(read(tmp.path() + "/index..prj"), QString::fromUtf8("/a/Über.gif\r\n/b.gif\r\n/c.gif\r\n").toUtf8());
}

void TstProjectFile::linkAtTheProjectFile_data()
{
    QTest::addColumn<bool>("own");
    QTest::newRow("link of another user") << false;
    QTest::newRow("link of the author") << true;
}

void TstProjectFile::linkAtTheProjectFile()
{
    QFETCH(bool, own);
    if (!own && ::geteuid() != 0)
        QSKIP("a link of another user needs root");
    QTemporaryDir tmp;
    const QString page = tmp.path() + "/index.htm";
    write(page, "");
    QVERIFY(QDir().mkdir(tmp.path() + "/privat"));
    const QString victim = tmp.path() + "/privat/notizen.txt";
    const QByteArray notes("erste Zeile\n\nzweite Zeile\n");
    write(victim, notes);
    const QByteArray prj = QFile::encodeName(tmp.path() + "/index..prj");
    QCOMPARE(::symlink(QFile::encodeName(victim).constData(), prj.constData()), 0);
    if (!own)
        QCOMPARE(::lchown(prj.constData(), 4321, 4321), 0);

    ExtendedFileList list;
    list.load(page, page);
    // Closing the project manager saves the list: unchanged, nothing is written.
    QVERIFY(list.save());
    QCOMPARE(read(victim), notes);
    if (!own) {
        // Another user's link is not followed: no lines of the author's
        // file, and a change replaces the link with a file of the list.
        QVERIFY(list.entries().isEmpty());
        QVERIFY(list.append("/x.gif"));
        QVERIFY(list.save());
        QCOMPARE(read(victim), notes);
        QVERIFY(!QFileInfo(tmp.path() + "/index..prj").isSymLink());
        QCOMPARE(read(tmp.path() + "/index..prj"), QByteArray("/x.gif\r\n"));
        return;
    }
    // The author's own link leads to the author's list, also when it is written.
    QCOMPARE(list.entries(), (QStringList{"erste Zeile", "zweite Zeile"}));
    QVERIFY(list.append("/x.gif"));
    QVERIFY(list.save());
    QVERIFY(QFileInfo(tmp.path() + "/index..prj").isSymLink());
    QCOMPARE(read(victim), QByteArray("erste Zeile\r\nzweite Zeile\r\n/x.gif\r\n"));
}

void TstProjectFile::removeExactFirst_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("left");
    // Two files on Linux: the one named exactly goes, wherever it stands.
    QTest::newRow("lower case after upper") << QStringList{"/s/X.txt", "/s/x.txt"} << "/s/x.txt" << QStringList{"/s/X.txt"};
    QTest::newRow("upper case before lower") << QStringList{"/s/X.txt", "/s/x.txt"} << "/s/X.txt" << QStringList{"/s/x.txt"};
    QTest::newRow("only another case") << QStringList{"/s/A.txt", "/s/b.txt"} << "/s/a.TXT" << QStringList{"/s/b.txt"};
    QTest::newRow("added twice") << QStringList{"/s/a.gif", "/s/a.gif"} << "/s/a.gif" << QStringList{"/s/a.gif"};
    QTest::newRow("not listed") << QStringList{"/s/a.gif"} << "/s/b.gif" << QStringList{"/s/a.gif"};
}

void TstProjectFile::removeExactFirst()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, removed);
    QFETCH(QStringList, left);
    QTemporaryDir tmp;
    const QString page = tmp.path() + "/index.htm";
    write(page, "");
    ExtendedFileList list;
    list.load(page, page);
    for (const QString &path : stored)
        QVERIFY(list.append(path));
    list.remove(removed);
    QCOMPARE(list.entries(), left);
    QVERIFY(list.save());
    QCOMPARE(read(tmp.path() + "/index..prj"), (left.join("\r\n") + "\r\n").toUtf8());
}

void TstProjectFile::savedOnlyWhereLoaded()
{
    QTemporaryDir tmp;
    // No page on disk: nothing is ever written.
    ExtendedFileList none;
    none.load(tmp.path() + "/new.htm", tmp.path() + "/new.htm");
    none.append("/x.gif");
    QVERIFY(none.save());
    QVERIFY(!QFile::exists(tmp.path() + "/new..prj"));
    // The list goes back to the file it came from, whatever page is open now.
    write(tmp.path() + "/index.htm", "");
    ExtendedFileList list;
    list.load(tmp.path() + "/index.htm", tmp.path() + "/index.htm");
    list.append("/x.gif");
    QVERIFY(list.save());
    QCOMPARE(list.path(), tmp.path() + "/index..prj");
    QCOMPARE(read(tmp.path() + "/index..prj"), QByteArray("/x.gif\r\n"));
}

void TstProjectFile::unwritable()
{
    QTemporaryDir tmp;
    const QString page = tmp.path() + "/index.htm";
    write(page, "");
    write(tmp.path() + "/index..prj", "/old.gif\r\n");
    ExtendedFileList list;
    list.load(page, page);
    list.append("/new.gif");
    // A folder in place of the target's temporary file cannot be replaced.
    QVERIFY(QFile::remove(tmp.path() + "/index..prj"));
    QVERIFY(QDir().mkdir(tmp.path() + "/index..prj"));
    QString error;
    QVERIFY(!list.save(&error));
    QCOMPARE(error, "Die Projektdatei '" + tmp.path()
                        + "/index..prj' kann nicht gespeichert werden.\nUnter diesem Namen gibt es einen Ordner, keine Datei.");
}

// The page's folder moved away and a link to another folder put at its
// name: the list is not written there, and the message names the folder.
void TstProjectFile::folderReplacedSinceLoading()
{
    QTemporaryDir tmp;
    const QString site = tmp.path() + "/site";
    QVERIFY(QDir().mkdir(site));
    write(site + "/index.htm", "");
    write(site + "/index..prj", "/alt.gif\r\n");
    ExtendedFileList list;
    list.load(site + "/index.htm", site + "/index.htm");
    list.append("/neu.gif");
    QVERIFY(QDir().rename(site, tmp.path() + "/weg"));
    QVERIFY(QDir().mkdir(tmp.path() + "/anders"));
    QVERIFY(QFile::link(tmp.path() + "/anders", site));
    QString error;
    QVERIFY(!list.save(&error));
    QCOMPARE(error, "Die Projektdatei '" + site + "/index..prj' kann nicht gespeichert werden.\nDer Ordner '" + site
                        + "' wurde entfernt oder ersetzt, seit die Datei geöffnet wurde.");
    QCOMPARE(QDir(tmp.path() + "/anders").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(read(tmp.path() + "/weg/index..prj"), QByteArray("/alt.gif\r\n"));
}

// A project file that is there but no list the program could read: the list
// is empty, the message names the file and the reason, the window's save
// writes nothing over it, and it stays as it was. A 2 GB file is refused
// by its size, before a byte of it is read.
void TstProjectFile::notRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("2 GB") << "large" << "Die Datei ist zu groß.";
    QTest::newRow("17 MB in one line") << "line" << "Die Datei ist zu groß.";
    QTest::newRow("pipe") << "fifo" << "Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.";
    QTest::newRow("own link to /dev/zero") << "zero" << "Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.";
    QTest::newRow("folder") << "folder" << "Unter diesem Namen gibt es einen Ordner, keine Datei.";
}

void TstProjectFile::notRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString page = tmp.path() + "/index.htm";
    write(page, "<p>");
    const QString prj = tmp.path() + "/index..prj";
    const QByteArray native = QFile::encodeName(prj);
    if (kind == "line")
        write(prj, QByteArray(17 * 1024 * 1024, 'x'));
    else
        QVERIFY(MakeNoReadableFile(prj, kind, "/a.gif\r\n"));
    struct stat before {};
    QCOMPARE(::lstat(native.constData(), &before), 0);

    QElapsedTimer timer;
    timer.start();
    ExtendedFileList list;
    QString error;
    list.load(page, page, &error);
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(error, "Die Projektdatei '" + prj + "' wurde nicht gelesen.\n" + reason);
    QVERIFY(list.entries().isEmpty());
    // An added file is not written over what could not be read.
    QVERIFY(list.append("/neu.gif"));
    QString saveError;
    QVERIFY(!list.save(&saveError));
    QCOMPARE(saveError, "Die Projektdatei '" + prj + "' kann nicht gespeichert werden.");
    struct stat after {};
    QCOMPARE(::lstat(native.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mode, before.st_mode);
}

// A line no path can be (PATH_MAX bytes or more, counted in UTF-8) takes no
// slot; the lines around it, and a path just short of the limit, are read.
void TstProjectFile::overlongLines()
{
    QTemporaryDir tmp;
    const QString page = tmp.path() + "/index.htm";
    write(page, "");
    const QByteArray longest = '/' + QByteArray(4094, 'a');               // 4095 bytes
    const QByteArray tooLong = '/' + QByteArray(4095, 'b');               // 4096 bytes
    QByteArray umlauts = "/";
    for (int i = 0; i < 2100; ++i)
        umlauts += "\xc3\xbc";                                             // 2101 characters, 4201 bytes
    write(tmp.path() + "/index..prj", "/a.gif\r\n" + QByteArray(3 * 1024 * 1024, 'x') + "\r\n" + tooLong + "\r\n"
                                          + umlauts + "\r\n" + longest + "\r\n/b.gif\r\n");
    ExtendedFileList list;
    QString error;
    list.load(page, page, &error);
    QCOMPARE(error, QString());
    QCOMPARE(list.entries(), (QStringList{"/a.gif", QString::fromLatin1(longest), "/b.gif"}));
}

QTEST_GUILESS_MAIN(TstProjectFile)
#include "tst_project_file.moc"
