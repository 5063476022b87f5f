#pragma once
// Which files of the disk the preview's pages get, and how: the rules of a
// page's origin (its folder, or the page alone where its folder holds what
// is no page's business), and the one way a file is handed to the engine:
// opened first, then judged by what was opened (its kind and the place it
// really has, read from the open descriptor), and served from that same
// descriptor. A name that another user swaps for a link between the
// judgement and the reading leads nowhere else.
// Without the engine: the rules are tested on their own.
#include "platform/unique_fd.h"

#include <QString>

namespace PreviewFiles {

// What a page's script may read with it: its folder, or the page alone
// where its folder holds what is no page's business.
struct Origin {
    QString folder;   // the page's folder, links resolved; empty: no origin
    QString page;     // the page alone, links resolved; empty: the whole folder

    bool IsValid() const { return !folder.isEmpty(); }
    bool Holds(const QString &canonical) const;
};

// The path with its links resolved; for a missing file its cleaned absolute path.
QString Canonical(const QString &path);

// A folder whose other files are no page's to read: the user's home
// folder, the root folder, and a temporary folder that everybody shares.
bool IsSharedFolder(const QString &folder);

// The origin of a page: the folder it really lies in, or the page alone in
// a folder that others' files share.
Origin OriginOfFile(const QString &path);

// Whether what may be served to a page of the folder, judged by a path:
// nothing of the system's, nothing with a hidden name below what it shares
// with the folder. For addresses before they are loaded; what is served is
// judged again by Open.
bool MayShow(const QString &canonical, const QString &folder);

// A file opened for a page of an origin.
struct Opened {
    enum Verdict {
        Missing,   // nothing by that name
        Refused,   // no plain file, hidden, the system's, or not readable
        Own,       // a plain file inside the origin: the page's to read
        Outside,   // a plain file outside the origin that may be shown
    };
    Verdict verdict = Missing;
    UniqueFd fd;      // open for reading, not blocking, for Own and Outside
    QString place;    // where the opened file really is
};

// Opens the file at path (links followed, nothing started by the opening:
// no device is opened, no pipe waited for) and judges what was opened.
Opened Open(const QString &path, const Origin &origin);

// The judgement of an open descriptor (of any kind of opening, O_PATH too)
// for a page of origin; place gets where the file really is.
Opened::Verdict Judge(int fd, const Origin &origin, QString *place = nullptr);

} // namespace PreviewFiles
