#pragma once
// Asks the maker's web site whether a newer update exists. The update-check
// page's <title> holds the newest update number without its point; the
// program is update 14.6, so a title above 146 announces a newer one.
#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QTimer;

// The program's own update as the about window shows it, and its number
// without the decimal point.
inline const QString OwnUpdateText = QStringLiteral("14.6");
inline const QString OwnUpdateDate = QStringLiteral("17.07.02");
inline constexpr int OwnUpdateNumber = 146;

// True when Title is exactly three digits forming a number above OwnUpdateNumber.
bool TitleAnnouncesUpdate(const QString &title);

// The text of the page's first <title> element with white space collapsed as a
// browser shows it; empty when there is none or the bytes are not text.
QString PageTitle(const QByteArray &page);

// Where update.log (the notes of an installed update) lies: the user's data
// folder, else the shipped data folder (where it cannot be deleted).
QString UpdateLogPath();

enum class UpdateCheckResult {
    NewUpdate,   // loaded, and the title announces a newer update
    NoUpdate,    // loaded, but the title announces nothing
    Failed,      // HTTP error, no connection, page too large or not a page at all
    TimedOut     // no answer within the time limit
};

// One asynchronous check: start() returns at once and finished() follows
// exactly once, never later than the time limit.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 5000;
    static constexpr qint64 DefaultMaxBytes = 1024 * 1024;

    explicit UpdateCheck(QObject *parent = nullptr);
    ~UpdateCheck() override;

    // False (and no finished()) when the address is empty or not http/https:
    // then there is nothing to check and nothing to wait for.
    bool start(const QString &address, int timeoutMs = DefaultTimeoutMs,
               qint64 maxBytes = DefaultMaxBytes);
    bool running() const { return m_reply != nullptr; }

Q_SIGNALS:
    void finished(UpdateCheckResult result);

private:
    void onReadyRead();
    void onFinished();
    void onTimeout();
    void finish(UpdateCheckResult result);

    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_timer = nullptr;
    QByteArray m_page;
    qint64 m_maxBytes = DefaultMaxBytes;
    bool m_tooLarge = false;
    bool m_done = false;
};
