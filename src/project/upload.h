#pragma once
// One upload run: logs in, creates the missing remote folders and sends the
// page alone or every file it needs, writing one log line per step. Runs on
// any thread (the wizard runs it off its window's thread); the log callback is
// called on the running thread.
#include "project/file_collector.h"

#include <QStringList>
#include <functional>

class Ftp;

// Colour of a log line: blue for steps, green for success, red for failure.
enum class UploadLogKind { Step = 1, Success = 2, Failure = 3 };
using UploadLog = std::function<void(const QString &text, UploadLogKind kind)>;

struct UploadJob {
    QString address, user, password;
    QString target;        // remote target folder as typed ("/", "web\\site", ...)
    QString currentFile;   // the page, absolute local path
    bool subFiles = false; // false: the page alone
    QList<CollectedFile> files;   // what the author left on the list
    QStringList outside;          // files the page needs outside its folder: named, never sent
};

// Which kind of path UploadFile is handed.
enum class UploadPathKind { LocalFile, BelowPageFolder };

// False when the login failed or the run was cancelled (Ftp::cancel);
// every file that failed is logged and the run goes on with the next.
bool RunUpload(Ftp &ftp, const UploadJob &job, const UploadLog &log);
