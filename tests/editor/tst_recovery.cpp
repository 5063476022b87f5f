// The recovery copy a signal leaves of unsaved text: beside the page under a
// name that is free, readable by the owner alone, in the page's encoding;
// in the user's data folder when the page has no file or its folder
// refuses the copy. An existing file is never written over.
#include "common/test_files.h"
#include "editor/recovery.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using Documents::Encoding;
using Documents::LineEnds;

namespace {

mode_t Mode(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// A folder on a file system of its own that is mounted read-only once its
// files are in place: it refuses new files to root as well.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QByteArray &pageBytes)
    {
        const QByteArray native = QFile::encodeName(m_dir.path());
        if (!m_dir.isValid() || ::mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k") != 0)
            return;
        m_mounted = true;
        WriteBytes(page(), pageBytes);
        m_readOnly = ::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    bool ready() const { return m_readOnly; }
    QString page() const { return m_dir.filePath(QStringLiteral("seite.htm")); }
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_readOnly = false;
};

}

class TestRecovery : public QObject {
    Q_OBJECT

private slots:
    // The text as the window holds it (CR LF), in the page's encoding and
    // with its line ends; a character the page's encoding cannot hold makes
    // the copy UTF-8 rather than lose it.
    void copyBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("lineEnds");
        QTest::addColumn<QByteArray>("bytes");
        const QString umlauts = QStringLiteral("<p>Grüße ä€</p>\r\nx\r\n");
        QTest::newRow("Windows-1252") << umlauts << int(Encoding::Cp1252) << int(LineEnds::CrLf)
                                      << QByteArray("<p>Gr\xfc\xdf" "e \xe4\x80</p>\r\nx\r\n");
        QTest::newRow("UTF-8, LF") << umlauts << int(Encoding::Utf8) << int(LineEnds::Lf)
                                   << QByteArray("<p>Gr\xc3\xbc\xc3\x9f" "e \xc3\xa4\xe2\x82\xac</p>\nx\n");
        QTest::newRow("UTF-8 with mark") << QStringLiteral("ö") << int(Encoding::Utf8Bom) << int(LineEnds::CrLf)
                                         << QByteArray("\xef\xbb\xbf\xc3\xb6");
        QTest::newRow("beyond Windows-1252") << QStringLiteral("ä→") << int(Encoding::Cp1252) << int(LineEnds::CrLf)
                                             << QByteArray("\xc3\xa4\xe2\x86\x92");
        // A page that began with a byte order mark keeps one, as a save does.
        QTest::newRow("beyond Windows-1252 with mark") << QStringLiteral("ä→") << int(Encoding::Cp1252Bom)
                                                       << int(LineEnds::CrLf)
                                                       << QByteArray("\xef\xbb\xbf\xc3\xa4\xe2\x86\x92");
    }
    void copyBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(int, lineEnds);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Recovery::CopyBytes(text, Encoding(encoding), LineEnds(lineEnds)), bytes);
    }

    // Beside the page: .save, then .save.1, .save.2 while those exist; the
    // files already there keep their bytes, a link of a taken name is not
    // followed, and the copy is the owner's alone whatever the umask.
    void besideThePageUnderAFreeName()
    {
        QTemporaryDir dir, data;
        const QString page = dir.filePath(QStringLiteral("seite.htm"));
        QVERIFY(WriteBytes(page, "alt"));
        QVERIFY(WriteBytes(page + QStringLiteral(".save"), "fremd"));
        const QString target = dir.filePath(QStringLiteral("ziel"));
        QCOMPARE(::symlink(QFile::encodeName(target).constData(),
                           QFile::encodeName(page + QStringLiteral(".save.1")).constData()),
                 0);
        const mode_t umask = ::umask(0);
        const QString written = Recovery::WriteCopy(page, "neu", data.path());
        ::umask(umask);
        QCOMPARE(written, page + QStringLiteral(".save.2"));
        QCOMPARE(ReadBytes(written), QByteArray("neu"));
        QCOMPARE(Mode(written), mode_t(0600));
        QCOMPARE(ReadBytes(page), QByteArray("alt"));
        QCOMPARE(ReadBytes(page + QStringLiteral(".save")), QByteArray("fremd"));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(data.path()).entryList(QDir::Files), QStringList());
        // The next end takes the next name.
        QCOMPARE(Recovery::WriteCopy(page, "neuer", data.path()), page + QStringLiteral(".save.3"));
    }

    // A page name that leaves no room for ".save" (a file name holds at
    // most 255 bytes) is cut short at a whole character, beside the page
    // and in the data folder alike; one that has room keeps it whole.
    void longPageName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QString room(250, u'r');
        QTest::newRow("250 bytes: room for .save") << room << room + ".save" << room.left(248) + ".save.1";
        const QString ascii = QString(248, u'l') + ".htm";
        QTest::newRow("252 bytes") << ascii << ascii.left(250) + ".save" << ascii.left(248) + ".save.1";
        const QString full = QString(251, u'v') + ".htm";
        QTest::newRow("255 bytes") << full << full.left(250) + ".save" << full.left(248) + ".save.1";
        // Two bytes each: 125 of them fill 250 bytes exactly, 124 the 248 left by ".save.1".
        const QString umlauts(126, u'ä');
        QTest::newRow("umlauts, 252 bytes") << umlauts << umlauts.left(125) + ".save" << umlauts.left(124) + ".save.1";
        const QString odd = u'a' + QString(127, u'ö');
        QTest::newRow("umlauts, 255 bytes, cut inside one")
            << odd << odd.left(125) + ".save" << odd.left(124) + ".save.1";
    }
    void longPageName()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QTemporaryDir dir, data;
        const QString page = dir.filePath(name);
        QVERIFY(WriteBytes(page, "alt"));
        QCOMPARE(Recovery::WriteCopy(page, "neu", data.path()), dir.filePath(first));
        QCOMPARE(Recovery::WriteCopy(page, "neuer", data.path()), dir.filePath(second));
        QCOMPARE(ReadBytes(dir.filePath(first)), QByteArray("neu"));
        QCOMPARE(ReadBytes(dir.filePath(second)), QByteArray("neuer"));
        QCOMPARE(Mode(dir.filePath(first)), mode_t(0600));
        // A page whose folder is gone: the data folder, under the same short name.
        const QString gone = data.filePath(QStringLiteral("weg/") + name);
        QCOMPARE(Recovery::WriteCopy(gone, "text", data.path()), data.filePath(first));
        QCOMPARE(ReadBytes(data.filePath(first)), QByteArray("text"));
    }

    // A new document, a page whose folder has gone and a page on a
    // read-only disk: the copy goes into the data folder, under the page's
    // name, and again under a free one.
    void intoTheDataFolder()
    {
        QTemporaryDir data;
        const QString folder = data.filePath(QStringLiteral("kuvedit"));   // made when needed, for the owner alone
        const mode_t umaskBefore = ::umask(022);
        QCOMPARE(Recovery::WriteCopy(QString(), "neu", folder), folder + QStringLiteral("/Unbenannt.save"));
        ::umask(umaskBefore);
        QCOMPARE(Mode(folder), mode_t(0700));
        QCOMPARE(Recovery::WriteCopy(QString(), "neuer", folder), folder + QStringLiteral("/Unbenannt.save.1"));
        QCOMPARE(ReadBytes(folder + QStringLiteral("/Unbenannt.save")), QByteArray("neu"));

        const QString gone = data.filePath(QStringLiteral("weg/seite.htm"));
        QCOMPARE(Recovery::WriteCopy(gone, "text", folder), folder + QStringLiteral("/seite.htm.save"));

        const ReadOnlyFolder readOnly("alt");
        if (!readOnly.ready())
            QSKIP("no read-only file system can be mounted here");
        const QString written = Recovery::WriteCopy(readOnly.page(), "\xe4", folder);
        QCOMPARE(written, folder + QStringLiteral("/seite.htm.save.1"));
        QCOMPARE(ReadBytes(written), QByteArray("\xe4"));
        QCOMPARE(Mode(written), mode_t(0600));
        QCOMPARE(readOnly.entries(), QStringList{QStringLiteral("seite.htm")});
    }

    // A page whose folder was replaced since it was opened, by another
    // folder or by a link to one: the copy goes into the data folder, and
    // nothing into the folder now at the page's folder's name.
    void folderReplacedSinceOpening_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("another folder") << false;
        QTest::newRow("a link to another folder") << true;
    }
    void folderReplacedSinceOpening()
    {
        QFETCH(bool, link);
        QTemporaryDir dir;
        const QString site = dir.filePath(QStringLiteral("site"));
        QVERIFY(QDir().mkdir(site));
        const QString page = site + QStringLiteral("/seite.htm");
        QVERIFY(WriteBytes(page, "alt"));
        const TextFile::FolderId kept = TextFile::HeldFolder::open(site).id();
        QVERIFY(kept.valid);
        QCOMPARE(Recovery::WriteCopy(page, "eins", dir.filePath(QStringLiteral("data")), kept),
                 page + QStringLiteral(".save"));

        const QString other = dir.filePath(QStringLiteral("anders"));
        QVERIFY(QDir().mkdir(other));
        QVERIFY(QDir().rename(site, dir.filePath(QStringLiteral("weg"))));
        if (link)
            QVERIFY(QFile::link(other, site));
        else
            QVERIFY(QDir().rename(other, site));
        const QString data = dir.filePath(QStringLiteral("data"));
        QCOMPARE(Recovery::WriteCopy(page, "zwei", data, kept), data + QStringLiteral("/seite.htm.save"));
        QCOMPARE(ReadBytes(data + QStringLiteral("/seite.htm.save")), QByteArray("zwei"));
        QCOMPARE(QDir(site).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // Nowhere to write: nothing is claimed and no part of a copy stays.
    void nowhereToWrite()
    {
        const ReadOnlyFolder readOnly("alt");
        if (!readOnly.ready())
            QSKIP("no read-only file system can be mounted here");
        const QString data = QFileInfo(readOnly.page()).absolutePath() + QStringLiteral("/kuvedit");
        QCOMPARE(Recovery::WriteCopy(readOnly.page(), "neu", data), QString());
        QCOMPARE(readOnly.entries(), QStringList{QStringLiteral("seite.htm")});
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
