#include "project/ftp.h"

#include "base/helpers.h"
#include "platform/textfile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QLibrary>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <chrono>

QString GetFtpParentPath(const QString &Path)
{
    const qsizetype p = Path.lastIndexOf(u'/');
    return p >= 1 ? Path.left(p) : Path;
}

QString ReduceDoubled(const QString &Text, const QString &Pair)
{
    if (Pair.size() != 2)
        return Text;
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        if (!result.isEmpty() && result.back() == Pair.at(0) && c == Pair.at(1))
            continue;
        result.append(c);
    }
    return result;
}

QString NormalizeFtpPath(QString &Path)
{
    Path.replace(u'\\', u'/');
    QString result = Path.startsWith(u'/') ? Path : u'/' + Path;
    if (!result.endsWith(u'/'))
        result += u'/';
    return result;
}

bool FtpCreatePath(QString &Path, const std::function<bool(const QString &)> &createDirectory)
{
    const QString p = NormalizeFtpPath(Path);
    QString rest = p.mid(1, 255);
    QString done;
    bool result = false;
    for (qsizetype slash = rest.indexOf(u'/'); slash >= 0; slash = rest.indexOf(u'/')) {
        done += u'/' + rest.left(slash);
        result = createDirectory(done);
        rest = rest.mid(slash + 1, 255);
    }
    return result;
}


namespace {

// libcurl, and the many libraries it brings (TLS, Kerberos, LDAP, SSH), are
// loaded with the first connection: most runs of the editor upload nothing,
// and every library loaded at the start slows the start down.
struct CurlApi {
    CURLcode (*global_init)(long) = nullptr;
    void (*global_cleanup)() = nullptr;
    CURL *(*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL *) = nullptr;
    void (*easy_reset)(CURL *) = nullptr;
    CURLcode (*easy_setopt)(CURL *, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL *, CURLINFO, ...) = nullptr;
    CURLcode (*easy_perform)(CURL *) = nullptr;
    curl_slist *(*slist_append)(curl_slist *, const char *) = nullptr;
    void (*slist_free_all)(curl_slist *) = nullptr;
    QString error;   // why it could not be loaded; empty when it was
};

const CurlApi &Curl()
{
    static const CurlApi api = [] {
        CurlApi a;
        QLibrary library(QStringLiteral("curl"), 4);   // stays loaded: QLibrary never unloads by itself
        if (!library.load()) {
            a.error = QStringLiteral("Die FTP-Bibliothek kann nicht geladen werden: %1").arg(library.errorString());
            return a;
        }
        bool complete = true;
        auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            complete = complete && function;
        };
        resolve(a.global_init, "curl_global_init");
        resolve(a.global_cleanup, "curl_global_cleanup");
        resolve(a.easy_init, "curl_easy_init");
        resolve(a.easy_cleanup, "curl_easy_cleanup");
        resolve(a.easy_reset, "curl_easy_reset");
        resolve(a.easy_setopt, "curl_easy_setopt");
        resolve(a.easy_getinfo, "curl_easy_getinfo");
        resolve(a.easy_perform, "curl_easy_perform");
        resolve(a.slist_append, "curl_slist_append");
        resolve(a.slist_free_all, "curl_slist_free_all");
        if (!complete)
            a.error = QStringLiteral("Die FTP-Bibliothek kann nicht geladen werden: %1").arg(library.fileName());
        return a;
    }();
    return api;
}

struct CurlGlobal {
    CurlGlobal() { Curl().global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { Curl().global_cleanup(); }
};

bool HasControlBreaks(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

size_t ReadFromFile(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 n = static_cast<QFile *>(file)->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

size_t Discard(char *, size_t size, size_t count, void *) { return size * count; }

int Progress(void *ftp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Ftp *>(ftp)->cancelled() ? 1 : 0;
}

// Follows the control connection: a preliminary reply (125, 150) after STOR
// says the server has opened (so made) the file under that name; a STOR it
// refused outright made nothing. The last complete reply line is kept for
// the messages; a password sent is never looked at beyond its verb.
int WatchCommands(CURL *, curl_infotype type, char *data, size_t size, void *watch)
{
    auto *talk = static_cast<Ftp::ServerTalk *>(watch);
    if (type != CURLINFO_HEADER_OUT && type != CURLINFO_HEADER_IN)
        return 0;
    const QByteArray text = QByteArray::fromRawData(data, qsizetype(size));
    for (const QByteArray &line : text.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        if (type == CURLINFO_HEADER_OUT) {
            const qsizetype blank = line.indexOf(' ');
            talk->command = (blank < 0 ? line : line.left(blank)).trimmed().toUpper();
            talk->storeSent = talk->command == "STOR";
            continue;
        }
        if (talk->storeSent && line.startsWith('1'))
            talk->opened = true;
        // "550 text" ends a reply, "550-text" goes on over more lines.
        const bool complete = line.size() >= 4 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1]))
                              && std::isdigit(uchar(line[2])) && line[3] == ' ';
        if (complete && talk->command != "QUIT") {
            talk->reply = line.trimmed();
            talk->replyTo = talk->command;
        }
    }
    return 0;
}

// The clock of the deadlines: one the system's time setting does not move.
qint64 Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Ftp::Ftp()
{
    if (!Curl().error.isEmpty())
        return;   // run() tells why
    static CurlGlobal global;
    m_curl = Curl().easy_init();
}

Ftp::~Ftp()
{
    if (m_curl)
        Curl().easy_cleanup(static_cast<CURL *>(m_curl));
    m_password.fill('\0');
}

bool Ftp::connect(const QString &address, const QString &user, const QString &password)
{
    m_error.clear();
    // A message never repeats a password typed into the address.
    if (address.trimmed().isEmpty()) {
        m_error = QStringLiteral("Es wurde keine Serveradresse angegeben.");
        return false;
    }
    m_passive = false;
    QString host = address.trimmed();
    if (host.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        host = host.mid(6);
    while (host.endsWith(u'/'))
        host.chop(1);
    m_port = 21;
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon > 0 && !host.contains(u']')) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535) {
            m_error = QStringLiteral("Die Adresse '%1' ist keine gültige Serveradresse.").arg(SplitAddressLogin(address).address);
            return false;
        }
        m_port = port;
        host.truncate(colon);
    }
    // A host name never holds blanks, line breaks, "@", "/" or "?": such an
    // address could smuggle commands or another login into the request.
    static const QString forbidden = QStringLiteral(" \t\r\n@/?#\\");
    if (host.isEmpty() || std::any_of(host.begin(), host.end(), [](QChar c) { return forbidden.contains(c) || c.unicode() < 32; })
        || HasControlBreaks(user) || HasControlBreaks(password)) {
        m_error = QStringLiteral("Die Adresse '%1' ist keine gültige Serveradresse.").arg(SplitAddressLogin(address).address);
        return false;
    }
    m_host = host;
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    return run(QStringLiteral("/"), QString(), false, QString());
}

bool Ftp::changeDirectory(const QString &path) { return run(QStringLiteral("/"), QStringLiteral("CWD ") + path, false, QString()); }

bool Ftp::createDirectory(const QString &path) { return run(QStringLiteral("/"), QStringLiteral("MKD ") + path, false, QString()); }

namespace {

// The server's reply to a command sent before a transfer: 2xx is success.
bool CommandAccepted(CURL *curl)
{
    long reply = 0;
    Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    return reply >= 200 && reply < 300;
}

// The data connection failed, not the command: the server could not connect
// back (a router between), or the transfer broke off on the data connection.
bool DataConnectionFailed(CURL *curl, CURLcode code)
{
    if (code == CURLE_FTP_ACCEPT_FAILED || code == CURLE_FTP_ACCEPT_TIMEOUT || code == CURLE_FTP_PORT_FAILED)
        return true;
    long reply = 0;
    Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    return reply == 425 || reply == 426;
}

} // namespace

QString Ftp::TemporaryName(const QString &remotePath, const QString &tag)
{
    const qsizetype slash = remotePath.lastIndexOf(u'/');
    const QString folder = remotePath.left(slash + 1);
    QString name = remotePath.mid(slash + 1);
    const QString prefix = QStringLiteral(".kuvupload-") + tag + u'-';
    // A name holds at most 255 bytes on most servers' disks.
    while (!name.isEmpty() && (prefix + name).toUtf8().size() > 255)
        name.chop(name.back().isLowSurrogate() && name.size() > 1 ? 2 : 1);
    return folder + prefix + name;
}

void Ftp::cancelWithin(int milliseconds)
{
    m_cleanUpDeadline = Now() + std::max(milliseconds, 1);
    cancel = true;
}

long Ftp::cleanUpBudget() const
{
    const qint64 deadline = m_cleanUpDeadline;
    if (deadline == 0)
        return 0;
    const qint64 left = deadline - Now();
    return left > 0 ? long(left) : -1;
}

QString Ftp::serverSays() const
{
    if (m_talk.reply.isEmpty())
        return QString();
    QString line = QString::fromUtf8(m_talk.reply.left(300));
    for (QChar &c : line)
        if (c.unicode() < 32 || c == QChar(0x7f))
            c = u' ';
    return line.trimmed();
}

bool Ftp::putFile(const QString &localPath, const QString &remotePath)
{
    m_talk = {};
    m_partialLeft = false;
    m_partialPath.clear();
    const QString temporary =
        TemporaryName(remotePath, QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0'));
    if (run(temporary, QString(), true, localPath, remotePath))
        return true;
    if (m_talk.opened) {
        // The server made the temporary file: what is there now is an empty,
        // cancelled or broken-off part, or a whole file that could not take
        // its name. A broken connection is made anew for this. A part is
        // left only when the file is still there after the failed removal
        // (the server may have dropped the command unheeded).
        const QString error = m_error;
        const ServerTalk talk = m_talk;
        m_cleaningUp = true;
        if (!run(QStringLiteral("/"), QStringLiteral("DELE ") + temporary, false, QString())) {
            m_partialLeft = cleanUpBudget() < 0
                            || run(QStringLiteral("/"), QStringLiteral("MDTM ") + temporary, false, QString())
                            || m_reply != 550;
            if (m_partialLeft)
                m_partialPath = temporary;
        }
        m_cleaningUp = false;
        m_error = error;
        m_talk = talk;
    }
    return false;
}

bool Ftp::run(const QString &path, const QString &quoteCommand, bool upload, const QString &localPath,
              const QString &renameTo)
{
    m_error.clear();
    m_reply = 0;
    CURL *curl = static_cast<CURL *>(m_curl);
    if (!curl || m_host.isEmpty()) {
        m_error = Curl().error.isEmpty() ? QStringLiteral("Keine Verbindung zum Server.") : Curl().error;
        return false;
    }
    const long budget = m_cleaningUp ? cleanUpBudget() : 0;
    if (budget < 0) {
        m_error = QStringLiteral("Der Server '%1' antwortet nicht.").arg(m_host);
        return false;
    }
    if (HasControlBreaks(path) || HasControlBreaks(quoteCommand) || HasControlBreaks(localPath)
        || HasControlBreaks(renameTo)) {
        m_error = QStringLiteral("Der Pfad '%1' enthält unzulässige Zeichen.").arg(QString(path).replace(u'\r', u' ').replace(u'\n', u' '));
        return false;
    }
    QFile file;
    if (upload && !TextFile::openForReading(file, localPath)) {
        m_error = QStringLiteral("Die Datei '%1' kann nicht gelesen werden.").arg(localPath);
        return false;
    }
    // "ftp://host//a/b": the path counts from the server's root, not from
    // the login folder. Each name is sent as UTF-8.
    QByteArray url = "ftp://" + QUrl::toAce(m_host);
    if (url == "ftp://")
        url += m_host.toUtf8();
    url += ':' + QByteArray::number(m_port) + '/';
    url += QUrl::toPercentEncoding(path, "/");
    if (!upload && !url.endsWith('/'))
        url += '/';

    for (int attempt = 0; attempt < 2; ++attempt) {
        Curl().easy_reset(curl);
        Curl().easy_setopt(curl, CURLOPT_URL, url.constData());
        Curl().easy_setopt(curl, CURLOPT_USERNAME, m_user.constData());
        Curl().easy_setopt(curl, CURLOPT_PASSWORD, m_password.constData());
        Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, WaitSeconds * 2);
        Curl().easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, WaitSeconds * 1000);
        Curl().easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, WaitSeconds * 3);
        // A dropped connection: less than one byte a second for a while.
        Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, WaitSeconds * 3);
        // The program ends: the clean-up gets what is left of its time.
        if (budget > 0) {
            Curl().easy_setopt(curl, CURLOPT_TIMEOUT_MS, budget);
            Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, budget);
        }
        Curl().easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
        Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
        if (m_passive)
            Curl().easy_setopt(curl, CURLOPT_FTPPORT, nullptr);
        else
            Curl().easy_setopt(curl, CURLOPT_FTPPORT, "-");
        // "*": a refused command does not end the transfer. Without it the
        // library drops the connection, and every folder test that fails
        // (the usual case for a new site) would cost a new login. The reply
        // is read afterwards: nothing else is sent after it.
        curl_slist *quote = nullptr;
        const QByteArray command = '*' + quoteCommand.toUtf8();
        if (!quoteCommand.isEmpty()) {
            quote = Curl().slist_append(nullptr, command.constData());
            Curl().easy_setopt(curl, CURLOPT_QUOTE, quote);
        }
        m_talk.command.clear();
        m_talk.reply.clear();
        m_talk.replyTo.clear();
        Curl().easy_setopt(curl, CURLOPT_DEBUGFUNCTION, WatchCommands);
        Curl().easy_setopt(curl, CURLOPT_DEBUGDATA, &m_talk);
        Curl().easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        // Sent only after the whole file arrived; not "*": a refused RNFR
        // must not be followed by RNTO.
        curl_slist *rename = nullptr;
        const QByteArray renameFrom = "RNFR " + path.toUtf8();
        const QByteArray renameOnto = "RNTO " + renameTo.toUtf8();
        if (upload && !renameTo.isEmpty()) {
            rename = Curl().slist_append(nullptr, renameFrom.constData());
            rename = Curl().slist_append(rename, renameOnto.constData());
            Curl().easy_setopt(curl, CURLOPT_POSTQUOTE, rename);
        }
        if (upload) {
            file.seek(0);
            Curl().easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            Curl().easy_setopt(curl, CURLOPT_READFUNCTION, ReadFromFile);
            Curl().easy_setopt(curl, CURLOPT_READDATA, &file);
            Curl().easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        } else {
            Curl().easy_setopt(curl, CURLOPT_NOBODY, 1L);
        }
        const CURLcode code = Curl().easy_perform(curl);
        Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &m_reply);
        if (quote)
            Curl().slist_free_all(quote);
        if (rename)
            Curl().slist_free_all(rename);
        if (code == CURLE_OK && !quoteCommand.isEmpty() && !CommandAccepted(curl)) {
            m_error = QStringLiteral("Der Server hat den Befehl abgelehnt.");
            return false;
        }
        if (code == CURLE_OK)
            return true;
        // Active mode failed on the data connection, whether the server
        // refused PORT or accepted it and then could not connect back (425):
        // this file again, and every later one of the run, in passive mode.
        if (upload && !m_passive && !cancelled() && DataConnectionFailed(curl, code)) {
            m_passive = true;
            continue;
        }
        bool withReason = false;
        const bool refused = m_talk.reply.startsWith('4') || m_talk.reply.startsWith('5');
        switch (code) {
        case CURLE_LOGIN_DENIED:
            m_error = QStringLiteral("Der Server hat die Anmeldung abgelehnt.");
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            m_error = QStringLiteral("Der Server '%1' wurde nicht gefunden.").arg(m_host);
            break;
        case CURLE_COULDNT_CONNECT:
            m_error = QStringLiteral("Der Server '%1' hat die Verbindung abgelehnt.").arg(m_host);
            break;
        case CURLE_OPERATION_TIMEDOUT:
            m_error = QStringLiteral("Der Server '%1' antwortet nicht.").arg(m_host);
            break;
        case CURLE_WEIRD_SERVER_REPLY:
            m_error = QStringLiteral("Der Server '%1' antwortet nicht wie ein FTP-Server.").arg(m_host);
            break;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
            m_error = QStringLiteral("Die Verbindung zum Server ist abgebrochen.");
            break;
        case CURLE_QUOTE_ERROR:
            withReason = true;
            if (upload && (m_talk.replyTo == "RNFR" || m_talk.replyTo == "RNTO"))
                m_error = QStringLiteral("Der Server hat das Umbenennen der übertragenen Datei in '%1' abgelehnt.")
                              .arg(renameTo);
            else
                m_error = QStringLiteral("Der Server hat den Befehl abgelehnt.");
            break;
        case CURLE_ABORTED_BY_CALLBACK:
            m_error = QStringLiteral("Abgebrochen.");
            break;
        default:
            withReason = true;
            // The library's own texts are English: the number only.
            m_error = !refused
                          ? QStringLiteral("Die Übertragung ist fehlgeschlagen (Fehler %1 der FTP-Bibliothek).").arg(int(code))
                          : QStringLiteral("Die Übertragung ist fehlgeschlagen.");
        }
        // The server's own reason, where it refused a command.
        if (withReason && refused)
            m_error += QStringLiteral(" Der Server meldet: %1").arg(serverSays());
        return false;
    }
    return false;
}
