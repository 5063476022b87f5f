#pragma once
// Documents on disk: which kind a document is, how its text is prepared for
// saving, and how its file is read and written. No dialogs here; the commands
// in ui_documents.h ask the author and call these.
#include "platform/fileerror.h"
#include "platform/textfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace Documents {

// --- kinds ---

struct Kind {
    QString type;          // DocumentType: "HTML", "XHTML", "WML", "JS", "VBS", "CSS", "Text", "IMG"
    QString panel;         // text of status panel 1
    bool undetermined = false;  // fell through to "Text": the assistant remarks on it
};

// Lower-case extension of at most three characters after the last "." of the
// file name, "none" when there is none ("index.html" gives "htm").
QString ShortExtension(const QString &path);

// Pictures are shown in the preview, never loaded as text.
bool IsPictureFile(const QString &path);
Kind PictureKind();

// Kind of a document just opened: by its DOCTYPE, then by its extension
// (shortExtension as ShortExtension gives it).
Kind KindOnOpen(const QString &text, const QString &shortExtension);
// Kind after a save. A script, style sheet or text file keeps the kind its
// extension gives, as it would when opened again.
Kind KindAfterSave(const QString &text, const QString &shortExtension);

// The assistant's remarks when the kind fell through to "Text".
QString UndeterminedOnOpenText();
QString UndeterminedOnSaveText();

// --- captions ---

QString CaptionForFile(const QString &path);     // "KUV HTML Editor 3.0 [index.htm]"
// The main window's caption for the document: the title alone while none is
// open, with the file's name once it has one, else with the kind it was made
// as ("KUV HTML Editor 3.0 [JavaScript]" for a new script).
QString Caption(const QString &file, bool open, const QString &type);

// --- save-text rules ---

// Drops the last CR LF when nothing but blanks and control characters follow it.
QString DropBlankTail(const QString &text);
// What the document window shows after a save of a WML deck: TABs as six blanks.
QString WmlWindowText(const QString &text);
// The text that is written (the file gets it followed by CR LF): lower-case
// tags (when lowerCaseTags is given) on a copy, the blank tail dropped, and
// for WML every TAB left as three blanks.
QString PrepareSaveText(const QString &text, bool wml,
                        const std::function<QString(const QString &)> &lowerCaseTags = {});
// The backup copy gets only the blank-tail rule.
QString PrepareBackupText(const QString &text);

// --- encodings ---

// Cp1252Bom: a UTF-8 byte order mark followed by bytes that are no UTF-8;
// the rest is read as Windows-1252 so that every byte comes back, and the
// mark is written back in front.
enum class Encoding { Cp1252, Utf8, Utf8Bom, Cp1252Bom };

// The text of a file's bytes, decoded once. A document with non-ASCII bytes
// that form valid UTF-8 (after a byte order mark or without one) is UTF-8;
// one of plain ASCII takes the encoding its page declares (EncodingOfAscii);
// any other is Windows-1252, after a byte order mark Cp1252Bom. The encoding
// found goes to encoding when given.
QString DecodeDetected(const QByteArray &bytes, Encoding *encoding = nullptr);
// Text in ASCII reads the same in both encodings: the page's own declaration
// decides which one its new characters are written in. UTF-8 when the first
// declaration a browser takes (the XML declaration's encoding, else the first
// <meta charset> or <meta http-equiv="Content-Type" content="...; charset=...">
// of the head, see PageDeclaration) names it; Windows-1252 for any other page.
Encoding EncodingOfAscii(QByteArrayView bytes);
bool CanEncode(const QString &text, Encoding encoding);
// Characters Windows-1252 cannot hold are never silently dropped: call
// CanEncode first and ask the author.
QByteArray Encode(const QString &text, Encoding encoding);
QString EncodingName(Encoding encoding);
// The UTF-8 form a document takes when its Windows-1252 cannot hold its
// text: with the byte order mark when it had one.
Encoding Utf8Form(Encoding encoding);

// --- line ends ---

// The line ends a document is written with. The editor itself always counts
// CR LF; a file whose line breaks are all LF keeps LF when it is saved.
enum class LineEnds { CrLf, Lf };
// Lf when the bytes hold at least one LF and no CR; CrLf otherwise.
LineEnds DetectLineEnds(const QByteArray &bytes);

// --- reading and writing ---

// Larger files are refused: every undo snapshot holds the whole text.
constexpr qint64 MaxDocumentBytes = 20 * 1024 * 1024;

// Which file a name stood for, to tell a file that took its place by a rename.
using FileId = TextFile::FileIdentity;
// The file path names now (a symbolic link followed); invalid when none.
FileId FileIdOf(const QString &path);

struct ReadResult {
    bool ok = false;
    QString text;          // decoded, line ends as in the file
    Encoding encoding = Encoding::Cp1252;
    QByteArray bytes;      // the file as it was read
    LineEnds lineEnds = LineEnds::CrLf;
    QDateTime modified;    // the file's modification time, taken before it was read
    FileId id;             // the file that was read
    TextFile::FolderId folder;  // the folder it was read from
    QString error;         // German message when !ok
    QString reason;        // its second line when the system refused the file, else empty
};

// Reads a document whole. Refuses (with a German message) a file that cannot
// be read, is no regular file (a folder, pipe or device), is too large, or
// holds NUL bytes (binary data). A file the system refuses gets the fixed
// message of a failed open and the system's reason below it.
ReadResult ReadDocumentFile(const QString &path);

// The text to insert for an imported file: a line ends at CR or CR LF (a lone
// LF stays in its line) and every line, the last included, gets CR LF.
QString ImportLines(const QString &text);

// Writes bytes as TextFile::writeBytes does: on failure the old file is
// whole, error holds the message of a failed save with the system's reason
// below it, and why the reason itself.
bool WriteDocumentBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                        FileError *why = nullptr);
// The same for the file name in a folder held open.
bool WriteDocumentBytes(const TextFile::HeldFolder &folder, const QString &name, const QByteArray &bytes,
                        QString *error = nullptr, FileError *why = nullptr);

// --- the file behind the open document ---

// What was read or written last, so that saving a document without an edit
// gives back the file's own bytes (its line ends and encoding included).
struct FileMemo {
    bool valid = false;
    QString text;          // the document text as it stood after reading or writing
    QByteArray bytes;      // the file's bytes at that moment, or empty when they stay on disk:
    Encoding encoding = Encoding::Cp1252;
    LineEnds lineEnds = LineEnds::CrLf;
    QString path = QString();  // then read again from here and used when they are still the same
    qsizetype size = 0;
    size_t hash = 0;
    QDateTime modified = QDateTime();  // the file's modification time then
    FileId id = FileId();  // the file itself then
    // The folder the file was read from or written into then: the next save
    // writes into that folder or nowhere.
    TextFile::FolderId folder = TextFile::FolderId();
};
// The memo of a file just read or written: its bytes stay on disk. Without
// modified, id and folder the file's modification time and the identity of
// the file and of its folder are taken now.
FileMemo RememberFile(const QString &text, const QString &path, const QByteArray &bytes, Encoding encoding,
                      LineEnds lineEnds, const QDateTime &modified = QDateTime(), const FileId &id = FileId(),
                      const TextFile::FolderId &folder = TextFile::FolderId());
// Whether another program has changed path since the document of memo was
// read from it or written to it: its size, modification time or bytes differ
// from the memo's, or another file took its name (a rename over it, which may
// keep both). False for any other file, for a file that is gone, and when
// nothing is remembered. The open document keeps its memo (see Doc()).
bool ChangedOnDisk(const FileMemo &memo, const QString &path);

// The bytes a save writes. windowText is the document text as it stands (after
// the WML window rule), preparedText the result of PrepareSaveText.
// When windowText is the remembered text and the save rules changed nothing
// but the blank tail, the remembered bytes come back unchanged (read again
// from the file when it still holds them). Otherwise
// preparedText + CR LF in the given encoding, with the remembered file's line
// ends; nullopt when that encoding cannot hold the text.
std::optional<QByteArray> BytesToSave(const FileMemo &memo, const QString &windowText,
                                      const QString &preparedText, Encoding encoding);
// The file's bytes for preparedText: the text followed by CR LF, in the
// given encoding (check CanEncode first for Windows-1252); with LineEnds::Lf
// every CR LF is written as LF.
QByteArray FileBytes(const QString &preparedText, Encoding encoding, LineEnds lineEnds = LineEnds::CrLf);

// --- file dialogs ---

// The filters of the Open, Import and Save As dialogs, in the "text|patterns|..."
// form the commands have always used.
QString OpenFilter();
QString ImportFilter();
QString SaveAsFilter();
// The same filter in Qt's form: "text (*.a *.b);;text (*.c)"; a pattern list
// in the text is replaced by the one after it, without doubles.
QString QtFilter(const QString &filter);

// --- messages ---

QString OpenErrorText();       // the fixed message of a failed open
// The message of a failed save; it asks to lift the write protection only
// when the file itself refused to be written.
QString SaveErrorText(bool writeProtected);
QString UnsavedQuestionText(); // the save prompt before replacing a document
// The question before a save overwrites a file that another program changed.
QString ChangedOnDiskQuestionText(const QString &path);
// The question when the folder of the page is no longer the folder it was
// opened from or saved into: nothing was written, Speichern unter instead?
QString FolderReplacedQuestionText(const QString &folder);

}
