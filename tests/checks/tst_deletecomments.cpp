/*
 * Drives the comment deletion dialog on a fixed page through its buttons, with message box answers
 * queued ahead and the shown texts recorded. The backup choice depends on whether the document has
 * a current file. Without one, the question about skipping a backup is asked. With one, a .bak
 * copy is written before anything is removed, and a failed copy leaves the text untouched. A
 * removal is one undo step, keeps the comment inside the style block and leaves an unclosed
 * comment in place.
 */
#include "checks/frm_deletecomments.h"
#include "common/test_files.h"
#include "document_fixture.h"
#include "editor/frm_code.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "base/global.h"
#include "editor/ui_documents.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kPage = QStringLiteral("<p>a</p><!-- note --><style><!-- p{} --></style>\r\n<!-- end -->");
// Comments outside the style block go, the one inside it stays, and the line break before the last
// comment remains.
const QString kClean = QStringLiteral("<p>a</p><style><!-- p{} --></style>\r\n");
// The question asked when no backup will be made.
const QString kQuestion = QStringLiteral("Sind Sie sicher, dass Sie keine Sicherheitskopie machen wollen?");
}

class TestDeleteComments : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    RichTextBox *box() { return DocumentBox(); }

    Frm_DeleteComments *open()
    {
        Frm_DeleteComments::ShowWindow();
        return Frm_DeleteComments::current();
    }

private slots:
    void initTestCase()
    {
        SetUpDocumentWindow();
    }

    void init()
    {
        ResetGlobal();
        G().MenuHelpAssistant = false;
        G().DocumentOpen = true;
        MsgBox::clearShownTexts();
        box()->SetText(kPage);
        // The undo history starts at the page, so one undo returns to it.
        ResetUndo();
    }

    void cleanup()
    {
        Frm_DeleteComments::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Frm_Code::unload();
    }

    void unsavedAsksAlways()
    {
        Frm_DeleteComments *d = open();
        QCOMPARE(d->windowTitle(), QString("Kommentare löschen"));
        // No current file: the backup choice is disabled and the no-backup choice is preset.
        QVERIFY(!d->Opt_BackUp[0]->isEnabled());
        QVERIFY(d->Opt_BackUp[1]->isChecked());
        MsgBox::queueAnswer(QMessageBox::No);
        d->Cmd_Control[0]->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{kQuestion});
        QCOMPARE(box()->Text(), kPage);
        QVERIFY(Frm_DeleteComments::current() && Frm_DeleteComments::current()->isVisible());

        MsgBox::queueAnswer(QMessageBox::Yes);
        d->Cmd_Control[0]->click();
        QCOMPARE(box()->Text(), kClean);
        // Accepting deletes the dialog later; flushing the deferred deletes lets current() report
        // it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Frm_DeleteComments::current());
        // One change: one Undo gives back every comment.
        DoUndo();
        QCOMPARE(box()->Text(), kPage);
    }

    void backupHoldsTheComments()
    {
        const QString path = dir.filePath("seite.htm");
        // The file on disk holds other text, and the .bak is checked for the editor's comments, so
        // the copy is of the document as edited.
        QVERIFY(WriteBytes(path, "old"));
        G().CurrentFile = path;
        Frm_DeleteComments *d = open();
        QVERIFY(d->Opt_BackUp[0]->isEnabled());
        QVERIFY(d->Opt_BackUp[0]->isChecked());
        d->Cmd_Control[0]->click();
        QVERIFY(MsgBox::shownTexts().isEmpty());
        QCOMPARE(box()->Text(), kClean);
        QVERIFY(ReadBytes(path + ".bak").contains("<!-- note -->"));
    }

    // Without its backup copy nothing is removed.
    void failedBackupRemovesNothing()
    {
        const QString path = dir.filePath("blockiert.htm");
        G().CurrentFile = path;
        QVERIFY(QDir().mkpath(path + ".bak"));   // a folder where the copy should go
        Frm_DeleteComments *d = open();
        // One message is shown and answered Ok, and the dialog stays open.
        MsgBox::queueAnswer(QMessageBox::Ok);
        d->Cmd_Control[0]->click();
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QCOMPARE(box()->Text(), kPage);
        QVERIFY(Frm_DeleteComments::current());
    }

    void cancelKeepsComments()
    {
        Frm_DeleteComments *d = open();
        // The second button cancels: no question is asked and the text stays unchanged.
        d->Cmd_Control[1]->click();
        QCOMPARE(box()->Text(), kPage);
        QVERIFY(MsgBox::shownTexts().isEmpty());
    }

    void unclosedCommentStays()
    {
        box()->SetText("<p>x</p><!-- a --><p>y</p><!-- open");
        Frm_DeleteComments *d = open();
        MsgBox::queueAnswer(QMessageBox::Yes);
        d->Cmd_Control[0]->click();
        QCOMPARE(box()->Text(), QString("<p>x</p><p>y</p><!-- open"));
    }
};

QTEST_MAIN(TestDeleteComments)
#include "tst_deletecomments.moc"
