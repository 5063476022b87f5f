#pragma once
// Pictures, animations and drawings (SVG) from files outside the program's
// resources: read through the checked reader (no pipe or device, a folder
// refused, at most PictureLimits::MaxFileSize bytes), then decoded from
// memory. Qt's decoders given a file name open it themselves, waiting on a
// pipe for good, and decode whatever size a file claims: never hand them a
// name, hand them what Read gave.
#include "platform/fileerror.h"
#include "platform/picture_limits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QAbstractScrollArea;
class QMovie;

namespace PictureFile {

struct Picture {
    enum Result {
        Ok,
        Unreadable,   // not read: why tells the reason (EFBIG for a file over the limit)
        NoPicture,    // no picture the decoders know, a damaged one, or a drawing that names other files
        TooLarge,     // more pixels than PictureLimits::MaxPixels to decode
    };
    Result result = Unreadable;
    FileError why;
    QByteArray bytes;    // the file's bytes, once read
    QByteArray format;   // as the decoders name it ("png", "gif", "svg", ...)
    QSize size;          // the picture's own size in pixels, from its header
    QImage image;        // the decoded picture, after Decode
    bool ok() const { return result == Ok; }
    bool isDrawing() const { return format == "svg"; }
};

// Reads the file and looks at its header: format and size. A picture of
// more pixels than the limit is TooLarge at once (a drawing only when it is
// decoded: it is drawn at the size it is shown). format, when given, is
// the only format tried (no decoder plugins asked about the file).
Picture Read(const QString &path, const QByteArray &format = QByteArray());
// Decodes a picture that Read judged Ok, stretched to shown (its own size
// when shown is empty), into picture.image; false, with the result set,
// when it cannot.
bool Decode(Picture &picture, const QSize &shown = QSize());
// Read, then Decode.
Picture Load(const QString &path, const QSize &shown = QSize(), const QByteArray &format = QByteArray());
// Why a picture is not shown, one German sentence ("Die Datei ist kein
// lesbares Bild."); empty for one that is Ok.
QString Reason(const Picture &picture);
// The movie plays the bytes Read gave (a picture that is not Ok gives it
// nothing to play); it keeps them for as long as it plays them.
void SetMovie(QMovie *movie, const Picture &picture);
// The picture at path, tiled, as the ground of a list's rows; a file that
// cannot be shown leaves the ground as it is. False then.
bool SetListBackground(QAbstractScrollArea *list, const QString &path);

}
