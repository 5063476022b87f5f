#include "editor/recovery.h"

#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "<name>.save", and "<name>.save.<n>" for n above 0; a name too long for
// that is cut short at a whole character, so that the copy's name fits in
// the longest file name there is.
QByteArray copyName(const QString &name, int n)
{
    const QByteArray tail = QByteArrayLiteral(".save") + (n == 0 ? QByteArray() : '.' + QByteArray::number(n));
    QByteArray head = QFile::encodeName(name);
    const qsizetype room = NAME_MAX - tail.size();
    if (head.size() > room) {
        head.truncate(room);
        // Never cut a UTF-8 sequence in two: a last character that lost
        // bytes goes whole.
        qsizetype start = head.size() - 1;
        while (start > 0 && (uchar(head.at(start)) & 0xC0) == 0x80)
            --start;
        const uchar lead = uchar(head.at(start));
        const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (head.size() - start < length)
            head.truncate(start);
    }
    return head + tail;
}

// The first free name of name.save, name.save.1, ... in the folder held
// open; O_EXCL makes the name's check and the file's creation one step, so
// a file that appears meanwhile is never written over. Empty when the
// folder refuses the file.
QString writeNew(const TextFile::HeldFolder &folder, const QString &name, const QByteArray &bytes)
{
    if (!folder.valid())
        return QString();
    for (int n = 0; n < 1000; ++n) {
        const QByteArray native = copyName(name, n);
        const QString path = folder.filePath(QFile::decodeName(native));
        const int fd = ::openat(folder.fd(), native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0600);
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
            ::unlinkat(folder.fd(), native.constData(), 0);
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

QString WriteCopy(const QString &pagePath, const QByteArray &bytes, const QString &dataFolder,
                  const TextFile::FolderId &pageFolder)
{
    if (!pagePath.isEmpty()) {
        // Beside the page only in the folder it came from: one that another
        // user put in its place gets none of the author's text.
        const QString beside =
            writeNew(TextFile::HeldFolder::openAbove(pagePath, nullptr, pageFolder), QFileInfo(pagePath).fileName(), bytes);
        if (!beside.isEmpty())
            return beside;
    }
    const QString name = pagePath.isEmpty() ? NewDocumentName() : QFileInfo(pagePath).fileName();
    TextFile::MakePrivateFolders(dataFolder);
    return writeNew(TextFile::HeldFolder::open(dataFolder), name, bytes);
}

}
