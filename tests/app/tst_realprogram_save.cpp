// Ctrl+S in the real kuvedit keeps what belongs to the file on disk: its
// owner, group and mode, its other hard links, a symbolic link to it.
#include "common/real_program.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
struct stat Stat(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}
}

class TestRealProgramSave : public QObject, RealProgramFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("giving a page to another user needs root");
        startServer();
    }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    void saveKeepsTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("page of user 1234") << QStringLiteral("owner");
        QTest::newRow("page with a second hard link") << QStringLiteral("hard link");
        QTest::newRow("symbolic link to the page") << QStringLiteral("symbolic link");
    }
    void saveKeepsTheFile()
    {
        QFETCH(QString, kind);
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("page.htm"), kPage);
        const QByteArray native = QFile::encodeName(page);
        const QString second = app.path(QStringLiteral("zweit.htm"));
        QString opened = page;
        if (kind == QLatin1String("owner")) {
            QCOMPARE(::chown(native.constData(), 1234, 1235), 0);
            QCOMPARE(::chmod(native.constData(), 0640), 0);
        } else if (kind == QLatin1String("hard link")) {
            QCOMPARE(::link(native.constData(), QFile::encodeName(second).constData()), 0);
        } else {
            opened = app.path(QStringLiteral("link.htm"));
            QCOMPARE(::symlink("page.htm", QFile::encodeName(opened).constData()), 0);
        }
        const struct stat before = Stat(page);

        app.writeOptions({});
        QVERIFY(app.start(opened));
        QVERIFY2(!app.waitActive(OpenedTitle(QFileInfo(opened).fileName())).isEmpty(), "the page did not open");
        app.keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, kPageWithX), ReadBytes(page).constData());

        const struct stat after = Stat(page);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_nlink, before.st_nlink);
        if (kind == QLatin1String("hard link")) {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(ReadBytes(second), kPageWithX);
        }
        if (kind == QLatin1String("symbolic link")) {
            QVERIFY(S_ISLNK(Stat(opened).st_mode));
            QCOMPARE(ReadBytes(opened), kPageWithX);
        }
        // No temporary file is left beside the page. A save in place removes
        // its synced copy only after the page is written: wait for that.
        QStringList expected{QStringLiteral("page.htm")};
        if (kind != QLatin1String("owner"))
            expected << QFileInfo(kind == QLatin1String("hard link") ? second : opened).fileName();
        expected.sort();
        auto files = [&app] { return QDir(app.path(QString())).entryList(QDir::Files | QDir::Hidden | QDir::System); };
        QTRY_COMPARE_WITH_TIMEOUT(files(), expected, 5000);
    }
};

QTEST_GUILESS_MAIN(TestRealProgramSave)
#include "tst_realprogram_save.moc"
