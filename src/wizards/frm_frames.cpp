/*
 * Builds the frameset dialog from the keys of FrameLayoutKeys. Each key becomes an icon-only item
 * in an icon-mode list, with the key stored in the item's UserRole data and its picture painted by
 * FrameLayoutIcon. Moving the highlight copies the key into FrameLayout. FrameLayout starts as
 * "Left", so Insert pressed before any pick still has a layout. InsertFrameset inserts
 * FramesetMarkup of that key and closes the dialog as accepted.
 */
#include "wizards/frm_frames.h"

#include "platform/ui_twips.h"
#include "wizards/insert_markup.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// Paints one 48 x 48 pixmap per call from a table of boxes in a 6 x 6 field. A key missing from
// the table gets an empty vector, so its icon stays fully transparent.
QIcon FrameLayoutIcon(const QString &key)
{
    // Each layout as frames in a 6 x 6 field: left, top, width, height.
    struct Box {
        int x, y, w, h;
    };
    // Built once, on the first call. Every box lies within x + w <= 6 and y + h <= 6, so it stays
    // inside the pixmap.
    static const QHash<QString, QVector<Box>> boxes = {
        {QStringLiteral("Left"), {{0, 0, 2, 6}, {2, 0, 4, 6}}},
        {QStringLiteral("Right"), {{0, 0, 4, 6}, {4, 0, 2, 6}}},
        {QStringLiteral("Top"), {{0, 0, 6, 2}, {0, 2, 6, 4}}},
        {QStringLiteral("Bottom"), {{0, 0, 6, 4}, {0, 4, 6, 2}}},
        {QStringLiteral("LeftRight"), {{0, 0, 2, 6}, {2, 0, 2, 6}, {4, 0, 2, 6}}},
        {QStringLiteral("TopBottom"), {{0, 0, 6, 2}, {0, 2, 6, 2}, {0, 4, 6, 2}}},
        {QStringLiteral("LeftTop"), {{0, 0, 2, 6}, {2, 0, 4, 2}, {2, 2, 4, 4}}},
        {QStringLiteral("TopLeft"), {{0, 0, 6, 2}, {0, 2, 2, 4}, {2, 2, 4, 4}}},
        {QStringLiteral("LeftRightTopBottom"), {{0, 0, 6, 1}, {0, 1, 1, 4}, {1, 1, 4, 4}, {5, 1, 1, 4}, {0, 5, 6, 1}}},
    };
    // A 6-cell side spans 6 * 7 = 42 pixels, and with the 3-pixel margin it ends at 45, inside the
    // 48-pixel pixmap. For example, the second box of "Right", {4, 0, 2, 6}, becomes a 14 x 42
    // rectangle at (31, 3).
    const int size = 48, cell = 7, margin = 3;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(40, 60, 110), 1));
    bool first = true;
    for (const Box &b : boxes.value(key)) {
        // The first frame (the navigation) stands out.
        p.setBrush(first ? QColor(120, 160, 220) : QColor(240, 244, 250));
        first = false;
        p.drawRect(margin + b.x * cell, margin + b.y * cell, b.w * cell, b.h * cell);
    }
    // The painter is ended so the pixmap is complete before it is wrapped in the icon.
    p.end();
    return QIcon(pm);
}

Frm_Frames::Frm_Frames(QWidget *parent)
    : WizardDialog(QStringLiteral("Frames einfügen"), QStringLiteral("Frames einfügen..."),
                   QStringLiteral("Mit diesem Tool können Sie verschiedene Frame - Kombinationen einfügen."), parent)
{
    setObjectName(QStringLiteral("Frm_Frames"));
    body()->addWidget(new QLabel(QStringLiteral("Wählen Sie ein Element aus:"), this));
    Lvw_Frames = new QListWidget(this);
    Lvw_Frames->setObjectName(QStringLiteral("Lvw_Frames"));
    // Icon mode with a 64-pixel grid around 48-pixel icons. Static movement keeps the pictures
    // from being dragged, and Adjust lays them out again when the list is resized.
    Lvw_Frames->setViewMode(QListView::IconMode);
    Lvw_Frames->setIconSize(QSize(48, 48));
    Lvw_Frames->setGridSize(QSize(64, 64));
    Lvw_Frames->setMovement(QListView::Static);
    Lvw_Frames->setResizeMode(QListView::Adjust);
    Lvw_Frames->setMinimumSize(Twips::toPixels(4695), Twips::toPixels(2415));
    for (const QString &key : FrameLayoutKeys()) {
        // The text stays empty so only the picture shows; the key travels in UserRole.
        auto *item = new QListWidgetItem(FrameLayoutIcon(key), QString(), Lvw_Frames);
        item->setData(Qt::UserRole, key);
    }
    body()->addWidget(Lvw_Frames, 1);
    Cmd_Control[1] = addButton(QStringLiteral("S&chließen"));
    Cmd_Control[0] = addButton(QStringLiteral("&Einfügen"), true);
    // The highlighted picture counts, whether it was clicked or reached with the keys.
    connect(Lvw_Frames, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // The item is null when the list loses its current item; FrameLayout then keeps the last
        // key.
        if (item)
            FrameLayout = item->data(Qt::UserRole).toString();
    });
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] { InsertFrameset(); });
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { reject(); });
}

void Frm_Frames::InsertFrameset()
{
    // Uses FrameLayout as it stands, whether it was picked or left at its initial value.
    InsertIntoDocument(FramesetMarkup(FrameLayout));
    accept();
}
