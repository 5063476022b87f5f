#include "project/project_file.h"

#include "platform/cp1252.h"
#include "platform/own_links.h"
#include "platform/textfile.h"
#include "base/helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <climits>
#include <optional>

namespace {

// What a project file holds at most: 1024 paths of up to PATH_MAX bytes,
// each with its line end (4 MB). The limit leaves room for nearly four times
// that (an older list in another form, stray line ends); a file beyond it is
// no list of this program's, and reading it would hold the window for minutes.
constexpr qint64 MaxProjectFileBytes = TextFile::MaxOwnFileSize;
static_assert(MaxProjectFileBytes >= 3 * qint64(ExtendedFileList::MaxFiles) * (PATH_MAX + 2));

// The bytes of the file, read without following a link that is not the
// author's own; nullopt when there is none to read, why then holding the
// reason. ENOENT also for a link of someone else's or a loop: no list of the
// author's stands there, and a list saved replaces the link.
std::optional<QByteArray> ReadOwnFile(const QString &path, FileError *why)
{
    const QString name = OwnedLinkTarget(path);
    if (name.isEmpty()) {
        *why = FileError{ENOENT, QFileDevice::OpenError};
        return std::nullopt;
    }
    // A link put there since the look at it is not followed.
    return TextFile::readBytesNoFollow(name, MaxProjectFileBytes, why);
}

// A line that no path can be: the system takes none of PATH_MAX bytes or more.
bool NoPath(const QString &line)
{
    return line.size() >= PATH_MAX || QFile::encodeName(line).size() >= PATH_MAX;
}

}

QString ProjectFilePath(const QString &indexPage)
{
    return GetDirectory(indexPage) + u'/' + CutFileExtension(GetFileName(indexPage)) + QStringLiteral(".prj");
}

void ExtendedFileList::load(const QString &currentFile, const QString &indexPage, QString *error)
{
    m_slots.clear();
    m_path.clear();
    m_folder = TextFile::FolderId();
    m_changed = false;
    m_unread = false;
    if (currentFile.isEmpty() || !FileExists(currentFile))
        return;
    m_path = ProjectFilePath(indexPage);
    m_folder = TextFile::HeldFolder::openAbove(m_path).id();
    FileError why;
    const std::optional<QByteArray> read = ReadOwnFile(m_path, &why);
    if (!read) {
        // No project file yet is an empty list; one that is there but could
        // not be read is said, and never written over.
        if (why.code != ENOENT) {
            m_unread = true;
            if (error)
                *error = WithFileErrorText(QStringLiteral("Die Projektdatei '%1' wurde nicht gelesen.").arg(m_path), why);
        }
        return;
    }
    const QByteArray &bytes = *read;
    // Written as UTF-8; an older list in the single-byte code page still reads.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = Cp1252::decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A final line end gives no extra line; a lone LF or CR ends a line too.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &chunk : lines) {
        for (const QString &line : chunk.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
            if (m_slots.size() >= MaxFiles)
                return;
            if (NoPath(line))
                continue;
            m_slots.append(line);
        }
    }
}

bool ExtendedFileList::save(QString *error)
{
    // An unchanged list leaves the file as it is, line ends and all.
    if (m_path.isEmpty() || m_slots.isEmpty() || !m_changed)
        return true;
    if (m_unread) {
        if (error)
            *error = QStringLiteral("Die Projektdatei '%1' kann nicht gespeichert werden.").arg(m_path);
        return false;
    }
    QString text;
    for (const QString &entry : m_slots) {
        if (!entry.isEmpty())
            text += entry + QStringLiteral("\r\n");
    }
    // Into the folder the list was read from, held open for the write.
    FileError why;
    const TextFile::HeldFolder folder = TextFile::HeldFolder::openAbove(m_path, &why, m_folder);
    bool written = false;
    if (folder.valid()) {
        // A link of the author's own is written through to its file;
        // anything else at the name, a link of someone else's among it, is
        // replaced.
        const QString own = OwnedLinkTarget(m_path);
        written = !own.isEmpty() && own != m_path
                      ? TextFile::replaceBytes(own, text.toUtf8(), std::nullopt, &why)
                      : TextFile::replaceBytes(folder, QFileInfo(m_path).fileName(), text.toUtf8(), std::nullopt, &why);
    }
    if (written) {
        m_changed = false;
        return true;
    }
    if (error)
        *error = WithFileErrorText(QStringLiteral("Die Projektdatei '%1' kann nicht gespeichert werden.").arg(m_path),
                                   why);
    return false;
}

bool ExtendedFileList::append(const QString &path)
{
    if (m_slots.size() >= MaxFiles)
        return false;
    m_slots.append(path);
    m_changed = true;
    return true;
}

void ExtendedFileList::remove(const QString &path)
{
    // "X.txt" and "x.txt" are two files here: the exact name wins, and a
    // name in another letter case is taken only when no entry is exact.
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (QString &entry : m_slots) {
            if (!entry.isEmpty() && entry.compare(path, cs) == 0) {
                entry.clear();
                m_changed = true;
                return;
            }
        }
    }
}

QStringList ExtendedFileList::entries() const
{
    QStringList result;
    for (const QString &entry : m_slots) {
        if (!entry.isEmpty())
            result.append(entry);
    }
    return result;
}
