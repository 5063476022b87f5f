// The answer boxes of the platform layer, opened for real: a box without a
// way back takes its answer from its buttons only.
#include "platform/ui_msgbox.h"
#include "platform/ui_window_hints.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// Runs act on the box once it is open.
void whenOpen(const std::function<void(QMessageBox *)> &act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(box);
    });
    timer->start();
}
}

class TestMsgBox : public QObject {
    Q_OBJECT
private slots:
    // Escape and the close button leave a Ja/Nein box open; with
    // "Abbrechen" they answer Abbrechen.
    void escapeAndClose_data()
    {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<int>("expected");
        QTest::newRow("Ja/Nein, Escape") << false << true << int(QMessageBox::Yes);
        QTest::newRow("Ja/Nein, close button") << false << false << int(QMessageBox::Yes);
        QTest::newRow("Ja/Nein/Abbrechen, Escape") << true << true << int(QMessageBox::Cancel);
        QTest::newRow("Ja/Nein/Abbrechen, close button") << true << false << int(QMessageBox::Cancel);
    }
    void escapeAndClose()
    {
        QFETCH(bool, withCancel);
        QFETCH(bool, byEscape);
        QFETCH(int, expected);
        bool stayedOpen = false;
        whenOpen([&](QMessageBox *box) {
            if (byEscape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
            stayedOpen = box->isVisible();
            if (stayedOpen)
                box->button(QMessageBox::Yes)->click();
        });
        const auto answer = MsgBox::question(nullptr, QStringLiteral("Die aktuelle Datei wurde noch nicht "
                                                                     "gespeichert. Möchten Sie das jetzt tun?"),
                                             QStringLiteral("Beenden"), withCancel);
        QCOMPARE(int(answer), expected);
        QCOMPARE(stayedOpen, !withCancel);
    }

    // Dialogs and tool windows ask for a close box alone; windows with
    // minimise and maximise buttons and windows without a caption keep theirs.
    void closeBoxOnly_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("dialog") << int(Qt::Dialog) << true;
        QTest::newRow("fixed dialog") << int(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) << true;
        QTest::newRow("tool window") << int(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                            | Qt::WindowCloseButtonHint) << true;
        QTest::newRow("main window") << int(Qt::Window) << false;
        QTest::newRow("dialog with maximise") << int(Qt::Dialog | Qt::WindowMaximizeButtonHint) << false;
        QTest::newRow("frameless tool") << int(Qt::Tool | Qt::FramelessWindowHint) << false;
        QTest::newRow("tool without caption") << int(Qt::Tool | Qt::CustomizeWindowHint) << false;
        QTest::newRow("splash") << int(Qt::SplashScreen) << false;
    }
    void closeBoxOnly()
    {
        QFETCH(int, flags);
        QFETCH(bool, wanted);
        QWidget owner;
        QWidget window(&owner, Qt::WindowFlags(flags));
        QCOMPARE(WindowHints::WantsCloseBoxOnly(&window), wanted);
        QWidget child(&owner);
        QVERIFY(!WindowHints::WantsCloseBoxOnly(&child));
    }

    // With a system that names no language, Qt's own formats are German.
    void germanWhenTheSystemNamesNoLanguage()
    {
        if (QLocale::system().language() != QLocale::C)
            QSKIP("the system names a language");
        MsgBox::installGermanTranslation();
        QCOMPARE(QLocale().formattedDataSize(74), QStringLiteral("74 Bytes"));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 15), QLocale::ShortFormat), QStringLiteral("15.12.26"));
    }

    // A box with OK alone is closed by Escape as before.
    void okBoxClosesOnEscape()
    {
        whenOpen([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
        MsgBox::information(nullptr, QStringLiteral("Fertig."), QStringLiteral("Optionen"));
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
