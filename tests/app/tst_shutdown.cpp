// The ends the program is given from outside: a signal from the system ends
// it through its normal shutdown without a question, and the end of the
// desktop session asks about unsaved changes as the File menu's exit does.
#include "app/frm_main.h"
#include "common/test_files.h"
#include "base/global.h"
#include "base/options.h"
#include "base/registry.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "platform/ui_msgbox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestShutdown : public QObject {
    Q_OBJECT
    QStringList m_calls;

    std::unique_ptr<Frm_Main> loaded()
    {
        auto w = std::make_unique<Frm_Main>();
        if (!w->Load())
            return nullptr;
        return w;
    }
    void modifiedWithSave(bool saveWorks)
    {
        Doc().SetDocumentModified(true);
        TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [this, saveWorks] {
            m_calls << QStringLiteral("save");
            Doc().SetSaveDone(saveWorks);
            if (saveWorks)
                Doc().SetDocumentModified(false);
        });
    }

private slots:
    void init()
    {
        ResetGlobal();
        Doc().Reset();
        TheRegistry().Clear();
        Frm_Code::unload();
        MsgBox::clearShownTexts();
        m_calls.clear();
        qputenv("KUV_DATA_DIR", QByteArray(KUV_TEST_DIR "/../../data"));
        TheRegistry().RegisterWindow(WindowId::Frm_Welcome, {.show = [] {}});
        QVERIFY(TextFile::writeCp1252(Folders::optionsFile(), QStringLiteral("WindowState=0\r\n")));
    }
    void cleanup() { Folders::removeTempDir(); }

    // Unsaved edits, yet no question and no message: the options are
    // written and the private temporary folder goes.
    void signalEndsWithoutQuestions()
    {
        auto w = loaded();
        QVERIFY(w);
        const QString temp = Folders::tempDir();
        QVERIFY(QFileInfo::exists(temp));
        modifiedWithSave(true);
        QFile::remove(Folders::optionsFile());
        w->EndWithoutQuestions();
        QVERIFY(w->isClosing());
        QVERIFY(!w->isVisible());
        QCOMPARE(MsgBox::shownTexts(), QStringList());
        QCOMPARE(m_calls, QStringList());
        QVERIFY(QFileInfo::exists(Folders::optionsFile()));
        QVERIFY(!QFileInfo::exists(temp));
    }

    // A signal while the quit question is open: the shutdown runs at once
    // (the window ignores a second close while its first one asks), and the
    // unsaved text goes to a copy beside the page; the page stays as it was.
    void signalWhileQuitQuestionIsOpen()
    {
        auto w = loaded();
        QVERIFY(w);
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("seite.htm"));
        QVERIFY(WriteBytes(page, "alt\r\n"));
        Doc().SetCurrentFile(page);
        Doc().SetDocumentOpen(true);
        Doc().SetCodeText(QStringLiteral("<p>Grüße</p>\r\n"));
        modifiedWithSave(true);
        const QString temp = Folders::tempDir();
        QFile::remove(Folders::optionsFile());
        QString question;
        bool endedWithin = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, w.get(), [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            question = box->text();
            w->EndWithoutQuestions();
            endedWithin = w->isClosing() && !w->isVisible() && QFileInfo::exists(Folders::optionsFile())
                          && !QFileInfo::exists(temp);
            // The program's process ends here; the test answers to go on.
            box->button(QMessageBox::No)->click();
        });
        poll.start(10);
        w->close();
        QCOMPARE(question, QStringLiteral("Die aktuelle Datei wurde noch nicht gespeichert. Möchten Sie das jetzt tun?"));
        QVERIFY2(endedWithin, "the shutdown did not run while the question was open");
        QCOMPARE(m_calls, QStringList());
        QCOMPARE(ReadBytes(page + QStringLiteral(".save")), QByteArray("<p>Gr\xfc\xdf" "e</p>\r\n"));
        QCOMPARE(ReadBytes(page), QByteArray("alt\r\n"));
    }

    // A signal while the program starts ends it once the start-up has run
    // (a starting window refuses to close), without the start dialog.
    void signalDuringStartUp()
    {
        TheRegistry().RegisterWindow(WindowId::Frm_Welcome, {.show = [this] { m_calls << "welcome"; }});
        Frm_Main w;
        QTimer::singleShot(0, &w, [&w] { w.EndWithoutQuestions(); });   // runs while it loads
        QFile::remove(Folders::optionsFile());
        QVERIFY(w.Load());
        QVERIFY(w.isClosing());
        QCOMPARE(m_calls, QStringList());
        QVERIFY(QFileInfo::exists(Folders::optionsFile()));
    }

    // The session's end asks as "Beenden" does, "Ja" and "Nein" only; a
    // wanted save that fails cancels the logout. Once answered, the close
    // that ends the session asks nothing more.
    void sessionEnd_data()
    {
        QTest::addColumn<bool>("interaction");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveWorks");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("yes, saved") << true << int(QMessageBox::Yes) << true << true << QStringList{"save"};
        QTest::newRow("yes, save failed") << true << int(QMessageBox::Yes) << false << false << QStringList{"save"};
        QTest::newRow("no") << true << int(QMessageBox::No) << true << true << QStringList();
        QTest::newRow("no interaction allowed") << false << 0 << true << true << QStringList();
    }
    void sessionEnd()
    {
        QFETCH(bool, interaction);
        QFETCH(int, answer);
        QFETCH(bool, saveWorks);
        QFETCH(bool, goesOn);
        QFETCH(QStringList, calls);
        auto w = loaded();
        QVERIFY(w);
        modifiedWithSave(saveWorks);
        if (answer)
            MsgBox::queueAnswer(QMessageBox::StandardButton(answer));
        QCOMPARE(w->CommitData(interaction), goesOn);
        QCOMPARE(m_calls, calls);
        const QStringList asked{"Die aktuelle Datei wurde noch nicht gespeichert. Möchten Sie das jetzt tun?"};
        QCOMPARE(MsgBox::shownTexts(), interaction ? asked : QStringList());
        if (goesOn) {
            // The logout went on; the window's close follows.
            QVERIFY(w->close());
            QCOMPARE(MsgBox::shownTexts(), interaction ? asked : QStringList());
        } else {
            QVERIFY(w->isVisible());
            QVERIFY(Doc().DocumentModified());
        }
    }

    // The logout was cancelled by another program and the author edits on:
    // Beenden asks again.
    void editAfterSessionEndAsksAgain()
    {
        auto w = loaded();
        QVERIFY(w);
        modifiedWithSave(true);
        MsgBox::queueAnswer(QMessageBox::No);
        QVERIFY(w->CommitData(true));
        TheRegistry().SetModified();
        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::Yes);
        QVERIFY(w->close());
        QCOMPARE(MsgBox::shownTexts(),
                 QStringList{"Die aktuelle Datei wurde noch nicht gespeichert. Möchten Sie das jetzt tun?"});
        QCOMPARE(m_calls, QStringList{"save"});
    }
};

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
