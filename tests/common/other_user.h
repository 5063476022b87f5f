#pragma once
// What another user (uid 65534, no groups) can read: a test running as root
// looks through its folders with that user's rights.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

// Empty when the test can act as the other user, else why not.
inline QString OtherUserUnavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("not run as root");
    QProcess probe;
    probe.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                            QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("setpriv cannot run a program as uid 65534");
    return QString();
}

// The files below roots whose bytes hold text and that the other user can read.
inline QStringList ReadableByOtherUser(const QStringList &roots, const QByteArray &text)
{
    QProcess grep;
    grep.start(QStringLiteral("setpriv"),
               QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("grep"),
                           QStringLiteral("-rlF"), QStringLiteral("--"), QString::fromUtf8(text)}
                   + roots);
    grep.waitForFinished(60000);
    return QString::fromLocal8Bit(grep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
