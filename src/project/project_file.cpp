#include "project/project_file.h"

#include "platform/cp1252.h"
#include "platform/textfile.h"
#include "base/helpers.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

QString ProjectFilePath(const QString &indexPage)
{
    return GetDirectory(indexPage) + u'/' + CutFileExtension(GetFileName(indexPage)) + QStringLiteral(".prj");
}

void ExtendedFileList::load(const QString &currentFile, const QString &indexPage)
{
    m_slots.clear();
    m_path.clear();
    if (currentFile.isEmpty() || !FileExists(currentFile))
        return;
    m_path = ProjectFilePath(indexPage);
    if (!FileExists(m_path))
        return;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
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
            m_slots.append(line);
        }
    }
}

bool ExtendedFileList::save(QString *error) const
{
    if (m_path.isEmpty() || m_slots.isEmpty())
        return true;
    QString text;
    for (const QString &entry : m_slots) {
        if (!entry.isEmpty())
            text += entry + QStringLiteral("\r\n");
    }
    if (TextFile::writeBytes(m_path, text.toUtf8()))
        return true;
    if (error)
        *error = QStringLiteral("Die Projektdatei '%1' kann nicht gespeichert werden.").arg(m_path);
    return false;
}

bool ExtendedFileList::append(const QString &path)
{
    if (m_slots.size() >= MaxFiles)
        return false;
    m_slots.append(path);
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
