/*
 * Makes Qt's own file dialog show sizes and dates through a proxy model in the default QLocale.
 * Each time the file model finishes loading a folder, the list's columns are fitted to their texts
 * and the dialog is widened to show them, no wider than the screen.
 */
#include "platform/ui_file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

namespace {

enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

class LocaleFormats : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant shown = QIdentityProxyModel::data(index, role);
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        // Only non-empty display texts are rewritten, so a folder's size stays as the model shows
        // it.
        if (role != Qt::DisplayRole || !files || shown.toString().isEmpty())
            return shown;
        const QModelIndex source = mapToSource(index);
        if (index.column() == SizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == DateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return shown;
    }
};

// The columns take the width of their texts; the dialog grows by what the
// list then lacks, up to the screen's width.
void FitColumns(QFileDialog &dialog, QTreeView *list)
{
    QHeaderView *header = list->header();
    int needed = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        // The wider of the header label and the widest cell in the column.
        int width = std::max(header->sectionSizeHint(c), static_cast<QAbstractItemView *>(list)->sizeHintForColumn(c));
        // The name column is never narrowed, and the last one is left alone because the header
        // stretches it; both still count toward the width needed.
        if (c == NameColumn)
            width = std::max(width, header->sectionSize(c));
        else if (c != header->count() - 1)
            header->resizeSection(c, width);
        needed += width;
    }
    // needed also includes both frames and the scroll bar, so lacking is what the list must gain
    // for no column to be cut.
    const int lacking = needed - list->width();
    if (lacking <= 0)
        return;
    int widest = dialog.width() + lacking;
    if (QScreen *screen = dialog.screen())
        widest = std::min(widest, screen->availableGeometry().width());
    if (widest > dialog.width())
        dialog.resize(widest, dialog.height());
}

}

namespace FileDialogs {

void Prepare(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new LocaleFormats(&dialog));
    auto *list = dialog.findChild<QTreeView *>();
    auto *files = dialog.findChild<QFileSystemModel *>();
    // When the list or the model is not found, the columns are never fitted, and the dialog only
    // gets the starting size below.
    if (list && files)
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog,
                         [&dialog, list] { FitColumns(dialog, list); });
    // The size of a small main window cuts the columns: start wider.
    QSize size = dialog.sizeHint().expandedTo(QSize(820, 480));
    if (QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

}
