/*
 * Tests the spelling check: how words are counted, which words of a page count as unknown, how
 * word lists are read and which list names are accepted, and the dialog that lists unknown words
 * and adds them to a list. initTestCase points KUV_DATA_DIR at a temporary folder holding the
 * shipped list. init rewrites that list and deletes the user's copy, so every test starts from the
 * same three words. In the dialog, Cmd_Control[1] lists the unknown words and Cmd_Control[0]
 * appends them to the user's copy, never to the shipped file. Each action that shows a message box
 * has an answer queued before it, so no box waits for input.
 */
#include "checks/frm_spellingcheck.h"
#include "checks/spelling.h"
#include "common/test_files.h"
#include "document_fixture.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/folders.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "base/global.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

namespace {
// Gives the row texts in row order; an empty list widget gives an empty list.
QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
}

class TestSpelling : public QObject {
    Q_OBJECT
    QString shipped;   // the word list beside the program (tests: the data folder)
    RichTextBox *box() { return DocumentBox(); }

    // Opening shows a message box (shownTexts then holds "Bereit"), so its answer is queued before
    // ShowWindow; the dialog is fetched afterwards through current().
    Frm_SpellingCheck *open()
    {
        MsgBox::queueAnswer(QMessageBox::Ok);   // "Bereit"
        Frm_SpellingCheck::ShowWindow();
        return Frm_SpellingCheck::current();
    }

private slots:
    void initTestCase()
    {
        SetUpDocumentWindow();
        // Static so the folder outlives initTestCase and lasts for every test that reads
        // KUV_DATA_DIR; a local QTemporaryDir would delete it on return.
        static QTemporaryDir data;
        qputenv("KUV_DATA_DIR", data.path().toUtf8());
        shipped = data.filePath("german.wds");
    }

    void init()
    {
        ResetGlobal();
        Doc().Reset();
        Doc().SetDocumentOpen(true);
        MsgBox::clearShownTexts();
        // Without this, a copy written by an earlier test would be read instead of the shipped
        // list, since an opening prefers the user's copy.
        QFile::remove(Frm_SpellingCheck::UserWordListPath("german.wds"));
        // Three words, each followed by one blank, the same layout builtWordList expects of the
        // real list.
        QVERIFY(WriteBytes(shipped, "Haus Baum gro\xDF "));
    }

    void cleanup()
    {
        Frm_SpellingCheck::Unload();
        // Runs pending deferred deletions now, so a dialog deleted later is gone before the next
        // test opens a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Frm_Code::unload();
    }

    void count_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("count");
        QTest::newRow("two words") << "Haus Baum " << 2;
        QTest::newRow("empty") << "" << 0;
        // Counting goes by blanks: "a  b " has three blanks, so the empty piece between the two
        // blanks counts as a word.
        QTest::newRow("double blank counts a piece") << "a  b " << 3;
    }

    void count()
    {
        QFETCH(QString, line);
        QFETCH(int, count);
        QCOMPARE(WordListCount(line), count);
    }

    void unknownWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("unknown");
        QTest::newRow("any letter case, first word too") << "HAUS baum Groß" << QStringList{};
        QTest::newRow("punctuation stripped") << "(Haus), Baum! Zelt." << QStringList{"Zelt"};
        // The hyphen is dropped rather than splitting the word, so "BaumHaus" is looked up as one
        // word and is unknown.
        QTest::newRow("hyphen removed") << "Baum-Haus" << QStringList{"BaumHaus"};
        QTest::newRow("digits skipped") << "1999 12px Haus" << QStringList{};
        // Unknown words are not made unique; each occurrence is reported.
        QTest::newRow("repeats listed") << "Zelt Zelt Zelt" << QStringList{"Zelt", "Zelt", "Zelt"};
        // Only the tags go; the text between script tags is checked like any other text.
        QTest::newRow("tags removed, script text checked")
            << "<p>Haus</p> <script>Zelt</script>\r\n<b><i>Baum</i></b>" << QStringList{"Zelt"};
        QTest::newRow("tags glued to words") << "Haus<br>Zelt" << QStringList{"HausZelt"};
        QTest::newRow("line breaks and tabs") << "Haus\r\nZelt\tBaum" << QStringList{"Zelt"};
        // A "<" with no ">" after it is not a tag, so it stays and is reported as a word of its
        // own.
        QTest::newRow("< without > stays text") << "Haus < Zelt" << QStringList{"<", "Zelt"};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void unknownWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, unknown);
        // The list is built from Latin-1 text, as the shipped file is read.
        QCOMPARE(UnknownWords(text, WordList(QString::fromLatin1("Haus Baum gro\xDF "))), unknown);
    }

    void listSeparators()
    {
        // CR LF, tab, LF and blank all separate entries; a size of 4 shows that "\r\n" yields no
        // empty entry, and the lower-case lookups show that letter case is ignored.
        const WordList list("Haus\r\nBaum\tZelt\nAst ");
        for (const char *w : {"haus", "baum", "zelt", "ast"})
            QVERIFY2(list.Contains(w), w);
        QCOMPARE(list.Size(), 4);
    }

    void removeTags()
    {
        // Complete tags vanish without leaving a blank; the unclosed "<c" at the end stays.
        QCOMPARE(RemoveTags("<a><b>x</b> y <c"), QString("x y <c"));
    }

    void wordListNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("checked");
        QTest::newRow("plain") << "german.wds" << "german.wds";
        QTest::newRow("blanks") << " meine.wds " << "meine.wds";
        // Any name with a folder part, an absolute path or a backslash, and the empty name, checks
        // to "" (refused); surrounding blanks are only trimmed.
        QTest::newRow("folder") << "../edit.ini" << "";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        QTest::newRow("backslash") << "..\\x" << "";
        QTest::newRow("empty") << "" << "";
    }

    void wordListNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, checked);
        QCOMPARE(CheckedWordListName(name), checked);
    }

    void checkAndAddGoToUsersCopy()
    {
        box()->SetText("<p>Haus Zelt, Zelt</p>");
        Frm_SpellingCheck *d = open();
        QCOMPARE(d->windowTitle(), QString("Rechtschreibung"));
        QCOMPARE(MsgBox::shownTexts(), QStringList{"Bereit"});
        // After the tags are removed the page holds three words: "Haus" and "Zelt" twice.
        QCOMPARE(d->Lbl_WordCount->text(), QString("3 Wörter"));
        MsgBox::queueAnswer(QMessageBox::Ok);
        d->Cmd_Control[1]->click();
        QCOMPARE(items(d->Lst_Words), (QStringList{"Zelt", "Zelt"}));
        MsgBox::queueAnswer(QMessageBox::Ok);
        // Both repeats are appended. The user's copy starts from the shipped contents, 3 + 2 = 5
        // words, which the next opening shows.
        d->Cmd_Control[0]->click();
        QCOMPARE(MsgBox::shownTexts().last(), QString("Fertig"));
        QCOMPARE(ReadBytes(shipped), QByteArray("Haus Baum gro\xDF "));
        const QString user = Frm_SpellingCheck::UserWordListPath("german.wds");
        QCOMPARE(ReadBytes(user), QByteArray("Haus Baum gro\xDF Zelt Zelt "));
        d->close();
        // Deletes the closed dialog now, so open() builds a new one that reads the list again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The next opening reads the user's copy.
        d = open();
        QCOMPARE(d->Lbl_WordCount->text(), QString("5 Wörter"));
        MsgBox::queueAnswer(QMessageBox::Ok);
        d->Cmd_Control[1]->click();
        // "Zelt" now comes from the user's copy, so nothing is unknown.
        QVERIFY(items(d->Lst_Words).isEmpty());
    }

    void missingListIsReported()
    {
        Frm_SpellingCheck::DefaultWordsFile = "fehlt.wds";
        MsgBox::queueAnswer(QMessageBox::Ok);
        Frm_SpellingCheck *d = open();
        // Restored right after opening, before any QCOMPARE can end the test early and leave the
        // wrong name for later tests.
        Frm_SpellingCheck::DefaultWordsFile = "german.wds";
        QCOMPARE(MsgBox::shownTexts().first(), QString("Die Wortliste \"fehlt.wds\" kann nicht gelesen werden."));
        // A list that cannot be read still opens the dialog, with zero words.
        QCOMPARE(d->Lbl_WordCount->text(), QString("0 Wörter"));
    }

    // A word list that cannot be appended to is reported, never answered with "Fertig".
    void failedAppendIsReported()
    {
        box()->SetText("Zelt");
        Frm_SpellingCheck *d = open();
        MsgBox::queueAnswer(QMessageBox::Ok);
        // Lists "Zelt" first, so the later click has a word to append.
        d->Cmd_Control[1]->click();
        const QString user = Frm_SpellingCheck::UserWordListPath("german.wds");
        QVERIFY(WriteBytes(user, "Haus "));
        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::Ok);
        {
            // The limit lives only for this click. The user's copy already holds five bytes, so
            // the append fails; the message says the file is too large and the copy keeps its five
            // bytes.
            FileSizeLimit limit(5);
            d->Cmd_Control[0]->click();
        }
        QCOMPARE(MsgBox::shownTexts(),
                 QStringList{QString("Die Wörter können nicht in die Wortliste \"%1\" geschrieben werden.\n"
                                     "Die Datei ist zu groß.").arg(user)});
        QCOMPARE(ReadBytes(user), QByteArray("Haus "));

        MsgBox::clearShownTexts();
        // A name with a folder part is refused before anything is written, with a message of its
        // own.
        d->Txt_WordsFile->setText("../edit.ini");
        MsgBox::queueAnswer(QMessageBox::Ok);
        d->Cmd_Control[0]->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"Geben Sie für die Wortliste nur einen Dateinamen ein."});
    }

    // A link of another user's at the name of the user's word list is not
    // written through: the message names it, and the file behind it stays.
    void foreignLinkAsWordListIsRefused()
    {
        // Giving a link to another owner with lchown needs root.
        if (::geteuid() != 0)
            QSKIP("giving a link to another user needs root");
        box()->SetText("Zelt");
        Frm_SpellingCheck *d = open();
        MsgBox::queueAnswer(QMessageBox::Ok);
        d->Cmd_Control[1]->click();
        QTemporaryDir other;
        const QString notes = other.filePath("notizen.txt");
        QVERIFY(WriteBytes(notes, "meine Notizen\n"));
        const QString user = Frm_SpellingCheck::UserWordListPath("german.wds");
        QVERIFY(QFile::link(notes, user));
        // lchown changes the owner of the link itself, not of the notes file behind it.
        QCOMPARE(::lchown(QFile::encodeName(user).constData(), 65534, 65534), 0);
        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::Ok);
        d->Cmd_Control[0]->click();
        QCOMPARE(MsgBox::shownTexts(),
                 QStringList{QString("Die Wörter können nicht in die Wortliste \"%1\" geschrieben werden.\n'%1' ist "
                                     "eine symbolische Verknüpfung, die einem anderen Benutzer gehört. Sie wird "
                                     "nicht verfolgt; es wurde nichts geschrieben.")
                                 .arg(user)});
        // The notes are unchanged, so nothing was written through the link.
        QCOMPARE(ReadBytes(notes), QByteArray("meine Notizen\n"));
    }

    // The word list made by the build: one line, every word followed by one blank.
    void builtWordList()
    {
        // Without the variable, WordListPath resolves to the list made by the build instead of the
        // test folder; the variable is set again at once.
        qunsetenv("KUV_DATA_DIR");
        const QString path = Frm_SpellingCheck::WordListPath("german.wds");
        qputenv("KUV_DATA_DIR", QFileInfo(shipped).path().toUtf8());
        const QByteArray bytes = ReadBytes(path);
        // The real list is large (over a million bytes), one line, each word followed by exactly
        // one blank.
        QVERIFY2(bytes.size() > 1000000, qPrintable(path));
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(bytes.endsWith(' '));
        QVERIFY(!bytes.contains("  "));
        const WordList list(QString::fromLatin1(bytes));
        for (const char *w : {"Haus", "gehen", "Straße", "Übung"})
            QVERIFY2(list.Contains(QString::fromUtf8(w)), w);
    }
};

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
