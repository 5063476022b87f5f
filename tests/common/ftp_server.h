#pragma once
// The loopback FTP server of the upload tests (tests/project/fixtures/
// ftp_server.py): started on a free port of 127.0.0.1 with root as its root
// folder, ended with the object. It reports its logins and the active
// transfers it refused, one line each.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

class LoopbackFtpServer {
public:
    LoopbackFtpServer() = default;
    ~LoopbackFtpServer()
    {
        m_server.kill();
        m_server.waitForFinished();
    }
    LoopbackFtpServer(const LoopbackFtpServer &) = delete;
    LoopbackFtpServer &operator=(const LoopbackFtpServer &) = delete;

    // False when the server did not come up. options: "--refuse-active-data"
    // answers every STOR in active mode with 425, as a router does that lets
    // PORT through and then blocks the server's connection back.
    // "--slow" takes at most 64 kB a second from the client.
    bool start(const QString &script, const QString &root, const QStringList &options = {})
    {
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start(QStringLiteral("/usr/bin/python3"), QStringList{script, root} + options);
        if (!m_server.waitForStarted() || !m_server.waitForReadyRead(10000))
            return false;
        m_port = m_server.readLine().trimmed().toInt();
        return m_port > 0;
    }
    // The server's process, to stop and go on as a server that hangs.
    qint64 processId() const { return m_server.processId(); }
    // "127.0.0.1:port", as typed into the address box.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // How often event ("login", "425") happened since the last call.
    int count(const QString &event)
    {
        while (m_server.waitForReadyRead(300)) {
        }
        int n = 0;
        while (m_server.canReadLine())
            m_events << QString::fromUtf8(m_server.readLine().trimmed());
        n = int(m_events.count(event));
        m_events.removeAll(event);
        return n;
    }

private:
    QProcess m_server;
    int m_port = 0;
    QStringList m_events;
};

// The files an upload keeps under a temporary name in the server's folder
// until they are whole.
inline QFileInfoList TemporaryUploads(const QString &folder)
{
    return QDir(folder).entryInfoList({QStringLiteral(".kuvupload-*")}, QDir::Files | QDir::Hidden);
}

// How much of the file being sent has arrived; -1 before the first part.
inline qint64 ArrivedPart(const QString &folder)
{
    const QFileInfoList parts = TemporaryUploads(folder);
    return parts.isEmpty() ? qint64(-1) : parts.first().size();
}
