#pragma once
// Moving files and folders to the desktop's trash, checked: a bare
// QFile::moveToTrash can report success and leave the file where it was, or
// put it into a "files" folder beside the working folder when the trash
// folder is missing.
#include <QString>

namespace Trash {
// True only when path is gone and its contents lie in a trash folder. On
// false, *error (when given) holds a German message naming the path.
bool moveToTrash(const QString &path, QString *error = nullptr);
}
