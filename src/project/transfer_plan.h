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

struct TransferPlan {
    QList<FileTransfer> files;
    QStringList outside;   // files the page needs that lie outside its folder
    QStringList missing;   // files the page links to that do not exist
};

// Every existing file at or below the page's folder, spelled and resolved
// (a symbolic link that leads elsewhere counts as outside).
TransferPlan PlanTransfer(const QList<CollectedFile> &collected, const QString &currentFile);

// True when folder, its links resolved, lies below the page's own folder: a
// backup there would replace the site's files by copies of others.
bool LiesInsidePageFolder(const QString &folder, const QString &currentFile);

// Copies source to destination through a temporary file beside it, so that a
// failed copy leaves an older copy as it was; a destination that is the
// source itself is left alone, one that is a folder, device or pipe is
// refused. Creates the destination's folders. On failure error names the
// file with the system's reason on a second line, and why holds the reason.
bool CopyThroughTemporary(const QString &source, const QString &destination, QString *error = nullptr,
                          FileError *why = nullptr);
