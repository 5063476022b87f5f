/*
 * Keeps a grid whose size follows two digit boxes, with one line edit that shows and edits the
 * current cell. Cells get items only once text is typed or loaded. Options is static, so settings
 * accepted in Frm_TableOptions carry over between openings. Grid collects the cells into a
 * TableGrid, which InsertTable turns into markup. SaveTable checks it with CheckTableCells before
 * writing a .tbl file. LoadFile and LoadTableFile read such a file back, and ShowGrid fills the
 * grid with it.
 */
#include "wizards/frm_table.h"

#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "editor/ui_documents.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

// One definition shared by every Frm_Table. It starts default-constructed until an options dialog
// is accepted.
TableOptions Frm_Table::Options;

namespace {
const QString FileFilter = QStringLiteral("KUV HTML Editor Tabelle (*.tbl)|*.tbl");

// The size boxes take up to three digits, so the grid always has the size
// the boxes show (empty counts as 0).
QLineEdit *sizeBox(QWidget *parent)
{
    // The initial "4" matches the 4 x 4 grid created in the constructor.
    auto *box = new QLineEdit(QStringLiteral("4"), parent);
    // Zero to three digits: "999" is the largest size, and an empty box gives toInt() == 0, so the
    // grid has no rows or columns.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), box));
    box->setFixedWidth(Twips::toPixels(615));
    return box;
}
}

Frm_Table::Frm_Table(QWidget *parent)
    : WizardDialog(QStringLiteral("Tabelle"), QStringLiteral("Tabelle einfügen..."),
                   QStringLiteral("Dieser Assistent erstellt eine Tabelle und trägt die Werte gleich ein. Klicken Sie "
                                  "auf ein Feld um unten im Textfeld einen Text einzugeben. In 'Optionen' können Sie "
                                  "einige Einstellungen verändern. Sie können Ihre Entwürfe auch speichern und später "
                                  "im Menü 'Tabelle öffnen' wieder laden."),
                   parent)
{
    setObjectName(QStringLiteral("Frm_Table"));
    Txt_Cols = sizeBox(this);
    Txt_Cols->setObjectName(QStringLiteral("Txt_Cols"));
    Txt_Rows = sizeBox(this);
    Txt_Rows->setObjectName(QStringLiteral("Txt_Rows"));
    auto *size = new QHBoxLayout;
    size->addWidget(new QLabel(QStringLiteral("Geben Sie die Größe der Tabelle an:"), this));
    size->addStretch();
    size->addSpacing(Twips::toPixels(200));
    size->addWidget(new QLabel(QStringLiteral("Spalten:"), this));
    size->addWidget(Txt_Cols);
    size->addSpacing(Twips::toPixels(200));
    size->addWidget(new QLabel(QStringLiteral("Zeilen:"), this));
    size->addWidget(Txt_Rows);
    body()->addLayout(size);

    // A 4 x 4 grid, matching the initial text of both size boxes.
    Flx_Table = new QTableWidget(4, 4, this);
    Flx_Table->setObjectName(QStringLiteral("Flx_Table"));
    Flx_Table->horizontalHeader()->hide();
    Flx_Table->verticalHeader()->hide();
    // No in-place editing. Text reaches a cell only through Txt_FieldText.
    Flx_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Flx_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Flx_Table->setMinimumSize(Twips::toPixels(6255), Twips::toPixels(2175));
    body()->addWidget(Flx_Table, 1);

    Txt_FieldText = new QLineEdit(this);
    Txt_FieldText->setObjectName(QStringLiteral("Txt_FieldText"));
    Txt_FieldText->setEnabled(false);
    addLabelled(QStringLiteral("Feldinhalt:"), Txt_FieldText);

    Cmd_Control[3] = addButton(QStringLiteral("&Speichern..."));
    Cmd_Control[2] = addButton(QStringLiteral("&Optionen..."));
    Cmd_Control[1] = addButton(QStringLiteral("S&chließen"));
    Cmd_Control[0] = addButton(QStringLiteral("&Einfügen"), true);

    connect(Txt_Cols, &QLineEdit::textChanged, this, [this] { SizeChanged(); });
    connect(Txt_Rows, &QLineEdit::textChanged, this, [this] { SizeChanged(); });
    connect(Flx_Table, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Row -1 means there is no current cell, for example after the grid shrank to zero.
        if (row >= 0)
            EnterCell();
    });
    // Clicking the cell that is already current changes nothing, so this reloads its text and
    // moves the focus again.
    connect(Flx_Table, &QTableWidget::cellClicked, this, [this] { EnterCell(); });
    connect(Txt_FieldText, &QLineEdit::textChanged, this, [this](const QString &text) {
        const int r = Flx_Table->currentRow(), c = Flx_Table->currentColumn();
        // A disabled box writes nothing. SizeChanged relies on this when it clears the box.
        if (r < 0 || c < 0 || !Txt_FieldText->isEnabled())
            return;
        QTableWidgetItem *item = Flx_Table->item(r, c);
        // Cells start without items, so the first typed character creates one.
        if (!item)
            Flx_Table->setItem(r, c, item = new QTableWidgetItem);
        item->setText(text);
    });
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] { InsertTable(); });
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { reject(); });
    connect(Cmd_Control[2], &QPushButton::clicked, this, [this] {
        // A fresh dialog with its own initial values. Accepting it replaces all of Options;
        // closing it any other way keeps the old Options.
        Frm_TableOptions options(this);
        if (options.exec() == QDialog::Accepted)
            Options = options.GetOptions();
    });
    connect(Cmd_Control[3], &QPushButton::clicked, this, [this] { SaveTable(); });
}

void Frm_Table::EnterCell()
{
    const int r = Flx_Table->currentRow(), c = Flx_Table->currentColumn();
    if (r < 0 || c < 0)
        return;
    // Enabled before setText so the text shown belongs to the new cell, and the focus moves so
    // typing goes into it.
    Txt_FieldText->setEnabled(true);
    const QTableWidgetItem *item = Flx_Table->item(r, c);
    Txt_FieldText->setText(item ? item->text() : QString());
    Txt_FieldText->setFocus();
}

void Frm_Table::SizeChanged()
{
    // An empty box counts as 0. Shrinking drops the rows and columns beyond the new size together
    // with their text.
    Flx_Table->setColumnCount(Txt_Cols->text().toInt());
    Flx_Table->setRowCount(Txt_Rows->text().toInt());
    if (Flx_Table->currentRow() < 0 || Flx_Table->currentColumn() < 0) {
        // Disabled before the clear, so the clear writes nothing into a cell.
        Txt_FieldText->setEnabled(false);
        Txt_FieldText->clear();
    }
}

TableGrid Frm_Table::Grid() const
{
    TableGrid g;
    g.rows = Flx_Table->rowCount();
    g.columns = Flx_Table->columnCount();
    // One list per row, each with one string per column. Cells without an item give empty strings,
    // so a 2 x 3 grid always yields 2 lists of 3 strings.
    g.cells.resize(g.rows);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            const QTableWidgetItem *item = Flx_Table->item(r, c);
            g.cells[r].append(item ? item->text() : QString());
        }
    return g;
}

void Frm_Table::InsertTable()
{
    const TableGrid g = Grid();
    // Empty cells go to TableMarkup as empty strings, together with the shared Options.
    InsertIntoDocument(TableMarkup(Options, g.cells, g.rows, g.columns));
    accept();
}

void Frm_Table::SaveTable()
{
    const TableGrid g = Grid();
    // Each problem case shows its message and returns before the file dialog opens.
    switch (CheckTableCells(g)) {
    case TableFileProblem::Comma:
        MsgBox::exclamation(this,
                            QStringLiteral("Die Tabelle kann nicht gespeichert werden, da in mindestens einem "
                                           "Feld ein Komma steht."),
                            QStringLiteral("Tabelle speichern"));
        return;
    case TableFileProblem::Unwritable:
        MsgBox::exclamation(this,
                            QStringLiteral("Die Tabelle kann nicht gespeichert werden, da mindestens ein Feld ein "
                                           "Zeichen enthält, das eine Tabellendatei nicht aufnehmen kann "
                                           "(Anführungszeichen am Anfang oder ein Sonderzeichen)."),
                            QStringLiteral("Tabelle speichern"));
        return;
    case TableFileProblem::None:
        break;
    }
    const QString name = AskSaveFile(QStringLiteral("Tabelle speichern"), FileFilter, QStringLiteral("tbl"));
    // An empty name means the save dialog was cancelled.
    if (name.isEmpty())
        return;
    // The name is remembered before the overwrite question, so it is kept even when the author
    // declines.
    G().DialogFileName = name;
    if (!ConfirmOverwrite(this, name))
        return;
    FileError why;
    // The reason for a failed write comes back in why and is added to the message.
    if (!WriteTableFile(name, g, &why))
        MsgBox::critical(this, WithFileErrorText(QStringLiteral("Fehler beim Speichern der Datei."), why));
}

void Frm_Table::LoadFile()
{
    const QString name = AskFile(FileDialogKind::Open, QStringLiteral("Tabelle öffnen"), FileFilter);
    // An empty name means the open dialog was cancelled.
    if (name.isEmpty())
        return;
    G().DialogFileName = name;
    LoadTableFile(name);
}

bool Frm_Table::LoadTableFile(const QString &fileName)
{
    // ReadTableFile fills this with the lines read before a faulty line.
    std::optional<TableGrid> readSoFar;
    FileError why;
    const auto grid = ReadTableFile(fileName, &readSoFar, &why);
    if (!grid) {
        // What was read before the faulty line is shown, not lost.
        if (readSoFar)
            ShowGrid(*readSoFar);
        // Before the dialog is shown it has no place of its own yet: the
        // box then stands over the owner, where the dialog will come up.
        QWidget *owner = isVisible() || !parentWidget() ? this : parentWidget()->window();
        // A file the system refused, or that is none, says why; a faulty
        // line in a file that was read has no reason of the system's.
        const QString message = QStringLiteral("Fehler beim Laden der Datei.");
        // Returns false after the message; on success the grid is shown and true is returned.
        MsgBox::critical(owner, why.isError() ? WithFileErrorText(message, why) : message);
        return false;
    }
    ShowGrid(*grid);
    return true;
}

void Frm_Table::ShowGrid(const TableGrid &grid)
{
    // Empty the grid first so that no cell of the old table stays behind.
    Flx_Table->clearContents();
    // Setting the boxes runs SizeChanged through textChanged, so the grid already has the file's
    // size when the cells are filled.
    Txt_Cols->setText(QString::number(grid.columns));
    Txt_Rows->setText(QString::number(grid.rows));
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            if (const QString text = grid.cell(r, c); !text.isEmpty())
                Flx_Table->setItem(r, c, new QTableWidgetItem(text));
}

Frm_TableOptions::Frm_TableOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_TableOptions"));
    setWindowTitle(QStringLiteral("Tabellenoptionen"));
    // Removes the context help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *frame = new QGroupBox(QStringLiteral("Rahmen"), this);
    auto *frameLayout = new QVBoxLayout(frame);
    const char *captions[3] = {"kein", "dünn", "3-D"};
    for (int i = 0; i < 3; ++i) {
        // Decoded from UTF-8 because "dünn" contains a non-ASCII character.
        Opt_Frame[i] = new QRadioButton(QString::fromUtf8(captions[i]), frame);
        frameLayout->addWidget(Opt_Frame[i]);
    }
    // "kein" starts checked, so an untouched dialog gives border 0.
    Opt_Frame[0]->setChecked(true);
    Txt_BackColor = new QLineEdit(this);
    Txt_Height = new QLineEdit(this);
    Txt_Width = new QLineEdit(this);
    Cmb_Default = new QComboBox(this);
    Cmb_Default->setEditable(true);
    // The empty entry and "&nbsp;" are offered, and any other text can be typed; the combo starts
    // empty.
    Cmb_Default->addItems({QString(), QStringLiteral("&nbsp;")});
    Cmb_Default->setCurrentText(QString());
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Hintergrundfarbe:"), this), 0, 0);
    grid->addWidget(Txt_BackColor, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Höhe:"), this), 1, 0);
    grid->addWidget(Txt_Height, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Breite:"), this), 2, 0);
    grid->addWidget(Txt_Width, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Leeres Feld:"), this), 3, 0);
    grid->addWidget(Cmb_Default, 3, 1);
    Cmd_Control = new QPushButton(QStringLiteral("S&chließen"), this);
    Cmd_Control->setDefault(true);
    auto *top = new QHBoxLayout;
    top->addWidget(frame);
    top->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_Control);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);
    // Only the button applies the values; the close box leaves the options as they were.
    connect(Cmd_Control, &QPushButton::clicked, this, &QDialog::accept);
}

TableOptions Frm_TableOptions::GetOptions() const
{
    TableOptions o;
    // "dünn" gives 1, "3-D" gives 5, and anything else gives 0.
    o.TableBorder = Opt_Frame[1]->isChecked() ? 1 : Opt_Frame[2]->isChecked() ? 5 : 0;
    o.TableBgColor = Txt_BackColor->text();
    o.TableWidth = Txt_Width->text();
    o.TableHeight = Txt_Height->text();
    // The combo's current text, typed or chosen, is taken as it stands.
    o.EmptyCellText = Cmb_Default->currentText();
    return o;
}
