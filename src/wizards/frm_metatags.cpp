#include "wizards/frm_metatags.h"

#include "editor/document.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/vocabulary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// The entry keeps its name and value apart, so a name with a ":" of its own
// ("og:title") stays whole; the list shows "name:" or "name: value".
constexpr int NameRole = Qt::UserRole;
constexpr int ValueRole = Qt::UserRole + 1;
}

Frm_MetaTags::Frm_MetaTags(QWidget *parent)
    : WizardDialog(QStringLiteral("Metatags"), QStringLiteral("Metatags einfügen..."),
                   QStringLiteral("Mit diesem Tool können Sie Metatags einfügen. Klicken Sie auf ein Attribut, das "
                                  "Sie einfügen möchten und schreiben Sie einen Wert in das Textfeld. Wenn Sie auf "
                                  "'Einfügen' klicken werden alle Attribute eingetragen, die mit einem Häkchen "
                                  "gekennzeichnet sind."),
                   parent)
{
    setObjectName(QStringLiteral("Frm_MetaTags"));
    body()->addWidget(new QLabel(QStringLiteral("Klicken Sie die benötigten Attribute an:"), this));
    Lst_Attributes = new QListWidget(this);
    Lst_Attributes->setObjectName(QStringLiteral("Lst_Attributes"));
    Lst_Attributes->setMinimumSize(Twips::toPixels(4695), Twips::toPixels(1410));
    // Rows apart, so that the check boxes of two entries do not touch.
    Lst_Attributes->setSpacing(std::max(1, Twips::toPixels(30)));
    body()->addWidget(Lst_Attributes, 1);
    Txt_AttributeValue = new QLineEdit(this);
    Txt_AttributeValue->setObjectName(QStringLiteral("Txt_AttributeValue"));
    Txt_AttributeValue->setMaxLength(MaxMetaValueLength);
    addLabelled(QStringLiteral("Wert:"), Txt_AttributeValue);
    Cmd_Control[1] = addButton(QStringLiteral("S&chließen"));
    Cmd_Control[0] = addButton(QStringLiteral("&Einfügen"), true);

    // The value box belongs to the highlighted entry: it shows that entry's
    // value and writes into it. Whatever changes the highlight (a click, the
    // arrow keys, a typed name) loads the new entry's value; a click on
    // another row's check box that leaves the highlight where it was leaves
    // the box with it.
    connect(Lst_Attributes, &QListWidget::itemSelectionChanged, this, [this] {
        if (QListWidgetItem *item = highlighted())
            loadValue(item);
        else
            clearValue();
    });
    // A click on the highlighted entry loads it again, and moves on to the value.
    connect(Lst_Attributes, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item != highlighted())
            return;
        loadValue(item);
        Txt_AttributeValue->setFocus();
    });
    connect(Txt_AttributeValue, &QLineEdit::textChanged, this, [this](const QString &text) {
        QListWidgetItem *item = highlighted();
        if (!item)
            return;
        item->setData(ValueRole, text);
        showEntry(item);
    });
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] { InsertMetaTags(); });
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { reject(); });
    LoadMetaAttributes();
}

void Frm_MetaTags::loadValue(QListWidgetItem *item)
{
    // Blocked: loading a value is no edit of it.
    const QSignalBlocker block(Txt_AttributeValue);
    const QString value = item->data(ValueRole).toString().left(MaxMetaValueLength);
    Txt_AttributeValue->setText(value);
    item->setData(ValueRole, value);
    showEntry(item);
}

QListWidgetItem *Frm_MetaTags::highlighted() const
{
    const QList<QListWidgetItem *> selected = Lst_Attributes->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void Frm_MetaTags::clearValue()
{
    const QSignalBlocker block(Txt_AttributeValue);
    Txt_AttributeValue->clear();
}

void Frm_MetaTags::showEntry(QListWidgetItem *item)
{
    const QString value = item->data(ValueRole).toString();
    item->setText(item->data(NameRole).toString() + u':' + (value.isEmpty() ? QString() : u' ' + value));
}

void Frm_MetaTags::LoadMetaAttributes()
{
    Lst_Attributes->clear();
    const auto text = TextFile::readCp1252(Folders::dataFile(QStringLiteral("attribute.lst")));
    if (!text) {
        MsgBox::critical(this, FatalVocabularyMessage(QStringLiteral("attribute.lst")));
        return;
    }
    for (const QString &name : MetaNames(*text)) {
        auto *item = new QListWidgetItem(Lst_Attributes);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(NameRole, name);
        showEntry(item);
    }
}

QVector<MetaEntry> Frm_MetaTags::Entries() const
{
    QVector<MetaEntry> entries;
    for (int i = 0; i < Lst_Attributes->count(); ++i) {
        const QListWidgetItem *item = Lst_Attributes->item(i);
        entries.append({item->data(NameRole).toString(), item->data(ValueRole).toString(),
                        item->checkState() == Qt::Checked});
    }
    return entries;
}

void Frm_MetaTags::InsertMetaTags()
{
    // Nothing ticked: the document (and a selection in it) stays as it was.
    const QString text = MetaTagsMarkup(Entries(), Doc().DocumentType());
    if (!text.isEmpty())
        InsertIntoDocument(text);
    accept();
}
