#pragma once
// File routines shared by the project manager, the backup copy, the upload
// and the WAP preview. None of them shows a message.
#include <QHash>
#include <QString>

#include <sys/types.h>

#include <functional>

// Copies the file source to root/relative and never writes outside root:
// each folder below root is entered without following a symbolic link (a
// missing one is made), and the copy is written to a new temporary file
// that only the owner can read, beside the destination, then renamed over
// it, so that a symbolic link found at the name is replaced, never written
// through. The copy takes the source's permission bits, and a folder made
// below root those of its source folder (with full access for the owner);
// folders that are there already are left as they are. On failure error
// names the file with the system's reason on a second line.
bool CopyFileBelow(const QString &source, const QString &root, const QString &relative, QString *error = nullptr);

// Who a folder is: device, inode and, where the file system keeps it, the
// time it was made (an inode number a removal frees is soon given again).
struct FolderKey {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bornSeconds = 0;
    quint32 bornNanoseconds = 0;
    bool operator==(const FolderKey &) const = default;
};

// CopyFileBelow for a whole backup run into one folder: root is opened once,
// so every copy of the run lands in that very folder even when its name is
// taken away and made again by someone else meanwhile. A symbolic link at
// root's name is followed only when it is the author's own (each link of a
// chain): another user's, put in place of a folder in a shared folder, may
// lead to any folder of the author's, and nothing is opened then. A folder
// the run makes gets its source folder's group and set-group-ID bit, as a
// folder made in a set-group-ID folder does; it is known by its identity
// from then on: when it is gone or another folder stands at its name, the
// copies into it fail instead of making it again at a name others may have
// seen.
class FolderCopy {
public:
    explicit FolderCopy(const QString &root);
    ~FolderCopy();
    FolderCopy(const FolderCopy &) = delete;
    FolderCopy &operator=(const FolderCopy &) = delete;
    // The opened root; all zero when it could not be opened.
    FolderKey rootId() const { return m_rootId; }
    // Where the opened root really is (every link resolved); empty when not opened.
    QString rootPath() const { return m_rootPath; }
    // Another user's link that stood at root's name (or on its chain); then nothing was opened.
    QString foreignLink() const { return m_foreignLink; }
    bool copy(const QString &source, const QString &relative, QString *error = nullptr);
    // Once every copy is in: each folder the run made gets its source
    // folder's exact mode (a read-only folder was writable for the owner
    // while it was filled); so does root when rootSource (the folder whose
    // files it holds) is given, for a root made for this run.
    void finish(const QString &rootSource = QString());

private:
    struct MadeFolder {
        FolderKey id;
        bool sourceKnown = false;
        mode_t mode = 0;   // the source folder's, when known
    };
    QString m_root;
    QString m_rootPath;
    QString m_foreignLink;
    int m_rootFd = -1;
    int m_rootError = 0;
    FolderKey m_rootId;
    QHash<QString, MadeFolder> m_made;   // relative folder -> identity and mode
};

// Who the folder path leads to, opened as FolderCopy opens its root (a link
// followed only when it is the author's own); all zero when it cannot be
// opened, foreignLink (when given) then naming another user's link on the way.
FolderKey OwnFolderIdentity(const QString &path, QString *foreignLink = nullptr);

// Makes the folder path (one level; the folder above must be there) with the
// permission bits of the folder source, whose files it is to hold, from the
// start, with full access for the owner, and with its group and set-group-ID
// bit; without source (or when it cannot be read) with the umask's. The new
// folder is checked after making: a real folder of the user's. *id gets who
// it is. False with errno kept in *why (EEXIST when the name is taken: a
// folder there is left as it is).
bool MakeFolderLike(const QString &path, const QString &source, FolderKey *id, int *why);
// Who the folder at path is, not through a link; all zero when none.
FolderKey FolderIdentity(const QString &path);

// Creates the folder path with every missing parent; says nothing when it
// cannot (the callers find out when they write into the folder).
void CreatePath(const QString &Path);
// At most three characters after the last "." of the whole path, case kept;
// the first three characters of the path when it holds no ".".
QString ReturnExtension(const QString &Path);
// A byte count as " 1.12 kB": a 32-bit float divided down to B, kB, MB or GB,
// two decimals with halves to the even neighbour, "." as decimal point;
// empty from 1024^4 bytes on.
QString FormatFileSize(double Bytes);
// The length of the file written as FormatFileSize writes it; empty when the
// file cannot be read.
QString GetFileSizeText(const QString &Path);

// Whether a link as written leaves the site: it has a scheme (letters, then
// ":", as "https:" or "mailto:"), starts with "//", or starts with "www.".
bool IsExternalLink(const QString &link);
// The local file a link of a page points to: the link joined to the page's
// folder (baseFolder ends with "/"; each leading "../" climbs one folder),
// cut before "#" and cleaned of "." and ".." steps. Empty, after the message
// of GetAbsolutePath, when the link climbs above the top folder. A query
// ("?...") is dropped and "%20" read as a blank unless a file of the name as
// written exists.
QString ResolveLocalLink(const QString &link, const QString &baseFolder);

// A link value as found in a page, style sheet or script, without the blanks
// around it and the quotes of url("x") or url('x').
QString CleanLinkValue(const QString &value);

// Where a link of a page leads.
struct LinkTarget {
    QString value;          // the link, cleaned (CleanLinkValue)
    bool external = false;  // a web or mail address, "//host", "javascript:", "data:" ...
    QString path;           // external: the value itself; local: the absolute path, empty when it cannot be resolved
};
// The one rule for every reader of a site: a link starting with "/" names a
// file below siteRoot (the folder of the project's start page, as a web
// server reads it), any other local link one below pageFolder. Both folders
// end with "/".
LinkTarget ResolveLink(const QString &written, const QString &pageFolder, const QString &siteRoot);

// The project's start page, as the project manager keeps it (the first page of
// its back history); asked by SiteRootFolder. Unset, the open page is its own
// start page.
void SetProjectIndexFile(std::function<QString()> indexFile);
// The folder, with a closing "/", that "/" names in the links of the site of
// currentFile: the folder of the project's start page when currentFile lies
// in it or below it, else currentFile's own folder (a history left from
// another site says nothing about this one).
QString SiteRootFolder(const QString &currentFile);

// Whether the file name of the path has an extension: a "." after its first
// character. Only such names are files of the site (".htaccess", "README"
// and folder names are not); the kind comes from the last extension.
bool HasFileExtension(const QString &path);

// A folder name typed by the author: one plain name, not empty, not "." or
// "..", without "/" or control characters.
bool IsPlainFolderName(const QString &name);

// A name typed by the author as a message shows it: a long one is cut in
// the middle, so that it cannot run past the edge of the message box.
QString NameForMessage(const QString &name);
