#include "base/links.h"

#include "platform/folders.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <optional>

namespace {
// The value of an exact key in a key=value file; nullopt when the file or the key is absent.
std::optional<QString> lookUp(const QString &path, const QString &key)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const auto lines = TextFile::readLines(path);
    if (!lines)
        return std::nullopt;
    for (const QString &line : *lines) {
        if (line.startsWith(u';') || line.startsWith(QLatin1String("//")))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        if (line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}
}

QString LinkSetting(const QString &key)
{
    if (auto v = lookUp(Folders::configDir() + QStringLiteral("/links.ini"), key))
        return *v;
    return lookUp(Folders::dataDir() + QStringLiteral("/links.ini"), key).value_or(QString());
}

const QStringList &WebSchemes()
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https")};
    return schemes;
}

const QStringList &WebAndMailSchemes()
{
    static const QStringList schemes = WebSchemes() + QStringList{QStringLiteral("mailto")};
    return schemes;
}

const QStringList &DesktopSchemes()
{
    static const QStringList schemes =
        WebAndMailSchemes() + QStringList{QStringLiteral("ftp"), QStringLiteral("file")};
    return schemes;
}

QUrl OpenableUrl(const QUrl &url, const QStringList &allowed)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || !allowed.contains(scheme))
        return QUrl();
    // A web or ftp address without a server names nothing.
    if ((scheme == u"http" || scheme == u"https" || scheme == u"ftp") && url.host().isEmpty())
        return QUrl();
    return url;
}

QUrl OpenableUrl(const QString &address, const QStringList &allowed, QUrl::ParsingMode mode)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QUrl();
    if (a.startsWith(u'/'))
        return allowed.contains(QStringLiteral("file")) ? QUrl::fromLocalFile(a) : QUrl();
    return OpenableUrl(QUrl(a, mode), allowed);
}

QString SupportPage(const QString &page)
{
    QString folder = LinkSetting(QStringLiteral("SupportFolder"));
    if (folder.isEmpty())
        return QString();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + page;
}

QUrl MailUrl(const QString &address, const QString &subject, const QString &body)
{
    QString to = address.trimmed();
    if (to.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        to = to.mid(7);
    if (to.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(to);
    // Every field percent-encoded by itself: a blank, an umlaut, a "+" or
    // an "&" in a text stays that character, not a new field.
    QStringList fields;
    if (!subject.isEmpty())
        fields << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
    if (!body.isEmpty())
        fields << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
    if (!fields.isEmpty())
        url.setQuery(fields.join(u'&'), QUrl::StrictMode);
    return url;
}
