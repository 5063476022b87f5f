/*
 * Records why a file operation failed and turns that into one German sentence. The code comes from
 * errno, from a QFileDevice together with errno, or from a stat of a path. Codes are either errno
 * values or the negative reasons of the program's own. FileErrorText maps each code to its
 * sentence, and any unlisted code shows its number.
 */
#include "platform/fileerror.h"
#include "platform/own_links.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

FileError FileError::last(QFileDevice::FileError kind) { return FileError{errno, kind}; }

FileError FileError::of(const QFileDevice &device)
{
    // errno is read before any other call, as last() asks.
    const int code = errno;
    // When the device reports no error, the kind becomes UnspecifiedError, so isError() holds even
    // when errno was 0.
    return FileError{code, device.error() == QFileDevice::NoError ? QFileDevice::UnspecifiedError : device.error()};
}

FileError FileError::ofPath(const QString &path)
{
    // Without this check, an empty name would be passed to stat.
    if (path.isEmpty())
        return FileError{ENOENT, QFileDevice::OpenError};
    struct stat st {};
    // stat follows links, so a link to a folder reads as a folder and a dangling link reads as
    // ENOENT.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        FileError error = last(QFileDevice::OpenError);
        // Names are read as UTF-8; a byte that is none became U+FFFD, and
        // the name then names nothing.
        if (error.code == ENOENT && path.contains(QChar::ReplacementCharacter))
            error.code = UndecodableName;
        // Only ENOENT is recoded. An EACCES on a name containing U+FFFD stays EACCES.
        return error;
    }
    if (S_ISDIR(st.st_mode))
        return FileError{EISDIR, QFileDevice::OpenError};
    if (!S_ISREG(st.st_mode))
        return FileError{NoRegularFile, QFileDevice::OpenError};
    // Code 0 with NoError means isError() is false. Read and write permission are not checked.
    return FileError{};
}

QString FileErrorText(const FileError &error)
{
    switch (error.code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENOENT:
        return QStringLiteral("Die Datei oder der Ordner wurde nicht gefunden.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang.");
    case EISDIR:
        return QStringLiteral("Unter diesem Namen gibt es einen Ordner, keine Datei.");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist eine Datei, kein Ordner.");
    case FileError::NoRegularFile:
        return QStringLiteral("Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.");
    case FileError::UndecodableName:
        return QStringLiteral("Der Dateiname enthält Bytes, die kein UTF-8 sind (etwa Umlaute in Latin-1), und "
                              "kann deshalb nicht geöffnet werden. Benennen Sie die Datei in UTF-8 um.");
    case FileError::ForeignLink:
        // The sentence names the link held in error.link.
        return ForeignLinkText(error.link);
    case FileError::FolderReplaced:
        return QStringLiteral("Der Ordner '%1' wurde entfernt oder ersetzt, seit die Datei geöffnet wurde.")
            .arg(error.link);
    case EFBIG:
        return QStringLiteral("Die Datei ist zu groß.");
    case EIO:
        return QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Es sind zu viele Dateien geöffnet.");
    case ELOOP:
        return QStringLiteral("Der Pfad enthält zu viele symbolische Verknüpfungen.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei wird gerade benutzt.");
    // Reached when only the kind marks the error, for example from of() after a Qt failure that
    // left errno at 0.
    case 0:
        return QStringLiteral("Ein unbekannter Fehler des Dateisystems ist aufgetreten.");
    default:
        // A code of 123, for example, ends with "(Nummer 123)".
        return QStringLiteral("Ein unbekannter Fehler des Dateisystems ist aufgetreten (Nummer %1).").arg(error.code);
    }
}

QString WithFileErrorText(const QString &message, const FileError &error)
{
    return message + u'\n' + FileErrorText(error);
}
