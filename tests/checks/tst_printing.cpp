/*
 * Tests printing with syntax colours, partly through pure helpers and partly by driving Frm_Print
 * and Frm_PrintPreView the way a user would. The pure checks call SyntaxColourRuns, ColoursMarkup,
 * ParsePrintNumber and PrintHeaderText directly. The dialog checks put text into the shared
 * document box and swap the printer factory so that each print goes to a PDF file in a temporary
 * folder. They then read that file back to count its pages and find its fill colours. Message
 * boxes are scripted through MsgBox's queued answers and recorded texts, and init resets the
 * globals, the document and that record before each test.
 */
#include "checks/frm_print.h"
#include "checks/frm_printpreview.h"
#include "checks/print_colours.h"
#include "checks/ui_check_windows.h"
#include "common/test_files.h"
#include "document_fixture.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "base/global.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace {
using Kind = ColourRun::Kind;

// Runs as "kind start+length" in the order they apply, the reset left out.
QStringList runTexts(const QString &text, qint64 header, bool markup)
{
    // The names are indexed by the run kind's integer value, so their order must follow the
    // enumerators of ColourRun::Kind.
    static const char *names[] = {"plain", "tag", "name", "comment", "quote"};
    QStringList out;
    for (const ColourRun &r : SyntaxColourRuns(text, header, markup))
        if (r.kind != Kind::Plain)
            out << QStringLiteral("%1 %2+%3").arg(names[int(r.kind)]).arg(r.start).arg(r.length);
    return out;
}

// Pages in a PDF file written by Qt.
int pdfPages(const QByteArray &pdf) { return int(pdf.count("/Type /Page\n")) + int(pdf.count("/Type /Page\r")); }

// The page content streams of a PDF written by Qt, unpacked.
QByteArray pdfContent(const QByteArray &pdf)
{
    QByteArray all;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        // Seven characters skip the keyword and its newline.
        at += 7;
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0)
            break;
        QByteArray packed = pdf.mid(at, end - at);
        // qUncompress wants the unpacked size first; a generous guess is fine.
        const quint32 guess = 16 * 1024 * 1024;
        // qUncompress reads a four-byte big-endian length first; each prepend goes in front, so
        // the highest byte, pushed last, ends up first: 16 MiB is 0x01000000, giving the bytes 01
        // 00 00 00.
        packed.prepend(char(guess & 0xFF)).prepend(char((guess >> 8) & 0xFF)).prepend(char((guess >> 16) & 0xFF)).prepend(char(guess >> 24));
        const QByteArray plain = qUncompress(packed);
        // A stream that is not zlib data makes qUncompress return an empty array, and then the raw
        // bytes are kept.
        all += plain.isEmpty() ? pdf.mid(at, end - at) : plain;
        at = end;
    }
    return all;
}

// Reads each scan line as 32-bit pixels, so the image must use a 32-bit format such as RGB32; only
// the low 24 colour bits are compared, so alpha plays no part.
bool hasColour(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    }
    return false;
}
}

class TestPrinting : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    RichTextBox *box() { return DocumentBox(); }

    // mode: what the printer announces as its own setting.
    void usePdf(const QString &path, QPrinter::ColorMode mode = QPrinter::Color)
    {
        // Replaces the factory that print dialogs use to get their printer; the lambda keeps its
        // own copies of path and mode and makes a fresh high-resolution PDF printer for each call.
        Frm_Print::PrinterFactory() = [path, mode] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            printer->setColorMode(mode);
            return printer;
        };
    }

private slots:
    void initTestCase()
    {
        SetUpDocumentWindow();
    }

    void init()
    {
        ResetGlobal();
        Doc().Reset();
        G().MenuHelpAssistant = false;
        Doc().SetDocumentOpen(true);
        Doc().SetDocumentType("HTML");
        MsgBox::clearShownTexts();
        // Each test starts with the default PDF target and no file left over, so a later existence
        // check sees only what that test wrote.
        usePdf(dir.filePath("out.pdf"));
        QFile::remove(dir.filePath("out.pdf"));
    }

    void cleanup() { Frm_Code::unload(); }

    void runs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("runs");
        // The name run includes the slash: "/p" at 2..3 inside the tag at 1..4.
        QTest::newRow("tag without blank") << "x</p>" << QStringList{"tag 1+4", "name 2+2"};
        QTest::newRow("anchor with attribute")
            << "<a href=\"i.htm\">" << QStringList{"tag 0+16", "name 1+1", "quote 8+7"};
        // A blank right after "<" still gives a tag, but no name run; a "<" with no closing ">" is
        // no tag at all.
        QTest::newRow("blank after <") << "< p>" << QStringList{"tag 0+4"};
        QTest::newRow("< without >") << "a < b" << QStringList{};
        // "<!-- <b> -->" is 12 characters, so the x is at 12 and "<i>" at 13; nothing inside the
        // comment is coloured as a tag.
        QTest::newRow("comment hides its tags") << "<!-- <b> -->x<i>"
                                                << QStringList{"comment 0+12", "tag 13+3", "name 14+1"};
        QTest::newRow("unclosed comment to the end") << "<p><!-- <b>" << QStringList{"tag 0+3", "name 1+1", "comment 3+8"};
        QTest::newRow("quote without partner") << "a \"bc" << QStringList{"quote 2+3"};
        // The first two quotes pair into 0+2, and the lone third one starts no run, while in the
        // row before a lone quote runs to the end.
        QTest::newRow("third of three quotes starts nothing") << "\"\"\"x" << QStringList{"quote 0+2"};
        // "\r\n" counts as two characters, so "<b>" starts at 3.
        QTest::newRow("line breaks count two") << "a\r\n<b>" << QStringList{"tag 3+3", "name 4+1"};
    }

    void runs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, runs);
        QCOMPARE(runTexts(text, 0, true), runs);
    }

    void headerIsLeftAlone()
    {
        const QString header = "\r\n <b>h</b>";   // 11 characters
        const QString text = header + "\r\n\r\n<i>\"q\"";
        // The <b> inside the 11-character header gets no run; after the header's line break and
        // the blank line the first tag sits at 11 + 4 = 15.
        QCOMPARE(runTexts(text, header.size(), true), (QStringList{"tag 15+3", "name 16+1", "quote 18+3"}));
        // The reset starts behind the header and its first line-break character.
        QCOMPARE(SyntaxColourRuns(text, header.size(), true).front(), (ColourRun{12, 9, Kind::Plain}));
    }

    void scriptFilesGetOnlyQuotes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("markup");
        QTest::newRow("new document") << "" << true;
        QTest::newRow("htm") << "/w/a.htm" << true;
        QTest::newRow("css") << "/w/a.CSS" << false;
        QTest::newRow("js") << "/w/a.Js" << false;
        QTest::newRow("vbs") << "/w/a.vbs" << false;
        // A four-letter extension beginning with css also counts as script, so the test is no
        // exact match on the extension; letter case is ignored and an empty name counts as markup.
        QTest::newRow("four letters beginning with css") << "/w/a.cssx" << false;
    }

    void scriptFilesGetOnlyQuotes()
    {
        QFETCH(QString, file);
        QFETCH(bool, markup);
        QCOMPARE(ColoursMarkup(file), markup);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "10" << 10 << true;
        QTest::newRow("blanks") << "  12 " << 12 << true;
        // Comma and point both serve as decimal mark, and a half rounds to the even neighbour:
        // 10,5 gives 10 and 11.5 gives 12.
        QTest::newRow("half to even") << "10,5" << 10 << true;
        QTest::newRow("half to even, point") << "11.5" << 12 << true;
        QTest::newRow("letters") << "zehn" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        // A value that is too large is refused rather than clamped.
        QTest::newRow("too large") << "70000" << 0 << false;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, ok);
        // The result converts to bool for success and is dereferenced for the value, so the value
        // is read only when ok holds.
        const auto parsed = ParsePrintNumber(text);
        QCOMPARE(bool(parsed), ok);
        if (ok)
            QCOMPARE(*parsed, value);
    }

    void header()
    {
        // The header begins with a line break, then a blank and the name, the upper-cased type,
        // date and time, separated by five blanks; the second flag adds the own text on a line of
        // its own, and with both flags off the header is empty.
        QCOMPARE(PrintHeaderText(true, false, "index.htm", "Html", "01.02.2026", "10:11:12", "x"),
                 QString("\r\n index.htm     HTML     01.02.2026     10:11:12"));
        QCOMPARE(PrintHeaderText(true, true, "unbenannt", "Text", "d", "t", "Mein Kopf"),
                 QString("\r\n unbenannt     TEXT     d     t\r\n Mein Kopf"));
        QCOMPARE(PrintHeaderText(false, true, "n", "HTML", "d", "t", "Kopf"), QString("\r\n Kopf"));
        QCOMPARE(PrintHeaderText(false, false, "n", "HTML", "d", "t", "Kopf"), QString());
    }

    void refusedEntries_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("message");
        const QString numbers = "Geben Sie für die Schriftgröße und die Seitenanzahl nur Zahlenwerte ein.";
        // Font sizes must lie in 8..14 and copies in 1..99; a field holding no number gets the
        // shared message instead.
        QTest::newRow("size 7") << "7" << "1" << "Geben Sie eine Schriftgröße zwischen 8 und 14 ein.";
        // The font size is checked before the copies, so a bad size is reported even when the
        // copies field holds no number.
        QTest::newRow("size 15 before bad copies") << "15" << "x" << "Geben Sie eine Schriftgröße zwischen 8 und 14 ein.";
        QTest::newRow("0 copies") << "10" << "0" << "Geben Sie eine Anzahl zwischen 1 und 99 ein.";
        QTest::newRow("size no number") << "groß" << "1" << numbers;
        QTest::newRow("copies no number") << "9" << "a" << numbers;
    }

    void refusedEntries()
    {
        QFETCH(QString, size);
        QFETCH(QString, copies);
        QFETCH(QString, message);
        box()->SetText("<p>x</p>");
        Frm_Print dialog;
        dialog.Cmb_FontSize->setCurrentText(size);
        dialog.Txt_Number->setText(copies);
        // The queued answer closes the expected message box, whose text is recorded for the
        // comparison below.
        MsgBox::queueAnswer(QMessageBox::Ok);
        dialog.Cmd_Control[0]->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{message});
        QVERIFY(!QFile::exists(dir.filePath("out.pdf")));
    }

    // A printer that fails is reported as such, not as a wrong entry.
    void printerFailure()
    {
        // The folder does not exist, so the PDF cannot be written and the dialog must report a
        // printer error.
        usePdf(dir.filePath("no/such/folder/out.pdf"));
        box()->SetText("<p>x</p>");
        Frm_Print dialog;
        MsgBox::queueAnswer(QMessageBox::Ok);
        dialog.Cmd_Control[0]->click();
        QCOMPARE(MsgBox::shownTexts(),
                 QStringList{"Der Drucker meldet einen Fehler. Prüfen Sie, ob ein Drucker eingerichtet und bereit ist."});
    }

    void copiesAndSelection()
    {
        box()->SetText("<p>eins</p>\r\n<p>zwei</p>");
        // Start 3 and length 4 select "eins" inside the first paragraph.
        box()->SetSelStart(3);
        box()->SetSelLength(4);
        Frm_Print dialog;
        QVERIFY(dialog.Opt_PrintOption[1]->isEnabled());
        dialog.Opt_PrintOption[1]->setChecked(true);
        dialog.Chk_PrintOption[0]->setChecked(false);
        const auto doc = dialog.BuildPrint(10);
        // Only the four selected characters are printed, after a single empty line.
        QCOMPARE(doc->toPlainText(), QString("\neins"));
        dialog.Txt_Number->setText("3");
        dialog.Cmd_Control[0]->click();
        QVERIFY(MsgBox::shownTexts().isEmpty());
        // Three copies of this one-page print give three PDF pages.
        QCOMPARE(pdfPages(ReadBytes(dir.filePath("out.pdf"))), 3);
    }

    void selectionOptionNeedsASelection()
    {
        box()->SetText("abc");
        Frm_Print dialog;
        QVERIFY(!dialog.Opt_PrintOption[1]->isEnabled());
    }

    void headerLines()
    {
        box()->SetText("<p>x</p>");
        Frm_Print dialog;
        dialog.Chk_PrintOption[1]->click();
        QVERIFY(dialog.Txt_PageHead->isEnabled());
        dialog.Txt_PageHead->setText("Entwurf");
        const auto doc = dialog.BuildPrint(12);
        const QStringList lines = doc->toPlainText().split(u'\n');
        // Five lines: an empty one from the header's leading break, the file line, the own header
        // text, an empty separator and the text.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[1].startsWith(" unbenannt     HTML     "));
        QCOMPARE(lines[2], QString(" Entwurf"));
        QCOMPARE(lines[3], QString());
        QCOMPARE(lines[4], QString("<p>x</p>"));
        // PrintHeader keeps the header with "\r\n" breaks, while the built document shows them as
        // "\n".
        QCOMPARE(Frm_Print::PrintHeader, "\r\n" + lines[1] + "\r\n" + lines[2]);
    }

    // A coloured page printed to PDF, and the same page rendered to a picture,
    // shows the tag, comment and quote colours, also on a printer that
    // announces no colour of its own.
    void colouredPage()
    {
        usePdf(dir.filePath("out.pdf"), QPrinter::GrayScale);
        box()->SetText("<html>\r\n<!-- Kommentar Kommentar -->\r\n<a href=\"ziel.htm\">Link</a> Text\r\n</html>");
        Frm_Print dialog;
        dialog.Chk_PrintOption[2]->setChecked(true);
        dialog.Cmb_FontSize->setCurrentText("14");
        const auto doc = dialog.BuildPrint(14);

        QImage page(800, 1000, QImage::Format_RGB32);
        page.fill(Qt::white);
        // LayOutPages lays the document out for the given paint device and page size and returns
        // the number of pages.
        QCOMPARE(Frm_Print::LayOutPages(*doc, &page, QSizeF(page.size())), 1);
        {
            // The painter lives in its own block so it has finished drawing before the pixels are
            // searched.
            QPainter painter(&page);
            Frm_Print::DrawPage(*doc, painter, 0);
        }
        QVERIFY(hasColour(page, qRgb(0, 0, 192)));
        QVERIFY(hasColour(page, qRgb(192, 192, 192)));
        QVERIFY(hasColour(page, qRgb(128, 128, 0)));

        dialog.Cmd_Control[0]->click();
        QVERIFY(MsgBox::shownTexts().isEmpty());
        const QByteArray pdf = ReadBytes(dir.filePath("out.pdf"));
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdfPages(pdf), 1);
        // Fill colours stand in the page's content stream as "r g b scn".
        const QByteArray content = pdfContent(pdf);
        // 192 / 255 = 0.752941191 and 128 / 255 = 0.501960813, the channel fractions written for
        // the blue, grey and olive colours checked on the picture.
        QVERIFY(content.contains("0 0 0.752941191 scn"));
        QVERIFY(content.contains("0.752941191 0.752941191 0.752941191 scn"));
        QVERIFY(content.contains("0.501960813 0.501960813 0 scn"));
    }

    void longTextGetsSeveralPages()
    {
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("Zeile");
        box()->SetText(lines.join("\r\n"));
        Frm_Print dialog;
        const auto doc = dialog.BuildPrint(10);
        QImage page(600, 800, QImage::Format_RGB32);
        // 300 lines at size 10 do not fit one 800-pixel page, and the split across pages must not
        // lose a line.
        const int pages = Frm_Print::LayOutPages(*doc, &page, QSizeF(page.size()));
        QVERIFY(pages > 1);
        QCOMPARE(doc->toPlainText().count("Zeile"), 300);
    }

    void previewColoursWholeDocument()
    {
        box()->SetText("<b>fett</b>");
        // ShowModal blocks in its own event loop, so the checks are queued with a zero timer to
        // run inside that loop, and reject ends it.
        QTimer::singleShot(0, [] {
            Frm_PrintPreView *p = Frm_PrintPreView::current();
            QVERIFY(p);
            QCOMPARE(p->windowTitle(), QString("Syntaxfarben-Vorschau"));
            QCOMPARE(p->Txt_Code->toPlainText(), QString("<b>fett</b>"));
            // 11 is the text's length, so the cursor stands at the end.
            QCOMPARE(p->Txt_Code->textCursor().position(), 11);
            QTextCursor c(p->Txt_Code->document());
            c.setPosition(2);   // after "<b"
            // A cursor's char format is that of the character before it, here the "b" of the tag,
            // which must be tag blue and bold.
            QCOMPARE(c.charFormat().foreground().color(), QColor(0, 0, 192));
            QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
            p->reject();
        });
        Frm_PrintPreView::ShowModal();
    }

    // The print dialog's "Vorschau..." opens the preview over it.
    void previewButtonOpensPreview()
    {
        InstallCheckTools();
        box()->SetText("<p>x</p>");
        bool previewShown = false;
        // The outer timer runs inside the print dialog's modal loop; it queues the inner one
        // before clicking, because the click opens the preview modally and blocks, and the inner
        // timer then runs inside the preview's loop, records whether it is visible and closes both
        // dialogs.
        QTimer::singleShot(0, [&previewShown] {
            Frm_Print *print = Frm_Print::current();
            QVERIFY(print);
            QTimer::singleShot(0, [&previewShown, print] {
                Frm_PrintPreView *preview = Frm_PrintPreView::current();
                previewShown = preview && preview->isVisible();
                if (preview)
                    preview->reject();
                print->reject();
            });
            print->findChild<QPushButton *>("Cmd_PreView")->click();
        });
        Frm_Print::ShowModal();
        QVERIFY(previewShown);
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
