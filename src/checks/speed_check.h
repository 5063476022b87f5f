#pragma once
// The download-time estimate: which files a browser loads for a page (its
// src= and background= references, followed into further HTML pages), their
// sizes, the sums and the load times at three line speeds.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct SpeedRow {
    enum class State {
        Found,      // an existing local file
        Missing,    // no file at that path: counts 0 bytes
        Remote,     // an address on a web server: counts 0 bytes
        Repeated,   // a page already being scanned further up: listed, not entered again
        Embedded,   // a "data:" picture inside the page: its decoded size
    };
    QString kind;       // "src" or "background"
    int depth = 0;      // 0 for references of the page itself
    QString written;    // the reference as written in the page
    QString path;       // the absolute path (the address itself for a remote or embedded file)
    qint64 size = 0;
    State state = State::Found;
    QString icon;       // "Image", "HTML" or "UnknownFile2"

    QString NameText() const;   // depth x "-----", "> ", the file name as written ("data:image/png" when embedded)
    QString SizeText() const;   // "12 kB", with the reason when nothing was counted or the file is embedded
};

struct SpeedResult {
    QList<SpeedRow> rows;
    qint64 totalSize = 0;       // every reference counts its file
    qint64 downloadSize = 0;    // every distinct file counts once
    qint64 commentBytes = 0;
    bool cancelled = false;
};

// How the scan reaches files; tests give it a map instead of a disk.
struct SpeedFiles {
    std::function<std::optional<QString>(const QString &path)> readText;
    std::function<std::optional<qint64>(const QString &path)> fileSize;
};
SpeedFiles DiskFiles();

struct SpeedCallbacks {
    // After each row; false stops the whole scan (the dialog was closed).
    std::function<bool(const SpeedRow &row)> rowAdded;
    // A reference value without its closing double quote ends that page's scan.
    std::function<void()> unclosedValue;
};

// Scans the page at path and everything it references.
SpeedResult RunSpeedCheck(const QString &path, const SpeedFiles &files, const SpeedCallbacks &callbacks = {});

// Characters of the page's comments, markers included, leaving out a comment
// whose nearest "<" before it opens a style or script element.
qint64 CountCommentBytes(const QString &text);

// The six result lines of the dialog.
QStringList SpeedMessages(const SpeedResult &result);
