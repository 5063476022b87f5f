#pragma once
// Mounts a test program makes go into a mount namespace of its own: no
// other process sees them, and they end with the program. A namespace is a
// thread's own: a program whose engine starts processes from later threads
// calls this first thing in main().
#include <QString>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

// Empty when the program's mounts are private, else why not (needs root).
inline QString PrivateMounts()
{
    static const QString why = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("unshare(CLONE_NEWNS): %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mount private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }();
    return why;
}
