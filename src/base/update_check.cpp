/*
 * Fetches one page over http or https and decides from its title whether a newer update exists.
 * start() sends the request and arms a single-shot timer; onReadyRead gathers bytes up to a size
 * cap, onFinished judges the page, and onTimeout gives up. Every path ends in finish(), and m_done
 * makes any later signal of the reply or timer do nothing.
 */
#include "base/update_check.h"

#include "platform/folders.h"
#include "base/links.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

bool TitleAnnouncesUpdate(const QString &title)
{
    // Example: "147" passes the digit test and 147 is above 146, so true; "1470" or "14.7" fail at
    // once.
    if (title.size() != 3)
        return false;
    for (const QChar c : title) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return title.toInt() > OwnUpdateNumber;
}

QString PageTitle(const QByteArray &page)
{
    // A NUL byte never occurs in an HTML page: treat the answer as binary.
    if (page.isEmpty() || page.contains('\0'))
        return {};
    const QByteArray lower = page.toLower();
    qsizetype open = 0;
    while (true) {
        open = lower.indexOf("<title", open);
        if (open < 0)
            return {};
        // 6 is the length of "<title"; the byte after it must end the tag name, else the search
        // goes on past it.
        const qsizetype after = open + 6;
        // "<titlebar>" is not a title element.
        if (after < lower.size()) {
            const char c = lower.at(after);
            if (c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/')
                break;
        }
        open = after;
    }
    const qsizetype textStart = lower.indexOf('>', open);
    if (textStart < 0)
        return {};
    const qsizetype textEnd = lower.indexOf("</title", textStart + 1);
    if (textEnd < 0)
        return {};
    // Slices the original bytes, not the lowered copy, so the title keeps its case.
    const QByteArray raw = page.mid(textStart + 1, textEnd - textStart - 1);
    return QString::fromUtf8(raw).simplified();
}

QString UpdateLogPath()
{
    return Folders::dataFile(QStringLiteral("update.log"));
}

UpdateCheck::UpdateCheck(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &UpdateCheck::onTimeout);
}

UpdateCheck::~UpdateCheck()
{
    // Marking done first makes a finished signal raised by the abort return early in onFinished.
    if (m_reply) {
        m_done = true;
        m_reply->abort();
    }
}

bool UpdateCheck::start(const QString &address, int timeoutMs, qint64 maxBytes)
{
    // One request at a time: while a reply is pending, a second start is refused.
    if (m_reply)
        return false;
    const QUrl url = OpenableUrl(address, WebSchemes(), QUrl::StrictMode);
    if (!url.isValid())
        return false;

    m_page.clear();
    m_maxBytes = maxBytes;
    m_tooLarge = false;
    m_done = false;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Made for a real request only: a start without an address sets up no network.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateCheck::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::onFinished);
    m_timer->start(timeoutMs);
    return true;
}

void UpdateCheck::onReadyRead()
{
    if (!m_reply || m_done)
        return;
    m_page += m_reply->readAll();
    // Example: with the default cap of 1048576 bytes, the read that lifts the page past it marks
    // it too large and aborts.
    if (m_page.size() > m_maxBytes) {
        // An update-check page is a few bytes; anything this large is not one.
        m_tooLarge = true;
        m_page.clear();
        m_reply->abort();
    }
}

void UpdateCheck::onFinished()
{
    if (m_done || !m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // Bytes not yet taken by onReadyRead are read here, and the cap is checked once more.
    if (!m_tooLarge && reply->error() == QNetworkReply::NoError) {
        m_page += reply->readAll();
        if (m_page.size() > m_maxBytes)
            m_tooLarge = true;
    }
    if (m_tooLarge || reply->error() != QNetworkReply::NoError) {
        finish(UpdateCheckResult::Failed);
        return;
    }
    finish(TitleAnnouncesUpdate(PageTitle(m_page)) ? UpdateCheckResult::NewUpdate : UpdateCheckResult::NoUpdate);
}

void UpdateCheck::onTimeout()
{
    if (m_done)
        return;
    finish(UpdateCheckResult::TimedOut);
}

void UpdateCheck::finish(UpdateCheckResult result)
{
    m_done = true;
    m_timer->stop();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        // Cleared before the abort so running() is already false when finished() is emitted.
        m_reply = nullptr;
        // Disconnected first, so the abort cannot call onReadyRead or onFinished again.
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
    m_page.clear();
    Q_EMIT finished(result);
}

#include "moc_update_check.cpp"
