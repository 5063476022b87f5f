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
};

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
