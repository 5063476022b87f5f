#include "platform/textfile.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace TextFile {

std::optional<QString> readCp1252(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return Cp1252::decode(bytes);
}

std::optional<QStringList> readLines(const QString &path)
{
    const auto text = readCp1252(path);
    if (!text)
        return std::nullopt;
    QStringList lines;
    const QString &t = *text;
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(t.mid(start, i - start));
            if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < t.size())
        lines.append(t.mid(start));
    return lines;
}

bool writeBytes(const QString &path, const QByteArray &bytes, FileError *why)
{
    auto fail = [why](const FileError &error) {
        if (why)
            *why = error;
        return false;
    };
    // QSaveFile renames its temporary file over whatever bears the name: as
    // root that would turn /dev/null into a plain file.
    const FileError target = FileError::ofPath(path);
    if (target.code == EISDIR || target.code == FileError::NoRegularFile)
        return fail(target);
    QSaveFile file(path);
    // Writing straight into the file would lose it on a full disk; a folder
    // without write rights refuses the temporary file, which is the answer we want.
    if (!file.open(QIODevice::WriteOnly))
        return fail(FileError::of(file));
    // commit() alone can report success after a short write (a full disk):
    // flush first and look at the error it leaves.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const FileError error = FileError::of(file);
        file.cancelWriting();
        return fail(error);
    }
    if (!file.commit())
        return fail(FileError::of(file));
    return true;
}

bool writeCp1252(const QString &path, const QString &text, FileError *why)
{
    return writeBytes(path, Cp1252::encode(text), why);
}

}
