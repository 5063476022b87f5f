#pragma once
// A folder for the user alone below an open folder: made 0700 when missing,
// and taken only as a real folder of the user's, never through a link.
#include "platform/unique_fd.h"

#include <QByteArray>

// Opens the folder name below the open folder at, made 0700 when missing
// (made, when given, tells whether it was). It must be a real folder (no
// link) the user owns with mode 0700, as the open folder shows it after
// making; a umask that took the owner's bits from a new one is undone. One
// of the user's that is wider is narrowed to 0700 when narrowWider, else
// refused. Invalid otherwise, errno telling why (EACCES: not such a folder).
UniqueFd OpenPrivateFolderAt(int at, const QByteArray &name, bool narrowWider = false, bool *made = nullptr);
