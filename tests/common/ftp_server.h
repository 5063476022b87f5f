#pragma once
// The loopback FTP server of the upload tests (tests/project/fixtures/
// ftp_server.py): started on a free port of 127.0.0.1 with root as its root
// folder, ended with the object.
#include <QProcess>
#include <QString>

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

    // False when the server did not come up.
    bool start(const QString &script, const QString &root)
    {
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start(QStringLiteral("/usr/bin/python3"), {script, root});
        if (!m_server.waitForStarted() || !m_server.waitForReadyRead(10000))
            return false;
        m_port = m_server.readLine().trimmed().toInt();
        return m_port > 0;
    }
    // "127.0.0.1:port", as typed into the address box.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    QProcess m_server;
    int m_port = 0;
};
