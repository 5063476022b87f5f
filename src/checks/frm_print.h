#pragma once
// "Drucken": prints the document or its selection to the default printer,
// with an optional header and coloured markup, in a chosen font size and
// number of copies. The pages are laid out here: no page numbers, no footer.
#include "checks/print_colours.h"

#include <QDialog>
#include <QFont>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPaintDevice;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTextDocument;

class Frm_Print : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Print(QWidget *parent = nullptr);
    static void ShowModal();
    static void Unload();
    static Frm_Print *current();

    QLabel *Pic_InsertPicture = nullptr;
    QRadioButton *Opt_PrintOption[2] = {};
    QCheckBox *Chk_PrintOption[3] = {};
    QLineEdit *Txt_PageHead = nullptr;
    QComboBox *Cmb_FontSize = nullptr;
    QLineEdit *Txt_Number = nullptr;
    QPushButton *Cmd_PreView = nullptr;
    QPushButton *Cmd_Control[2] = {};

    // The header of the print being prepared (empty without one).
    static QString PrintHeader;

    void Chk_PrintOption_Click(int index);
    void Cmd_Control_Click(int index);
    // Builds the print and sends it to the printer; false after a printer failure.
    bool PrintDocument(int fontSize, int copies);
    // The print as it goes to the printer (the document text after the header).
    std::unique_ptr<QTextDocument> BuildPrint(int fontSize);

    // Colours text from after headerLength characters; looks has one entry a character.
    static void GenerateSyntaxHighLights(const QString &text, std::vector<CharLook> &looks, qint64 headerLength);
    // A text document of text (CR LF line breaks) in the print font with the
    // given looks; from character sizedFrom on the font has sizedPoints.
    static std::unique_ptr<QTextDocument> StyledDocument(const QString &text, const std::vector<CharLook> &looks,
                                                         qint64 sizedFrom, double sizedPoints);
    static QFont PrintFont();   // the fixed-pitch font at 9.75 points

    // Page layout for a device: returns the number of pages; DrawPage paints one.
    static int LayOutPages(QTextDocument &doc, QPaintDevice *device, const QSizeF &pageSize);
    static void DrawPage(QTextDocument &doc, QPainter &painter, int page);
    // Prints all pages copies times; false when the printer fails.
    static bool PrintPages(QTextDocument &doc, QPrinter &printer, int copies);

    // The printer a print goes to (tests print to a PDF file).
    static std::function<std::unique_ptr<QPrinter>()> &PrinterFactory();

    void done(int result) override;

private:
    bool m_unloaded = false;
};
