// The start builds and paints its windows without loading Qt's picture
// plugins (each reading asks them all, which maps every one and its
// libraries): the menu bar, an overflowing toolbar, a document window's
// title bar and the cached pictures need none of them. The style's standard
// pictures, read later, are the style's own.
#include "app/frm_main.h"
#include "platform/ui_picture_cache.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmapCache>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QtTest>

namespace {

// A fresh copy of the style the program's own style is made on; none when
// the program's style is not the proxy of its own.
std::unique_ptr<QStyle> BaseStyleAlone()
{
    auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
    return std::unique_ptr<QStyle>(proxy ? QStyleFactory::create(proxy->baseStyle()->name()) : nullptr);
}

QStringList MappedPicturePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no maps>")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/")) {
            const QString library = QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1));
            if (!found.contains(library))
                found << library;
        }
    return found;
}

}

class TestPicturePlugins : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        SetApplicationIdentity();
        // The program's icon is drawn into the picture cache at a first run,
        // and writing a picture asks the plugins too: one drawn here instead.
        QPixmap icon(16, 16);
        icon.fill(Qt::blue);
        QApplication::setWindowIcon(QIcon(icon));
    }

    void windowsWithoutPlugins()
    {
        // A picture kept by an earlier run, read back as at the next start.
        QFile::remove(PictureCache::Folder() + QStringLiteral("/plugins-probe.pix"));
        int draws = 0;
        const auto draw = [&draws] {
            ++draws;
            QPixmap drawn(16, 10);
            drawn.fill(Qt::darkGreen);
            return drawn;
        };
        PictureCache::Picture(QStringLiteral("plugins-probe"), draw);
        QPixmapCache::clear();
        const QPixmap read = PictureCache::Picture(QStringLiteral("plugins-probe"), draw);
        QCOMPARE(draws, 1);
        QCOMPARE(read.size(), QSize(16, 10));

        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&Datei"))->addAction(QStringLiteral("Öffnen"));
        QToolBar *bar = window.addToolBar(QStringLiteral("Werkzeuge"));
        for (int i = 0; i < 60; ++i)
            bar->addAction(QStringLiteral("Knopf %1").arg(i));
        auto *area = new QMdiArea;
        window.setCentralWidget(area);
        area->addSubWindow(new QWidget)->show();
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setEnabled(false);   // as during the start: greyed pictures
        window.repaint();
        QCoreApplication::processEvents();

        QCOMPARE(MappedPicturePlugins(), QStringList());
    }

    // A toolbar's ground, drawn without the painter's worker threads, is the
    // style's own to the pixel, on a clear and on a filled ground, in and
    // outside a main window.
    void toolBarGround_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("clear");
        QTest::newRow("only line") << int(QStyleOptionToolBar::OnlyOne) << 796 << false;
        QTest::newRow("only line, clear") << int(QStyleOptionToolBar::OnlyOne) << 1600 << true;
        QTest::newRow("first of two") << int(QStyleOptionToolBar::Beginning) << 796 << false;
        QTest::newRow("middle") << int(QStyleOptionToolBar::Middle) << 300 << true;
        QTest::newRow("last of two") << int(QStyleOptionToolBar::End) << 796 << false;
    }
    void toolBarGround()
    {
        QFETCH(int, line);
        QFETCH(int, width);
        QFETCH(bool, clear);
        const std::unique_ptr<QStyle> plain = BaseStyleAlone();
        QVERIFY(plain);
        QMainWindow window;
        QToolBar *bar = window.addToolBar(QStringLiteral("Werkzeuge"));
        QWidget loose;
        QToolBar *other = new QToolBar(&loose);
        for (QToolBar *shown : {bar, other}) {
            QStyleOptionToolBar option;
            option.initFrom(shown);
            option.rect = QRect(0, 0, width, 33);
            option.state |= QStyle::State_Horizontal;
            option.toolBarArea = Qt::TopToolBarArea;
            option.positionOfLine = QStyleOptionToolBar::ToolBarPosition(line);
            option.positionWithinLine = QStyleOptionToolBar::OnlyOne;
            const auto drawn = [&](const QStyle *style) {
                QImage image(width + 20, 53, QImage::Format_ARGB32_Premultiplied);
                image.fill(clear ? QColor(Qt::transparent) : QColor(40, 90, 160));
                QPainter p(&image);
                p.translate(10, 10);
                style->drawControl(QStyle::CE_ToolBar, &option, &p, shown);
                return image;
            };
            QCOMPARE(drawn(QApplication::style()), drawn(plain.get()));
        }
    }

    // A long scroll bar, drawn band by band, is the style's own to the pixel
    // within the bar: across and along, at either end and in the middle,
    // pressed, and under a clip of the painter's own.
    void scrollBars_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("active");
        QTest::addColumn<bool>("clipped");
        QTest::newRow("down, top") << true << 600 << 0 << int(QStyle::SC_None) << false;
        QTest::newRow("down, middle, handle pressed") << true << 611 << 450 << int(QStyle::SC_ScrollBarSlider) << false;
        QTest::newRow("down, end, clipped") << true << 130 << 1000 << int(QStyle::SC_None) << true;
        QTest::newRow("down, a band") << true << 64 << 500 << int(QStyle::SC_None) << false;
        QTest::newRow("down, long, arrow pressed") << true << 999 << 123 << int(QStyle::SC_ScrollBarSubLine) << false;
        QTest::newRow("across, arrow pressed") << false << 796 << 300 << int(QStyle::SC_ScrollBarAddLine) << false;
        QTest::newRow("across, clipped") << false << 1600 << 700 << int(QStyle::SC_None) << true;
    }
    void scrollBars()
    {
        QFETCH(bool, vertical);
        QFETCH(int, length);
        QFETCH(int, value);
        QFETCH(int, active);
        QFETCH(bool, clipped);
        const std::unique_ptr<QStyle> plain = BaseStyleAlone();
        QVERIFY(plain);
        QScrollBar bar(vertical ? Qt::Vertical : Qt::Horizontal);
        QStyleOptionSlider option;
        option.initFrom(&bar);
        const int thickness = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        option.rect = vertical ? QRect(0, 0, thickness, length) : QRect(0, 0, length, thickness);
        option.orientation = vertical ? Qt::Vertical : Qt::Horizontal;
        if (!vertical)
            option.state |= QStyle::State_Horizontal;
        option.minimum = 0;
        option.maximum = 1000;
        option.sliderPosition = option.sliderValue = value;
        option.pageStep = 100;
        option.singleStep = 1;
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SubControl(active);
        if (active != QStyle::SC_None)
            option.state |= QStyle::State_Sunken;
        const QRect clip = clipped ? option.rect.adjusted(3, 5, -2, -40) : option.rect;
        const auto drawn = [&](const QStyle *style) {
            QImage image(option.rect.size() + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(40, 90, 160));
            QPainter p(&image);
            p.translate(10, 10);
            p.setClipRect(clip);
            style->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, &bar);
            return image;
        };
        // What shows is what lies within the clip: the style may draw beyond it.
        const QRect shown = clip.translated(10, 10);
        QCOMPARE(drawn(QApplication::style()).copy(shown), drawn(plain.get()).copy(shown));
    }

    // Read when asked for, the pictures are those of the style itself.
    void standardPictures_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("toolbar overflow, across") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
        QTest::newRow("toolbar overflow, down") << int(QStyle::SP_ToolBarVerticalExtensionButton);
        QTest::newRow("title bar close") << int(QStyle::SP_TitleBarCloseButton);
        QTest::newRow("title bar maximise") << int(QStyle::SP_TitleBarMaxButton);
        QTest::newRow("warning") << int(QStyle::SP_MessageBoxWarning);
    }
    void standardPictures()
    {
        QFETCH(int, which);
        const auto sp = QStyle::StandardPixmap(which);
        const std::unique_ptr<QStyle> plain = BaseStyleAlone();
        QVERIFY(plain);
        const QIcon ours = QApplication::style()->standardIcon(sp);
        const QIcon theirs = plain->standardIcon(sp);
        QVERIFY(!ours.isNull());
        QCOMPARE(ours.availableSizes(), theirs.availableSizes());
        for (int size : {8, 16, 32})
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                QCOMPARE(ours.pixmap(QSize(size, size), mode).toImage(), theirs.pixmap(QSize(size, size), mode).toImage());
    }
};

QTEST_MAIN(TestPicturePlugins)
#include "tst_picture_plugins.moc"
