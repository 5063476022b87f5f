#include "project/wap_preview.h"

#include "project/transfer_plan.h"
#include "base/helpers.h"
#include "editor/text_commands.h"
#include "editor/documents.h"
#include "platform/folders.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <optional>

namespace {

QString Header()
{
    return QStringLiteral(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"DTD/xhtml1-transitional.dtd\" />"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><style type=\"text/css\"><!--"
        "body{background-color:#FFFFFF;color:#000000;font-family:arial;font-size:14px}"
        "a:link,a:active,a:visited{color:#0000FF;background-color:#FFFFFF}"
        "a:hover{color:#BBBBFF;background-color:#000099}--></style></head>");
}

bool IsWml(const QString &path) { return path.endsWith(QLatin1String(".wml"), Qt::CaseInsensitive); }

// The converted file's path below the preview folder: the copy's name with
// "htm" after its last "." (a name without "." gets ".htm" added).
QString OutputPath(const QString &relative)
{
    const qsizetype slash = relative.lastIndexOf(u'/');
    return relative.left(slash + 1) + WapPreviewFileName(relative.mid(slash + 1));
}

// A deck and what it links are made for a phone: a file larger than any
// page the editor opens is none of them, and a pipe or device at a linked
// name is never waited for.
std::optional<QByteArray> ReadLinkedFile(const QString &source, FileError *why = nullptr)
{
    return TextFile::readBytes(source, Documents::MaxDocumentBytes, why);
}

// Read and written as single bytes, so every byte comes out as it went in.
bool ConvertFile(const QString &source, const QString &destination, QString *error)
{
    FileError why;
    const std::optional<QByteArray> read = ReadLinkedFile(source, &why);
    if (!read) {
        if (error)
            *error = WithFileErrorText(QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(source), why);
        return false;
    }
    const QByteArray bytes = ConvertWMLText(QString::fromLatin1(*read)).toLatin1() + "\r\n";
    if (!Folders::writeTempFile(destination, bytes)) {
        if (error)
            *error = QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(destination);
        return false;
    }
    return true;
}

// A copy made as every file in the private folder is: new, 0600, never
// through a link; a failed copy leaves no file.
bool CopyFile(const QString &source, const QString &destination)
{
    const std::optional<QByteArray> read = ReadLinkedFile(source);
    return read && Folders::writeTempFile(destination, *read);
}

} // namespace

QString ConvertWMLText(const QString &text)
{
    const qsizetype card = text.indexOf(QLatin1String("<card"), 0, Qt::CaseInsensitive);
    if (card < 0)
        return text;
    QString t = text.mid(card + 1);
    const qsizetype tagEnd = t.indexOf(u'>');
    t = QStringLiteral("<body>") + (tagEnd < 0 ? QString() : t.mid(tagEnd + 1));
    const qsizetype cardEnd = t.indexOf(QLatin1String("</card>"), 0, Qt::CaseInsensitive);
    if (cardEnd >= 0)
        t = t.left(cardEnd) + QStringLiteral("</body></html>");
    t.prepend(Header());
    t.replace(QLatin1String(".wml"), QLatin1String(".htm"), Qt::CaseInsensitive);
    return t;
}

bool CreateWAPPreview(const QList<CollectedFile> &files, const QString &currentFile, const QString &folder,
                      QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString root = QDir::cleanPath(folder);
    // The folder is emptied below: only a folder inside the program's own
    // private temporary folder may be, never a shared or a relative one.
    const QString own = Folders::tempDir();
    if (own.isEmpty() || !QDir::isAbsolutePath(root) || !root.startsWith(QDir::cleanPath(own) + u'/'))
        return fail(QStringLiteral("Der Ordner '%1' ist kein gültiger Vorschauordner.").arg(folder));
    // Each run starts empty: no file of an earlier preview is shown as current.
    QDir dir(root);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
        && !dir.removeRecursively())
        return fail(QStringLiteral("Der Ordner '%1' kann nicht geleert werden.").arg(root));
    if (!Folders::makeTempPath(root))
        return fail(QStringLiteral("Der Ordner '%1' kann nicht erstellt werden.").arg(root));

    const TransferPlan plan = PlanTransfer(files, currentFile);
    const QString page = QDir::cleanPath(currentFile);
    QList<FileTransfer> decks;
    QSet<QString> cards;
    for (const FileTransfer &f : plan.files)
        if (f.source == page || IsWml(f.source)) {
            decks.append(f);
            cards.insert(OutputPath(f.relative));
        }
    // Plain copies first, never onto a converted card's name; then the decks.
    QList<FileTransfer> copied;
    QSet<QString> taken = cards;
    for (const FileTransfer &f : plan.files) {
        if (f.source == page || IsWml(f.source) || cards.contains(f.relative))
            continue;
        if (CopyFile(f.source, root + u'/' + f.relative)) {
            copied.append(f);
            taken.insert(f.relative);
        }
    }
    // Every copy also gets its ".htm" file beside it (a picture's holds its
    // bytes, a page's its text, a card found in it converted), unless that
    // name is a converted card's or another copied file's.
    for (const FileTransfer &f : copied) {
        const QString out = OutputPath(f.relative);
        if (out != f.relative && taken.contains(out))
            continue;
        taken.insert(out);
        ConvertFile(root + u'/' + f.relative, root + u'/' + out, nullptr);
    }
    bool pageDone = false;
    QString pageError = QStringLiteral("Die Datei '%1' kann nicht umgewandelt werden.").arg(currentFile);
    for (const FileTransfer &f : decks) {
        const QString out = root + u'/' + OutputPath(f.relative);
        QString e;
        const bool ok = ConvertFile(f.source, out, &e);
        if (f.source == page) {
            pageDone = ok;
            if (!ok)
                pageError = e;
        }
    }
    return pageDone ? true : fail(pageError);
}
