/*
 * Follows a chain of symbolic links by hand and refuses to pass through any link owned by another
 * user. It returns the first name that is not a link, or that cannot be read. ForeignLinkText
 * gives the German sentence naming a refused link.
 */
#include "platform/own_links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

QString OwnedLinkTarget(const QString &path, QString *foreignLink)
{
    // Cleared first, so an empty foreignLink after an empty result means a reason other than
    // ownership.
    if (foreignLink)
        foreignLink->clear();
    QString name = path;
    // As many hops as the system itself follows.
    for (int hops = 0; hops <= 40; ++hops) {
        const QByteArray native = QFile::encodeName(name);
        struct stat st {};
        // A name that does not exist yet comes back as it is.
        if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        if (st.st_uid != ::geteuid()) {
            if (foreignLink)
                *foreignLink = name;
            return QString();
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(native.constData(), target, sizeof target);
        // A target that fills the whole buffer may be cut short, so it is refused as well.
        if (n <= 0 || size_t(n) >= sizeof target)
            return QString();
        const QString next = QFile::decodeName(QByteArray(target, n));
        // A relative target is read from the link's own folder.
        name = QDir::cleanPath(next.startsWith(u'/') ? next : QFileInfo(name).absolutePath() + u'/' + next);
    }
    // A chain of 41 or more links ends here, empty, with foreignLink left empty.
    return QString();
}

QString ForeignLinkText(const QString &link)
{
    return QStringLiteral("'%1' ist eine symbolische Verknüpfung, die einem anderen Benutzer gehört. Sie wird "
                          "nicht verfolgt; es wurde nichts geschrieben.")
        .arg(link);
}
