// Saving over a file keeps what belongs to the file rather than to its
// name: owner, group, mode, its other hard links, its extended attributes.
// A folder that takes no new files does not stop the save of a writable
// file, and the message names the real cause.
#include "common/test_files.h"
#include "editor/documents.h"
#include "platform/fileerror.h"
#include "platform/textfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t kUser = 1234;       // the author on a shared web server
constexpr uid_t kColleague = 1235;  // another member of the author's group

struct stat Stat(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool Own(const QString &path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    return ::chown(native.constData(), uid, gid) == 0 && ::chmod(native.constData(), mode) == 0;
}

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A small file system of its own, so that a test can fill it up.
// Links by "name>target" in dir, another owner after ':' when not the user.
static bool MakeLinks(const QTemporaryDir &dir, const QStringList &chain)
{
    for (const QString &entry : chain) {
        const QStringList parts = entry.split(QRegularExpression(QStringLiteral("[>:]")));
        const QByteArray at = QFile::encodeName(dir.filePath(parts[0]));
        if (::symlink(QFile::encodeName(dir.filePath(parts[1])).constData(), at.constData()) != 0)
            return false;
        if (parts.size() > 2 && ::lchown(at.constData(), uid_t(parts[2].toUInt()), uid_t(parts[2].toUInt())) != 0)
            return false;
    }
    return true;
}

class SmallDisk {
public:
    explicit SmallDisk(const char *size)
    {
        const QByteArray options = QByteArray("size=") + size;
        m_mounted = m_dir.isValid()
                    && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

struct Outcome {
    bool ok = false;
    bool writeProtected = false;
    QString message;
};

// Saves as the author (user and group 1234) in a child process: the
// folders and files that refuse an author refuse root nothing.
Outcome SaveAsUser(const QString &path, const QByteArray &bytes)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0)
            ::_exit(2);
        QString error;
        FileError why;
        const bool ok = Documents::WriteDocumentBytes(path, bytes, &error, &why);
        const QByteArray out = QByteArray(ok ? "1" : "0") + (why.isWriteProtected() ? "1" : "0") + error.toUtf8();
        const bool sent = ::write(fds[1], out.constData(), size_t(out.size())) == ssize_t(out.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(fds[1]);
    QByteArray out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out.size() < 2)
        return {};
    return Outcome{out.at(0) == '1', out.at(1) == '1', QString::fromUtf8(out.mid(2))};
}

}

class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("giving files to other users needs root");
    }

    // Root saves a page of another user: the page stays that user's.
    void ownerGroupAndModeStay_data()
    {
        QTest::addColumn<uint>("uid");
        QTest::addColumn<uint>("gid");
        QTest::addColumn<uint>("mode");
        QTest::newRow("the author's page") << uint(kUser) << uint(kUser) << 0640u;
        QTest::newRow("group of a colleague, set-group-id") << uint(kUser) << uint(kColleague) << 02664u;
        QTest::newRow("root's page, odd mode") << 0u << 0u << 0604u;
    }
    void ownerGroupAndModeStay()
    {
        QFETCH(uint, uid);
        QFETCH(uint, gid);
        QFETCH(uint, mode);
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("index.htm"));
        QVERIFY(WriteBytes(page, "alt\r\n"));
        QVERIFY(Own(page, uid, gid, mode));
        FileError why;
        QVERIFY(TextFile::writeBytes(page, "neu\r\n", &why));
        QCOMPARE(ReadBytes(page), QByteArray("neu\r\n"));
        const struct stat st = Stat(page);
        QCOMPARE(uint(st.st_uid), uid);
        QCOMPARE(uint(st.st_gid), gid);
        QCOMPARE(uint(st.st_mode & 07777), mode);
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("index.htm")});
    }

    // Every name of the file shows the new text, also a shorter one; a
    // symbolic link stays a link; extended attributes stay on the file.
    void otherNamesAndAttributesStay()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("index.htm"));
        const QString second = dir.filePath(QStringLiteral("start.htm"));
        const QString link = dir.filePath(QStringLiteral("link.htm"));
        QVERIFY(WriteBytes(page, "ein langer alter Text\r\n"));
        QCOMPARE(::link(QFile::encodeName(page).constData(), QFile::encodeName(second).constData()), 0);
        QCOMPARE(::symlink("index.htm", QFile::encodeName(link).constData()), 0);
        const ino_t inode = Stat(page).st_ino;

        QVERIFY(TextFile::writeBytes(second, "neu\r\n"));
        QCOMPARE(ReadBytes(page), QByteArray("neu\r\n"));
        QCOMPARE(ReadBytes(second), QByteArray("neu\r\n"));
        QCOMPARE(Stat(page).st_ino, inode);
        QCOMPARE(Stat(page).st_nlink, nlink_t(2));

        QVERIFY(TextFile::writeBytes(link, "über den Link\r\n"));
        QVERIFY(S_ISLNK(Stat(link).st_mode));
        QCOMPARE(ReadBytes(second), QByteArray("über den Link\r\n"));
        QCOMPARE(Entries(dir.path()),
                 (QStringList{QStringLiteral("index.htm"), QStringLiteral("link.htm"), QStringLiteral("start.htm")}));

        const QString single = dir.filePath(QStringLiteral("single.htm"));
        QVERIFY(WriteBytes(single, "alt"));
        const QByteArray native = QFile::encodeName(single);
        if (::setxattr(native.constData(), "user.kuv", "1", 1, 0) != 0)
            QSKIP("this file system keeps no extended attributes");
        QVERIFY(TextFile::writeBytes(single, "neu"));
        QCOMPARE(ReadBytes(single), QByteArray("neu"));
        char value[4] = {};
        QCOMPARE(::getxattr(native.constData(), "user.kuv", value, sizeof value), ssize_t(1));
    }

    // A file with a second name is written in place: on a disk without room
    // for a copy of the whole text beside it, it still takes the new text as
    // long as the growth fits, and no copy is left.
    void linkedFileOnNearlyFullDisk()
    {
        const SmallDisk disk("64k");
        if (!disk.mounted())
            QSKIP("no small file system can be mounted here");
        const QString page = disk.filePath(QStringLiteral("index.htm"));
        const QString second = disk.filePath(QStringLiteral("start.htm"));
        QVERIFY(WriteBytes(page, QByteArray(40 * 1024, 'a')));
        QCOMPARE(::link(QFile::encodeName(page).constData(), QFile::encodeName(second).constData()), 0);
        const QByteArray grown = QByteArray(40 * 1024, 'a') + QByteArray(4 * 1024, 'b');
        FileError why;
        QVERIFY2(TextFile::writeBytes(second, grown, &why), qPrintable(FileErrorText(why)));
        QCOMPARE(ReadBytes(page), grown);
        QCOMPARE(Stat(page).st_nlink, nlink_t(2));
        QCOMPARE(Entries(disk.path()), (QStringList{QStringLiteral("index.htm"), QStringLiteral("start.htm")}));
    }

    // A 2 GB file with a second name, written in place with a short text:
    // of the old file only what the new text covers is read to put it back,
    // never the whole of it.
    void linkedLargeFileReadOnlyAsFarAsWritten()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("edit.ini"));
        const QString second = dir.filePath(QStringLiteral("zweiter.ini"));
        QVERIFY(WriteBytes(page, "Left=1\r\n"));
        QCOMPARE(::truncate(QFile::encodeName(page).constData(), 2LL << 30), 0);
        QCOMPARE(::link(QFile::encodeName(page).constData(), QFile::encodeName(second).constData()), 0);
        rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(TextFile::writeBytes(page, "Left=2\r\n"));
        rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(after.ru_maxrss - before.ru_maxrss < 100 * 1024,
                 qPrintable(QStringLiteral("%1 kB more").arg(after.ru_maxrss - before.ru_maxrss)));
        QCOMPARE(ReadBytes(second), QByteArray("Left=2\r\n"));
        QCOMPARE(Stat(page).st_nlink, nlink_t(2));
    }

    // Every link on the way from the name to the file must be the user's
    // own: the first one of someone else's is named, and nothing is
    // written. Links of the user's own lead on, also to a file not there yet.
    void linkChains_data()
    {
        QTest::addColumn<QStringList>("chain");   // "name>target", owner after ':' when not the user
        QTest::addColumn<QString>("foreign");     // the link named, empty: written
        QTest::newRow("own link to own link") << QStringList{"a.htm>b.htm", "b.htm>ziel.htm"} << QString();
        QTest::newRow("own link to a missing file") << QStringList{"a.htm>neu.htm"} << QString();
        QTest::newRow("another user's link") << QStringList{"a.htm>ziel.htm:65534"} << QStringLiteral("a.htm");
        QTest::newRow("own link to another user's link")
            << QStringList{"a.htm>b.htm", "b.htm>ziel.htm:65534"} << QStringLiteral("b.htm");
        QTest::newRow("another user's link to an own link")
            << QStringList{"a.htm>b.htm:1235", "b.htm>ziel.htm"} << QStringLiteral("a.htm");
    }
    void linkChains()
    {
        QFETCH(QStringList, chain);
        QFETCH(QString, foreign);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("ziel.htm"));
        QVERIFY(WriteBytes(target, "alt\r\n"));
        QVERIFY(Own(target, 0, 0, 0600));
        QVERIFY(MakeLinks(dir, chain));
        const QString written = dir.filePath(chain.constLast().section(u'>', 1).section(u':', 0, 0));
        FileError why;
        const bool ok = TextFile::writeBytes(dir.filePath(QStringLiteral("a.htm")), "neu\r\n", &why);
        QCOMPARE(FileErrorText(why),
                 foreign.isEmpty() ? QStringLiteral("Ein unbekannter Fehler des Dateisystems ist aufgetreten.")
                                   : QStringLiteral("'%1' ist eine symbolische Verknüpfung, die einem anderen "
                                                    "Benutzer gehört. Sie wird nicht verfolgt; es wurde nichts "
                                                    "geschrieben.")
                                         .arg(dir.filePath(foreign)));
        QCOMPARE(ok, foreign.isEmpty());
        QCOMPARE(ReadBytes(target), QByteArray(ok && written == target ? "neu\r\n" : "alt\r\n"));
        if (ok)
            QCOMPARE(ReadBytes(written), QByteArray("neu\r\n"));
        for (const QString &entry : chain)
            QVERIFY(S_ISLNK(Stat(dir.filePath(entry.section(u'>', 0, 0))).st_mode));
    }

    // Links standing for folders on the way to the file follow the same
    // rule: the user's own lead on, the first of someone else's is named
    // and nothing is written behind it.
    void linksOnTheWay_data()
    {
        QTest::addColumn<QStringList>("chain");   // "name>target", owner after ':' when not the user
        QTest::addColumn<QString>("foreign");     // the link named, empty: written
        QTest::newRow("own link") << QStringList{"weg>ziel"} << QString();
        QTest::newRow("own link to own link") << QStringList{"weg>zwei", "zwei>ziel"} << QString();
        QTest::newRow("another user's link") << QStringList{"weg>ziel:65534"} << QStringLiteral("weg");
        QTest::newRow("own link to another user's link")
            << QStringList{"weg>zwei", "zwei>ziel:65534"} << QStringLiteral("zwei");
    }
    void linksOnTheWay()
    {
        QFETCH(QStringList, chain);
        QFETCH(QString, foreign);
        QTemporaryDir dir;
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("ziel"))));
        QVERIFY(MakeLinks(dir, chain));
        FileError why;
        const bool ok = TextFile::writeBytes(dir.filePath(QStringLiteral("weg/a.htm")), "neu\r\n", &why);
        QCOMPARE(ok, foreign.isEmpty());
        if (ok) {
            QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("ziel/a.htm"))), QByteArray("neu\r\n"));
            return;
        }
        QCOMPARE(why.code, int(FileError::ForeignLink));
        QCOMPARE(why.link, dir.filePath(foreign));
        QCOMPARE(Entries(dir.filePath(QStringLiteral("ziel"))), QStringList());
    }

    // A folder held open is written into whatever its path leads to since:
    // the folder moved away gets the file, the one put at its name nothing.
    // With the identity it had, a folder of another identity at the name
    // is not opened at all.
    void heldFolderStays()
    {
        QTemporaryDir dir;
        const QString site = dir.filePath(QStringLiteral("site"));
        QVERIFY(QDir().mkdir(site));
        const TextFile::HeldFolder folder = TextFile::HeldFolder::open(site);
        QVERIFY(folder.valid());
        QVERIFY(QDir().rename(site, dir.filePath(QStringLiteral("weg"))));
        QVERIFY(QDir().mkdir(site));
        FileError why;
        QVERIFY2(TextFile::writeBytes(folder, QStringLiteral("a.htm"), "neu", &why), qPrintable(FileErrorText(why)));
        QVERIFY2(TextFile::replaceBytes(folder, QStringLiteral("a.htm.bak"), "alt", 0600, &why),
                 qPrintable(FileErrorText(why)));
        QCOMPARE(Entries(dir.filePath(QStringLiteral("weg"))), (QStringList{QStringLiteral("a.htm"), QStringLiteral("a.htm.bak")}));
        QCOMPARE(Entries(site), QStringList());

        const TextFile::HeldFolder again = TextFile::HeldFolder::open(site, &why, folder.id());
        QVERIFY(!again.valid());
        QCOMPARE(FileErrorText(why),
                 QStringLiteral("Der Ordner '%1' wurde entfernt oder ersetzt, seit die Datei geöffnet wurde.").arg(site));
        QVERIFY(TextFile::HeldFolder::open(dir.filePath(QStringLiteral("weg")), nullptr, folder.id()).valid());
    }

    // A name near the length limit leaves no room for a temporary name
    // built by appending to it.
    void longNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("250 bytes") << QString(246, u'a') + QStringLiteral(".htm");
        QTest::newRow("255 bytes") << QString(251, u'a') + QStringLiteral(".htm");
        QTest::newRow("umlauts, 254 bytes") << QString(125, u'ä') + QStringLiteral(".htm");
    }
    void longNames()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString page = dir.filePath(name);
        QVERIFY(WriteBytes(page, "alt\r\n"));
        QVERIFY(Own(page, kUser, kUser, 0640));
        FileError why;
        QVERIFY2(TextFile::writeBytes(page, "neu\r\n", &why), qPrintable(FileErrorText(why)));
        QCOMPARE(ReadBytes(page), QByteArray("neu\r\n"));
        QCOMPARE(Stat(page).st_uid, kUser);
        QCOMPARE(Entries(dir.path()), QStringList{name});
    }

    // A write that fails leaves every name of the file whole and no
    // temporary file behind.
    void failedWriteKeepsLinkedFile()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("index.htm"));
        const QString second = dir.filePath(QStringLiteral("start.htm"));
        QVERIFY(WriteBytes(page, "alt\r\n"));
        QCOMPARE(::link(QFile::encodeName(page).constData(), QFile::encodeName(second).constData()), 0);
        QString error;
        {
            FileSizeLimit full(64);
            QVERIFY(!Documents::WriteDocumentBytes(second, QByteArray(4096, 'x'), &error));
        }
        QCOMPARE(error, QStringLiteral("Fehler beim Speichern der Datei.\nDie Datei ist zu groß."));
        QCOMPARE(ReadBytes(page), QByteArray("alt\r\n"));
        QCOMPARE(ReadBytes(second), QByteArray("alt\r\n"));
        QCOMPARE(Entries(dir.path()), (QStringList{QStringLiteral("index.htm"), QStringLiteral("start.htm")}));
    }

    // The author saves on a shared web server: folders that take no new
    // files (or no rename over a colleague's file) do not stop the save of a
    // file the author may write; a file the author may not write is
    // refused, and only then does the message speak of write protection.
    void authorOnSharedFolder_data()
    {
        QTest::addColumn<uint>("folderMode");
        QTest::addColumn<int>("owner");   // -1: no file yet
        QTest::addColumn<uint>("fileMode");
        QTest::addColumn<QString>("message");   // empty: saved
        QTest::addColumn<bool>("writeProtected");
        QTest::newRow("folder of root, the author's file") << 0755u << int(kUser) << 0644u << QString() << false;
        QTest::newRow("sticky folder, a colleague's file") << 01777u << int(kColleague) << 0664u << QString() << false;
        QTest::newRow("open folder, root's file")
            << 0777u << 0 << 0644u
            << QStringLiteral("Fehler beim Speichern der Datei. Stellen Sie sicher, dass die Datei nicht "
                              "schreibgeschützt ist.\nZugriff verweigert.")
            << true;
        QTest::newRow("folder of root, a new file")
            << 0755u << -1 << 0u << QStringLiteral("Fehler beim Speichern der Datei.\nZugriff verweigert.") << false;
    }
    void authorOnSharedFolder()
    {
        QFETCH(uint, folderMode);
        QFETCH(int, owner);
        QFETCH(uint, fileMode);
        QFETCH(QString, message);
        QFETCH(bool, writeProtected);
        QTemporaryDir top;
        QVERIFY(QFile::setPermissions(top.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                      | QFileDevice::ExeOther));
        const QString folder = top.filePath(QStringLiteral("www"));
        QVERIFY(QDir().mkdir(folder));
        const QString page = folder + QStringLiteral("/index.htm");
        if (owner >= 0) {
            QVERIFY(WriteBytes(page, "ein langer alter Text\r\n"));
            QVERIFY(Own(page, uid_t(owner), kUser, fileMode));
        }
        QVERIFY(Own(folder, 0, 0, folderMode));
        const struct stat before = Stat(page);

        const Outcome saved = SaveAsUser(page, "neu\r\n");
        QCOMPARE(saved.message, message);
        QCOMPARE(saved.ok, message.isEmpty());
        QCOMPARE(saved.writeProtected, writeProtected);
        if (owner < 0) {
            QVERIFY(Entries(folder).isEmpty());
            return;
        }
        QCOMPARE(ReadBytes(page), QByteArray(saved.ok ? "neu\r\n" : "ein langer alter Text\r\n"));
        const struct stat after = Stat(page);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(Entries(folder), QStringList{QStringLiteral("index.htm")});
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
