// The preview's judgement of the files it serves, on what was opened: a
// plain file of the page's folder is the page's, a link counts by where it
// leads, and whatever the name leads to after the opening changes nothing
// in the verdict or in the bytes that are read.
#include "webview/preview_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using PreviewFiles::Opened;
Q_DECLARE_METATYPE(Opened::Verdict)

class TestPreviewFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_site;

    void write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void link(const QString &target, const QString &name)
    {
        QVERIFY(QFile::link(target, m_dir.filePath(name)));
    }
    static QByteArray ReadAll(int fd)
    {
        QByteArray bytes(4096, Qt::Uninitialized);
        const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
        return n < 0 ? QByteArray("<error>") : bytes.left(n);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_site = m_dir.filePath(QStringLiteral("site"));
        write(QStringLiteral("site/seite.htm"), "<title>Seite</title>");
        write(QStringLiteral("site/a.txt"), "eigener Text");
        write(QStringLiteral("site/unten/b.txt"), "unten");
        write(QStringLiteral("site/.geheim.txt"), "versteckt");
        write(QStringLiteral("privat/notiz.txt"), "privat");
        write(QStringLiteral("heim/.ssh/id_rsa"), "schluessel");
        link(QStringLiteral("a.txt"), QStringLiteral("site/innen.lnk"));
        link(QStringLiteral("unten"), QStringLiteral("site/ordner.lnk"));
        link(m_dir.filePath(QStringLiteral("privat/notiz.txt")), QStringLiteral("site/aussen.lnk"));
        link(m_dir.filePath(QStringLiteral("heim/.ssh/id_rsa")), QStringLiteral("site/schluessel.lnk"));
        link(QStringLiteral("/proc/self/status"), QStringLiteral("site/proc.lnk"));
        link(QStringLiteral("/etc/hostname"), QStringLiteral("site/etc.lnk"));
        link(QStringLiteral("/dev/null"), QStringLiteral("site/geraet.lnk"));
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("site/rohr"))).constData(), 0600), 0);
        link(QStringLiteral("rohr"), QStringLiteral("site/rohr.lnk"));
    }

    // Each name as the page's folder (or the page alone) sees it.
    void verdictOfWhatWasOpened_data()
    {
        QTest::addColumn<QString>("name");      // below the test's folder
        QTest::addColumn<bool>("pageAlone");    // the origin is site/seite.htm alone
        QTest::addColumn<Opened::Verdict>("verdict");
        QTest::addColumn<QString>("place");     // where it really is, below the test's folder; "" not compared

        QTest::newRow("file inside") << "site/a.txt" << false << Opened::Own << "site/a.txt";
        QTest::newRow("file below") << "site/unten/b.txt" << false << Opened::Own << "site/unten/b.txt";
        QTest::newRow("link inside to inside") << "site/innen.lnk" << false << Opened::Own << "site/a.txt";
        QTest::newRow("through a linked folder") << "site/ordner.lnk/b.txt" << false << Opened::Own << "site/unten/b.txt";
        QTest::newRow("link to outside") << "site/aussen.lnk" << false << Opened::Outside << "privat/notiz.txt";
        QTest::newRow("file above") << "privat/notiz.txt" << false << Opened::Outside << "privat/notiz.txt";
        QTest::newRow("link to a hidden folder") << "site/schluessel.lnk" << false << Opened::Refused << "";
        QTest::newRow("hidden name inside") << "site/.geheim.txt" << false << Opened::Refused << "";
        QTest::newRow("FIFO") << "site/rohr" << false << Opened::Refused << "";
        QTest::newRow("link to a FIFO") << "site/rohr.lnk" << false << Opened::Refused << "";
        QTest::newRow("folder") << "site/unten" << false << Opened::Refused << "";
        QTest::newRow("link to proc") << "site/proc.lnk" << false << Opened::Refused << "";
        QTest::newRow("link to etc") << "site/etc.lnk" << false << Opened::Refused << "";
        QTest::newRow("link to a device") << "site/geraet.lnk" << false << Opened::Refused << "";
        QTest::newRow("missing") << "site/fehlt.txt" << false << Opened::Missing << "";
        QTest::newRow("page alone: the page") << "site/seite.htm" << true << Opened::Own << "site/seite.htm";
        QTest::newRow("page alone: its neighbour") << "site/a.txt" << true << Opened::Outside << "site/a.txt";
    }
    void verdictOfWhatWasOpened()
    {
        QFETCH(QString, name);
        QFETCH(bool, pageAlone);
        QFETCH(Opened::Verdict, verdict);
        QFETCH(QString, place);
        const QString root = QDir(m_dir.path()).canonicalPath();
        const PreviewFiles::Origin origin{root + QStringLiteral("/site"),
                                          pageAlone ? root + QStringLiteral("/site/seite.htm") : QString()};
        const Opened opened = PreviewFiles::Open(m_dir.filePath(name), origin);
        QCOMPARE(opened.verdict, verdict);
        const bool served = verdict == Opened::Own || verdict == Opened::Outside;
        QCOMPARE(opened.fd.valid(), served);
        if (!place.isEmpty())
            QCOMPARE(opened.place, root + u'/' + place);
        if (served) {
            // Open for reading, and not blocking.
            const int flags = ::fcntl(opened.fd.get(), F_GETFL);
            QCOMPARE(flags & O_ACCMODE, O_RDONLY);
            QVERIFY(flags & O_NONBLOCK);
        }
    }

    // The name is swapped with a link to a private file after the opening:
    // the verdict and the bytes are those of the file that was opened, and
    // a descriptor of the link, judged after the swap, is still refused.
    void swapAfterTheOpeningChangesNothing()
    {
        const QString root = QDir(m_dir.path()).canonicalPath();
        write(QStringLiteral("tausch/a.txt"), "eigener Text");
        link(m_dir.filePath(QStringLiteral("heim/.ssh/id_rsa")), QStringLiteral("tausch/b.lnk"));
        const PreviewFiles::Origin origin{root + QStringLiteral("/tausch"), QString()};
        const QByteArray a = QFile::encodeName(root + QStringLiteral("/tausch/a.txt"));
        const QByteArray b = QFile::encodeName(root + QStringLiteral("/tausch/b.lnk"));

        const Opened opened = PreviewFiles::Open(QFile::decodeName(a), origin);
        QCOMPARE(opened.verdict, Opened::Own);
        const UniqueFd linked(::open(b.constData(), O_PATH | O_CLOEXEC));
        QVERIFY(linked.valid());
        QCOMPARE(::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE), 0);

        QCOMPARE(ReadAll(opened.fd.get()), QByteArray("eigener Text"));
        QString place;
        QCOMPARE(PreviewFiles::Judge(opened.fd.get(), origin, &place), Opened::Own);
        QCOMPARE(place, root + QStringLiteral("/tausch/b.lnk"));   // the plain file's name by now
        QCOMPARE(PreviewFiles::Judge(linked.get(), origin, &place), Opened::Refused);
        QCOMPARE(place, root + QStringLiteral("/heim/.ssh/id_rsa"));
        // And the name, opened now, leads to the link's target: refused.
        QCOMPARE(PreviewFiles::Open(QFile::decodeName(a), origin).verdict, Opened::Refused);
    }
};

QTEST_GUILESS_MAIN(TestPreviewFiles)
#include "tst_preview_files.moc"
