// The preview's web engine comes from a module loaded at the first preview:
// a missing or broken module is told in German and the editor goes on; the
// right module, found afterwards, shows the page.
#include "checks/frm_browser.h"
#include "common/test_files.h"
#include "platform/ui_browser_control.h"
#include "platform/ui_msgbox.h"
#include "base/registry.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestBrowserModule : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString page;
    QByteArray module;   // the module of this build, as CTest names it

    // The preview of the page, with the module at path; the texts of the boxes it showed.
    QStringList preview(const QString &path)
    {
        qputenv("KUV_WEBVIEW_MODULE", path.toLocal8Bit());
        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::Ok);
        TheRegistry().ShowInPreview(page);
        return MsgBox::shownTexts();
    }

private slots:
    void initTestCase()
    {
        module = qgetenv("KUV_WEBVIEW_MODULE");
        QVERIFY2(!module.isEmpty(), "CTest names the module in KUV_WEBVIEW_MODULE");
        MsgBox::installGermanTranslation();
        InstallBrowserPreview();
        page = dir.filePath(QStringLiteral("seite.htm"));
        QVERIFY(WriteBytes(page, "<html><head><title>Modul da</title></head><body>Hallo</body></html>"));
        WriteBytes(dir.filePath(QStringLiteral("kaputt.so")), "kein Modul, nur Text");
    }

    // The preview asks for shared OpenGL contexts when it first loads the
    // engine, after the application exists, on purpose: Qt's warning that
    // this comes late is not shown.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("AA_ShareOpenGLContexts"))); }

    // Each failure: no preview window, one German message with the cause; the next try tries again.
    void failureIsTold_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("causeHas");
        const QString missing = dir.filePath(QStringLiteral("fehlt/kuvedit_webview.so"));
        QTest::newRow("missing") << missing
                                 << QStringLiteral("Die Vorschau kann nicht gestartet werden: Das Modul %1 wurde nicht gefunden.")
                                        .arg(missing)
                                 << QString();
        const QString broken = dir.filePath(QStringLiteral("kaputt.so"));
        QTest::newRow("not a library") << broken << QString() << broken;
        const QString other = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Svg.so.6");
        QTest::newRow("another library")
            << other << QStringLiteral("Die Vorschau kann nicht gestartet werden: %1 ist kein Vorschaumodul.").arg(other)
            << QString();
    }
    void failureIsTold()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QString, causeHas);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QStringList texts = preview(path);
            QCOMPARE(texts.size(), 1);
            if (!message.isEmpty())
                QCOMPARE(texts.first(), message);
            QVERIFY2(texts.first().startsWith(QStringLiteral("Die Vorschau kann nicht gestartet werden: ")),
                     qPrintable(texts.first()));
            QVERIFY2(texts.first().contains(causeHas), qPrintable(texts.first()));
            QVERIFY(!Frm_Browser::exists());
            QVERIFY(!TheRegistry().IsLoaded(WindowId::Frm_Browser));
        }
        // The window's own show command (the toolbar's, the menu's) goes the same way.
        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::Ok);
        TheRegistry().ShowWindow(WindowId::Frm_Browser);
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QVERIFY(!Frm_Browser::exists());
    }

    // After the failures, the module of this build loads and shows the page.
    void moduleShowsThePage()
    {
        QVERIFY(preview(QString::fromLocal8Bit(module)).isEmpty());
        MsgBox::clearShownTexts();
        QVERIFY(Frm_Browser::exists());
        BrowserControl *browser = Frm_Browser::instance()->Browser;
        QVERIFY(browser);
        QTRY_COMPARE_WITH_TIMEOUT(browser->DocumentTitle(), QStringLiteral("Modul da"), 30000);
        QCOMPARE(browser->LocationName(), page);
        Frm_Browser::unload();
    }
};

QTEST_MAIN(TestBrowserModule)
#include "tst_browsermodule.moc"
