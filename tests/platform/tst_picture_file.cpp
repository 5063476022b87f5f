// Pictures, animations and drawings from files: read by the checked reader
// (never a pipe or device, never more than the limit) and decoded from
// memory, at the size shown, refusing what has too many pixels to decode.
#include "common/fifo_watch.h"
#include "common/huge_picture.h"
#include "common/test_files.h"
#include "platform/ui_picture_file.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QMovie>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

using PictureFile::Picture;

// Each load row makes a file of one kind in a temporary folder, loads it with a requested format
// and shown size, and checks result, reason, decoded size and that the pipe was never opened.
class TestPictureFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The same pipe serves the pipe rows, the drawing that names it and the movie test, and its
    // reader check runs after each of them.
    FifoWatch m_fifo;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A 2000 × 1000 drawing filled with pure green, with the caller's elements placed after the
    // rectangle, so any pixel of a drawn result can be checked for that green.
    static QByteArray svg(const QByteArray &inside)
    {
        return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
               "width='2000' height='1000'><rect width='2000' height='1000' fill='#00ff00'/>"
               + inside + "</svg>";
    }

    // The file of a case; empty when it could not be made.
    QString make(const QString &kind)
    {
        // Each kind gets its own name in the temporary folder; the pipe kind ignores it and uses
        // the pipe's path.
        const QString file = path(kind);
        if (kind == QLatin1String("pipe"))
            return m_fifo.path();
        // Any earlier file of that name is removed first, since symlink fails on a name that
        // exists; the link points at a device whose reads never end.
        if (kind == QLatin1String("zero")) {
            QFile::remove(file);
            return ::symlink("/dev/zero", QFile::encodeName(file).constData()) == 0 ? file : QString();
        }
        if (kind == QLatin1String("folder"))
            return QDir().mkpath(file) ? file : QString();
        if (kind == QLatin1String("missing"))
            return file;
        // Resizing after a small PNG leaves a file one byte over MaxFileSize whose start still
        // looks like a picture, so only the size check can refuse it.
        if (kind == QLatin1String("sparse")) {
            // One byte over the limit, a PNG's head at its start.
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly) || f.write(huge_picture::BlackPng(10, 10)) <= 0
                || !f.resize(PictureLimits::MaxFileSize + 1))
                return QString();
            return file;
        }
        QByteArray bytes;
        // 30000 × 30000 is 900 million pixels, far over the 36 million named in the expected
        // reason.
        if (kind == QLatin1String("huge"))
            bytes = huge_picture::BlackPng(30000, 30000);
        else if (kind == QLatin1String("png")) {
            // A 40 × 20 blue PNG encoded in memory, matching the decoded size expected by the PNG
            // row.
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        } else if (kind == QLatin1String("gif"))
            bytes = ReadBytes(QStringLiteral(KUV_SOURCE_DATA_DIR "/anim7.anm"));
        else if (kind == QLatin1String("svg"))
            bytes = svg(QByteArray());
        else if (kind == QLatin1String("svg naming a pipe"))
            bytes = svg("<image width='10' height='10' xlink:href='" + QFile::encodeName(m_fifo.path()) + "'/>");
        else if (kind == QLatin1String("svg with its own picture"))
            bytes = svg("<image width='10' height='10' xlink:href='data:image/png;base64,"
                        + huge_picture::BlackPng(2, 2).toBase64() + "'/>");
        else if (kind == QLatin1String("text"))
            bytes = "kein Bild\r\n";
        return WriteBytes(file, bytes) ? file : QString();
    }

private slots:
    // Every pipe row and the final reader checks depend on the pipe having been made.
    void initTestCase() { QVERIFY(m_fifo.made()); }

    void load_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("format");   // the one format asked for
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<int>("result");
        QTest::addColumn<QSize>("decoded");       // the picture's size once decoded
        QTest::addColumn<QString>("reason");
        const QString pipe = QStringLiteral("Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.");
        const QString noPicture = QStringLiteral("Die Datei ist kein lesbares Bild.");
        // A link to /dev/zero gets the same reason as the pipe, so the name's target is checked,
        // not the link.
        QTest::newRow("pipe") << "pipe" << QByteArray() << QSize() << int(Picture::Unreadable) << QSize() << pipe;
        QTest::newRow("pipe as an animation") << "pipe" << QByteArray("gif") << QSize() << int(Picture::Unreadable)
                                              << QSize() << pipe;
        QTest::newRow("link to /dev/zero") << "zero" << QByteArray() << QSize() << int(Picture::Unreadable)
                                           << QSize() << pipe;
        QTest::newRow("folder") << "folder" << QByteArray() << QSize() << int(Picture::Unreadable) << QSize()
                                << QStringLiteral("Unter diesem Namen gibt es einen Ordner, keine Datei.");
        QTest::newRow("missing") << "missing" << QByteArray() << QSize() << int(Picture::Unreadable) << QSize()
                                 << QStringLiteral("Die Datei oder der Ordner wurde nicht gefunden.");
        QTest::newRow("over the size limit") << "sparse" << QByteArray() << QSize() << int(Picture::Unreadable)
                                             << QSize() << QStringLiteral("Die Datei ist größer als 64 MB.");
        // The shown size of 60 × 60 does not help: the check uses the picture's own pixel count.
        QTest::newRow("over the pixel limit, shown small")
            << "huge" << QByteArray() << QSize(60, 60) << int(Picture::TooLarge) << QSize()
            << QStringLiteral("Das Bild ist mit 30000 × 30000 Bildpunkten zu groß: gezeigt werden Bilder mit "
                              "höchstens 36 Millionen Bildpunkten.");
        QTest::newRow("not a picture") << "text" << QByteArray() << QSize() << int(Picture::NoPicture) << QSize()
                                       << noPicture;
        QTest::newRow("PNG") << "png" << QByteArray() << QSize() << int(Picture::Ok) << QSize(40, 20) << QString();
        // Asking for 20 × 10 yields an image of that size, not the file's 40 × 20.
        QTest::newRow("PNG shown smaller") << "png" << QByteArray() << QSize(20, 10) << int(Picture::Ok)
                                           << QSize(20, 10) << QString();
        // Naming a format restricts loading to it, so a PNG asked for as GIF is no picture.
        QTest::newRow("PNG where GIF was asked for") << "png" << QByteArray("gif") << QSize() << int(Picture::NoPicture)
                                                     << QSize() << noPicture;
        // The animation file has no GIF name; the requested format decides how it is read.
        QTest::newRow("GIF animation") << "gif" << QByteArray("gif") << QSize() << int(Picture::Ok) << QSize(105, 121)
                                       << QString();
        QTest::newRow("SVG drawn at the size shown") << "svg" << QByteArray() << QSize(100, 50) << int(Picture::Ok)
                                                     << QSize(100, 50) << QString();
        QTest::newRow("SVG at its own size") << "svg" << QByteArray() << QSize() << int(Picture::Ok)
                                             << QSize(2000, 1000) << QString();
        // 10000 × 5000 is 50 million pixels, over the limit, though the reason names the drawing's
        // own 2000 × 1000.
        QTest::newRow("SVG shown beyond the pixel limit")
            << "svg" << QByteArray() << QSize(10000, 5000) << int(Picture::TooLarge) << QSize()
            << QStringLiteral("Das Bild ist mit 2000 × 1000 Bildpunkten zu groß: gezeigt werden Bilder mit "
                              "höchstens 36 Millionen Bildpunkten.");
        // A drawing that links to the pipe by name is refused, and the reader check in load proves
        // the pipe was not opened.
        QTest::newRow("SVG naming a pipe") << "svg naming a pipe" << QByteArray() << QSize(100, 50)
                                           << int(Picture::NoPicture) << QSize() << noPicture;
        // A picture embedded in the drawing as data is allowed, and the drawing is drawn at 100 ×
        // 50.
        QTest::newRow("SVG with a picture of its own") << "svg with its own picture" << QByteArray() << QSize(100, 50)
                                                       << int(Picture::Ok) << QSize(100, 50) << QString();
    }
    void load()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, format);
        QFETCH(QSize, shown);
        QFETCH(int, result);
        QFETCH(QSize, decoded);
        QFETCH(QString, reason);
        const QString file = make(kind);
        QVERIFY(!file.isEmpty());
        // Loading must end within five seconds even for the endless device and the huge picture;
        // the time taken is printed on failure.
        QElapsedTimer time;
        time.start();
        const Picture picture = PictureFile::Load(file, shown, format);
        QVERIFY2(time.elapsed() < 5000, qPrintable(QString::number(time.elapsed())));
        QCOMPARE(int(picture.result), result);
        QCOMPARE(PictureFile::Reason(picture), reason);
        // A null image counts as an empty size, so rows that expect no picture compare against
        // QSize().
        QCOMPARE(picture.image.isNull() ? QSize() : picture.image.size(), decoded);
        QCOMPARE(picture.ok(), !picture.image.isNull());
        // Nothing opened the pipe, not even to look.
        QVERIFY(!m_fifo.readerCame());
    }

    // A drawing is drawn whole into the size shown, stretched.
    void drawingFillsTheSizeShown()
    {
        // 30 × 70 does not keep the drawing's 2 : 1 shape, so green in both far corners shows it
        // was stretched rather than fitted with margins.
        const Picture picture = PictureFile::Load(make(QStringLiteral("svg")), QSize(30, 70));
        QVERIFY(picture.ok());
        QCOMPARE(picture.image.pixelColor(0, 0), QColor(0, 255, 0));
        QCOMPARE(picture.image.pixelColor(29, 69), QColor(0, 255, 0));
    }

    // The movie plays the bytes read, with every frame, and takes nothing
    // for one that could not be read.
    void movieFromTheBytesRead()
    {
        QMovie movie;
        // The bytes are read with the GIF format and handed to the movie, which has no file of its
        // own.
        PictureFile::SetMovie(&movie, PictureFile::Read(make(QStringLiteral("gif")), "gif"));
        QVERIFY(movie.isValid());
        QVERIFY(movie.frameCount() > 1);
        movie.start();
        // QTRY_VERIFY waits until playback moves past the first frame.
        QTRY_VERIFY(movie.currentFrameNumber() > 0);
        movie.stop();
        // Bytes read from the pipe replace the playing animation, and the movie is expected to be
        // invalid afterwards.
        PictureFile::SetMovie(&movie, PictureFile::Read(make(QStringLiteral("pipe")), "gif"));
        movie.start();
        QVERIFY(!movie.isValid());
        QVERIFY(!m_fifo.readerCame());
        // Each picture played leaves no buffer behind.
        QCOMPARE(movie.findChildren<QIODevice *>().size(), 1);
    }
};

QTEST_MAIN(TestPictureFile)
#include "tst_picture_file.moc"
