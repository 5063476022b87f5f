#include "platform/ui_picture_cache.h"

#include "platform/folders.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QTemporaryFile>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <cstdio>
#include <cstring>

namespace {

// A build is told apart by the size and time of the program file: a new
// build may draw its pictures otherwise.
QString BuildName()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QByteArray id = QByteArray::number(program.size()) + '-'
                          + QByteArray::number(program.lastModified().toMSecsSinceEpoch());
    return QStringLiteral("pictures-") + QString::number(qHash(id), 16);
}

// This build's folder; the folders of other builds go on its first use in
// a run, so that the cache does not grow with every update.
QString MadeFolder()
{
    static const QString folder = [] {
        QDir dir(Folders::cacheDir());
        const QString name = BuildName();
        for (const QString &other : dir.entryList({QStringLiteral("pictures-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
            if (other != name)
                QDir(dir.filePath(other)).removeRecursively();
        TextFile::MakePrivateFolders(dir.filePath(name));
        return dir.filePath(name);
    }();
    return folder;
}

// A kept picture is its pixels as they lie in memory behind a small head:
// reading it is one read and one copy, where a compressed file cost more to
// unpack than most pictures cost to draw. The folder belongs to one build on
// one machine, so the byte order never changes under it.
constexpr char kSuffix[] = ".pix";
constexpr char kMagic[8] = {'K', 'U', 'V', 'P', 'I', 'X', '1', '\n'};
struct KeptHead {
    char magic[8];
    qint32 width;
    qint32 height;
    qint32 format;
};

bool KeptFormat(int format)
{
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32
           || format == QImage::Format_ARGB32;
}

// The largest side kept: far above any icon or start picture.
constexpr int kMaxKeptSide = 4096;

// The picture of a kept file, or a null picture for a missing, short or
// foreign one (it is drawn again then). Read through the checked reader: a
// pipe or device put in the cache must not hold the start.
QImage ReadKept(const QString &file)
{
    const auto bytes =
        TextFile::readBytes(file, qint64(sizeof(KeptHead)) + qint64(kMaxKeptSide) * kMaxKeptSide * 4);
    KeptHead head{};
    if (!bytes || bytes->size() < qsizetype(sizeof head))
        return QImage();
    std::memcpy(&head, bytes->constData(), sizeof head);
    if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 || !KeptFormat(head.format) || head.width <= 0
        || head.height <= 0 || head.width > kMaxKeptSide || head.height > kMaxKeptSide)
        return QImage();
    const qsizetype line = qsizetype(head.width) * 4;
    if (bytes->size() != qsizetype(sizeof head) + line * head.height)
        return QImage();
    QImage image(head.width, head.height, QImage::Format(head.format));
    if (image.isNull())
        return QImage();
    const char *from = bytes->constData() + sizeof head;
    for (int y = 0; y < head.height; ++y, from += line)
        std::memcpy(image.scanLine(y), from, size_t(line));
    return image;
}

// Written whole or not at all: a start at the same time never reads half a
// file. A copy lost to a crash is only drawn again, so nothing waits for the
// disk: the first start draws every picture while it paints.
void WriteKept(const QString &file, QImage image)
{
    if (image.width() > kMaxKeptSide || image.height() > kMaxKeptSide)
        return;   // never read back
    if (!KeptFormat(image.format()))
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    KeptHead head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.width = image.width();
    head.height = image.height();
    head.format = int(image.format());
    QTemporaryFile out(file + QStringLiteral(".XXXXXX"));
    if (!out.open() || out.write(reinterpret_cast<const char *>(&head), sizeof head) != qint64(sizeof head))
        return;
    const qsizetype line = qsizetype(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        if (out.write(reinterpret_cast<const char *>(image.constScanLine(y)), line) != line)
            return;
    if (!out.flush())
        return;
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(file).constData()) == 0)
        out.setAutoRemove(false);
}

QPixmap DrawSvg(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer svg(path);
    if (svg.isValid()) {
        QSize drawn = svg.defaultSize();
        drawn.scale(size, Qt::KeepAspectRatio);
        QPainter painter(&image);
        svg.render(&painter, QRectF(QPointF((size.width() - drawn.width()) / 2.0, (size.height() - drawn.height()) / 2.0),
                                    QSizeF(drawn)));
    }
    return QPixmap::fromImage(image);
}

class CachedSvgEngine : public QIconEngine {
public:
    explicit CachedSvgEngine(const QString &path) : m_path(path) {}

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        Q_UNUSED(state);
        const QSize pixels = (QSizeF(size) * scale).toSize();
        if (pixels.isEmpty())
            return QPixmap();
        const QString name = QStringLiteral("icon-%1-%2x%3")
                                 .arg(QFileInfo(m_path).completeBaseName())
                                 .arg(pixels.width())
                                 .arg(pixels.height());
        QPixmap pixmap = PictureCache::Picture(name, [&] { return DrawSvg(m_path, pixels); });
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            // The style's greyed picture, made once a run.
            const QString key = QStringLiteral("kuv-picture:%1-mode%2").arg(name).arg(int(mode));
            QPixmap generated;
            if (!QPixmapCache::find(key, &generated)) {
                QStyleOption option;
                option.palette = QGuiApplication::palette();
                generated = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
                QPixmapCache::insert(key, generated);
            }
            pixmap = generated;
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new CachedSvgEngine(m_path); }
    QString key() const override { return QStringLiteral("kuv-cached-svg"); }
    bool isNull() override { return !QFileInfo::exists(m_path); }

private:
    QString m_path;
};

}

namespace PictureCache {

QString Folder() { return MadeFolder(); }

QPixmap Picture(const QString &name, const std::function<QPixmap()> &draw)
{
    const QString key = QStringLiteral("kuv-picture:") + name;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const QString file = MadeFolder() + u'/' + name + QLatin1String(kSuffix);
    QImage stored = ReadKept(file);
    if (!stored.isNull()) {
        pixmap = QPixmap::fromImage(std::move(stored));
    } else {
        pixmap = draw();
        if (!pixmap.isNull())
            WriteKept(file, pixmap.toImage());
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon SvgIcon(const QString &resourcePath) { return QIcon(new CachedSvgEngine(resourcePath)); }

}
