/*
 * Tests the conversion between the seven umlaut letters and their named HTML entities in both
 * directions, and the correction dialog that runs it on the page. The dialog tests start a
 * zero-delay timer before ShowModal, which blocks until the dialog closes. The timer's callback
 * runs inside the modal loop, picks the option (0 encodes, 1 decodes) and clicks Cmd_Control[0] to
 * convert, or Cmd_Control[1] to close without converting. The tests check that a conversion is one
 * Undo step, keeps the caret, and leaves the page and the undo stack alone when there is nothing
 * to convert.
 */
#include "checks/frm_umlcorrection.h"
#include "checks/umlauts.h"
#include "document_fixture.h"
#include "editor/frm_code.h"
#include "editor/undo_stack.h"
#include "platform/ui_richtextbox.h"
#include "base/global.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

class TestUmlauts : public QObject {
    Q_OBJECT
    RichTextBox *box() { return DocumentBox(); }

private slots:
    void initTestCase()
    {
        SetUpDocumentWindow();
    }

    void init()
    {
        ResetGlobal();
        G().MenuHelpAssistant = false;
    }

    void cleanup() { Frm_Code::unload(); }

    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("word") << "Größe" << "Gr&ouml;&szlig;e";
        QTest::newRow("capital at the start") << "Übel Über" << "&Uuml;bel &Uuml;ber";
        QTest::newRow("all seven") << "äöüÄÖÜß" << "&auml;&ouml;&uuml;&Auml;&Ouml;&Uuml;&szlig;";
        // Markup is not spared: letters in attribute values and comments are encoded too.
        QTest::newRow("inside tags and comments") << "<a title=\"ä\"><!--ö-->" << "<a title=\"&auml;\"><!--&ouml;-->";
        QTest::newRow("other letters stay") << "é ñ € x" << "é ñ € x";
        QTest::newRow("empty") << "" << "";
    }

    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(EncodeUmlauts(text), encoded);
    }

    void decode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("word") << "Gr&ouml;&szlig;e" << "Größe";
        QTest::newRow("all seven") << "&auml;&ouml;&uuml;&Auml;&Ouml;&Uuml;&szlig;" << "äöüÄÖÜß";
        // Only the exact seven entities with their semicolon are decoded; other case forms, a
        // missing semicolon and other entities such as &amp; stay as they are.
        QTest::newRow("other case and missing semicolon stay") << "&AUML; &auml &Szlig; &amp;" << "&AUML; &auml &Szlig; &amp;";
        // The first "&" starts no entity, so the entity begins at the second one.
        QTest::newRow("entity after an ampersand") << "&&uuml;" << "&ü";
        QTest::newRow("adjacent") << "&auml;&auml;" << "ää";
    }

    void decode()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(DecodeUmlauts(text), decoded);
    }

    void characterAndEntityBothComeBack()
    {
        // A round trip does not give back the input: an entity already in the text decodes to its
        // letter as well.
        QCOMPARE(DecodeUmlauts(EncodeUmlauts("ä und &auml;")), QString("ä und ä"));
    }

    // However many umlauts, one conversion is one change: one Undo gives back the text.
    void oneUndoStep_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("encode") << 0 << "<p>Grüße aus Köln\r\nÄrger ß</p>" << "<p>Gr&uuml;&szlig;e aus K&ouml;ln\r\n&Auml;rger &szlig;</p>";
        QTest::newRow("decode") << 1 << "<p>Gr&uuml;&szlig;e</p>" << "<p>Grüße</p>";
    }

    void oneUndoStep()
    {
        QFETCH(int, option);
        QFETCH(QString, before);
        QFETCH(QString, after);
        ResetUndo();
        box()->SetText(before);
        // The caret must still be at 5 after the conversion, even though encoding makes the text
        // longer.
        box()->SetSelStart(5);
        QTimer::singleShot(0, [option] {
            Frm_UmlCorrection *d = Frm_UmlCorrection::current();
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QString("Umlautkorrektur"));
            // The encode option is preselected when the dialog opens.
            QVERIFY(d->Opt_UmlOptions[0]->isChecked());
            d->Opt_UmlOptions[option]->setChecked(true);
            d->Cmd_Control[0]->click();
        });
        Frm_UmlCorrection::ShowModal();
        // After the click the dialog has closed and no instance is left.
        QVERIFY(!Frm_UmlCorrection::current());
        QCOMPARE(box()->Text(), after);
        QCOMPARE(box()->SelStart(), 5);
        QVERIFY(G().DocumentModified);
        DoUndo();
        QCOMPARE(box()->Text(), before);
    }

    // Nothing to convert: the page stays as it is, not modified, and no
    // snapshot is taken, so Undo has nothing new to give back.
    void pageWithoutUmlautsTakesNoSnapshot_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("text");
        QTest::newRow("encode") << 0 << "<p>Hallo Welt &amp; &AUML;</p>";
        QTest::newRow("decode") << 1 << "<p>Gruesse &auml</p>";
    }
    void pageWithoutUmlautsTakesNoSnapshot()
    {
        QFETCH(int, option);
        QFETCH(QString, text);
        box()->SetText(text);
        // One snapshot of the unchanged text fills slot 1; slot 2 still holding
        // UndoStack::Marker() afterwards shows that the conversion stored no second snapshot.
        ResetUndo();
        SaveUndo();
        // Cleared so the check below shows that the dialog did not set the flag.
        G().DocumentModified = false;
        QTimer::singleShot(0, [option] {
            Frm_UmlCorrection *d = Frm_UmlCorrection::current();
            QVERIFY(d);
            d->Opt_UmlOptions[option]->setChecked(true);
            d->Cmd_Control[0]->click();
        });
        Frm_UmlCorrection::ShowModal();
        QCOMPARE(box()->Text(), text);
        QVERIFY(!G().DocumentModified);
        QCOMPARE(TheUndoStack().Slot(1), text);
        QCOMPARE(TheUndoStack().Slot(2), UndoStack::Marker());
    }

    void closeLeavesText()
    {
        box()->SetText(QStringLiteral("Größe"));
        // Cmd_Control[1] closes the dialog without converting, so the umlauts stay.
        QTimer::singleShot(0, [] { Frm_UmlCorrection::current()->Cmd_Control[1]->click(); });
        Frm_UmlCorrection::ShowModal();
        QCOMPARE(box()->Text(), QString("Größe"));
    }
};

QTEST_MAIN(TestUmlauts)
#include "tst_umlauts.moc"
