#pragma once
// "Rechtschreibung": lists the words of the document that the word list does
// not hold, and adds them to the user's copy of the word list.
#include "checks/spelling.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class Frm_SpellingCheck : public QDialog {
    Q_OBJECT
public:
    explicit Frm_SpellingCheck(QWidget *parent = nullptr);
    static void ShowWindow();   // modeless, owned by the main window
    static void Unload();
    static Frm_SpellingCheck *current();

    QListWidget *Lst_Words = nullptr;
    QPlainTextEdit *Txt_CheckText = nullptr;
    QPlainTextEdit *Txt_Words = nullptr;
    QLineEdit *Txt_WordsFile = nullptr;
    QLabel *Lbl_WordCount = nullptr;
    QPushButton *Cmd_Control[2] = {};

    void Cmd_Control_Click(int index);
    void CheckSpelling();
    // Appends the listed words to the user's copy of the word list; false
    // (after a message) when they could not be written.
    bool AddAllWords();

    // Where the word list of that name is read: the user's copy, else the
    // one shipped with the program, else the one made by the build.
    static QString WordListPath(const QString &name);
    // The word list a new dialog opens ("german.wds").
    static QString DefaultWordsFile;
    // The user's copy, which receives added words.
    static QString UserWordListPath(const QString &name);

private:
    void Form_Load();
    WordList m_words;
};
