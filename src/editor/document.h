#pragma once
// The open document: its file, kind and state, the text it holds while the
// document window is closed, the memo of the file it was read from, and the
// one "save first?" question that every command asks before it replaces or
// closes the document. Exactly one instance, reached through Doc(). No widgets
// here: the question box is handed in by the window layer.

#include "editor/documents.h"

#include <QObject>
#include <QString>
#include <functional>

class Document : public QObject {
    Q_OBJECT
public:
    // --- state ---
    const QString &CurrentFile() const { return m_currentFile; }
    void SetCurrentFile(const QString &path);
    // Lower case, at most three characters, "none" when absent.
    const QString &CurrentExtension() const { return m_currentExtension; }
    void SetCurrentExtension(const QString &extension);
    // "HTML", "XHTML", "WML", "JS", "VBS", "CSS", "Text", "IMG"
    const QString &DocumentType() const { return m_documentType; }
    void SetDocumentType(const QString &type);
    bool DocumentOpen() const { return m_open; }
    void SetDocumentOpen(bool open);
    bool DocumentModified() const { return m_modified; }
    void SetDocumentModified(bool modified);
    // Whether the last save wrote the file.
    bool SaveDone() const { return m_saveDone; }
    void SetSaveDone(bool done) { m_saveDone = done; }
    // Whether the last Close command closed the document.
    bool DocumentClosed() const { return m_closed; }
    void SetDocumentClosed(bool closed) { m_closed = closed; }
    // The document text while the document window is closed.
    const QString &CodeText() const { return m_codeText; }
    void SetCodeText(const QString &text) { m_codeText = text; }

    // --- the file behind the document ---
    const Documents::FileMemo &Memo() const { return m_memo; }
    void SetMemo(Documents::FileMemo memo) { m_memo = std::move(memo); }
    // A new or closed document: nothing remembered, Windows-1252 unless the
    // new document's text declares another encoding.
    void ForgetFile(Documents::Encoding encoding = Documents::Encoding::Cp1252)
    {
        m_memo = Documents::FileMemo{};
        m_memo.encoding = encoding;
    }
    // Whether another program changed path since the document was read from or written to it.
    bool ChangedOnDisk(const QString &path) const { return Documents::ChangedOnDisk(m_memo, path); }
    // The bytes a save writes (see Documents::BytesToSave).
    std::optional<QByteArray> BytesToSave(const QString &windowText, const QString &preparedText,
                                          Documents::Encoding encoding) const
    {
        return Documents::BytesToSave(m_memo, windowText, preparedText, encoding);
    }

    // --- "save first?" ---
    enum class Answer { Yes, No, Cancel };
    struct SaveQuestion {
        QString title;
        QString text = Documents::UnsavedQuestionText();
        bool withCancel = true;     // without it the box has only "Ja" and "Nein"
        bool warning = false;       // the warning icon instead of the question icon
        QObject *owner = nullptr;   // the window the box belongs to; none: the main window
        std::function<void()> save; // the caller's save command, run on "Ja"
    };
    using QuestionBox = std::function<Answer(const SaveQuestion &)>;
    void SetQuestionBox(QuestionBox box) { m_questionBox = std::move(box); }
    // Whether the caller may go on and replace or close the document. An
    // unmodified document goes on at once. Otherwise the box asks: "Ja" saves
    // and goes on only when the save wrote the file, "Nein" goes on and drops
    // the edits, "Abbrechen" stays. Without a box nothing is asked and
    // nothing goes on, so no edit is lost.
    bool AskSaveFirst(const SaveQuestion &question);

    // Puts every field back to its start value (for tests); the question box stays.
    void Reset();

signals:
    void fileChanged(const QString &path);
    void typeChanged(const QString &type);
    void openChanged(bool open);
    void modifiedChanged(bool modified);

private:
    QString m_currentFile;
    QString m_currentExtension;
    QString m_documentType;
    bool m_open = false;
    bool m_modified = false;
    bool m_saveDone = false;
    bool m_closed = false;
    QString m_codeText;
    Documents::FileMemo m_memo;
    QuestionBox m_questionBox;
};

// The one instance.
Document &Doc();
