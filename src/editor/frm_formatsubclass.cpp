#include "editor/frm_formatsubclass.h"

#include "editor/class_list.h"
#include "editor/document.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_plain_text.h"
#include "platform/ui_twips.h"
#include "base/templates.h"

#include <QListWidget>
#include <QMouseEvent>

Frm_FormatSubClass::Frm_FormatSubClass()
    : SingleToolWindow({&Global::FormatSubClassPos, QStringLiteral("Klassen"),
                        QStringLiteral("Dieses Toolfenster zeigt Ihnen alle Format Unterklassen für dieses Dokument "
                                       "an. Klicken Sie auf einen Eintrag um ihn im Attribut 'id' eines Tags "
                                       "einzufügen. Die Datei muss zuerst gespeichert werden."),
                        false, 1560, 2540, false})
{
    Lst_SubClass = new QListWidget(this);
    Lst_SubClass->setGeometry(0, 0, Twips::toPixels(1455), Twips::toPixels(2205));
    Lst_SubClass->setUniformItemSizes(true);
    Lst_SubClass->viewport()->installEventFilter(this);
    UpdateClassList();
}

void Frm_FormatSubClass::UpdateClassList()
{
    Lst_SubClass->clear();
    const QStringList entries = ClassList::Collect(Doc().CurrentFile(), [this](const QString &text) {
        MsgBox::critical(this, text, Templates::ProductTitle());
    });
    // Long names often differ only at their end ("#directive-..."), which
    // the narrow list cuts off: the tool tip shows the whole name.
    for (const QString &entry : entries)
        (new QListWidgetItem(entry, Lst_SubClass))->setToolTip(PlainText::ToolTip(entry));
}

bool Frm_FormatSubClass::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Lst_SubClass->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        const QPoint p = Lst_SubClass->viewport()->mapTo(Lst_SubClass, me->position().toPoint());
        const int button = me->button() == Qt::LeftButton ? 1 : me->button() == Qt::RightButton ? 2 : 4;
        // The list selects the entry on the press; the release inserts it.
        Lst_SubClass_MouseUp(button, p.x(), p.y());
    }
    return SingleToolWindow::eventFilter(watched, e);
}

void Frm_FormatSubClass::Lst_SubClass_MouseUp(int Button, int X, int Y)
{
    const QListWidgetItem *item = Lst_SubClass->currentItem();
    // An empty list, or no entry chosen, leaves the document as it is.
    if (Button == 1 && X > 0 && Y > 0 && X < width() && Y < height() && item)
        InsertText(item->text().mid(1, 255));
    FocusDocument();
}
