/*
 * Drives the start dialog Frm_Welcome through its three tabs: which entries each shows, which
 * action the current choice holds, and what confirming runs after the dialog closes. A FakeShell
 * installed in init records the main-window operations by name, and the Doc() state shows which
 * kind of new document was made. A connection to Registry::assistantSentence records each
 * assistant sentence as "index:" plus its first 20 characters. Before each test the globals, the
 * document and both records are cleared, and the assistant window is marked not loaded unless a
 * test marks it loaded.
 */
#include "common/fake_windows.h"
#include "base/registry.h"
#include "common/activation.h"
#include "common/fake_shell.h"
#include "editor/document.h"
#include "platform/folders.h"
#include "shell/frm_welcome.h"
#include "base/global.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

class TestWelcome : public QObject {
    Q_OBJECT
    FakeShell shell;
    QStringList animations;

    // Reads the entry texts of the tab shown at the time, in list order.
    QStringList entries(Frm_Welcome &dlg)
    {
        QStringList out;
        for (int i = 0; i < dlg.Lvw_StartOption->count(); ++i)
            out << dlg.Lvw_StartOption->item(i)->text();
        return out;
    }

private slots:
    void init()
    {
        ResetGlobal();
        FakeLoaded(WindowId::Frm_Assistant, false);
        Doc().Reset();
        SetShell(&shell);
        shell.calls.clear();
        animations.clear();
        // Dropping the connection made by the previous test keeps one lambda connected; otherwise
        // each sentence would be recorded once per test that has run.
        disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
        connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int index, const QString &text) {
            animations << QString::number(index) + u':' + text.left(20);
        });
    }

    void tabsAndEntries()
    {
        Frm_Welcome dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Neues Dokument"));
        QCOMPARE(dlg.Tab_Choice->count(), 3);
        QCOMPARE(dlg.Tab_Choice->tabText(0), QStringLiteral("Neu"));
        QCOMPARE(dlg.Tab_Choice->tabText(1), QStringLiteral("Vorhanden"));
        QCOMPARE(dlg.Tab_Choice->tabText(2), QStringLiteral("Weitere"));
        QCOMPARE(entries(dlg), (QStringList{"XHTML Seite", "HTML Seite", "WAP Seite", "JavaScript",
                                            "Textdatei"}));
        // The first entry of the first tab is chosen from the start.
        QCOMPARE(dlg.StartAction, QStringLiteral("NewXHTML"));
        // Switching tabs rebuilds the list and chooses its first entry.
        dlg.Tab_Choice->setCurrentIndex(2);
        QCOMPARE(entries(dlg), QStringList{"Browser starten"});
        QCOMPARE(dlg.StartAction, QStringLiteral("Browser"));
    }

    // Each entry, clicked and confirmed, runs its own main-window operation
    // after the dialog has closed: a new document of its kind, or a call.
    void confirmRunsOperation_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("row");
        // The "WAP Seite" entry makes a document of type "WML".
        QTest::addColumn<QString>("type");   // of the new document; empty: none made
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("XHTML") << 0 << 0 << "XHTML" << QStringList{};
        QTest::newRow("HTML") << 0 << 1 << "HTML" << QStringList{};
        QTest::newRow("WAP") << 0 << 2 << "WML" << QStringList{};
        QTest::newRow("JavaScript") << 0 << 3 << "JS" << QStringList{};
        QTest::newRow("Text") << 0 << 4 << "Text" << QStringList{};
        QTest::newRow("open") << 1 << 0 << "" << QStringList{"MenuFileOpen"};
        QTest::newRow("browser") << 2 << 0 << "" << QStringList{"StartBrowser"};
    }
    void confirmRunsOperation()
    {
        QFETCH(int, tab);
        QFETCH(int, row);
        QFETCH(QString, type);
        QFETCH(QStringList, calls);
        Frm_Welcome dlg;
        dlg.show();
        dlg.Tab_Choice->setCurrentIndex(tab);
        QListWidgetItem *item = dlg.Lvw_StartOption->item(row);
        // The click lands at the centre of the item's rectangle in viewport coordinates;
        // Cmd_Control[0] is the button that confirms.
        QTest::mouseClick(dlg.Lvw_StartOption->viewport(), Qt::LeftButton, {},
                          dlg.Lvw_StartOption->visualItemRect(item).center());
        QTest::mouseClick(dlg.Cmd_Control[0], Qt::LeftButton);
        // The two call lists are joined in this order, so an entry must run exactly the one
        // expected operation and neither runs for the new-document entries.
        QCOMPARE(shell.callsTo("MenuFileOpen") + shell.callsTo("StartBrowser"), calls);
        QCOMPARE(Doc().DocumentType(), type);
        QCOMPARE(Doc().DocumentOpen(), !type.isEmpty());
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void enterAtOnceCreatesXhtml()
    {
        Frm_Welcome dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Return with nothing clicked confirms the first entry chosen at start.
        QTest::keyClick(dlg.Lvw_StartOption, Qt::Key_Return);
        QCOMPARE(Doc().DocumentType(), QStringLiteral("XHTML"));
    }

    void switchingTabResetsChoice()
    {
        Frm_Welcome dlg;
        dlg.show();
        QListWidgetItem *item = dlg.Lvw_StartOption->item(3);
        QTest::mouseClick(dlg.Lvw_StartOption->viewport(), Qt::LeftButton, {},
                          dlg.Lvw_StartOption->visualItemRect(item).center());
        QCOMPARE(dlg.StartAction, QStringLiteral("NewJavaScript"));
        // Changing tabs replaces the JavaScript choice with the first entry of the second tab, so
        // confirming opens a file.
        dlg.Tab_Choice->setCurrentIndex(1);
        dlg.Cmd_Control_Click(0);
        QCOMPARE(shell.calls, QStringList{"MenuFileOpen"});
    }

    void doubleClickOnEmptySpaceConfirms()
    {
        Frm_Welcome dlg;
        dlg.resize(600, 400);
        dlg.show();
        dlg.Tab_Choice->setCurrentIndex(2);
        // A point 5 pixels inside the bottom right corner, checked below to lie on no item;
        // double-clicking there confirms the tab's current choice.
        const QPoint empty(dlg.Lvw_StartOption->viewport()->width() - 5,
                           dlg.Lvw_StartOption->viewport()->height() - 5);
        QVERIFY(!dlg.Lvw_StartOption->itemAt(empty));
        QTest::mouseDClick(dlg.Lvw_StartOption->viewport(), Qt::LeftButton, {}, empty);
        QCOMPARE(shell.calls, QStringList{"StartBrowser"});
    }

    void closeRunsNothing()
    {
        Frm_Welcome dlg;
        dlg.show();
        // Cmd_Control[1] closes the dialog as rejected.
        QTest::mouseClick(dlg.Cmd_Control[1], Qt::LeftButton);
        QVERIFY(shell.calls.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        Frm_Welcome::RunStartAction(QStringLiteral("newhtml"));   // case matters
        // An empty action runs nothing either.
        Frm_Welcome::RunStartAction(QString());
        QVERIFY(shell.calls.isEmpty());
        QVERIFY(!Doc().DocumentOpen());
    }

    // The last file is offered only while it exists, by its bare name, and
    // opens with the page view.
    void lastFileEntry()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seite.htm"));
        // The file is not created yet, so the second tab only offers opening a file.
        G().LastFile = path;
        {
            Frm_Welcome dlg;
            dlg.Tab_Choice->setCurrentIndex(1);
            QCOMPARE(entries(dlg), QStringList{"Datei öffnen"});
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Frm_Welcome dlg;
        dlg.show();
        dlg.Tab_Choice->setCurrentIndex(1);
        QCOMPARE(entries(dlg), (QStringList{"Datei öffnen", "Letzte Datei: 'seite.htm' öffnen"}));
        QCOMPARE(dlg.StartAction, QStringLiteral("OpenFile"));
        dlg.Lvw_StartOption->setCurrentRow(1);
        G().AutoPreView = true;
        // AutoPreView is set before confirming, and opening the last file with the page view sends
        // its full path to ShowInPreview.
        dlg.Cmd_Control_Click(0);
        // Opened with the page view: a page goes to the preview.
        QCOMPARE(Doc().CurrentFile(), path);
        QCOMPARE(shell.callsTo("ShowInPreview"), QStringList{"ShowInPreview(" + path + ")"});
    }

    // The entry offers the file saved last in this session: the dialog takes
    // it from memory and neither reads nor rebuilds the options file.
    void lastFileComesFromMemoryNotFromOptionsFile()
    {
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("neu.htm"));
        const QString stored = dir.filePath(QStringLiteral("alt.htm"));
        for (const QString &p : {saved, stored}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString ini = Folders::optionsFile();
        // Removing the options file first shows that building the dialog does not create it.
        QFile::remove(ini);
        G().LastFile = saved;
        Frm_Welcome dlg;
        dlg.Tab_Choice->setCurrentIndex(1);
        QCOMPARE(dlg.Lvw_StartOption->item(1)->text(), QStringLiteral("Letzte Datei: 'neu.htm' öffnen"));
        QVERIFY(!QFile::exists(ini));

        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("LastFile=" + stored + "\r\n").toLocal8Bit());
        f.close();
        dlg.Tab_Choice->setCurrentIndex(0);
        // Leaving the tab and coming back rebuilds the entries, which still name neu.htm from
        // G().LastFile and not alt.htm from the file.
        dlg.Tab_Choice->setCurrentIndex(1);
        QCOMPARE(dlg.Lvw_StartOption->item(1)->text(), QStringLiteral("Letzte Datei: 'neu.htm' öffnen"));
    }

    void emptyLastFileOrFolderIsNotOffered()
    {
        QTemporaryDir dir;
        // Neither an empty path nor the path of a folder adds a second entry.
        for (const QString &last : {QString(), dir.path()}) {
            G().LastFile = last;
            Frm_Welcome dlg;
            dlg.Tab_Choice->setCurrentIndex(1);
            QCOMPARE(dlg.Lvw_StartOption->count(), 1);
        }
    }

    // The greeting comes each time the dialog becomes active again.
    void greetingOnEveryActivation()
    {
        FakeLoaded(WindowId::Frm_Assistant, true);
        Frm_Welcome dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QVERIFY(ReactivateWindow(&dlg));
        // Both the first activation and ReactivateWindow send the welcome as sentence 2, and the
        // entry list gets the focus.
        QCOMPARE(animations, (QStringList{"2:Willkommen im KUV HT", "2:Willkommen im KUV HT"}));
        QCOMPARE(QApplication::focusWidget(), dlg.Lvw_StartOption);
    }

    void assistantOnlyWhenLoaded()
    {
        {
            Frm_Welcome dlg;
            dlg.show();
            // With the assistant not loaded, closing sends no sentence at all.
            dlg.Cmd_Control_Click(1);
        }
        QVERIFY(animations.isEmpty());
        FakeLoaded(WindowId::Frm_Assistant, true);
        Frm_Welcome dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QVERIFY(shell.calls.isEmpty());
        // Escape closes without running any operation; with the assistant loaded, the greeting is
        // followed by an empty sentence 0 on closing.
        QCOMPARE(animations, (QStringList{"2:Willkommen im KUV HT", "0:"}));
    }
};

// Widgets are shown, so this main builds a full QApplication.
QTEST_MAIN(TestWelcome)
#include "tst_welcome.moc"
