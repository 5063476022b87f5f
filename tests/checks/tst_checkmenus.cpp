/*
 * Each data row names a main-window menu item, its caption and the title of the dialog it should
 * open. The test builds an open HTML document with a file on disk, checks the item's caption and
 * enabled state, triggers it and compares the title of the dialog that appeared. Modal dialogs are
 * caught by a timer that reads and rejects the active modal widget. The comment deletion form,
 * still visible after the trigger returns, is read through its current() instance and then
 * unloaded.
 */
#include "checks/frm_deletecomments.h"
#include "checks/ui_check_tools.h"
#include "checks/ui_check_windows.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "app/frm_main.h"
#include "base/global.h"
#include "base/registry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The main window's menu items open the checking tools' dialogs by name.
class TestCheckMenus : public QObject {
    Q_OBJECT
private slots:
    void menusOpenDialogs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("umlauts") << "Menu_Tools_Uml" << "&Umlautkorrektur..." << "Umlautkorrektur";
        QTest::newRow("speed") << "Menu_Tools_SpeedCheck" << "Speed&Check..." << "SpeedCheck";
        QTest::newRow("print") << "Menu_File_Print" << "&Drucken..." << "Drucken";
        QTest::newRow("comments") << "Menu_Tools_DeleteComment" << "Kommentare &löschen..." << "Kommentare löschen";
    }

    void menusOpenDialogs()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        // Globals, document, registry and tools are reset and installed again for every row, so no
        // row sees another's state.
        ResetGlobal();
        Doc().Reset();
        TheRegistry().Clear();
        InstallCheckTools();
        Frm_Main w;
        w.show();
        QTemporaryDir dir;
        const QString page = dir.filePath("seite.htm");
        QVERIFY(WriteBytes(page, "<p>Größe</p>"));
        // Saving is replaced by a stub that only marks the save as done, so no real save runs
        // during a row.
        TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [] { Doc().SetSaveDone(true); });
        Frm_Code::instance()->Txt_Code->SetText("<p>Größe</p>");
        Doc().SetCurrentFile(page);
        Doc().SetDocumentOpen(true);
        Doc().SetDocumentType("HTML");
        w.ActivateFunktions();

        QAction *action = w.action(item);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QVERIFY(action->isEnabled());
        QString shown;
        // trigger blocks while a modal dialog runs its event loop, so this timer fires inside that
        // loop; if no modal widget is up, shown stays empty and the compare fails.
        QTimer::singleShot(50, [&shown] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = modal->windowTitle();
                static_cast<QDialog *>(modal)->reject();
            }
        });
        action->trigger();
        if (Frm_DeleteComments *d = Frm_DeleteComments::current()) {
            QVERIFY(d->isVisible());
            shown = d->windowTitle();
            Frm_DeleteComments::Unload();
        }
        QCOMPARE(shown, title);
        Frm_Code::unload();
    }
};

QTEST_MAIN(TestCheckMenus)
#include "tst_checkmenus.moc"
