// The real kuvedit under Xvfb and openbox, with pipes where it reads
// pictures of its own: the assistant's animations and the style sheets'
// previews in the user's data folder, and the kept pictures in its cache.
// The start and the clicks go on, and SIGTERM ends the program.
#include "common/real_program.h"

#include <QDirIterator>
#include <QScopeGuard>

#include <sys/stat.h>

class TestRealProgramPictures : public QObject, RealProgramFixture {
    Q_OBJECT

    static bool MakePipe(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }

    // The white pixels of a window: the preview of a design shows on white.
    static int WhitePixels(const QImage &shot)
    {
        int white = 0;
        const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                white += (rgb.pixel(x, y) & 0xffffff) == 0xffffff ? 1 : 0;
        return white;
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    // Every animation a pipe: the pane plays nothing, the page opens.
    void animationsArePipes()
    {
        RealProgram &app = *m_app;
        for (int n = 1; n <= 9; ++n)
            QVERIFY(MakePipe(app.dataFolder() + QStringLiteral("/kuvedit/anim%1.anm").arg(n)));
        app.writeOptions({QStringLiteral("Assistant=True")});
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm")), 60000).isEmpty());
        QVERIFY(app.terminate(10000));
    }

    // Every kept picture a pipe: they are drawn again, the window comes.
    void keptPicturesArePipes()
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        QVERIFY(app.start());
        QVERIFY(!app.waitActive(QStringLiteral("^Neues Dokument$"), 60000).isEmpty());
        app.keys({QStringLiteral("Escape")});
        QVERIFY(app.quit());
        QStringList pipes;
        QDirIterator kept(app.cacheFolder() + QStringLiteral("/kuvedit"), {QStringLiteral("*.pix")}, QDir::Files,
                          QDirIterator::Subdirectories);
        while (kept.hasNext())
            pipes << kept.next();
        QVERIFY(!pipes.isEmpty());
        for (const QString &pipe : std::as_const(pipes))
            QVERIFY(MakePipe(pipe));
        const auto removePipes = qScopeGuard([&pipes] {
            for (const QString &pipe : std::as_const(pipes)) {
                struct stat st {};
                if (::lstat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
                    QFile::remove(pipe);
            }
        });
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm")), 60000).isEmpty());
        QVERIFY(app.terminate(10000));
    }

    // A design's preview a pipe: a click on the design shows a white
    // preview, and the dialog goes on to close.
    void designPreviewIsPipe()
    {
        RealProgram &app = *m_app;
        for (int n = 1; n <= 8; ++n)
            QVERIFY(MakePipe(app.dataFolder() + QStringLiteral("/kuvedit/defstyle%1.svg").arg(n)));
        app.writeOptions({});
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm")), 60000).isEmpty());
        app.keys({QStringLiteral("alt+e"), QStringLiteral("e"), QStringLiteral("v")});
        const QString dialog = app.waitActive(QStringLiteral("^Vordefinierte StyleSheets$"));
        QVERIFY(!dialog.isEmpty());
        const int before = WhitePixels(Grab(dialog));
        // The first design, at the top of the list (the client area is 6720 twips wide).
        const double pixelsPerTwip = ClientGeometry(dialog).width() / 6720.0;
        app.click(dialog, QPoint(qRound(1640 * pixelsPerTwip), qRound(1020 * pixelsPerTwip)));
        QDeadlineTimer deadline(20000);
        int after = before;
        while (after < before + 20000 && !deadline.hasExpired()) {
            Sleep(100);
            after = WhitePixels(Grab(dialog));
        }
        QVERIFY2(after >= before + 20000, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        app.keys({QStringLiteral("alt+c")});
        QVERIFY(app.windowGone(QStringLiteral("^Vordefinierte StyleSheets$")));
        QVERIFY(app.terminate(10000));
    }
};

QTEST_GUILESS_MAIN(TestRealProgramPictures)
#include "tst_realprogram_pictures.moc"
