// The preview commands end to end: the main window's command, the document
// commands and the real preview window with its browser engine.
#include "checks/frm_browser.h"
#include "checks/frm_navigation.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_browser_control.h"
#include "app/frm_main.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "base/registry.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestPreviewF5 : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetGlobal();
        Doc().Reset();
        G().MenuHelpAssistant = false;
        InstallDocumentWindow();
        InstallDocumentCommands();
        InstallBrowserPreview();
        InstallNavigationBar();
        main = std::make_unique<Frm_Main>();
    }
    void cleanup()
    {
        Frm_Browser::unload();
        Frm_Code::unload();
        main.reset();
    }

    void savedPageIsShownWithItsTitle()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("start.htm");
        QVERIFY(WriteBytes(path, "<!DOCTYPE html>\n<html><head><title>Startseite</title></head><body>Hallo</body></html>\n"));
        OpenFile(path, false);
        QCOMPARE(Doc().CurrentFile(), path);
        main->action("Menu_View_Browser_Once")->trigger();
        QVERIFY(Frm_Browser::exists());
        BrowserControl *b = Frm_Browser::instance()->Browser;
        QVERIFY(QTest::qWaitFor([&] { return b->LocationName() == path && b->DocumentTitle() == "Startseite"; }, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(Frm_Browser::instance()->windowTitle(), QStringLiteral("HTML Vorschau - Startseite"), 10000);
    }

    void unsavedTextIsShown()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("start.htm");
        QVERIFY(WriteBytes(path, "<html><head><title>Alt</title></head></html>\n"));
        OpenFile(path, false);
        Frm_Code::instance()->Txt_Code->SetText("<html><head><title>Ungespeichert</title></head></html>");
        main->action("Menu_View_Browser_Temp")->trigger();
        BrowserControl *b = Frm_Browser::instance()->Browser;
        QVERIFY(QTest::qWaitFor([&] { return b->DocumentTitle() == "Ungespeichert"; }, 30000));
        // The document itself was not saved.
        QCOMPARE(ReadBytes(path), QByteArray("<html><head><title>Alt</title></head></html>\n"));
    }

private:
    std::unique_ptr<Frm_Main> main;
};

QTEST_MAIN(TestPreviewF5)
#include "tst_preview_f5.moc"
