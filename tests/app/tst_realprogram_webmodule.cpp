// The web engine, and the OpenGL driver it draws with, are loaded at the
// first preview, not at the start: the real program, from the build and from
// an installed copy, maps neither until F5, and then shows the page. Without
// its module, or without OpenGL, it says so and goes on. The main window
// keeps its state through the first preview.
#include "common/real_program.h"

#include <QFile>

namespace {

// The libraries of the engine and of what it pulls in (Qt Quick, QML), and
// of the OpenGL driver (Mesa's GLX and DRI drivers, LLVM for the software one).
QStringList EngineLibraries(const QString &pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no maps for pid %1>").arg(pid)};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        for (const char *name : {"libQt6WebEngine", "libQt6Quick", "libQt6Qml", "libGLX_mesa", "_dri.so", "libLLVM"}) {
            // Without the version behind ".so.6".
            const QString library = QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1)).section(u'.', 0, 1);
            if (line.contains(name) && !found.contains(library))
                found << library;
        }
    }
    return found;
}

bool Maximised(const QString &window)
{
    return s_x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")})
        .contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

} // namespace

class TestRealProgramWebModule : public QObject, RealProgramFixture {
    Q_OBJECT
    QTemporaryDir m_installed;
    const QByteArray m_page = "<html><head><title>Gruen</title></head>\r\n<body bgcolor=\"#00FF00\">\r\nhello\r\n</body>\r\n</html>\r\n";

    // Starts the program on a page; the id of its process.
    QString startOn(const QString &page)
    {
        m_app->writeOptions({});
        if (!m_app->start(page))
            return QString();
        const QString main = m_app->waitActive(OpenedTitle(QFileInfo(page).fileName()));
        return main.isEmpty() ? QString() : s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), main});
    }

private slots:
    void initTestCase()
    {
        // The program finds its module itself, as it does for a person.
        qunsetenv("KUV_WEBVIEW_MODULE");
        qunsetenv("KUV_PROGRAM");
        QVERIFY2(QFileInfo(RealProgram::Program()).isExecutable(), qPrintable(RealProgram::Program()));
        // The installed layout: the README's install step into a folder of our own.
        QProcess install;
        install.start(QStringLiteral("cmake"), {QStringLiteral("--install"),
                                                QFileInfo(RealProgram::Program()).absolutePath() + QStringLiteral("/.."),
                                                QStringLiteral("--prefix"), m_installed.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        startServer();
    }

    void init() { newProgram(); }
    void cleanup()
    {
        endProgram();
        qunsetenv("KUV_PROGRAM");
        qunsetenv("KUV_WEBVIEW_MODULE");
        qunsetenv("KUV_DATA_DIR");
        qunsetenv("QT_XCB_GL_INTEGRATION");
    }

    void cleanupTestCase() { stopServer(); }

    void engineLoadsAtTheFirstPreview_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("build") << false;
        QTest::newRow("installed") << true;
    }
    void engineLoadsAtTheFirstPreview()
    {
        QFETCH(bool, installed);
        if (installed) {
            qputenv("KUV_PROGRAM", (m_installed.path() + QStringLiteral("/bin/kuvedit")).toLocal8Bit());
            qunsetenv("KUV_DATA_DIR");   // the installed program reads its installed data
        }
        const QString page = m_app->writeFile(QStringLiteral("gruen.htm"), m_page);
        const QString pid = startOn(page);
        QVERIFY2(!pid.isEmpty(), "the program did not open the page");
        QCOMPARE(EngineLibraries(pid), QStringList());

        m_app->keys({QStringLiteral("F5")});
        QVERIFY2(!WaitForGreenPage().isNull(), "F5 showed no preview of the page");
        const QStringList loaded = EngineLibraries(pid);
        QVERIFY2(loaded.contains(QStringLiteral("libQt6WebEngineCore.so")), qPrintable(loaded.join(u' ')));
    }

    // The first web view makes Qt give the main window a new native window:
    // maximised before F5, it is maximised after it, stores so at the end
    // and comes back so at the next start.
    void maximisedWindowStaysSoThroughThePreview()
    {
        const QString page = m_app->writeFile(QStringLiteral("gruen.htm"), m_page);
        m_app->writeOptions({QStringLiteral("WindowState=2")});
        QVERIFY(m_app->start(page));
        QString main = m_app->waitActive(OpenedTitle(QStringLiteral("gruen.htm")));
        QVERIFY(!main.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Maximised(main), 10000);
        m_app->keys({QStringLiteral("F5")});
        QVERIFY2(!WaitForGreenPage().isNull(), "F5 showed no preview of the page");
        // The window with the new id, once the window manager has placed it.
        QTRY_VERIFY_WITH_TIMEOUT(!(main = m_app->findWindow(OpenedTitle(QStringLiteral("gruen.htm")), 1000)).isEmpty()
                                     && Maximised(main),
                                 10000);
        QVERIFY(m_app->quit());
        QVERIFY2(ReadBytes(m_app->optionsFile()).contains("\r\nWindowState=2\r\n"), ReadBytes(m_app->optionsFile()).constData());

        QVERIFY(m_app->start(page));
        main = m_app->waitActive(OpenedTitle(QStringLiteral("gruen.htm")));
        QVERIFY(!main.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(Maximised(main), 10000);
    }

    // Without its module, or without OpenGL on the display, the preview
    // says why (a box, Enter closes it) and the author goes on writing: the
    // keys reach the page, Strg+S saves it.
    void previewFailureLeavesTheEditorWorking_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("module missing") << QByteArray("KUV_WEBVIEW_MODULE") << QByteArray("/nirgends/kuvedit_webview.so");
        // The display's server without OpenGL, as Qt sees it.
        QTest::newRow("no OpenGL") << QByteArray("QT_XCB_GL_INTEGRATION") << QByteArray("none");
    }
    void previewFailureLeavesTheEditorWorking()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        qputenv(variable.constData(), value);
        const QString page = m_app->writeFile(QStringLiteral("gruen.htm"), m_page);
        QVERIFY2(!startOn(page).isEmpty(), "the program did not open the page");
        m_app->keys({QStringLiteral("F5")});
        QVERIFY2(!m_app->waitActive(QStringLiteral("^Fehler$"), kEngineStartMs).isEmpty(), "no message about the preview");
        m_app->keys({QStringLiteral("Return")});
        QVERIFY(m_app->windowGone(QStringLiteral("^Fehler$")));
        QVERIFY(!m_app->waitActive(OpenedTitle(QStringLiteral("gruen.htm"))).isEmpty());
        m_app->keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QByteArray edited = m_page;
        edited.insert(edited.indexOf("\r\n"), 'x');
        QVERIFY2(WaitForContent(page, edited), ReadBytes(page).constData());
    }
};

QTEST_GUILESS_MAIN(TestRealProgramWebModule)
#include "tst_realprogram_webmodule.moc"
