/*
 * Loads styles.lst once per opening and lists its elements in an editable combo. Picking or typing
 * an element fills a list with checkable property entries from StyleProperties, looked up in the
 * file text kept in m_stylesText. The value box edits the highlighted entry's text through
 * StyleEntryWithValue. ShowValue keeps the box disabled while it loads a value, so loading writes
 * nothing back. InsertStyle builds markup from the ticked entries in the chosen layout, inserts
 * it, then empties the element and the list for the next element while the dialog stays open.
 */
#include "wizards/frm_insertstyle.h"

#include "platform/folders.h"
#include "platform/textfile.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "base/vocabulary.h"
#include "wizards/style_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

Frm_InsertStyle::Frm_InsertStyle(QWidget *parent)
    : WizardDialog(QStringLiteral("Syle einfügen"), QStringLiteral("Styleelement einfügen..."),
                   QStringLiteral("Mit diesem Werkzeug können Sie Styles einfügen. Erstellen Sie zuerst die "
                                  "Style-Definition indem Sie auf 'Style-Tag einfügen' klicken. Wählen Sie dann ein "
                                  "Element aus, markieren die Attribute, die Sie haben möchten, und geben Sie die "
                                  "Werte ein. Klicken Sie auf Einfügen und Wiederholen Sie diesen Vorgang mit einem "
                                  "anderen Element."),
                   parent)
{
    setObjectName(QStringLiteral("Frm_InsertStyle"));
    Cmb_Object = new QComboBox(this);
    Cmb_Object->setObjectName(QStringLiteral("Cmb_Object"));
    Cmb_Object->setEditable(true);
    // Typed names are not added to the list, but FillProperties still runs for them through
    // currentTextChanged.
    Cmb_Object->setInsertPolicy(QComboBox::NoInsert);
    Cmb_Object->setMinimumWidth(Twips::toPixels(2415));
    addLabelled(QStringLiteral("Wählen Sie ein Element aus:"), Cmb_Object);

    Lst_AllAttributes = new QListWidget(this);
    Lst_AllAttributes->setObjectName(QStringLiteral("Lst_AllAttributes"));
    Lst_AllAttributes->setMinimumSize(Twips::toPixels(4695), Twips::toPixels(1410));
    body()->addWidget(Lst_AllAttributes, 1);

    Txt_AttributeValue = new QLineEdit(this);
    Txt_AttributeValue->setObjectName(QStringLiteral("Txt_AttributeValue"));
    // Enabled only while the highlighted entry has a value that can be edited.
    Txt_AttributeValue->setEnabled(false);
    addLabelled(QStringLiteral("Wert:"), Txt_AttributeValue);

    Chk_Option[0] = new QCheckBox(QStringLiteral("Nur eine Zeile ohne Tag und geschweifte Klammern erstellen."), this);
    Chk_Option[1] = new QCheckBox(QStringLiteral("Mehrere Zeilen ohne Tag und geschweifte Klammern erstellen."), this);
    body()->addWidget(Chk_Option[0]);
    body()->addWidget(Chk_Option[1]);

    Cmd_Control[1] = addButton(QStringLiteral("S&chließen"));
    Cmd_Control[0] = addButton(QStringLiteral("&Einfügen"), true);

    // Each change of the element text rebuilds the property list, dropping the ticks and values
    // made so far.
    connect(Cmb_Object, &QComboBox::currentTextChanged, this, [this] { FillProperties(); });
    // The arrow keys walk the list with the value shown beside it; only a
    // click moves on to the value, as in the meta tags dialog.
    connect(Lst_AllAttributes, &QListWidget::itemClicked, this, [this] {
        ShowValue();
        if (Txt_AttributeValue->isEnabled())
            Txt_AttributeValue->setFocus();
    });
    connect(Lst_AllAttributes, &QListWidget::currentItemChanged, this, [this] { ShowValue(); });
    connect(Txt_AttributeValue, &QLineEdit::textChanged, this, [this](const QString &text) {
        QListWidgetItem *item = Lst_AllAttributes->currentItem();
        // Writes back only while the box is enabled. ShowValue relies on this when it loads a
        // value.
        if (item && Txt_AttributeValue->isEnabled())
            item->setText(StyleEntryWithValue(item->text(), text));
    });
    // Ticking one option unticks the other. Unticking never ticks the other, so both may end up
    // unticked, which means the Rule layout.
    for (int i = 0; i < 2; ++i)
        connect(Chk_Option[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (on)
                Chk_Option[1 - i]->setChecked(false);
        });
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] { InsertStyle(); });
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { reject(); });
}

void Frm_InsertStyle::showEvent(QShowEvent *e)
{
    // The base class handles the event first.
    WizardDialog::showEvent(e);
    // Once per opening: coming back from another window keeps the ticks and values.
    if (m_loaded)
        return;
    m_loaded = true;
    if (!LoadStyleElements())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool Frm_InsertStyle::LoadStyleElements()
{
    // Blocked so clearing and refilling the combo does not run FillProperties before m_stylesText
    // is set.
    const QSignalBlocker block(Cmb_Object);
    Cmb_Object->clear();
    const auto text = TextFile::readCp1252(Folders::dataFile(QStringLiteral("styles.lst")));
    // An unreadable file and content that StyleElements rejects both give nullopt and lead to the
    // same message.
    const auto elements = text ? StyleElements(*text) : std::nullopt;
    if (!elements) {
        MsgBox::critical(this, FatalVocabularyMessage(QStringLiteral("styles.lst")));
        return false;
    }
    // The text is kept only once the elements have been parsed.
    m_stylesText = *text;
    Cmb_Object->addItems(*elements);
    // No element starts chosen, so the property list stays empty until the author picks one.
    Cmb_Object->setCurrentIndex(-1);
    Cmb_Object->setEditText(QString());
    return true;
}

void Frm_InsertStyle::FillProperties()
{
    Lst_AllAttributes->clear();
    for (const QString &entry : StyleProperties(m_stylesText, Cmb_Object->currentText())) {
        auto *item = new QListWidgetItem(entry, Lst_AllAttributes);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // After the clear there is no current item, so this call disables the value box.
    ShowValue();
}

void Frm_InsertStyle::ShowValue()
{
    const QListWidgetItem *item = Lst_AllAttributes->currentItem();
    // Entries for which StyleEntryHasValue is false cannot be edited, and the box stays disabled.
    if (!item || !StyleEntryHasValue(item->text())) {
        Txt_AttributeValue->setEnabled(false);
        return;
    }
    // Disabled while the text is set, so that showing it writes nothing back.
    Txt_AttributeValue->setEnabled(false);
    Txt_AttributeValue->setText(StyleEntryValue(item->text()));
    Txt_AttributeValue->setEnabled(true);
}

QStringList Frm_InsertStyle::TickedEntries() const
{
    QStringList entries;
    // The entries keep the list's order, values included, as the text shows them.
    for (int i = 0; i < Lst_AllAttributes->count(); ++i)
        if (Lst_AllAttributes->item(i)->checkState() == Qt::Checked)
            entries.append(Lst_AllAttributes->item(i)->text());
    return entries;
}

void Frm_InsertStyle::InsertStyle()
{
    // Option 0 is checked first, and no tick at all gives a full rule.
    const StyleLayout layout = Chk_Option[0]->isChecked()   ? StyleLayout::OneLine
                               : Chk_Option[1]->isChecked() ? StyleLayout::SeveralLines
                                                            : StyleLayout::Rule;
    const QString text = StyleMarkup(Cmb_Object->currentText(), TickedEntries(), layout);
    // Nothing to insert: the document and the dialog stay as they are.
    if (text.isEmpty())
        return;
    InsertIntoDocument(text);
    {
        // Blocked so the reset does not rebuild the list through FillProperties. The list is
        // cleared explicitly instead.
        const QSignalBlocker block(Cmb_Object);
        Cmb_Object->setCurrentIndex(-1);
        Cmb_Object->setEditText(QString());
    }
    Lst_AllAttributes->clear();
    Txt_AttributeValue->setEnabled(false);
}
