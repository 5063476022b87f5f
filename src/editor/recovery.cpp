#include "editor/recovery.h"

#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first free name of base.save, base.save.1, ... in folder; O_EXCL makes
// the name's check and the file's creation one step, so a file that appears
// meanwhile is never written over. Empty when the folder refuses the file.
QString writeNew(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString base = QDir(folder).filePath(name + QStringLiteral(".save"));
    for (int n = 0; n < 1000; ++n) {
        const QString path = n == 0 ? base : base + u'.' + QString::number(n);
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return QString();
        }
        // The umask may take bits away but never adds any; fchmod sets the
        // mode whatever it is. A copy that is only partly written would pass
        // for the text: it goes again.
        const bool ok = ::fchmod(fd, 0600) == 0 && TextFile::writeAllAt(fd, bytes.constData(), bytes.size(), 0)
                        && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !ok) {
            ::unlink(native.constData());
            return QString();
        }
        return path;
    }
    return QString();
}

}

namespace Recovery {

QByteArray CopyBytes(const QString &text, Documents::Encoding encoding, Documents::LineEnds lineEnds)
{
    QString written = text;
    if (lineEnds == Documents::LineEnds::Lf)
        written.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!Documents::CanEncode(written, encoding))
        encoding = Documents::Utf8Form(encoding);
    return Documents::Encode(written, encoding);
}

QString NewDocumentName() { return QStringLiteral("Unbenannt"); }

QString WriteCopy(const QString &pagePath, const QByteArray &bytes, const QString &dataFolder)
{
    if (!pagePath.isEmpty()) {
        const QFileInfo page(pagePath);
        const QString beside = writeNew(page.absolutePath(), page.fileName(), bytes);
        if (!beside.isEmpty())
            return beside;
    }
    const QString name = pagePath.isEmpty() ? NewDocumentName() : QFileInfo(pagePath).fileName();
    QDir().mkpath(dataFolder);
    return writeNew(dataFolder, name, bytes);
}

}
