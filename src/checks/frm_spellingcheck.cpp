/*
 * Compares the document's words with a word list read from disk, and appends the unknown ones to
 * the user's copy of that list. Form_Load runs once, at construction: it reads the list named in
 * the file box into m_words and shows it one word a line. Check lists the words that UnknownWords
 * reports and shows the text without its tags. "Alle hinzufügen" writes every listed word,
 * CP1252-encoded, onto the end of the user's copy. Added words never reach m_words in this dialog;
 * only a later Form_Load reads them.
 */
#include "checks/frm_spellingcheck.h"

#include "checks/ui_check_tools.h"
#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/own_links.h"
#include "platform/textfile.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace
{
QPointer<Frm_SpellingCheck> s_instance;
const QString kTitle = QStringLiteral("Rechtschreibung");
// A word list may outgrow the shipped one many times over.
constexpr qint64 kMaxWordListSize = 64LL * 1024 * 1024;
}

QString Frm_SpellingCheck::DefaultWordsFile = QStringLiteral("german.wds");

// Plain path joining with no check of name; AddAllWords passes it the result of
// CheckedWordListName, after refusing an empty one.
QString Frm_SpellingCheck::UserWordListPath(const QString &name) { return Folders::userDataDir() + u'/' + name; }

// The build's generated data folder, when compiled in, is tried only if the data file is missing.
// If neither file exists, the first path comes back, and the read that follows fails and reports
// it.
QString Frm_SpellingCheck::WordListPath(const QString &name)
{
    const QString path = Folders::dataFile(name);
    if (QFileInfo::exists(path))
        return path;
#ifdef KUV_GENERATED_DATA_DIR
    const QString built = QStringLiteral(KUV_GENERATED_DATA_DIR) + u'/' + name;
    if (QFileInfo::exists(built))
        return built;
#endif
    return path;
}

Frm_SpellingCheck::Frm_SpellingCheck(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SpellingCheck"));
    // The dialog is deleted when it is closed, not merely hidden.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(10650), Twips::toPixels(3345));
    CheckTools::UseDialogFont(this);

    Lst_Words = new QListWidget(this);
    Lst_Words->setObjectName(QStringLiteral("Lst_Words"));
    CheckTools::Place(Lst_Words, 120, 120, 2415, 2985);
    Cmd_Control[1] = CheckTools::Captioned<QPushButton>(this, QStringLiteral("&Check"), QStringLiteral("Cmd_Control_1"),
                                                        2880, 240, 1335, 375);
    Cmd_Control[1]->setDefault(true);
    Txt_CheckText = new QPlainTextEdit(this);
    Txt_CheckText->setObjectName(QStringLiteral("Txt_CheckText"));
    CheckTools::Place(Txt_CheckText, 4560, 120, 2895, 1455);
    Txt_Words = new QPlainTextEdit(this);
    Txt_Words->setObjectName(QStringLiteral("Txt_Words"));
    Txt_Words->setReadOnly(true);
    CheckTools::Place(Txt_Words, 7560, 120, 2895, 1455);
    Cmd_Control[0] = CheckTools::Captioned<QPushButton>(this, QStringLiteral("&Alle hinzufügen"),
                                                        QStringLiteral("Cmd_Control_0"), 4560, 1680, 1335, 375);
    CheckTools::Captioned<QLabel>(this, QStringLiteral("Datei:"), QStringLiteral("Label1"), 4560, 2160, 495, 255);
    Txt_WordsFile = new QLineEdit(DefaultWordsFile, this);
    Txt_WordsFile->setObjectName(QStringLiteral("Txt_WordsFile"));
    CheckTools::Place(Txt_WordsFile, 5160, 2160, 2055, 285);
    Lbl_WordCount = CheckTools::Captioned<QLabel>(this, QStringLiteral("0 Wörter"), QStringLiteral("Lbl_WordCount"),
                                                  7440, 2160, 2295, 255);
    for (int i = 0; i < 2; ++i)
        connect(Cmd_Control[i], &QPushButton::clicked, this, [this, i] { Cmd_Control_Click(i); });

    // Runs last because it reads Txt_WordsFile and fills Txt_Words and Lbl_WordCount, which must
    // all exist by then.
    Form_Load();
}

Frm_SpellingCheck *Frm_SpellingCheck::current() { return s_instance; }

void Frm_SpellingCheck::ShowWindow() { CheckTools::ShowModeless(s_instance); }

void Frm_SpellingCheck::Unload() { CheckTools::CloseOpen(s_instance); }

void Frm_SpellingCheck::Form_Load()
{
    const QString name = CheckedWordListName(Txt_WordsFile->text());
    // On a failed read, m_words stays empty and the label keeps its initial "0 Wörter".
    const std::optional<QString> text = TextFile::readCp1252(WordListPath(name), nullptr, kMaxWordListSize);
    if (!text) {
        MsgBox::exclamation(this, QStringLiteral("Die Wortliste \"%1\" kann nicht gelesen werden.").arg(name), kTitle);
        return;
    }
    m_words = WordList(*text);
    // The first line holds the word count. With no line break, indexOf gives -1, and left(-1)
    // returns the whole text.
    qsizetype lineEnd = text->indexOf(u'\n');
    QString firstLine = text->left(lineEnd);
    // In a file with CR LF line breaks the first line still ends in a CR, which is cut before the
    // count is read.
    if (firstLine.endsWith(u'\r'))
        firstLine.chop(1);
    Lbl_WordCount->setText(QString::number(WordListCount(firstLine)) + QStringLiteral(" Wörter"));
    // One word a line: a list of several hundred thousand words in one line
    // would take the box seconds to lay out.
    QString shown = *text;
    // Example: "haus baum" shows as two lines, "haus" and "baum".
    shown.replace(u' ', u'\n');
    Txt_Words->setPlainText(shown);
    CheckTools::Message(this, QStringLiteral("Bereit"));
}

void Frm_SpellingCheck::Cmd_Control_Click(int index)
{
    // Index 1 is Check and index 0 is "Alle hinzufügen"; a failed add has already shown its own
    // message.
    if (index == 1) {
        CheckSpelling();
    } else if (AddAllWords()) {
        CheckTools::Message(this, QStringLiteral("Fertig"));
    }
}

void Frm_SpellingCheck::CheckSpelling()
{
    const QString text = CheckTools::DocumentText();
    // The tag-free text is only for display; UnknownWords is given the full document text.
    Txt_CheckText->setPlainText(RemoveTags(text));
    Lst_Words->clear();
    // The list is replaced, not extended, so an add writes only the words from this check.
    Lst_Words->addItems(UnknownWords(text, m_words));
    CheckTools::Message(this, QStringLiteral("Fertig"));
}

bool Frm_SpellingCheck::AddAllWords()
{
    const QString name = CheckedWordListName(Txt_WordsFile->text());
    if (name.isEmpty()) {
        MsgBox::exclamation(this, QStringLiteral("Geben Sie für die Wortliste nur einen Dateinamen ein."), kTitle);
        return false;
    }
    QString added;
    // Each word is followed by a blank, so "a" and "b" give "a b ". With no words listed, added
    // stays empty, and the write still copies the list with any missing final blank added.
    for (int i = 0; i < Lst_Words->count(); ++i)
        added += Lst_Words->item(i)->text() + u' ';
    // Checked before anything is read or written, so a word that cannot be encoded leaves the list
    // file as it was.
    if (!Cp1252::canEncode(added)) {
        MsgBox::exclamation(this,
                            QStringLiteral("Die Wortliste kann nicht alle Zeichen dieser Wörter aufnehmen. Es wurde "
                                           "kein Wort hinzugefügt."),
                            kTitle);
        return false;
    }
    const QString target = UserWordListPath(name);
    const QString failed =
        QStringLiteral("Die Wörter können nicht in die Wortliste \"%1\" geschrieben werden.").arg(target);
    auto refuse = [&](const FileError &why) {
        MsgBox::exclamation(this, WithFileErrorText(failed, why), kTitle);
        return false;
    };
    // The user's list, else the shipped one that it starts as a copy of
    // (that one is read-only). Read and written only through links of the
    // user's own: the writer follows no other link either.
    QString foreign;
    // foreign is set when a link on the way is not one of the user's own; in that case nothing is
    // read or written.
    const QString own = OwnedLinkTarget(target, &foreign);
    if (!foreign.isEmpty())
        return refuse(FileError{FileError::ForeignLink, QFileDevice::OpenError, foreign});
    // The user's copy is read when it exists; otherwise the shipped list is, and the write below
    // creates the user's copy from it plus the new words.
    const QString from = !own.isEmpty() && QFileInfo::exists(own) ? own : WordListPath(name);
    QByteArray bytes;
    // When neither list exists, bytes stays empty and the new words alone make up the file.
    if (QFileInfo::exists(from)) {
        FileError why;
        const std::optional<QByteArray> read = TextFile::readBytes(from, kMaxWordListSize, &why);
        if (!read)
            return refuse(why);
        bytes = *read;
    }
    // A list whose last word has no blank after it would glue the first new word to it.
    if (!bytes.isEmpty()) {
        // Example: a list ending in "zebra" gets "zebra " before the new words; one ending in a
        // line break is left as it is.
        const char last = bytes.back();
        if (last != ' ' && last != '\n' && last != '\r' && last != '\t')
            bytes += ' ';
    }
    bytes += Cp1252::encode(added);
    FileError why;
    // bytes already holds the old content, so the whole file is written again with the old words
    // followed by the new ones.
    if (!TextFile::writeBytes(target, bytes, &why))
        return refuse(why);
    return true;
}
