// The page pictures of the small dialogs: drawn at the size asked for, they
// behave as an icon holding all four sizes.
#include "platform/ui_dialog_pictures.h"
#include "platform/ui_picture_cache.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QtTest>

class TestDialogPictures : public QObject {
    Q_OBJECT
private slots:
    void pageIcon_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48})
            QTest::addRow("%d", size) << size;
    }
    void pageIcon()
    {
        QFETCH(int, size);
        const QIcon icon = DialogPictures::PageIcon(QStringLiteral("HTML"), QColor(200, 80, 30));
        QVERIFY(!icon.isNull());
        const QImage normal = icon.pixmap(size, size).toImage();
        QCOMPARE(normal.size(), QSize(size, size));
        QVERIFY(normal.pixelColor(size / 2, size / 2).alpha() > 0);   // something drawn

        QCOMPARE(icon.pixmap(QSize(size, size), QIcon::Normal, QIcon::On).toImage(), normal);   // a selected tab

        // Painted, it is the same picture.
        QImage painted(size, size, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        QPainter p(&painted);
        icon.paint(&p, QRect(0, 0, size, size));
        p.end();
        QCOMPARE(painted, normal.convertToFormat(painted.format()));

        // Disabled, it is the style's greyed picture of it.
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        const QImage greyed
            = QApplication::style()->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(normal), &option).toImage();
        QCOMPARE(icon.pixmap(size, size, QIcon::Disabled).toImage(), greyed);

        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
            for (QIcon::State state : {QIcon::Off, QIcon::On})
                QCOMPARE(icon.actualSize(QSize(size, size), mode, state), QSize(size, size));
        QCOMPARE(icon.actualSize(QSize(100, 100)), QSize(48, 48));
    }

    // Drawn once and kept: the next start reads the same pictures, and each
    // label, colour and banner size keeps a picture of its own.
    void keptForTheNextStart()
    {
        QDir(PictureCache::Folder()).removeRecursively();
        QDir().mkpath(PictureCache::Folder());
        QPixmapCache::clear();
        const auto draw = [] {
            return std::tuple{DialogPictures::PageIcon(QStringLiteral("HTML"), QColor(200, 80, 30)).pixmap(32, 32).toImage(),
                              DialogPictures::PageIcon(QStringLiteral("JS"), QColor(200, 160, 0)).pixmap(32, 32).toImage(),
                              DialogPictures::Banner(100, 280, true).toImage(),
                              DialogPictures::Banner(280, 100, false).toImage()};
        };
        const auto [html, js, tall, wide] = draw();
        QVERIFY(html != js);
        QCOMPARE(tall.size(), QSize(100, 280));
        QCOMPARE(wide.size(), QSize(280, 100));
        QCOMPARE(QDir(PictureCache::Folder()).entryList(QDir::Files).size(), 4);

        QPixmapCache::clear();     // as in the next run of the program
        const auto [html2, js2, tall2, wide2] = draw();
        QCOMPARE(html2, html);
        QCOMPARE(js2, js);
        QCOMPARE(tall2.convertToFormat(tall.format()), tall);
        QCOMPARE(wide2.convertToFormat(wide.format()), wide);
        QCOMPARE(QDir(PictureCache::Folder()).entryList(QDir::Files).size(), 4);
    }
};

QTEST_MAIN(TestDialogPictures)
#include "tst_dialog_pictures.moc"
