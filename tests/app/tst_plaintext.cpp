// Texts from pages, files and paths are shown as they stand: a tool tip, a
// message box, an input box and the status bar never take them as markup, so
// a picture the text names is never read (here a FIFO, which would block the
// program for good), and our own messages keep their line breaks.
#include "common/fifo_watch.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_plain_text.h"
#include "app/frm_main.h"
#include "base/registry.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <functional>

namespace {
// Runs act on the modal dialog once it is open and drawn.
void whenOpen(const std::function<void(QDialog *)> &act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        dialog->grab();   // lays out and paints everything it shows
        act(dialog);
    });
    timer->start();
}

// What a label shows of its text: the text itself when Qt takes it as
// plain, else the characters of the markup's rendering (a picture counts
// as one object character).
QString ShownText(const QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText
                   || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

QLabel *ShownToolTip()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            return qobject_cast<QLabel *>(w);
    return nullptr;
}
}

class TestPlainText : public QObject {
    Q_OBJECT
private slots:
    void init() { MsgBox::clearShownTexts(); }

    // A tool tip shows its text literally, also where it looks like markup;
    // a text Qt shows as plain anyway is left as it is.
    void toolTipShowsTheTextAsItStands_data()
    {
        QTest::addColumn<QString>("text");   // "FIFO" stands for the FIFO's path
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("path") << "/home/autor/site/seite.htm" << true;
        QTest::newRow("ampersand") << "/home/a & b/x.htm?a=1&amp;b=2" << true;
        QTest::newRow("picture in a path") << "/home/site/<img src=\"FIFO\">/seite.htm" << false;
        QTest::newRow("picture in a link") << "http://example.invalid/<img src=FIFO>" << false;
        QTest::newRow("entity") << "a &lt;b&gt; c" << false;
        QTest::newRow("lines and blanks") << "<b>zwei</b>  Blanks\n<img src=\"FIFO\"> zweite Zeile" << false;
    }
    void toolTipShowsTheTextAsItStands()
    {
        QFETCH(QString, text);
        QFETCH(bool, unchanged);
        FifoWatch fifo;
        QVERIFY(fifo.made());
        text.replace(QStringLiteral("FIFO"), fifo.path());
        const QString tip = PlainText::ToolTip(text);
        QWidget owner;
        owner.resize(200, 100);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QToolTip::showText(owner.mapToGlobal(QPoint(10, 10)), tip, &owner);
        QLabel *label = ShownToolTip();
        QVERIFY(label);
        label->grab();
        QVERIFY2(!fifo.readerCame(), "the tool tip read the picture its text names");
        QCOMPARE(ShownText(label), text);
        QCOMPARE(tip == text, unchanged);
        QToolTip::hideText();
    }

    // A name in a list or caption shows the invisible characters that would
    // reorder it or hide where it ends as marks; others are left as they are.
    void controlsShownAsMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("right-to-left override") << QStringLiteral("rtl\u202Egnp.exe.html") << "rtl<U+202E>gnp.exe.html";
        QTest::newRow("embeddings and pop") << QStringLiteral("\u202Aa\u202Bb\u202Cc\u202D")
                                            << "<U+202A>a<U+202B>b<U+202C>c<U+202D>";
        QTest::newRow("isolates") << QStringLiteral("\u2066a\u2067b\u2068c\u2069") << "<U+2066>a<U+2067>b<U+2068>c<U+2069>";
        QTest::newRow("direction marks") << QStringLiteral("a\u200Eb\u200Fc\u061Cd") << "a<U+200E>b<U+200F>c<U+061C>d";
        QTest::newRow("zero-width space, word joiner, byte order mark")
            << QStringLiteral("seite\u200B.htm\u2060\uFEFF") << "seite<U+200B>.htm<U+2060><U+FEFF>";
        QTest::newRow("Hebrew, Arabic, umlauts, joiners kept")
            << QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 Gr\u00FC\u00DFe \u0645\u200C\u0627")
            << QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 Gr\u00FC\u00DFe \u0645\u200C\u0627");
        QTest::newRow("empty") << QString() << QString();
    }
    void controlsShownAsMarks()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(PlainText::Shown(text), shown);
        // A tool tip of a path shows the same marks.
        const QString tip = PlainText::ToolTip(text);
        QTextDocument doc;
        doc.setHtml(tip);
        QCOMPARE(Qt::mightBeRichText(tip) ? doc.toPlainText() : tip, shown);
    }

    // Message and input boxes show a text with a file name or an address in
    // it as plain text, whatever it looks like.
    void boxesShowPlainText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("critical") << "critical";
        QTest::newRow("question") << "question";
        QTest::newRow("page alert") << "pageAlert";
        QTest::newRow("input") << "input";
    }
    void boxesShowPlainText()
    {
        QFETCH(QString, kind);
        FifoWatch fifo;
        QVERIFY(fifo.made());
        const QString text = QStringLiteral("Die Datei '/home/site/<img src=\"%1\">/seite.htm' kann nicht gelesen werden.")
                                 .arg(fifo.path());
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        whenOpen([&](QDialog *dialog) {
            QLabel *label = kind == QLatin1String("input")
                              ? dialog->findChild<QLabel *>()
                              : dialog->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                shown = ShownText(label);
                format = label->textFormat();
            }
            dialog->reject();
        });
        if (kind == QLatin1String("critical"))
            MsgBox::critical(nullptr, text);
        else if (kind == QLatin1String("question"))
            MsgBox::question(nullptr, text, QStringLiteral("Öffnen"), true);
        else if (kind == QLatin1String("pageAlert"))
            MsgBox::pageAlert(nullptr, text, QStringLiteral("Meldung der Seite"));
        else
            MsgBox::input(nullptr, text, QStringLiteral("Neuer Ordner"), QString(), nullptr);
        QVERIFY2(!fifo.readerCame(), "the box read the picture its text names");
        QCOMPARE(shown, text);
        QCOMPARE(format, Qt::PlainText);
    }

    // Our own messages break their lines where they say so: with a line
    // feed, a carriage return and line feed, or a carriage return alone.
    void messageLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("secondLine");
        QTest::newRow("CR") << QStringLiteral("Dieser Link befindet sich in einer anderen Datei.\r"
                                              "Soll die aktuelle Datei gespeichert werden?")
                            << QStringLiteral("Dieser Link befindet sich in einer anderen Datei.")
                            << QStringLiteral("Soll die aktuelle Datei gespeichert werden?");
        QTest::newRow("CR LF") << QStringLiteral("Die Vorschau kann nicht gestartet werden, da\r\n"
                                                 "die Datei fehlt.")
                               << QStringLiteral("Die Vorschau kann nicht gestartet werden, da")
                               << QStringLiteral("die Datei fehlt.");
        QTest::newRow("LF") << QStringLiteral("Eine Datei mit diesem Namen existiert bereits.\n"
                                              "Soll sie überschrieben werden?")
                            << QStringLiteral("Eine Datei mit diesem Namen existiert bereits.")
                            << QStringLiteral("Soll sie überschrieben werden?");
    }
    void messageLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, firstLine);
        QFETCH(QString, secondLine);
        QString shown;
        int height = 0, lineHeight = 0;
        whenOpen([&](QDialog *dialog) {
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                shown = ShownText(label);
                height = label->height();
                lineHeight = label->fontMetrics().lineSpacing();
            }
            dialog->reject();
        });
        MsgBox::question(nullptr, text, QStringLiteral("Öffnen"), true, QMessageBox::Warning);
        QCOMPARE(shown, firstLine + u'\n' + secondLine);
        QVERIFY2(height >= 2 * lineHeight, qPrintable(QStringLiteral("%1 pixels high").arg(height)));
        // What was asked is noted as written.
        QCOMPARE(MsgBox::shownTexts(), QStringList{text});
    }

    // The status bar's panels show an address that a page chose as it stands.
    void statusPanelShowsPlainText()
    {
        FifoWatch fifo;
        QVERIFY(fifo.made());
        Frm_Main w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString text = QStringLiteral("Offline: file:///home/site/<img src=\"%1\"> wurde nicht geladen.")
                                 .arg(fifo.path());
        TheRegistry().SetPanel(3, text);
        QLabel *panel = w.statusPanel(3);
        w.grab();
        QVERIFY2(!fifo.readerCame(), "the status bar read the picture its text names");
        QCOMPARE(ShownText(panel), text);
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
