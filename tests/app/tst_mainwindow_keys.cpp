// The started main window with every part installed, driven by keys sent
// to the widget that has the focus: the page preview on kinds without a
// preview.
#include "app/frm_main.h"
#include "app/ui_parts.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "platform/ui_richtextbox.h"
#include "shell/frm_assistant.h"
#include "base/global.h"

#include <QApplication>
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

};

QTEST_MAIN(TestMainWindowKeys)
#include "tst_mainwindow_keys.moc"
