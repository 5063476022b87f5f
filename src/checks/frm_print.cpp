/*
 * Runs the modal "Drucken" dialog, which prints the code with a chosen font size and number of
 * copies. A print click checks both numbers, then passes through four steps. BuildPrint puts
 * together the header and the text and marks each character's look in a CharLook table.
 * StyledDocument turns that table into a QTextDocument made of formatted runs. PrintPages lays the
 * document out on the printer and draws every page of every copy. PrinterFactory can be replaced
 * to supply a different printer, PrintHeader keeps the last header built, and the file-scope
 * QPointer tracks the single open dialog.
 */
#include "checks/frm_print.h"

#include "checks/ui_check_tools.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>

namespace
{
QPointer<Frm_Print> s_instance;
const QString kTitle = QStringLiteral("Drucken");

// Returns null when there is no owner window or the owner has no progress bar with that object
// name.
QProgressBar *ProgressBar()
{
    QWidget *owner = CheckTools::Owner();
    return owner ? owner->findChild<QProgressBar *>(QStringLiteral("Prb_Work")) : nullptr;
}
}

QString Frm_Print::PrintHeader;

// A static function object handed out by reference, so callers can replace the printer source; if
// the replacement returns null, PrintDocument reports failure.
std::function<std::unique_ptr<QPrinter>()> &Frm_Print::PrinterFactory()
{
    static std::function<std::unique_ptr<QPrinter>()> factory = [] {
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    };
    return factory;
}

QFont Frm_Print::PrintFont()
{
    // A fixed-pitch font with the widths printed pages of source code are laid out for.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    return font;
}

Frm_Print::Frm_Print(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Print"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(6360), Twips::toPixels(4095));
    CheckTools::UseDialogFont(this);

    Pic_InsertPicture = CheckTools::Banner(this, 1200, 4500);
    CheckTools::Heading(this, QStringLiteral("Drucken..."));
    const char *options[2] = {"gesamten Text drucken", "markierten Text drucken"};
    // Each pair holds the top and the width, in twips, for the matching option.
    const double optionPlace[2][2] = {{840, 2055}, {1200, 2175}};
    for (int i = 0; i < 2; ++i) {
        Opt_PrintOption[i] = CheckTools::Captioned<QRadioButton>(this, QString::fromUtf8(options[i]),
                                                                 QStringLiteral("Opt_PrintOption_%1").arg(i), 1560,
                                                                 optionPlace[i][0], optionPlace[i][1], 255);
    }
    Opt_PrintOption[0]->setChecked(true);
    const char *checks[3] = {"Dateiinformationen drucken", "eigenen Seitenkopf festlegen",
                             "Syntax-Highlights hervorheben"};
    const double checkPlace[3][2] = {{1800, 2295}, {2160, 2535}, {3000, 2535}};
    for (int i = 0; i < 3; ++i) {
        Chk_PrintOption[i] = CheckTools::Captioned<QCheckBox>(this, QString::fromUtf8(checks[i]),
                                                              QStringLiteral("Chk_PrintOption_%1").arg(i), 1560,
                                                              checkPlace[i][0], checkPlace[i][1], 255);
        connect(Chk_PrintOption[i], &QCheckBox::clicked, this, [this, i] { Chk_PrintOption_Click(i); });
    }
    Chk_PrintOption[0]->setChecked(true);
    Txt_PageHead = new QLineEdit(this);
    Txt_PageHead->setObjectName(QStringLiteral("Txt_PageHead"));
    // The box stays disabled until "eigenen Seitenkopf festlegen" is ticked; see
    // Chk_PrintOption_Click.
    Txt_PageHead->setEnabled(false);
    CheckTools::Place(Txt_PageHead, 1920, 2520, 4215, 285);

    CheckTools::Captioned<QLabel>(this, QStringLiteral("Schriftgröße:"), QStringLiteral("Label2"), 4080, 840, 975, 255);
    Cmb_FontSize = new QComboBox(this);
    Cmb_FontSize->setObjectName(QStringLiteral("Cmb_FontSize"));
    Cmb_FontSize->setEditable(true);
    // The list offers exactly the accepted range of 8 to 14. Because the box is editable, any
    // other typed text is rejected later, in Cmd_Control_Click.
    for (int size = 8; size <= 14; ++size)
        Cmb_FontSize->addItem(QString::number(size));
    Cmb_FontSize->setCurrentText(QStringLiteral("10"));
    CheckTools::Place(Cmb_FontSize, 5160, 840, 975, 315);
    CheckTools::Captioned<QLabel>(this, QStringLiteral("Anzahl:"), QStringLiteral("Label3"), 4080, 1320, 975, 255);
    Txt_Number = new QLineEdit(QStringLiteral("1"), this);
    Txt_Number->setObjectName(QStringLiteral("Txt_Number"));
    // Two characters are enough for the accepted range of 1 to 99 copies.
    Txt_Number->setMaxLength(2);
    CheckTools::Place(Txt_Number, 5160, 1320, 975, 285);

    Cmd_PreView = CheckTools::Captioned<QPushButton>(this, QStringLiteral("Vorschau..."), QStringLiteral("Cmd_PreView"),
                                                     4560, 2960, 1575, 375);
    // The preview builds on this window: it is reached by name.
    connect(Cmd_PreView, &QPushButton::clicked, this, [] { TheRegistry().ShowWindow(WindowId::Frm_PrintPreView); });
    CheckTools::Separator(this, 1320, 3390, 4935);
    Cmd_Control[1] = CheckTools::Captioned<QPushButton>(this, QStringLiteral("S&chließen"),
                                                        QStringLiteral("Cmd_Control_1"), 3000, 3630, 1575, 375);
    Cmd_Control[0] = CheckTools::Captioned<QPushButton>(this, QStringLiteral("&Drucken"),
                                                        QStringLiteral("Cmd_Control_0"), 4680, 3630, 1575, 375);
    Cmd_Control[0]->setDefault(true);
    for (int i = 0; i < 2; ++i)
        connect(Cmd_Control[i], &QPushButton::clicked, this, [this, i] { Cmd_Control_Click(i); });

    // Form_Load
    if (Frm_Code::IsLoaded())
        Opt_PrintOption[1]->setEnabled(Frm_Code::instance()->Txt_Code->SelLength() >= 1);
    CheckTools::Assistant(QStringLiteral(
        "Hier können Sie den Code ausdrucken. Sie können den ganzen Text oder nur den markierten Text drucken. "
        "Außerdem können Sie am Anfang der ersten Seite Dateiinformationen oder einen eigenen Text mitdrucken "
        "lassen. Es besteht auch die Möglichkeit die Syntax hervorzuheben."));
}

Frm_Print *Frm_Print::current() { return s_instance; }

void Frm_Print::ShowModal() { CheckTools::ShowModalOnce(s_instance); }

void Frm_Print::Unload() { CheckTools::CloseOpen(s_instance); }

void Frm_Print::done(int result)
{
    // The guard clears the assistant text only once, even if done runs more than once.
    if (!m_unloaded) {
        m_unloaded = true;
        CheckTools::Assistant(QString());
    }
    QDialog::done(result);
}

void Frm_Print::Chk_PrintOption_Click(int index)
{
    // Only the custom-header box follows its checkbox; the other two checkboxes are read only when
    // printing.
    if (index == 1)
        Txt_PageHead->setEnabled(Chk_PrintOption[1]->isChecked());
}

void Frm_Print::Cmd_Control_Click(int index)
{
    if (index == 1) {
        reject();
        return;
    }
    const QString numbersOnly =
        QStringLiteral("Geben Sie für die Schriftgröße und die Seitenanzahl nur Zahlenwerte ein.");
    // An empty result means the text is not a number, which gets its own message, separate from
    // the range check.
    const auto fontSize = ParsePrintNumber(Cmb_FontSize->currentText());
    if (!fontSize) {
        MsgBox::exclamation(this, numbersOnly, kTitle);
        return;
    }
    // The limits are inclusive: 8 and 14 pass, 7 and 15 are refused.
    if (*fontSize > 14 || *fontSize < 8) {
        MsgBox::exclamation(this, QStringLiteral("Geben Sie eine Schriftgröße zwischen 8 und 14 ein."), kTitle);
        return;
    }
    const auto copies = ParsePrintNumber(Txt_Number->text());
    if (!copies) {
        MsgBox::exclamation(this, numbersOnly, kTitle);
        return;
    }
    if (*copies < 1 || *copies > 99) {
        MsgBox::exclamation(this, QStringLiteral("Geben Sie eine Anzahl zwischen 1 und 99 ein."), kTitle);
        return;
    }
    // On a printer failure the dialog stays open so the user can try again.
    if (!PrintDocument(*fontSize, *copies)) {
        MsgBox::exclamation(this,
                            QStringLiteral("Der Drucker meldet einen Fehler. Prüfen Sie, ob ein Drucker eingerichtet "
                                           "und bereit ist."),
                            kTitle);
        return;
    }
    accept();
}

std::unique_ptr<QTextDocument> Frm_Print::BuildPrint(int fontSize)
{
    const QString name = Doc().CurrentFile().isEmpty() ? QStringLiteral("unbenannt") : GetFileName(Doc().CurrentFile());
    QString printText;
    if (Frm_Code::exists()) {
        RichTextBox *box = Frm_Code::instance()->Txt_Code;
        // With a code window, the choice between selection and whole text applies; without one,
        // the document's whole code text is printed whatever option is chosen.
        printText = Opt_PrintOption[1]->isChecked() ? box->SelText() : box->Text();
    } else {
        printText = Doc().CodeText();
    }
    const QDateTime now = QDateTime::currentDateTime();
    PrintHeader = PrintHeaderText(Chk_PrintOption[0]->isChecked(), Chk_PrintOption[1]->isChecked(), name,
                                  Doc().DocumentType(), now.toString(QStringLiteral("dd.MM.yyyy")),
                                  now.toString(QStringLiteral("HH:mm:ss")), Txt_PageHead->text());
    const QString crlf = QStringLiteral("\r\n");
    // Example: header "AB" and code "x" give "AB\r\n\r\nx" (7 characters); an empty header gives
    // "\r\nx".
    const QString text = PrintHeader.isEmpty() ? crlf + printText : PrintHeader + crlf + crlf + printText;
    std::vector<CharLook> looks(size_t(text.size()));
    const qint64 h = PrintHeader.size();
    // Positions 1 up to the header's length are set to bold italic, never past the end of the
    // text; with an empty header, none are.
    for (qint64 i = 1; i <= h && i < text.size(); ++i)
        looks[size_t(i)].bold = looks[size_t(i)].italic = true;
    if (Chk_PrintOption[2]->isChecked())
        GenerateSyntaxHighLights(text, looks, h);
    // The leading line break keeps the box's own size.
    return StyledDocument(text, looks, 1, fontSize);
}

bool Frm_Print::PrintDocument(int fontSize, int copies)
{
    std::unique_ptr<QTextDocument> doc = BuildPrint(fontSize);
    std::unique_ptr<QPrinter> printer = PrinterFactory()();
    if (!printer)
        return false;
    // A queue that announces no colour (a raw or driverless one) would print grey.
    if (Chk_PrintOption[2]->isChecked())
        printer->setColorMode(QPrinter::Color);
    return PrintPages(*doc, *printer, copies);
}

void Frm_Print::GenerateSyntaxHighLights(const QString &text, std::vector<CharLook> &looks, qint64 headerLength)
{
    QProgressBar *bar = ProgressBar();
    if (bar) {
        // The bar shows the starting value of 1 while the colours are worked out and is hidden
        // again afterwards.
        bar->setRange(1, 200);
        bar->setValue(1);
        bar->show();
    }
    // Whether the markup colours apply is decided from the current file; the colour runs found are
    // written into looks.
    ApplyColourRuns(looks, SyntaxColourRuns(text, headerLength, ColoursMarkup(Doc().CurrentFile())));
    if (bar)
        bar->hide();
}

std::unique_ptr<QTextDocument> Frm_Print::StyledDocument(const QString &text, const std::vector<CharLook> &looks,
                                                         qint64 sizedFrom, double sizedPoints)
{
    auto doc = std::make_unique<QTextDocument>();
    const QFont base = PrintFont();
    doc->setDefaultFont(base);
    QTextCursor cursor(doc.get());
    auto formatOf = [&](qint64 i) {
        QTextCharFormat f;
        const CharLook &look = looks[size_t(i)];
        // The stored colour supplies the RGB value, and the alpha is forced to fully opaque.
        f.setForeground(QColor::fromRgb(QRgb(0xFF000000u | look.colour)));
        f.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(look.italic);
        f.setFontPointSize(i >= sizedFrom ? sizedPoints : base.pointSizeF());
        return f;
    };
    auto sameLook = [&](qint64 a, qint64 b) {
        const CharLook &x = looks[size_t(a)], &y = looks[size_t(b)];
        // Comparing which side of sizedFrom each index is on keeps a run from crossing the point
        // where the font size changes.
        return x.colour == y.colour && x.bold == y.bold && x.italic == y.italic && (a >= sizedFrom) == (b >= sizedFrom);
    };
    const qint64 n = text.size();
    qint64 start = 0;
    QString segment;
    // The loop runs one step past the end so the last run is written out too.
    for (qint64 i = 0; i <= n; ++i) {
        if (i == n || !sameLook(start, i)) {
            if (!segment.isEmpty())
                cursor.insertText(segment, formatOf(start));
            segment.clear();
            start = i;
        }
        if (i == n)
            break;
        const QChar c = text[i];
        // "a\r\nb" becomes "a\nb", and a lone "\r" becomes "\n"; insertText turns each "\n" into a
        // paragraph break.
        if (c == u'\r') {
            if (i + 1 < n && text[i + 1] == u'\n')
                continue; // the LF of this CR LF ends the line
            segment += u'\n';
        } else {
            segment += c;
        }
    }
    return doc;
}

int Frm_Print::LayOutPages(QTextDocument &doc, QPaintDevice *device, const QSizeF &pageSize)
{
    // The layout is measured on the printer itself, so line and page breaks match its resolution.
    doc.documentLayout()->setPaintDevice(device);
    QTextOption option = doc.defaultTextOption();
    // Long lines with no spaces are also broken, so no text runs past the right edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    doc.setPageSize(pageSize);
    return doc.pageCount();
}

void Frm_Print::DrawPage(QTextDocument &doc, QPainter &painter, int page)
{
    const QSizeF size = doc.pageSize();
    painter.save();
    // For page 2 with page height 1000, the painter shifts up by 2000 and only the area from y
    // 2000 to 3000 is drawn, which lands at the top of the sheet.
    painter.translate(0, -page * size.height());
    doc.drawContents(&painter, QRectF(0, page * size.height(), size.width(), size.height()));
    painter.restore();
}

bool Frm_Print::PrintPages(QTextDocument &doc, QPrinter &printer, int copies)
{
    // An invalid printer returns false before any painter is started.
    if (!printer.isValid())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int pages = LayOutPages(doc, &printer, printer.pageRect(QPrinter::DevicePixel).size());
    bool first = true;
    // Copies come out one whole set at a time: 2 copies of 3 pages print 1,2,3,1,2,3, with a new
    // sheet started before every page except the first.
    for (int copy = 0; copy < copies; ++copy)
        for (int page = 0; page < pages; ++page) {
            // If a new sheet cannot be started, the painter is ended and the job reports failure.
            if (!first && !printer.newPage()) {
                painter.end();
                return false;
            }
            first = false;
            DrawPage(doc, painter, page);
        }
    // Success needs both a clean painter end and a printer that is not in its error state.
    return painter.end() && printer.printerState() != QPrinter::Error;
}
