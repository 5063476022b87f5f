#pragma once
// The table dialog: a grid of cells, inserted as an HTML table, saved to and
// loaded from table files; and its options dialog.
#include "wizards/insert_markup.h"
#include "wizards/table_file.h"
#include "wizards/ui_wizard_dialog.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

class Frm_Table : public WizardDialog {
    Q_OBJECT
public:
    explicit Frm_Table(QWidget *parent = nullptr);

    // The table options live for the whole program run.
    static TableOptions Options;

    QLineEdit *Txt_Cols = nullptr;
    QLineEdit *Txt_Rows = nullptr;
    QTableWidget *Flx_Table = nullptr;
    QLineEdit *Txt_FieldText = nullptr;
    QPushButton *Cmd_Control[4] = {};   // Einfügen, Schließen, Optionen, Speichern

    // Asks for a table file and loads it.
    void LoadFile();
    // Loads the named file; false (after the message) when it failed: the
    // grid then shows what was read before the fault (nothing of a file that
    // cannot be read).
    bool LoadTableFile(const QString &fileName);
    void InsertTable();
    void SaveTable();
    // The grid as the size boxes give it.
    TableGrid Grid() const;

private:
    void ShowGrid(const TableGrid &grid);
    void EnterCell();
    void SizeChanged();
};

class Frm_TableOptions : public QDialog {
    Q_OBJECT
public:
    explicit Frm_TableOptions(QWidget *parent = nullptr);
    QRadioButton *Opt_Frame[3] = {};    // kein, dünn, 3-D
    QLineEdit *Txt_BackColor = nullptr;
    QLineEdit *Txt_Height = nullptr;
    QLineEdit *Txt_Width = nullptr;
    QComboBox *Cmb_Default = nullptr;
    QPushButton *Cmd_Control = nullptr;
    // The controls' values as table options.
    TableOptions GetOptions() const;
};
