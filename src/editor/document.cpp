/*
 * Holds the single open document's state: each setter except SetCurrentExtension stores its value
 * and emits its change signal only when the value differs. AskSaveFirst decides whether a command
 * may replace or close the document. Reset clears the fields, and Doc hands out the one instance.
 */
#include "editor/document.h"

void Document::SetCurrentFile(const QString &path)
{
    if (m_currentFile == path)
        return;
    m_currentFile = path;
    emit fileChanged(m_currentFile);
}

void Document::SetCurrentExtension(const QString &extension) { m_currentExtension = extension; }

void Document::SetDocumentType(const QString &type)
{
    if (m_documentType == type)
        return;
    m_documentType = type;
    emit typeChanged(m_documentType);
}

void Document::SetDocumentOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    emit openChanged(m_open);
}

void Document::SetDocumentModified(bool modified)
{
    // Every keystroke sets it: only a change is announced.
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(m_modified);
}

bool Document::AskSaveFirst(const SaveQuestion &question)
{
    if (!m_modified)
        return true;
    // Without a question box the answer counts as Cancel, so the caller stops.
    const Answer answer = m_questionBox ? m_questionBox(question) : Answer::Cancel;
    switch (answer) {
    case Answer::Yes:
        // On "Ja" the result is whatever m_saveDone holds after the caller's save command has run.
        if (question.save)
            question.save();
        // A failed save keeps the document open; its edits must not be replaced.
        return m_saveDone;
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void Document::Reset()
{
    // Going through the setters means listeners only hear about fields that actually change.
    SetCurrentFile(QString());
    SetDocumentType(QString());
    SetDocumentOpen(false);
    SetDocumentModified(false);
    m_currentExtension.clear();
    m_saveDone = false;
    m_closed = false;
    m_codeText.clear();
    m_memo = Documents::FileMemo{};
}

Document &Doc()
{
    // A function-local static is built on the first call, and every later call returns that same
    // object.
    static Document document;
    return document;
}
