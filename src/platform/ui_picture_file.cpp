/*
 * Reads a picture file within the size limits into a Picture, judges it before decoding, and
 * decodes it at the size it is shown in. Read loads the bytes through the checked reader and
 * judges format and size from the header alone; Decode then reads the pixels from those same
 * bytes, so Read must come first, and Load does both. Reason turns the result into a German
 * message, and SetMovie and SetListBackground hand the kept bytes or the decoded image to a movie
 * or a list's viewport.
 */
#include "platform/ui_picture_file.h"

#include "platform/textfile.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QPalette>
#include <QPixmap>
#include <QXmlStreamReader>

#include <cerrno>

namespace {

// A drawing may name pictures of its own by file name, which the drawing
// decoder then opens itself, by name and without any check. Only pictures
// within the drawing (data: addresses) and references to its own parts
// ("#name") are taken; links (<a>) are not followed when drawing.
bool NamesOtherFiles(const QByteArray &svg)
{
    // On a read error atEnd turns true, so a malformed drawing ends the scan with what it found so
    // far.
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() == QLatin1String("a"))
            continue;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            if (attribute.name() != QLatin1String("href"))
                continue;
            // name() is the local name, so an href with any prefix is checked too: "  #part" after
            // trimming is taken, while "pic.png" makes the drawing refused.
            const QStringView value = attribute.value().trimmed();
            if (!value.startsWith(u'#') && !value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

bool TooManyPixels(const QSize &size)
{
    // Widened to 64 bits before multiplying: 50000 × 50000 is 2.5 billion, beyond an int.
    return qint64(size.width()) * size.height() > PictureLimits::MaxPixels;
}

}

namespace PictureFile {

Picture Read(const QString &path, const QByteArray &format)
{
    Picture picture;
    // When the bytes cannot be read, result stays as constructed and why holds the error that
    // Reason reports.
    auto bytes = TextFile::readBytes(path, PictureLimits::MaxFileSize, &picture.why);
    if (!bytes)
        return picture;
    picture.bytes = std::move(*bytes);
    // From here on every refusal reads as NoPicture; only the last step sets Ok or TooLarge.
    picture.result = Picture::NoPicture;
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (!reader.canRead())
        return picture;
    picture.format = reader.format().toLower();
    // A compressed drawing cannot be looked through before it is drawn.
    if (picture.format == "svgz" || (picture.isDrawing() && NamesOtherFiles(picture.bytes)))
        return picture;
    picture.size = reader.size();
    // A drawing may give no size of its own and still pass; Decode then needs a shown size.
    if (!picture.isDrawing() && (picture.size.width() <= 0 || picture.size.height() <= 0))
        return picture;
    picture.result = !picture.isDrawing() && TooManyPixels(picture.size) ? Picture::TooLarge : Picture::Ok;
    return picture;
}

bool Decode(Picture &picture, const QSize &shown)
{
    if (!picture.ok())
        return false;
    // With no shown size the picture's own size is used, so a drawing without either becomes
    // NoPicture.
    const QSize size = shown.isEmpty() ? picture.size : shown;
    if (size.isEmpty()) {
        picture.result = Picture::NoPicture;
        return false;
    }
    // A drawing is drawn at the size asked for; a picture is decoded whole
    // whatever the size asked for, its own size judged by Read.
    if (picture.isDrawing() && TooManyPixels(size)) {
        picture.result = Picture::TooLarge;
        return false;
    }
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picture.format);
    // Scaling only when the sizes differ: 800×600 shown at 400×300 is decoded at 400×300.
    if (size != picture.size)
        reader.setScaledSize(size);
    picture.image = reader.read();
    if (picture.image.isNull()) {
        picture.result = Picture::NoPicture;
        return false;
    }
    return true;
}

Picture Load(const QString &path, const QSize &shown, const QByteArray &format)
{
    Picture picture = Read(path, format);
    Decode(picture, shown);
    return picture;
}

QString Reason(const Picture &picture)
{
    switch (picture.result) {
    case Picture::Ok:
        return QString();
    case Picture::Unreadable:
        // EFBIG comes from the reader's size limit; the megabytes are cut down by integer
        // division.
        if (picture.why.code == EFBIG)
            return QStringLiteral("Die Datei ist größer als %1 MB.").arg(PictureLimits::MaxFileSize / (1024 * 1024));
        return FileErrorText(picture.why);
    case Picture::NoPicture:
        return QStringLiteral("Die Datei ist kein lesbares Bild.");
    case Picture::TooLarge:
        return QStringLiteral("Das Bild ist mit %1 × %2 Bildpunkten zu groß: gezeigt werden Bilder mit höchstens "
                              "%3 Millionen Bildpunkten.")
            .arg(picture.size.width())
            .arg(picture.size.height())
            .arg(PictureLimits::MaxPixels / 1000000);
    }
    return QString();
}

void SetMovie(QMovie *movie, const Picture &picture)
{
    static const QString name = QStringLiteral("kuv-picture-bytes");
    QIODevice *old = movie->device();
    auto *buffer = new QBuffer(movie);
    buffer->setObjectName(name);
    // A picture that is not ok leaves the buffer empty, so the movie gets no frames.
    if (picture.ok())
        buffer->setData(picture.bytes);
    buffer->open(QIODevice::ReadOnly);
    if (!picture.format.isEmpty())
        movie->setFormat(picture.format);
    movie->setDevice(buffer);
    // The old buffer is deleted only after the movie holds the new one, and only when it is one
    // made here.
    if (old && old->parent() == movie && old->objectName() == name)
        delete old;
}

bool SetListBackground(QAbstractScrollArea *list, const QString &path)
{
    const Picture picture = Load(path);
    if (!picture.ok())
        return false;
    QPalette palette = list->viewport()->palette();
    palette.setBrush(QPalette::Base, QBrush(QPixmap::fromImage(picture.image)));
    list->viewport()->setPalette(palette);
    return true;
}

}
