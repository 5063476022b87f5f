#pragma once
// Why a file could not be read or written, as the system said it, and the
// short German sentence that tells the author. The commands keep their own
// message and add this sentence on a second line.
#include <QFileDevice>
#include <QString>

struct FileError {
    // Reasons the system has no number for.
    enum : int {
        NoRegularFile = -1,   // a device, pipe or socket where a file was expected
        // No such name, and the name holds characters that stand for bytes
        // that are no UTF-8 (a name in Latin-1 or another old code page):
        // the system gave the name in a form that cannot name it again.
        UndecodableName = -2,
        // A symbolic link of another user's stands at the name or on the way
        // from it (named in link): it is not followed, nothing is written.
        ForeignLink = -3,
        // The folder a file is written into (named in link) is no longer
        // the folder it was when the file was opened or saved: removed,
        // renamed away, or another folder or a link put in its place.
        FolderReplaced = -4,
    };

    int code = 0;   // errno, or one of the reasons above; 0 when not known
    // What Qt reported; PermissionsError when the file itself refused to be
    // written (write-protected), not its folder or its disk.
    QFileDevice::FileError kind = QFileDevice::NoError;
    QString link = QString();   // the link for ForeignLink, the folder for FolderReplaced

    bool isError() const { return code != 0 || kind != QFileDevice::NoError; }
    bool isWriteProtected() const { return kind == QFileDevice::PermissionsError; }

    // The error number the last failed system call left. Take it right after
    // the call: most other calls may overwrite it.
    static FileError last(QFileDevice::FileError kind = QFileDevice::UnspecifiedError);
    // The same, with what the device reports.
    static FileError of(const QFileDevice &device);
    // What stands in the way of reading or replacing path as a file: the
    // name leads nowhere (ENOENT, ENOTDIR, ...), names a folder (EISDIR) or
    // a device or pipe (NoRegularFile), or holds bytes that are no UTF-8
    // (UndecodableName). No error for a file, also for one
    // the caller may not be allowed to open.
    static FileError ofPath(const QString &path);
};

// One short German sentence, such as "Auf dem Datenträger ist kein Platz mehr.".
QString FileErrorText(const FileError &error);
// message, a line break and the reason.
QString WithFileErrorText(const QString &message, const FileError &error);
