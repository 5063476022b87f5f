// The trash by the desktop's rules: a page of a private site deleted on
// another file system never lands in a trash folder someone else made, and
// every trash folder the program makes is 0700.
#include "common/other_user.h"
#include "common/private_mounts.h"
#include "common/test_files.h"
#include "platform/trash.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int ModeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool Chmod(const QString &path, int mode) { return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0; }

bool GiveToOther(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

QString Uid() { return QString::number(::geteuid()); }

// Sets a path's access and modification times (a link's own), seconds since 1970.
bool SetTimes(const QString &path, qint64 accessed, qint64 modified)
{
    const timespec times[2] = {{time_t(accessed), 0}, {time_t(modified), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// A path's access and modification times (a link's own), as "access/modification".
QString TimesOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1.%2/%3.%4")
        .arg(st.st_atim.tv_sec).arg(st.st_atim.tv_nsec).arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
}

} // namespace

class TstTrash : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void otherFileSystem_data();
    void otherFileSystem();
    void folderCopiedToHomeTrash();
    void homeTrash_data();
    void homeTrash();
    void takenNamesSkipped();

private:
    // A tmpfs open to all as /dev/shm is, at m_tmp/fremd; false (with a
    // skip) when the test cannot mount.
    bool mountOther();
    QString home() const { return m_tmp->path() + "/home/data/Trash"; }

    QTemporaryDir *m_tmp = nullptr;
    QByteArray m_mounted;
    mode_t m_mask = 0;
};

void TstTrash::init()
{
    m_mask = ::umask(022);
    m_tmp = new QTemporaryDir;
    QVERIFY(m_tmp->isValid());
    // Others may pass through, as through the system's temporary folder.
    QVERIFY(Chmod(m_tmp->path(), 0755));
    QVERIFY(QDir().mkpath(m_tmp->path() + "/home"));
    QVERIFY(Chmod(m_tmp->path() + "/home", 0755));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_tmp->path() + "/home/data"));
}

void TstTrash::cleanup()
{
    if (!m_mounted.isEmpty())
        ::umount2(m_mounted.constData(), MNT_DETACH);
    m_mounted.clear();
    delete m_tmp;
    m_tmp = nullptr;
    ::umask(m_mask);
}

bool TstTrash::mountOther()
{
    if (const QString why = PrivateMounts(); !why.isEmpty()) {
        qWarning("no mount namespace of its own: %s", qPrintable(why));
        return false;
    }
    const QString at = m_tmp->path() + "/fremd";
    if (!QDir().mkpath(at))
        return false;
    m_mounted = QFile::encodeName(at);
    if (::mount("tmpfs", m_mounted.constData(), "tmpfs", 0, "mode=1777,size=16m") != 0) {
        qWarning("mount tmpfs: %s", std::strerror(errno));
        m_mounted.clear();
        return false;
    }
    return true;
}

void TstTrash::otherFileSystem_data()
{
    QTest::addColumn<QString>("planted");   // what stands at the top of the other file system
    QTest::addColumn<QString>("trash");     // the trash used: relative to the top, or "home"
    QTest::newRow("nothing: a trash of the user's made") << "" << ".Trash-%1";
    QTest::newRow("another user's .Trash-<uid>") << "other" << "home";
    QTest::newRow(".Trash-<uid> a link to a folder") << "link" << "home";
    QTest::newRow("the user's .Trash-<uid> open to all") << "open" << "home";
    QTest::newRow("a sticky .Trash") << "sticky" << ".Trash/%1";
    QTest::newRow(".Trash without the sticky bit") << "plain" << ".Trash-%1";
    QTest::newRow("another user's folder in a sticky .Trash") << "stickyOther" << ".Trash-%1";
}

// geheim.html of a 0700 site on another file system than the home: it goes
// to a trash the rules allow, or to the home trash, and the other user can
// read it nowhere; what the other user planted stays empty.
void TstTrash::otherFileSystem()
{
    QFETCH(QString, planted);
    QFETCH(QString, trash);
    if (!mountOther())
        QSKIP("the test cannot mount a file system of its own");
    const bool otherUser = OtherUserUnavailable().isEmpty();
    const QString top = m_tmp->path() + "/fremd";
    const QString own = ".Trash-" + Uid();
    if (planted == QLatin1String("other") || planted == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(top + u'/' + own + "/files") && QDir().mkpath(top + u'/' + own + "/info"));
        for (const QString &f : {own, own + "/files", own + "/info"}) {
            QVERIFY(Chmod(top + u'/' + f, 0777));
            if (planted == QLatin1String("other"))
                QVERIFY(GiveToOther(top + u'/' + f));
        }
    } else if (planted == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(top + "/woanders/files") && QDir().mkpath(top + "/woanders/info"));
        QVERIFY(Chmod(top + "/woanders", 0700));
        QVERIFY(QFile::link("woanders", top + u'/' + own));
    } else if (planted.startsWith(QLatin1String("sticky")) || planted == QLatin1String("plain")) {
        QVERIFY(QDir().mkpath(top + "/.Trash"));
        QVERIFY(Chmod(top + "/.Trash", planted == QLatin1String("plain") ? 0777 : 01777));
        if (planted == QLatin1String("stickyOther")) {
            QVERIFY(QDir().mkpath(top + "/.Trash/" + Uid() + "/files") && QDir().mkpath(top + "/.Trash/" + Uid() + "/info"));
            for (const QString &f : {Uid(), Uid() + "/files", Uid() + "/info"}) {
                QVERIFY(Chmod(top + "/.Trash/" + f, 0777));
                QVERIFY(GiveToOther(top + "/.Trash/" + f));
            }
        }
    }
    const QMap<QString, QByteArray> before = TreeState(top);
    QVERIFY(WriteBytes(top + "/site/geheim.html", "<p>nur f\xc3\xbcr mich: Tagebuch</p>"));
    QVERIFY(Chmod(top + "/site", 0700));
    QVERIFY(Chmod(top + "/site/geheim.html", 0644));
    // Last changed in 2020: the trash keeps that, as a move would.
    QVERIFY(SetTimes(top + "/site/geheim.html", 1600000000, 1580000000));
    const QString times = TimesOf(top + "/site/geheim.html");

    QString error;
    QVERIFY2(Trash::moveToTrash(top + "/site/geheim.html", &error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(top + "/site/geheim.html"));
    const QString used = trash == QLatin1String("home") ? home() : top + u'/' + trash.arg(Uid());
    QCOMPARE(TimesOf(used + "/files/geheim.html"), times);   // before reading it sets the access time
    QCOMPARE(ReadBytes(used + "/files/geheim.html"), QByteArray("<p>nur f\xc3\xbcr mich: Tagebuch</p>"));
    const QByteArray info = ReadBytes(used + "/info/geheim.html.trashinfo");
    const QString path = trash == QLatin1String("home") ? top + "/site/geheim.html" : QStringLiteral("site/geheim.html");
    QVERIFY2(info.startsWith("[Trash Info]\nPath=" + QFile::encodeName(path) + "\nDeletionDate="), info.constData());
    for (const QString &folder : {used, used + "/files", used + "/info"})
        QVERIFY2(ModeOf(folder) == 0700, qPrintable(folder));
    // What was planted is as it was; the site's folder holds nothing more.
    QMap<QString, QByteArray> after = TreeState(top);
    for (auto it = after.begin(); it != after.end();)
        it = it.key().startsWith(QLatin1String("/site"))
                     || (trash != QLatin1String("home") && it.key().startsWith(u'/' + trash.arg(Uid())))
                 ? after.erase(it)
                 : std::next(it);
    QCOMPARE(after, before);
    if (otherUser)
        QCOMPARE(ReadableByOtherUser({m_tmp->path()}, "Tagebuch"), QStringList());
}

// A folder deleted onto the home trash from another file system is copied
// there whole, private from the start, each entry with its own mode and
// times (the folders' set after their contents) and a link as a link; the
// source is gone.
void TstTrash::folderCopiedToHomeTrash()
{
    if (!mountOther())
        QSKIP("the test cannot mount a file system of its own");
    const QString top = m_tmp->path() + "/fremd";
    const QString own = top + "/.Trash-" + Uid();
    QVERIFY(QDir().mkpath(own));
    QVERIFY(Chmod(own, 0777));
    QVERIFY(GiveToOther(own));
    const QString drei = top + "/zintaro/Drei";
    QVERIFY(WriteBytes(drei + "/d1.bmp", "BM eins"));
    QVERIFY(WriteBytes(drei + "/tief/d2.bmp", "BM zwei"));
    QVERIFY(QFile::link("tief/d2.bmp", drei + "/zwei.bmp"));
    QVERIFY(Chmod(drei + "/d1.bmp", 0600));
    QVERIFY(Chmod(drei + "/tief", 0750));
    QVERIFY(Chmod(drei, 0700));
    const QMap<QString, QByteArray> before = TreeState(drei);
    const QStringList entries = {"", "/d1.bmp", "/tief", "/tief/d2.bmp", "/zwei.bmp"};
    QStringList times;
    for (qsizetype i = entries.size() - 1; i >= 0; --i)   // a folder's own last: setting its contents' changes nothing of it
        QVERIFY(SetTimes(drei + entries.at(i), 1600000000 + i, 1500000000 + i * 1000));
    for (const QString &entry : entries)
        times << TimesOf(drei + entry);

    QString error;
    QVERIFY2(Trash::moveToTrash(drei, &error), qPrintable(error));
    // Before anything reads them and sets their access times.
    QStringList copied;
    for (const QString &entry : entries)
        copied << TimesOf(home() + "/files/Drei" + entry);
    QCOMPARE(copied, times);
    QVERIFY(!QFileInfo::exists(drei));
    QCOMPARE(TreeState(home() + "/files/Drei"), before);
    QCOMPARE(ModeOf(home() + "/files/Drei"), 0700);
    QCOMPARE(QDir(own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TstTrash::homeTrash_data()
{
    QTest::addColumn<QString>("planted");   // what stands at the home trash beforehand
    QTest::addColumn<bool>("moved");
    QTest::newRow("no trash, no data folder") << "" << true;
    QTest::newRow("a trash made with the umask") << "open" << true;
    QTest::newRow("the trash a link") << "link" << false;
    QTest::newRow("files a link") << "filesLink" << false;
    QTest::newRow("info another user's") << "infoOther" << false;
}

// Deleting on the home's own file system: the trash and its folders are
// made 0700, and one made with the umask earlier is closed to 0700 too.
// A trash, or a folder of it, that is a link or someone else's is not
// used: the file stays, and the message names it.
void TstTrash::homeTrash()
{
    QFETCH(QString, planted);
    QFETCH(bool, moved);
    const QString t = m_tmp->path();
    QVERIFY(QDir().mkpath(t + "/woanders"));
    if (planted == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(home() + "/files") && QDir().mkpath(home() + "/info"));
    } else if (planted == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(t + "/home/data"));
        QVERIFY(QFile::link(t + "/woanders", home()));
    } else if (planted == QLatin1String("filesLink")) {
        QVERIFY(QDir().mkpath(home() + "/info"));
        QVERIFY(QFile::link(t + "/woanders", home() + "/files"));
    } else if (planted == QLatin1String("infoOther")) {
        QVERIFY(QDir().mkpath(home() + "/files") && QDir().mkpath(home() + "/info"));
        QVERIFY(GiveToOther(home() + "/info"));
    }
    QVERIFY(WriteBytes(t + "/site/geheim.html", "Tagebuch"));
    QVERIFY(Chmod(t + "/site", 0700));

    QString error;
    QCOMPARE(Trash::moveToTrash(t + "/site/geheim.html", &error), moved);
    if (!moved) {
        QCOMPARE(error, "'" + t + "/site/geheim.html' konnte nicht in den Papierkorb verschoben werden.");
        QCOMPARE(ReadBytes(t + "/site/geheim.html"), QByteArray("Tagebuch"));
        QCOMPARE(QDir(t + "/woanders").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    QVERIFY(!QFileInfo::exists(t + "/site/geheim.html"));
    QCOMPARE(ReadBytes(home() + "/files/geheim.html"), QByteArray("Tagebuch"));
    const QStringList folders = {t + "/home/data", home(), home() + "/files", home() + "/info"};
    for (const QString &folder : folders.mid(planted.isEmpty() ? 0 : 1))
        QVERIFY2(ModeOf(folder) == 0700, qPrintable(QStringLiteral("%1: %2").arg(folder).arg(ModeOf(folder), 0, 8)));
}

// A name the trash holds already gets a new one, with its own info file;
// an info name taken by a link is stepped over, never written through.
void TstTrash::takenNamesSkipped()
{
    const QString t = m_tmp->path();
    QVERIFY(QDir().mkpath(home() + "/info"));
    QVERIFY(QFile::link(t + "/opfer.txt", home() + "/info/b.2.htm.trashinfo"));
    for (const QByteArray &text : {QByteArray("erste"), QByteArray("zweite")}) {
        QVERIFY(WriteBytes(t + "/site/b.htm", text));
        QVERIFY(Trash::moveToTrash(t + "/site/b.htm"));
    }
    QCOMPARE(ReadBytes(home() + "/files/b.htm"), QByteArray("erste"));
    QCOMPARE(ReadBytes(home() + "/files/b.3.htm"), QByteArray("zweite"));
    QVERIFY(ReadBytes(home() + "/info/b.3.htm.trashinfo").startsWith("[Trash Info]\nPath=" + QFile::encodeName(t)
                                                                        + "/site/b.htm\n"));
    QVERIFY(!QFileInfo::exists(t + "/opfer.txt"));
}

QTEST_GUILESS_MAIN(TstTrash)
#include "tst_trash.moc"
