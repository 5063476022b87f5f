#pragma once
// Moving files and folders to the desktop's trash by the desktop's rules,
// checked: what lies on the home trash's file system goes there; elsewhere
// the file system's own trash is used only when it is the user's
// ("$top/.Trash/$uid" below a real, sticky ".Trash", or "$top/.Trash-$uid",
// a real folder of the user's with mode 0700), else the home trash after
// all, by copying. Every trash folder made is 0700, an existing one must be
// the user's own real folder (not a link); the info file is made new, never
// through a link, and the file is moved by rename.
#include <QString>

namespace Trash {
// True only when path is gone and its contents lie in a trash folder. On
// false, *error (when given) holds a German message naming the path.
bool moveToTrash(const QString &path, QString *error = nullptr);
}
