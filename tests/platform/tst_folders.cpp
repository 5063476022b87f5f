// The private temporary folder: never the shared one in its place, marked as
// the program's own, and swept at the next start once its process is gone.
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nicht lesbar>");
}

// The mode of the file itself (a link's own); -1 when there is none.
int Mode(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A pid no process has: the largest the kernel hands out.
QByteArray DeadPid()
{
    QFile f(QStringLiteral("/proc/sys/kernel/pid_max"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("4194304");
}

} // namespace

class TestFolders : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_shared;

private slots:
    void init()
    {
        Folders::removeTempDir();
        m_shared = std::make_unique<QTemporaryDir>();
        qputenv("TMPDIR", m_shared->path().toLocal8Bit());
    }
    void cleanup()
    {
        Folders::removeTempDir();
        qunsetenv("TMPDIR");
        m_shared.reset();
    }

    // The user's configuration, data and cache folders: every level the
    // program makes is its owner's alone, also under an open umask; a level
    // that was there keeps its mode.
    void ownFoldersArePrivate_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<int>("existing");   // levels of home/base/kuvedit there already, 0755
        QTest::newRow("configuration, nothing there") << QByteArray("XDG_CONFIG_HOME") << 0;
        QTest::newRow("data, nothing there") << QByteArray("XDG_DATA_HOME") << 0;
        QTest::newRow("cache, nothing there") << QByteArray("XDG_CACHE_HOME") << 0;
        QTest::newRow("configuration, base folder there") << QByteArray("XDG_CONFIG_HOME") << 2;
        QTest::newRow("cache, its own folder there") << QByteArray("XDG_CACHE_HOME") << 3;
    }
    void ownFoldersArePrivate()
    {
        QFETCH(QByteArray, variable);
        QFETCH(int, existing);
        QTemporaryDir top;
        const QStringList levels{top.filePath(QStringLiteral("home")), top.filePath(QStringLiteral("home/basis")),
                                 top.filePath(QStringLiteral("home/basis/kuvedit"))};
        const mode_t umaskBefore = ::umask(022);
        for (int i = 0; i < existing; ++i)
            QVERIFY(QDir().mkdir(levels[i]) && ::chmod(QFile::encodeName(levels[i]).constData(), 0755) == 0);
        const QByteArray before = qgetenv(variable.constData());
        qputenv(variable.constData(), QFile::encodeName(levels[1]));
        const QString made = variable == "XDG_CONFIG_HOME" ? Folders::configDir()
                             : variable == "XDG_DATA_HOME" ? Folders::userDataDir()
                                                           : Folders::cacheDir();
        qputenv(variable.constData(), before);
        ::umask(umaskBefore);
        QCOMPARE(made, levels[2]);
        for (int i = 0; i < levels.size(); ++i) {
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(levels[i]).constData(), &st), 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_mode & 07777, i < existing ? mode_t(0755) : mode_t(0700));
        }
    }

    // The folder lies in the shared one, carries the process id in its name
    // and in a file inside, and goes at exit.
    void privateFolder()
    {
        const QString dir = Folders::tempDir();
        QVERIFY(!dir.isEmpty());
        QCOMPARE(QFileInfo(dir).absolutePath(), QFileInfo(m_shared->path()).absoluteFilePath());
        const QString pid = QString::number(QCoreApplication::applicationPid());
        // The name the sweep of a later start recognises.
        QVERIFY2(QRegularExpression(QStringLiteral("^kuvedit-%1-[A-Za-z0-9]{6}$").arg(pid))
                     .match(QFileInfo(dir).fileName())
                     .hasMatch(),
                 qPrintable(dir));
        QFile mark(dir + QStringLiteral("/kuvedit.pid"));
        QVERIFY(mark.open(QIODevice::ReadOnly));
        QCOMPARE(mark.readAll(), pid.toLatin1());
        QCOMPARE(Folders::tempDir(), dir);
        Folders::removeTempDir();
        QVERIFY(!QFileInfo::exists(dir));
    }

    // When the folder cannot be made, no folder is given: above all not the
    // shared one, whose contents belong to others.
    void noFolderWhenItCannotBeMade()
    {
        QVERIFY(Write(m_shared->filePath(QStringLiteral("datei")), "x"));
        // A "folder" below a file: making anything in it fails, also for root.
        qputenv("TMPDIR", m_shared->filePath(QStringLiteral("datei/tmp")).toLocal8Bit());
        QCOMPARE(Folders::tempDir(), QString());
        // Once the shared folder is usable again, the next call makes it.
        qputenv("TMPDIR", m_shared->path().toLocal8Bit());
        QVERIFY(!Folders::tempDir().isEmpty());
    }

    // Only folders of this program (name, owner and the pid file agree)
    // whose process is gone are removed.
    void staleFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("mark");   // content of kuvedit.pid; empty: no such file
        QTest::addColumn<bool>("removed");
        const QByteArray dead = DeadPid();
        const QByteArray live = QByteArray::number(QCoreApplication::applicationPid());
        const QString deadName = QStringLiteral("kuvedit-%1-aB3dE9").arg(QString::fromLatin1(dead));
        QTest::newRow("process gone") << deadName << dead << true;
        QTest::newRow("process running") << QStringLiteral("kuvedit-%1-aB3dE9").arg(QString::fromLatin1(live))
                                         << live << false;
        QTest::newRow("parent process running")
            << QStringLiteral("kuvedit-%1-aB3dE9").arg(qint64(getppid())) << QByteArray::number(qint64(getppid()))
            << false;
        QTest::newRow("no pid file") << deadName << QByteArray() << false;
        QTest::newRow("other pid in the file") << deadName << QByteArray("1") << false;
        QTest::newRow("older name without pid") << QStringLiteral("kuvedit-aB3dE9") << dead << false;
        QTest::newRow("other name") << QStringLiteral("kuvedit-%1-aB3dE9-mein").arg(QString::fromLatin1(dead))
                                    << dead << false;
    }
    void staleFolders()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, mark);
        QFETCH(bool, removed);
        const QString folder = m_shared->filePath(name);
        QVERIFY(Write(folder + QStringLiteral("/temp.htm"), "<p>ungespeichert</p>"));
        if (!mark.isEmpty())
            QVERIFY(Write(folder + QStringLiteral("/kuvedit.pid"), mark));
        QCOMPARE(Folders::removeStaleTempDirs(), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(folder), !removed);
    }

    // A link of the folder's name to elsewhere is never followed.
    void staleLinkNotFollowed()
    {
        QTemporaryDir elsewhere;
        const QByteArray dead = DeadPid();
        QVERIFY(Write(elsewhere.filePath(QStringLiteral("kuvedit.pid")), dead));
        const QString link = m_shared->filePath(QStringLiteral("kuvedit-%1-aB3dE9").arg(QString::fromLatin1(dead)));
        QVERIFY(QFile::link(elsewhere.path(), link));
        QCOMPARE(Folders::removeStaleTempDirs(), 0);
        QVERIFY(QFileInfo::exists(elsewhere.filePath(QStringLiteral("kuvedit.pid"))));
    }

    // The running program's own folder stays.
    void ownFolderStays()
    {
        const QString dir = Folders::tempDir();
        QCOMPARE(Folders::removeStaleTempDirs(), 0);
        QVERIFY(QFileInfo::exists(dir + QStringLiteral("/kuvedit.pid")));
    }

    // The folder is no longer the one made: the next use makes a new one
    // under a new name (0700, the user's), never the old name again, and
    // whatever now stands at the old name stays as it is. The worst case:
    // another user saw the name, made the folder (777) after a cleaner had
    // removed it, and put links to the author's file where previews write.
    void renewedWhenNoLongerOurs_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("removed") << "removed";
        QTest::newRow("made again by another user") << "planted";
        QTest::newRow("opened to others") << "0755";
        QTest::newRow("a link to a folder of the user") << "link";
    }
    void renewedWhenNoLongerOurs()
    {
        QFETCH(QString, change);
        const QString old = Folders::tempDir();
        QVERIFY(!old.isEmpty());
        const QString oldPreview = Folders::newTempSubDir(QStringLiteral("temp"));
        QVERIFY(!oldPreview.isEmpty());
        const QString victim = m_shared->filePath(QStringLiteral("opfer.txt"));
        QVERIFY(Write(victim, "geheim"));
        QVERIFY(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QByteArray oldName = QFile::encodeName(old);
        if (change == QLatin1String("0755")) {
            QCOMPARE(::chmod(oldName.constData(), 0755), 0);
        } else {
            QVERIFY(QDir(old).removeRecursively());
            if (change == QLatin1String("planted")) {
                QCOMPARE(::mkdir(oldName.constData(), 0777), 0);
                QCOMPARE(::chmod(oldName.constData(), 0777), 0);
                QVERIFY(QDir().mkpath(oldPreview));
                for (const QString &name : {old + QStringLiteral("/temp.htm"), oldPreview + QStringLiteral("/temp.htm")})
                    QVERIFY(QFileInfo(name).isSymLink() || QFile::link(victim, name));
                // As another user would, where the test may give files away.
                if (::geteuid() == 0)
                    for (const QString &name : {old, oldPreview, old + QStringLiteral("/temp.htm")})
                        QCOMPARE(::lchown(QFile::encodeName(name).constData(), 65534, 65534), 0);
            } else if (change == QLatin1String("link")) {
                QVERIFY(QDir().mkpath(m_shared->filePath(QStringLiteral("woanders"))));
                QCOMPARE(::chmod(QFile::encodeName(m_shared->filePath(QStringLiteral("woanders"))).constData(), 0700), 0);
                QVERIFY(QFile::link(m_shared->filePath(QStringLiteral("woanders")), old));
            }
        }

        const QString now = Folders::tempDir();
        QVERIFY(!now.isEmpty());
        QVERIFY(now != old);
        QCOMPARE(QFileInfo(now).absolutePath(), QFileInfo(m_shared->path()).absoluteFilePath());
        QVERIFY(QFileInfo(now).isDir() && !QFileInfo(now).isSymLink());
        QCOMPARE(Mode(now), 0700);
        QCOMPARE(QFileInfo(now).ownerId(), ::geteuid());
        QCOMPARE(Folders::tempDir(), now);
        // Nothing is written where the old folder stood.
        QCOMPARE(Folders::lastTempSubDir(QStringLiteral("temp")), QString());
        QVERIFY(!Folders::writeTempFile(oldPreview + QStringLiteral("/temp.htm"), "<p>Seite</p>"));
        QVERIFY(!Folders::writeTempFile(old + QStringLiteral("/temp.htm"), "<p>Seite</p>"));
        QVERIFY(Folders::writeTempFile(now + QStringLiteral("/temp.htm"), "<p>Seite</p>"));
        Folders::removeTempDir();
        QVERIFY(!QFileInfo::exists(now));
        QCOMPARE(ReadAll(victim), QByteArray("geheim"));
        if (change == QLatin1String("planted")) {
            // Another user's folder is theirs: not emptied at exit.
            QVERIFY(QFileInfo(old + QStringLiteral("/temp.htm")).isSymLink());
            QVERIFY(QFileInfo(oldPreview + QStringLiteral("/temp.htm")).isSymLink());
        }
        if (change == QLatin1String("link"))
            QVERIFY(QFileInfo(old).isSymLink());
    }

    // Each preview gets a fresh folder of its own (0700, a new name each
    // time); the last one of its kind goes, other kinds stay.
    void previewFoldersAreFresh()
    {
        const QString root = Folders::tempDir();
        const QString first = Folders::newTempSubDir(QStringLiteral("temp"));
        const QString wap = Folders::newTempSubDir(QStringLiteral("wap"));
        QVERIFY(Write(first + QStringLiteral("/temp.htm"), "alt"));
        const QString second = Folders::newTempSubDir(QStringLiteral("temp"));
        for (const QString &dir : {first, wap, second})
            QVERIFY2(QRegularExpression(QStringLiteral("^%1/(temp|wap)-[A-Za-z0-9]{10}$")
                                            .arg(QRegularExpression::escape(root)))
                         .match(dir)
                         .hasMatch(),
                     qPrintable(dir));
        QVERIFY(second != first);
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(QFileInfo(wap).isDir());
        QCOMPARE(Mode(second), 0700);
        QCOMPARE(Folders::lastTempSubDir(QStringLiteral("temp")), second);
        QCOMPARE(Folders::lastTempSubDir(QStringLiteral("wap")), wap);
    }

    // Every file written below the private folder is new, 0600, and never
    // written through a link; every folder on the way is made 0700, and one
    // that is a link or not private is not written into. Nothing is written
    // outside the private folder.
    void filesInsideArePrivate_data()
    {
        QTest::addColumn<QString>("planted");   // what stands in the way before the write
        QTest::addColumn<QString>("target");    // below the private folder; "<shared>" the shared one
        QTest::addColumn<bool>("written");
        QTest::newRow("new file, new folders") << "" << "a/b/seite.htm" << true;
        QTest::newRow("earlier file replaced") << "file" << "a/seite.htm" << true;
        QTest::newRow("link at the name") << "link" << "a/seite.htm" << true;
        QTest::newRow("link as a folder") << "folderlink" << "a/seite.htm" << false;
        QTest::newRow("folder open to others") << "open" << "a/seite.htm" << false;
        QTest::newRow("outside") << "" << "<shared>/seite.htm" << false;
        QTest::newRow("out through ..") << "" << "../seite.htm" << false;
    }
    void filesInsideArePrivate()
    {
        QFETCH(QString, planted);
        QFETCH(QString, target);
        QFETCH(bool, written);
        const mode_t oldMask = ::umask(022);
        const QString root = Folders::tempDir();
        const QString elsewhere = m_shared->filePath(QStringLiteral("woanders"));
        const QString victim = elsewhere + QStringLiteral("/seite.htm");
        QVERIFY(Write(victim, "geheim"));
        const QString a = root + QStringLiteral("/a");
        if (planted == QLatin1String("folderlink")) {
            QVERIFY(QFile::link(elsewhere, a));
        } else if (!planted.isEmpty()) {
            QVERIFY(QDir().mkpath(a));
            QCOMPARE(::chmod(QFile::encodeName(a).constData(), planted == QLatin1String("open") ? 0755 : 0700), 0);
            if (planted == QLatin1String("file"))
                QVERIFY(Write(a + QStringLiteral("/seite.htm"), "alte Vorschau"));
            else if (planted == QLatin1String("link"))
                QVERIFY(QFile::link(victim, a + QStringLiteral("/seite.htm")));
        }
        const QString path = target.startsWith(QLatin1String("<shared>"))
                                 ? target.mid(8).prepend(m_shared->path())
                                 : root + u'/' + target;
        const bool ok = Folders::writeTempFile(path, "<p>neu</p>");
        ::umask(oldMask);
        QCOMPARE(ok, written);
        QCOMPARE(ReadAll(victim), QByteArray("geheim"));
        QVERIFY(!QFileInfo::exists(m_shared->filePath(QStringLiteral("seite.htm"))));
        if (!written)
            return;
        QCOMPARE(ReadAll(path), QByteArray("<p>neu</p>"));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(Mode(path), 0600);
        for (QString dir = QFileInfo(path).absolutePath(); dir != root; dir = QFileInfo(dir).absolutePath())
            QCOMPARE(Mode(dir), 0700);
    }
};

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
