#pragma once
// Symbolic links at a name the program writes to. In a folder others may
// write to (a shared web folder, a sticky /tmp), another user can plant a
// link to any file of the author's; a link is followed only when it is the
// author's own, each link of a chain.
#include <QString>

// The name path finally stands for: path itself when no link stands there,
// the end of the chain when every link on the way belongs to the user
// running the program. Empty when a link of someone else's stands on the
// way (foreignLink, when given, then names it) or the chain does not end
// (a loop; foreignLink then empty). The end may not exist yet.
QString OwnedLinkTarget(const QString &path, QString *foreignLink = nullptr);

// "'<link>' ist eine symbolische Verknüpfung, die einem anderen Benutzer gehört. ..."
QString ForeignLinkText(const QString &link);
