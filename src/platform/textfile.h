#pragma once
// Reading and writing the program's own text files (Windows-1252, CR LF).
#include "platform/fileerror.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace TextFile {
// The whole file decoded from Windows-1252; nullopt when it cannot be opened or read.
std::optional<QString> readCp1252(const QString &path);
// The file's lines without their line ends (CR LF, LF or a lone CR end a line);
// a final line end does not give an extra empty line. nullopt when unreadable.
std::optional<QStringList> readLines(const QString &path);
// Writes bytes through QSaveFile; false when any step failed, the old file
// then untouched and why (when given) holding the system's reason. A folder,
// device or pipe of that name is refused: the temporary file would replace it.
bool writeBytes(const QString &path, const QByteArray &bytes, FileError *why = nullptr);
// Writes text as Windows-1252 the same way.
bool writeCp1252(const QString &path, const QString &text, FileError *why = nullptr);
}
