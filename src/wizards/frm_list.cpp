/*
 * Builds a list from two radio buttons for ordered or unordered, a combo of list types and a start
 * value box. UpdateListType refills the combo from ListTypes for the chosen kind, once at
 * construction and again on each radio click. The start box is enabled only for ordered lists.
 * InsertList passes the kind, the type text and the raw start text to ListMarkup, inserts the
 * result and closes the dialog.
 */
#include "wizards/frm_list.h"

#include "platform/ui_twips.h"
#include "wizards/insert_markup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Frm_List::Frm_List(QWidget *parent)
    : WizardDialog(QStringLiteral("Liste"), QStringLiteral("Liste einfügen..."),
                   QStringLiteral("Dieses Werkzeug fügt geordnete oder ungeordnete Listen in Ihre Seite ein. Wählen "
                                  "Sie ein Listentyp und ein Zeichen aus. Sie können für eine geordnete Liste einen "
                                  "Startwert eingeben. Dieser muss eine Zahl sein."),
                   parent)
{
    setObjectName(QStringLiteral("Frm_List"));
    Opt_ListType[0] = new QRadioButton(QStringLiteral("geordnet"), this);
    Opt_ListType[1] = new QRadioButton(QStringLiteral("ungeordnet"), this);
    Opt_ListType[0]->setChecked(true);
    Cmb_ListType = new QComboBox(this);
    Cmb_ListType->setObjectName(QStringLiteral("Cmb_ListType"));
    Cmb_ListType->setMinimumWidth(Twips::toPixels(1095));
    Txt_Start = new QLineEdit(this);
    Txt_Start->setObjectName(QStringLiteral("Txt_Start"));
    // Fixed width, since the start value is only a short number.
    Txt_Start->setFixedWidth(Twips::toPixels(735));

    auto *grid = new QGridLayout;
    // The prompt's text stays apart from the option buttons beside it.
    grid->setHorizontalSpacing(Twips::toPixels(120));
    // The prompt spans columns 0-1 and the two radio buttons fill columns 2-3 of rows 0 and 1. Row
    // 2 is an empty gap, and row 3 holds both fields.
    grid->addWidget(new QLabel(QStringLiteral("Wählen Sie einen Listentyp aus:"), this), 0, 0, 1, 2);
    grid->addWidget(Opt_ListType[0], 0, 2, 1, 2);
    grid->addWidget(Opt_ListType[1], 1, 2, 1, 2);
    grid->setRowMinimumHeight(2, Twips::toPixels(120));
    grid->addWidget(new QLabel(QStringLiteral("Zeichen:"), this), 3, 0);
    grid->addWidget(Cmb_ListType, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Startwert:"), this), 3, 2, Qt::AlignRight);
    grid->addWidget(Txt_Start, 3, 3);
    body()->addLayout(grid);
    body()->addStretch();

    Cmd_Control[1] = addButton(QStringLiteral("S&chließen"));
    Cmd_Control[0] = addButton(QStringLiteral("&Einfügen"), true);
    for (QRadioButton *b : Opt_ListType)
        connect(b, &QRadioButton::clicked, this, [this] { UpdateListType(); });
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] { InsertList(); });
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { reject(); });
    // Fills the combo once for the initially checked ordered button.
    UpdateListType();
}

void Frm_List::UpdateListType()
{
    const bool ordered = Opt_ListType[0]->isChecked();
    Cmb_ListType->clear();
    Cmb_ListType->addItems(ListTypes(ordered));
    // Each refill selects the first type, so the previous choice is not carried over.
    Cmb_ListType->setCurrentIndex(0);
    // The start value stays, so it is there again when the author switches back.
    Txt_Start->setEnabled(ordered);
}

void Frm_List::InsertList()
{
    const bool ordered = Opt_ListType[0]->isChecked();
    // The start text is passed as typed, with no check, even when the box is disabled; the ordered
    // flag tells ListMarkup which kind of list to build.
    InsertIntoDocument(ListMarkup(ordered, Cmb_ListType->currentText(), Txt_Start->text()));
    accept();
}
