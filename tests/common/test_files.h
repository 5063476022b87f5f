#pragma once
// Small file helpers for tests: whole files as bytes, and a write limit.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QMap>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>

// The whole file; empty when it cannot be read.
inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes Bytes as the whole file, creating its folder; false when that fails.
inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every file, folder and link below root: its mode and its bytes' hash or
// where it leads.
inline QMap<QString, QByteArray> TreeState(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QByteArray value = QByteArray::number(st.st_mode, 8) + ' ';
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            value += QByteArray(target, int(std::max<ssize_t>(n, 0)));
        } else if (S_ISREG(st.st_mode)) {
            value += QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha256).toHex();
        }
        out.insert(path.mid(root.size()), value);
    }
    return out;
}

// What stands where a program expects a file it reads, made at path:
// "fifo" a named pipe, "zero" a link to /dev/zero, "folder" a folder,
// "large" a sparse file of 2 GB that starts with start. False when it
// cannot be made.
inline bool MakeNoReadableFile(const QString &path, const QString &kind, const QByteArray &start = "x")
{
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(native.constData(), 0600) == 0;
    if (kind == QLatin1String("zero"))
        return ::symlink("/dev/zero", native.constData()) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    return kind == QLatin1String("large") && WriteBytes(path, start) && ::truncate(native.constData(), 2LL << 30) == 0;
}

// A site whose page needs files under second names: b.html a symbolic link
// to a.html, img/y.gif a hard link of img/x.gif. False when it cannot be made.
inline bool WriteSecondNamesSite(const QString &site)
{
    return WriteBytes(site + "/index.html", "<a href=\"a.html\">a</a><a href=\"b.html\">b</a>"
                                            "<img src=\"img/x.gif\"><img src=\"img/y.gif\">")
        && WriteBytes(site + "/a.html", "<p>a</p>") && QFile::link("a.html", site + "/b.html")
        && WriteBytes(site + "/img/x.gif", "GIF")
        && ::link(QFile::encodeName(site + "/img/x.gif").constData(),
                  QFile::encodeName(site + "/img/y.gif").constData())
               == 0;
}

// Lets a test run into a write limit as a full disk would show it; root
// ignores file rights, so this is the failure every user meets alike.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lim = m_old;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
};
