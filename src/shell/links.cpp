/*
 * Reads link settings from two links.ini files and checks addresses before they go to the desktop.
 * lookUp reads a file line by line, skips comment lines, and returns the trimmed text after the
 * first '=' of the first line whose trimmed key matches exactly. LinkSetting asks the
 * configuration copy first and the data copy second. SupportPage joins a page name onto the
 * SupportFolder value.
 */
#include "shell/links.h"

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
        // This skips lines without '=' and lines that begin with it, which would have an empty
        // key.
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
    // A key present in the configuration file wins even with an empty value: "HomePage =" there
    // hides the shipped value.
    if (auto v = lookUp(Folders::configDir() + QStringLiteral("/links.ini"), key))
        return *v;
    return lookUp(Folders::dataDir() + QStringLiteral("/links.ini"), key).value_or(QString());
}

QUrl OpenableUrl(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QUrl();
    if (a.startsWith(u'/'))
        return QUrl::fromLocalFile(a);
    const QUrl url(a, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid())
        return QUrl();
    if (scheme == u"http" || scheme == u"https" || scheme == u"ftp") {
        if (url.host().isEmpty())
            return QUrl();
        return url;
    }
    if (scheme == u"mailto" || scheme == u"file")
        return url;
    return QUrl();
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
