#pragma once
// Reading and writing the program's own text files (Windows-1252, CR LF).
#include "platform/fileerror.h"
#include "platform/unique_fd.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/types.h>

struct stat;

namespace TextFile {
// Which file or folder a name led to: device and inode, and its owner,
// since the number of a removed one is given to the next one made, also to
// another user's.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    uint owner = 0;
    bool valid = false;
    bool operator==(const FileIdentity &) const = default;
};
using FolderId = FileIdentity;
// The identity of what a stat or fstat described.
FileIdentity IdentityOf(const struct stat &st);

// A folder the program writes into, opened once: every file of a save is
// then made, renamed and looked at through it, never through its path
// again. Another user who owns a folder on the way (a group folder, where
// the kernel follows every link) can swap a folder for a link between a
// look at the path and the write; what was opened stays what is written.
class HeldFolder {
public:
    HeldFolder() = default;
    // Opens folder (made absolute from the current folder), one name at a
    // time from the root: a symbolic link on the way is followed only when
    // it belongs to the user or to the system (root), each link of a chain.
    // Invalid when that fails, why (when given) then holding the reason:
    // ForeignLink naming the link, ENOENT, ENOTDIR and the like. With a
    // valid expected identity, a folder that is another one now, gone, or
    // reached only through another user's link is FolderReplaced, naming
    // folder.
    static HeldFolder open(const QString &folder, FileError *why = nullptr, const FolderId &expected = FolderId());
    // The held folder of the file path names: the folder above its name.
    static HeldFolder openAbove(const QString &file, FileError *why = nullptr,
                                const FolderId &expected = FolderId());
    bool valid() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }
    // The path it was opened by, for messages and for the user's own links.
    const QString &path() const { return m_path; }
    FolderId id() const { return m_id; }
    // path()/name.
    QString filePath(const QString &name) const;

private:
    QString m_path;
    FolderId m_id;
    UniqueFd m_fd;
};

// The most the program reads of a file of its own (settings, lists,
// vocabulary, templates): far more than any of them holds.
inline constexpr qint64 MaxOwnFileSize = 16LL * 1024 * 1024;
// The whole file, read only when it is a plain file of at most maxSize
// bytes: a pipe, device or folder at the name (also behind a link) is
// opened without waiting for a writer and never read, a larger file not
// read at all. nullopt when it cannot be read; why (when given) then holds
// the reason (NoRegularFile, EISDIR, EFBIG or the system's).
// opened (when given) gets what the opened file was (its identity, size and
// time) before a byte of it was read.
std::optional<QByteArray> readBytes(const QString &path, qint64 maxSize = MaxOwnFileSize, FileError *why = nullptr,
                                    struct stat *opened = nullptr);
// The same for a name that must not be a symbolic link at the moment it is
// opened (ELOOP then): the caller has judged the name and follows no link
// put there since.
std::optional<QByteArray> readBytesNoFollow(const QString &path, qint64 maxSize, FileError *why = nullptr);
// Opens a plain file for reading in pieces (a copy, an upload, a look at its
// first bytes) as readBytes opens one: a pipe, device or folder at the name,
// also one put there after a look at it, is never waited for nor read.
// False with why (when given) holding the reason; file then stays closed.
bool openForReading(QFile &file, const QString &path, FileError *why = nullptr);
// The whole file decoded from Windows-1252, read as readBytes reads it;
// nullopt when it cannot be read.
std::optional<QString> readCp1252(const QString &path, FileError *why = nullptr, qint64 maxSize = MaxOwnFileSize);
// The file's lines without their line ends (CR LF, LF or a lone CR end a line);
// a final line end does not give an extra empty line. nullopt when unreadable.
std::optional<QStringList> readLines(const QString &path);
// Makes the folder path and every missing folder above it, one level at a
// time, each readable by its owner only (0700) from the moment it exists:
// the desktop's rule for a user's own configuration, data and cache
// folders. Folders that exist keep their mode. False when path is not a
// folder afterwards.
bool MakePrivateFolders(const QString &path);
// Writes bytes as the whole file; false when any step failed, the old file
// then whole and why (when given) holding the system's reason. A symbolic
// link at the name is written through only when it is the user's own (see
// OwnedLinkTarget); a link of someone else's is refused (ForeignLink) and
// nothing is written. The bytes go
// to a temporary file beside it and onto the disk first, which then takes
// the old file's owner, group and mode and its place. Where that would lose
// something (other hard links, extended attributes, an owner only root may
// give) or the folder takes no new file or no rename, the file is written
// in place; a file that exists stays the same file, a symbolic link stays a
// link. A folder, device or pipe of that name is refused.
// The folder of the name is opened as HeldFolder::open does.
bool writeBytes(const QString &path, const QByteArray &bytes, FileError *why = nullptr);
// The same for the file name in a folder held open: the name is looked at,
// written and replaced only through the folder (a link of the user's own
// there is followed as above).
bool writeBytes(const HeldFolder &folder, const QString &name, const QByteArray &bytes, FileError *why = nullptr);
// Writes bytes as the whole file of that name by a new file beside it:
// written and synced while only its owner can read it, given mode (none:
// the mode of the plain file it replaces, else the mode a new file gets
// there), then renamed over the name. Whatever stands at the name, a
// symbolic link or another name of some file, is replaced and never written
// through; the new file is the writer's own. A folder, device or pipe of
// that name is refused. False when any step failed, the name then standing
// as it was and why (when given) holding the system's reason.
bool replaceBytes(const QString &path, const QByteArray &bytes, std::optional<mode_t> mode = std::nullopt,
                  FileError *why = nullptr);
// The same for the file name in a folder held open.
bool replaceBytes(const HeldFolder &folder, const QString &name, const QByteArray &bytes,
                  std::optional<mode_t> mode = std::nullopt, FileError *why = nullptr);
// The temporary file of a save is made readable for its owner only and
// takes the file's mode just before it takes its place. A leftover of an
// earlier save of the same file that broke off (the program was killed) is
// removed first; so does removeLeftovers, which gives how many it removed.
// Only plain files of this user's that bear the temporary name made for
// this file and that no save holds are taken for leftovers.
int removeLeftovers(const QString &path);

// Writes all of data to fd at offset, again after an interruption or a
// short write; false with errno set when a write failed (EIO for a write
// that took nothing).
bool writeAllAt(int fd, const char *data, qint64 size, off_t offset);
// Called with the temporary file's name once the new bytes are in it and on
// the disk, before it takes the file's mode and place; tests look at it there.
std::function<void(const QString &)> &TemporaryWrittenHook();
// Writes text as Windows-1252 the same way.
bool writeCp1252(const QString &path, const QString &text, FileError *why = nullptr);
}
