#include "platform/textfile.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QSaveFile>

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

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Writing straight into the file would lose it on a full disk; a folder
    // without write rights refuses the temporary file, which is the answer we want.
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok)
        ok = file.write(bytes) == bytes.size();
    // commit() alone can report success after a short write (a full disk):
    // flush first and look at the error it leaves.
    if (ok)
        ok = file.flush() && file.error() == QFileDevice::NoError;
    if (ok)
        ok = file.commit();
    else
        file.cancelWriting();
    return ok;
}

bool writeCp1252(const QString &path, const QString &text) { return writeBytes(path, Cp1252::encode(text)); }

}
