#pragma once
// The FTP connection of an upload run, over libcurl: one handle a run, the
// user name and password set as options (never in an address, never
// written anywhere), absolute server paths, names sent as UTF-8. Calls block:
// the upload runs them off the window's thread and may cancel them.
#include <QString>
#include <atomic>
#include <functional>

// Remote folder paths, "/" separated and absolute from the server's root.
// The text before the last "/" when that "/" is not the first character;
// otherwise the path unchanged ("/web/site/" gives "/web/site", "/" stays "/").
QString GetFtpParentPath(const QString &Path);
// Every run of pair's first character (as "//") collapsed to one.
QString ReduceDoubled(const QString &Text, const QString &Pair);
// "\" becomes "/" in Path (written back), then a "/" in front and at the end
// unless there ("web" gives "/web/").
QString NormalizeFtpPath(QString &Path);
// Creates every level of Path from the root on with createDirectory; the
// result of the deepest level, false when nothing was asked.
bool FtpCreatePath(QString &Path, const std::function<bool(const QString &)> &createDirectory);


class Ftp {
public:
    // What passed on the control connection: whether the server took the
    // last store command (a preliminary reply, after which it has made the
    // file), and its last reply line with the command it answered.
    struct ServerTalk {
        QByteArray command;   // the verb of the last command sent
        bool storeSent = false;
        bool opened = false;
        QByteArray reply;     // the last complete reply line, QUIT's aside
        QByteArray replyTo;   // the verb that reply answered
    };

    Ftp();
    ~Ftp();
    Ftp(const Ftp &) = delete;
    Ftp &operator=(const Ftp &) = delete;

    // address: "host", "host:port" or "ftp://host[:port]". Logs in and
    // checks that the server answers; false with lastError() set.
    bool connect(const QString &address, const QString &user, const QString &password);
    // True when the remote folder exists (entering it is the test).
    bool changeDirectory(const QString &path);
    bool createDirectory(const QString &path);
    // Sends the local file byte for byte to the absolute remote path. The
    // bytes go to a temporary name in the same folder, which the server
    // renames to the real name once the file is whole: a file that breaks
    // off, is cancelled or whose renaming the server refuses never touches
    // what stood under the real name, and what arrived of it is removed.
    bool putFile(const QString &localPath, const QString &remotePath);
    // After a putFile that was cancelled or whose connection broke off:
    // true when part of the file is left on the server (under
    // partialFilePath()) because removing it failed.
    bool partialFileLeft() const { return m_partialLeft; }
    QString partialFilePath() const { return m_partialPath; }
    // After a failed putFile: the server had begun to take the file.
    bool storeBegun() const { return m_talk.opened; }
    // The temporary name a file is sent under before it is renamed.
    static QString TemporaryName(const QString &remotePath, const QString &tag);

    // A German description of the last failure.
    QString lastError() const { return m_error; }
    // Set from any thread: the running call ends as soon as it can.
    std::atomic_bool cancel{false};
    // Whether the running call is to end: not while it removes a cut-off file.
    bool cancelled() const { return cancel && !m_cleaningUp; }
    // Cancels the running call and bounds the removal of a broken-off file
    // that follows: the program is ending and cannot wait for a server that
    // no longer answers. Any thread.
    void cancelWithin(int milliseconds);
    // Seconds to wait for the server to connect back or to answer at all.
    static constexpr long WaitSeconds = 5;

private:
    // upload: sends localPath to path; renameTo: the name the server gives
    // it once it is whole.
    bool run(const QString &path, const QString &quoteCommand, bool upload, const QString &localPath,
             const QString &renameTo = QString());
    void *m_curl = nullptr;
    QString m_host;
    int m_port = 21;
    QByteArray m_user, m_password;
    bool m_passive = false;   // active first; passive for the rest of the run when active fails
    // Milliseconds left for the clean-up; negative when it has run out, 0
    // when there is no bound.
    long cleanUpBudget() const;
    QString serverSays() const;
    ServerTalk m_talk;
    bool m_cleaningUp = false;
    bool m_partialLeft = false;
    QString m_partialPath;
    std::atomic<qint64> m_cleanUpDeadline{0};   // ms since the epoch; 0: none
    long m_reply = 0;   // the server's last reply (550: no such file, for the clean-up)
    QString m_error;
};
