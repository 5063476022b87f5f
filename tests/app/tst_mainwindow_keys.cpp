// The started main window with every part installed, driven by keys sent
// to the widget that has the focus: the page preview on kinds without a
// preview.
#include "app/frm_main.h"
#include "app/ui_parts.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "base/registry.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "platform/ui_richtextbox.h"
#include "shell/frm_assistant.h"
#include "base/global.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestMainWindowKeys : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<Frm_Main> m_main;

    // The program started on the file with the given options.
    void start(const QString &file, const QStringList &options)
    {
        const QStringList common{QStringLiteral("DontShowNewUpdate=True"), QStringLiteral("AutoDebug=False"),
                                 QStringLiteral("AutoProjectManager=False"), QStringLiteral("AutoPreView=False"),
                                 QStringLiteral("WindowState=0")};
        QVERIFY(TextFile::writeCp1252(Folders::optionsFile(), (options + common).join(QStringLiteral("\r\n")) +
                                                                  QStringLiteral("\r\n")));
        m_main = std::make_unique<Frm_Main>();
        m_main->setCommandLine(file);
        QVERIFY(m_main->Load());
        QVERIFY(Frm_Code::IsLoaded());
        QApplication::setActiveWindow(m_main.get());
        Frm_Code::instance()->Txt_Code->setFocus();
        QTRY_VERIFY(Frm_Code::instance()->Txt_Code->hasFocus());
    }

private slots:
    void initTestCase() { InstallParts(); }

    void cleanup()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // Nothing to ask at the end: a failed case may leave an edit behind.
        Doc().SetDocumentModified(false);
        if (m_main)
            m_main->close();
        m_main.reset();
        Frm_Assistant::unload();
        Frm_Code::unload();
    }

    // On a script or a style sheet the menu's page preview (F5) is off; the
    // toolbar's preview button still saves the edited file, and the
    // assistant says that such a file has no preview. Its sentence stays
    // once the click is over.
    void pagePreviewOfAKindWithoutPreview_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("script") << QStringLiteral("a.js");
        QTest::newRow("style sheet") << QStringLiteral("a.css");
    }
    void pagePreviewOfAKindWithoutPreview()
    {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        QVERIFY(WriteBytes(path, "var a = 1;\r\n"));
        start(path, {QStringLiteral("Assistant=True")});
        QVERIFY(Frm_Assistant::IsLoaded());
        RichTextBox *box = Frm_Code::instance()->Txt_Code;
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_X);
        QTest::keyClick(box, Qt::Key_F5);
        QCOMPARE(ReadBytes(path), QByteArray("var a = 1;\r\n"));
        QAction *button = m_main->toolBarButton(QStringLiteral("Browser"));
        QVERIFY(button && button->isEnabled());
        button->trigger();
        QCOMPARE(ReadBytes(path), QByteArray("var a = 1;x\r\n"));
        QCoreApplication::processEvents();
        QCOMPARE(Frm_Assistant::instance()->Lbl_HelpText->toPlainText(),
                 QStringLiteral("Für diesen Dateityp ist keine Vorschau möglich."));
    }

    // The access key of the hidden "Script" menu is like any Alt letter no
    // menu uses: it opens nothing, keeps the selection, and the next keys
    // go into the page. Shown by the option, the menu opens as before.
    void hiddenMenuLetter_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("hidden") << false;
        QTest::newRow("ScriptMenu=True") << true;
    }
    void hiddenMenuLetter()
    {
        QFETCH(bool, shown);
        const QString path = m_dir.filePath(QStringLiteral("s.htm"));
        QVERIFY(WriteBytes(path, "eins zwei\r\n"));
        start(path, {shown ? QStringLiteral("ScriptMenu=True") : QStringLiteral("ScriptMenu=False")});
        RichTextBox *box = Frm_Code::instance()->Txt_Code;
        box->SetSelStart(5);
        box->SetSelLength(4);
        QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
        auto *script = m_main->findChild<QMenu *>(QStringLiteral("Menu_Script"));
        QVERIFY(script);
        if (shown) {
            QTRY_VERIFY(script->isVisible());
            QCOMPARE(QApplication::activePopupWidget(), script);
            return;
        }
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!m_main->menuBar()->activeAction());
        QCOMPARE(box->Text(), QStringLiteral("eins zwei\r\n"));
        QCOMPARE(box->SelLength(), qint64(4));
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, QStringLiteral("drei"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->Text(), QStringLiteral("eins drei\r\n\r\n"));
    }

    // Alt with Shift and a menu's letter opens the menu as Alt and the letter
    // does, also a letter that two menus share.
    void altShiftOpensTheMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Datei") << int(Qt::Key_D) << QStringLiteral("Menu_File");
        QTest::newRow("Tools") << int(Qt::Key_T) << QStringLiteral("Menu_Tools");
        QTest::newRow("Ansicht") << int(Qt::Key_A) << QStringLiteral("Menu_View");
    }
    void altShiftOpensTheMenu()
    {
        QFETCH(int, key);
        QFETCH(QString, menu);
        const QString path = m_dir.filePath(QStringLiteral("m.htm"));
        QVERIFY(WriteBytes(path, "eins\r\n"));
        start(path, {});
        auto *expected = m_main->findChild<QMenu *>(menu);
        QVERIFY(expected);
        RichTextBox *box = Frm_Code::instance()->Txt_Code;
        QAction *first = nullptr;
        for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier}) {
            QTest::keyClick(box, Qt::Key(key), mods);
            QTRY_COMPARE(QApplication::activePopupWidget(), expected);
            QCOMPARE(m_main->menuBar()->activeAction(), expected->menuAction());
            if (mods == Qt::AltModifier)
                first = expected->activeAction();
            else
                QCOMPARE(expected->activeAction(), first);
            expected->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QTest::keyClick(m_main->menuBar(), Qt::Key_Escape);
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
        }
        QCOMPARE(box->Text(), QStringLiteral("eins\r\n"));
    }

    // Ctrl+Z and Ctrl+Y in the page run Undo and Redo only while their menu
    // item and toolbar button are on: switched off, the key changes nothing,
    // although Redo has a text that Undo set aside.
    void undoRedoKeysFollowTheirControls_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // The Redo item is hidden: the program switches it with its button.
        QTest::newRow("Redo off") << QString() << QString() << int(Qt::Key_Y);
        QTest::newRow("Redo button off") << QString() << QStringLiteral("Redo") << int(Qt::Key_Y);
        QTest::newRow("Undo item off") << QStringLiteral("Menu_Edit_Undo") << QString() << int(Qt::Key_Z);
        QTest::newRow("Undo button off") << QString() << QStringLiteral("Undo") << int(Qt::Key_Z);
    }
    void undoRedoKeysFollowTheirControls()
    {
        QFETCH(QString, item);
        QFETCH(QString, button);
        QFETCH(int, key);
        const QString path = m_dir.filePath(QStringLiteral("u.htm"));
        QVERIFY(WriteBytes(path, "START\r\n"));
        start(path, {});
        RichTextBox *box = Frm_Code::instance()->Txt_Code;
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("abc"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->Text(), QStringLiteral("START\r\nab"));
        QAction *control = !item.isEmpty()     ? m_main->action(item)
                           : !button.isEmpty() ? m_main->toolBarButton(button)
                                               : nullptr;
        const auto enable = [control](bool on) {
            if (control)
                control->setEnabled(on);
            else
                TheRegistry().SetRedoEnabled(on);
        };
        enable(false);
        QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(box->Text(), QStringLiteral("START\r\nab"));
        enable(true);
        QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(box->Text(), key == Qt::Key_Y ? QStringLiteral("START\r\nabc") : QStringLiteral("START\r\na"));
    }

    // The Redo button is on exactly while Undo has set a text aside, also
    // after the caret moved (which brings every control up to date).
    void redoButtonShowsWhatIsLeft()
    {
        const QString path = m_dir.filePath(QStringLiteral("r.htm"));
        QVERIFY(WriteBytes(path, "START\r\n"));
        start(path, {});
        RichTextBox *box = Frm_Code::instance()->Txt_Code;
        QAction *redo = m_main->toolBarButton(QStringLiteral("Redo"));
        const auto moveCaret = [box] {
            QTest::keyClick(box, Qt::Key_Left);
            QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        };
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("ab"));
        moveCaret();
        QVERIFY(!redo->isEnabled());
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        moveCaret();
        QVERIFY(redo->isEnabled());
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        moveCaret();
        QVERIFY(redo->isEnabled());
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!redo->isEnabled());
        moveCaret();
        QVERIFY(!redo->isEnabled());
        QCOMPARE(box->Text(), QStringLiteral("START\r\nab"));
        QVERIFY(m_main->action(QStringLiteral("Menu_Edit_Undo"))->isEnabled());
    }

    // A shortcut of an item inside a menu that is off runs nothing, and a
    // key the document handles itself would run nothing either: Ctrl+G
    // ("Aktuelle Variable" in Einfügen > JavaScript) in a page that is no
    // script, while the variable list still holds a name.
    void shortcutInAMenuThatIsOff_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("page") << QStringLiteral("v.htm") << QStringLiteral("x\r\n");
        QTest::newRow("script") << QStringLiteral("v.js") << QStringLiteral("xzahl\r\n");
    }
    void shortcutInAMenuThatIsOff()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        const QString path = m_dir.filePath(name);
        QVERIFY(WriteBytes(path, "x\r\n"));
        start(path, {});
        Frm_Code::instance()->Cmb_Variables->clear();
        Frm_Code::instance()->Cmb_Variables->addItem(QStringLiteral("zahl"));
        Frm_Code::instance()->Cmb_Variables->setCurrentIndex(0);
        RichTextBox *box = Frm_Code::instance()->Txt_Code;
        box->SetSelStart(1);
        QTest::keyClick(box, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(box->Text(), text);
        QCOMPARE(m_main->commandEnabled(QStringLiteral("Menu_Insert_JavaScript_CurrentVar")), text != "x\r\n");
    }
};

QTEST_MAIN(TestMainWindowKeys)
#include "tst_mainwindow_keys.moc"
