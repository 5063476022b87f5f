// Pictures drawn once and kept in the cache folder.
#include "platform/folders.h"
#include "platform/ui_picture_cache.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmapCache>
#include <QtTest>

#include <sys/stat.h>

class TestPictureCache : public QObject {
    Q_OBJECT
private slots:
    // The first use of this build's folder removes the folders of other builds.
    void initTestCase()
    {
        QDir cache(Folders::cacheDir());
        QVERIFY(cache.removeRecursively());     // what an earlier run kept
        QVERIFY(cache.mkpath(QStringLiteral("pictures-altbau")));
        QVERIFY(QFile(cache.filePath(QStringLiteral("pictures-altbau/icon-Copy-18x18.png"))).open(QIODevice::WriteOnly));
        const mode_t umaskBefore = ::umask(022);
        const QString folder = PictureCache::Folder();
        ::umask(umaskBefore);
        QVERIFY(QFileInfo(folder).isDir());
        // Made for its owner alone.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QVERIFY(!cache.exists(QStringLiteral("pictures-altbau")));
        QCOMPARE(PictureCache::Folder(), folder);
    }

    // Drawn on the first call only; later runs read the kept file.
    void drawnOnce()
    {
        int draws = 0;
        auto draw = [&draws] {
            ++draws;
            QPixmap p(30, 20);
            p.fill(QColor(0x1f, 0x4e, 0x8c));
            return p;
        };
        const QImage first = PictureCache::Picture(QStringLiteral("probe"), draw).toImage();
        QCOMPARE(draws, 1);
        QVERIFY(QFileInfo::exists(PictureCache::Folder() + QStringLiteral("/probe.pix")));
        QCOMPARE(PictureCache::Picture(QStringLiteral("probe"), draw).toImage(), first);
        QPixmapCache::clear();     // as in the next run of the program
        const QImage again = PictureCache::Picture(QStringLiteral("probe"), draw).toImage();
        QCOMPARE(draws, 1);
        QCOMPARE(again.convertToFormat(first.format()), first);

        // A kept file that cannot be read is drawn again.
        QPixmapCache::clear();
        QFile broken(PictureCache::Folder() + QStringLiteral("/probe.pix"));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("kein Bild");
        broken.close();
        QCOMPARE(PictureCache::Picture(QStringLiteral("probe"), draw).size(), QSize(30, 20));
        QCOMPARE(draws, 2);
    }

    // An icon from its SVG file looks as Qt draws that file, at each size,
    // from the drawing and from the kept file; disabled, it is greyed.
    void svgIcons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::newRow("toolbar") << "SaveFile" << 18;
        QTest::newRow("list") << "Attribute" << 16;
        QTest::newRow("large") << "kuvedit" << 48;
    }
    void svgIcons()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        const QString path = QStringLiteral(":/resources/icons/%1.svg").arg(name);
        const QImage expected = QIcon(path).pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QIcon icon = PictureCache::SvgIcon(path);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.pixmap(size, size).toImage().convertToFormat(expected.format()), expected);
        QVERIFY(QFileInfo::exists(PictureCache::Folder() + QStringLiteral("/icon-%1-%2x%2.pix").arg(name).arg(size)));
        QPixmapCache::clear();
        QCOMPARE(icon.pixmap(size, size).toImage().convertToFormat(expected.format()), expected);
        QVERIFY(icon.pixmap(size, size, QIcon::Disabled).toImage() != icon.pixmap(size, size).toImage());
        QVERIFY(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/Gibtsnicht.svg")).isNull());
    }
};

QTEST_MAIN(TestPictureCache)
#include "tst_picture_cache.moc"
