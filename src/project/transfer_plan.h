#pragma once
// What a backup copy or an upload sends, planned from the collector's
// absolute paths: every existing file at or below the page's folder, once,
// with its path below that folder. Files elsewhere are listed apart, never
// cut to a wrong name.
#include "platform/fileerror.h"
#include "project/file_collector.h"

#include <QStringList>

struct FileTransfer {
    QString source;     // absolute local path
    QString relative;   // below the page's folder, "/" separated ("img/logo.gif")
};

// A file the page needs that is there but cannot be read, and why.
struct UnreadableFile {
    QString path;
    FileError why;   // EACCES: a folder on the way is closed; NoRegularFile: a pipe or device
};

struct TransferPlan {
    QList<FileTransfer> files;
    QStringList outside;   // files the page needs that lie outside its folder
    QStringList missing;   // files the page links to that do not exist
    QList<UnreadableFile> unreadable;
};

// Every existing file at or below the page's folder, spelled and resolved
// (a symbolic link that leads elsewhere counts as outside).
TransferPlan PlanTransfer(const QList<CollectedFile> &collected, const QString &currentFile);

// Why a backup of the planned files into target would write over the site
// or outside target; empty when it would not. The site is the page's folder
// tree, the tree of the project's start page (siteRoot) and the folders of
// the files the page needs: a target in such a tree, or at or above any of
// those folders, is refused, and so is a target holding a symbolic link where
// a copy would be written. Folders are compared by identity (device and
// inode), so a second path to them (a bind mount) is the same site. Checked
// as a whole before anything is written. realTarget, when given, is where
// the opened target really is (the folder judged); messages name target.
QString BackupTargetProblem(const TransferPlan &plan, const QList<CollectedFile> &collected,
                            const QString &currentFile, const QString &siteRoot, const QString &target,
                            const QString &realTarget = QString());

// New folders a backup can go to, best first: named after the page's folder
// ("site-Backup", "site-Backup-2", ...), beside the page's folder, and in
// home. What the page links outside its folder does not move it; a project
// whose start page lies above the page's folder has it beside the project's
// folder instead, not inside the project. None of them exists yet.
QStringList NewBackupFolderNames(const QList<CollectedFile> &collected, const QString &currentFile,
                            const QString &siteRoot, const QString &home);

// The largest file a copy takes: read whole before it is written.
inline constexpr qint64 MaxCopyBytes = 256LL * 1024 * 1024;

// Copies source to destination through a temporary file beside it, so that a
// failed copy leaves an older copy as it was; a destination that is the
// source itself is left alone, one that is a folder, device or pipe is
// refused. A symbolic link at the destination is followed only when it is
// the author's own (each link of a chain); at another user's nothing is
// written, and foreignLink (when given) names it. Creates the destination's
// folders. The source is read only when it is a plain file of at most
// MaxCopyBytes; the copy is written by TextFile::writeBytes, which opens the
// destination's folder once and never follows another user's link at the
// name, also one put there while the copy is made. On failure error names
// the file with the reason on a second line,
// and why holds the system's reason (EACCES for another user's link).
bool CopyThroughTemporary(const QString &source, const QString &destination, QString *error = nullptr,
                          FileError *why = nullptr, QString *foreignLink = nullptr);
