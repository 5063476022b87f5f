// Shows each insert dialog with sample values and saves a picture of it
// through the screenshot program's save().
#include "wizards/frm_defaultstyles.h"
#include "wizards/frm_frames.h"
#include "wizards/frm_insertscript.h"
#include "wizards/frm_insertstyle.h"
#include "wizards/frm_list.h"
#include "wizards/frm_metatags.h"
#include "wizards/frm_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

// Takes the picture-writing function from the caller and returns the combined result of its saves.
bool ShootWizards(bool (*save)(QWidget *, const QString &))
{
    bool ok = true;
    {
        Frm_Table w;
        // Row-major 3x3 sample cells; the last one is empty.
        const char *cells[3][3] = {{"Frucht", "Farbe", "Preis"}, {"Apfel", "rot", "0,40 €"}, {"Birne", "grün", ""}};
        // The row and column counts match the 3x3 cells filled in below.
        w.Txt_Rows->setText(QStringLiteral("3"));
        w.Txt_Cols->setText(QStringLiteral("3"));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                w.Flx_Table->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(cells[r][c])));
        // Selects the cell in row 1, column 1, which holds "rot".
        w.Flx_Table->setCurrentCell(1, 1);
        ok &= save(&w, QStringLiteral("tabelle"));
        // The options dialog is parented to the table dialog and saved after it.
        Frm_TableOptions o(&w);
        o.Opt_Frame[1]->setChecked(true);
        o.Txt_BackColor->setText(QStringLiteral("#ffffcc"));
        o.Txt_Width->setText(QStringLiteral("80%"));
        o.Cmb_Default->setCurrentIndex(1);
        ok &= save(&o, QStringLiteral("tabellenoptionen"));
    }
    {
        Frm_Frames w;
        w.Lvw_Frames->setCurrentRow(6);
        ok &= save(&w, QStringLiteral("frames"));
    }
    {
        Frm_List w;
        // On a combo box that is not editable, this selects the entry with text "a" only if one
        // exists.
        w.Cmb_ListType->setCurrentText(QStringLiteral("a"));
        w.Txt_Start->setText(QStringLiteral("3"));
        ok &= save(&w, QStringLiteral("liste"));
    }
    {
        Frm_MetaTags w;
        // The changes are made only if the list has a second entry; otherwise the dialog is saved
        // unchanged.
        if (QListWidgetItem *item = w.Lst_Attributes->item(1)) {
            w.Lst_Attributes->setCurrentItem(item);
            w.Txt_AttributeValue->setText(QStringLiteral("Startseite meines Vereins"));
            item->setCheckState(Qt::Checked);
        }
        ok &= save(&w, QStringLiteral("metatags"));
    }
    {
        Frm_InsertScript w;
        w.Cmb_Language->setCurrentIndex(0);
        ok &= save(&w, QStringLiteral("script"));
    }
    {
        Frm_InsertStyle w;
        // This dialog and the next are shown and exposed before their selections are made.
        w.show();
        QTest::qWaitForWindowExposed(&w);
        w.Cmb_Object->setCurrentText(QStringLiteral("body"));
        // Items 0 and 4 are checked, and any index without an item is skipped.
        for (int i : {0, 4})
            if (QListWidgetItem *item = w.Lst_AllAttributes->item(i))
                item->setCheckState(Qt::Checked);
        w.Lst_AllAttributes->setCurrentRow(0);
        ok &= save(&w, QStringLiteral("style"));
    }
    {
        Frm_DefaultStyles w;
        w.show();
        QTest::qWaitForWindowExposed(&w);
        w.Lst_Design->setCurrentRow(0);
        ok &= save(&w, QStringLiteral("vordefinierte_styles"));
    }
    return ok ? 0 : 1;
}
