/*
 * Lists, in a fixed-size dialog, each file that the scan of the current document reports, and then
 * the summary messages of the estimate. RunSpeedCheck drives the scan and hands each row to the
 * rowAdded callback. Rows gather in m_pending and move into SpeedRowModel in blocks, about every
 * 100 ms, while processEvents keeps the close button working. Closing sets m_stop, after which
 * rowAdded answers false to the scan, and a cancelled result lists no messages. The scan starts
 * once, from a zero-delay timer after the first showEvent.
 */
#include "checks/frm_speedcheck.h"

#include "checks/ui_check_tools.h"
#include "editor/document.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_plain_text.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "platform/ui_dialog_pictures.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace
{
// The open dialog, if any; QPointer turns null when that dialog is deleted, and current returns it
// as it stands.
QPointer<Frm_SpeedCheck> s_instance;

// Maps a row's icon key to an icon: the standard information icon, a drawn page labelled HTML or
// IMG, and for any other key, an empty one included, the standard file icon.
QIcon ProgramIcon(const QString &key)
{
    QStyle *style = QApplication::style();
    if (key == QLatin1String("Info"))
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    if (key == QLatin1String("HTML"))
        return DialogPictures::PageIcon(QStringLiteral("HTML"), QColor(0, 0, 192));
    if (key == QLatin1String("Image"))
        return DialogPictures::PageIcon(QStringLiteral("IMG"), QColor(0, 128, 0));
    return style->standardIcon(QStyle::SP_FileIcon);
}

// Flat-list look shared by both views; widths are in twips, one per column from the first, and
// columns beyond the given widths keep their default width.
void SetUpList(QTreeView *list, const QString &name, const QList<int> &widths)
{
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setIconSize(QSize(16, 16));
    list->header()->setStretchLastSection(false);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, Twips::toPixels(widths[i]));
}

// A QTreeWidget with these header labels, set up the same way as SetUpList sets up the file view.
QTreeWidget *ListView(QWidget *parent, const QString &name, const QStringList &columns, const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setHeaderLabels(columns);
    SetUpList(list, name, widths);
    return list;
}
}

// The rows of the scan as they came; each cell is made when the view shows it.
class SpeedRowModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A flat table: only the invisible root has rows, so any valid parent gets none.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // An index past the stored rows gets an empty value rather than reading out of range.
        if (!index.isValid() || index.row() >= m_rows.size())
            return QVariant();
        const SpeedRow &row = m_rows.at(index.row());
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            // Column 0 shows the kind, column 1 the name text and column 2 the size text.
            return column == 0 ? row.kind : column == 1 ? row.NameText() : row.SizeText();
        case Qt::ToolTipRole: {
            // The reference as written (an embedded picture only by its start),
            // and each cell's whole text where a column is too narrow for it.
            const QString written =
                row.written.size() > 200 ? row.written.left(200) + QStringLiteral("...") : row.written;
            return PlainText::ToolTip(column == 0   ? row.kind + u'\n' + written
                                      : column == 1 ? written
                                                    : row.SizeText() + u'\n' + written);
        }
        case Qt::DecorationRole:
            // Only the kind column carries an icon, and icon() draws each key's icon at most once.
            return column == 0 ? QVariant(icon(row.icon)) : QVariant();
        case Qt::UserRole:   // the row's Tag
            return column == 0 ? QVariant(row.path) : QVariant();
        default:
            return QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList headers = {QStringLiteral("Typ"), QStringLiteral("Datei"), QStringLiteral("Größe")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size())
            return headers.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void clear()
    {
        // A model reset lets the view drop every row in one step instead of one removal per row.
        beginResetModel();
        m_rows = QList<SpeedRow>();
        endResetModel();
    }
    // One insertion for the whole block.
    void append(QList<SpeedRow> &rows)
    {
        if (rows.isEmpty())
            return;
        const int first = int(m_rows.size());
        beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
        m_rows.append(std::move(rows));
        endInsertRows();
        rows.clear();
    }

private:
    // One drawn icon per key, shared by every row that shows it.
    QIcon icon(const QString &key) const
    {
        // The cache is mutable, so a const data() call still fills it the first time a key
        // appears.
        auto it = m_icons.constFind(key);
        if (it == m_icons.constEnd())
            it = m_icons.insert(key, ProgramIcon(key));
        return *it;
    }

    QList<SpeedRow> m_rows;
    mutable QHash<QString, QIcon> m_icons;
};

// Built from DiskFiles on first use and kept for the rest of the run; it is returned by reference
// so that the caller can replace it.
SpeedFiles &Frm_SpeedCheck::Files()
{
    static SpeedFiles files = DiskFiles();
    return files;
}

Frm_SpeedCheck::Frm_SpeedCheck(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SpeedCheck"));
    setWindowTitle(QStringLiteral("SpeedCheck"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    CheckTools::UseDialogFont(this);

    Lvw_Files = new QTreeView(this);
    // The model is a child of the view, so it is deleted together with the view.
    m_files = new SpeedRowModel(Lvw_Files);
    Lvw_Files->setModel(m_files);
    Lvw_Files->setUniformRowHeights(true);
    // These twip widths are provisional; the widths worked out from the font below replace them.
    SetUpList(Lvw_Files, QStringLiteral("Lvw_Files"), {800, 4500, 900});
    Lvw_Message = ListView(this, QStringLiteral("Lvw_Message"), {QStringLiteral("Meldung")}, {6200});
    Lvw_Message->header()->setStretchLastSection(true);
    Lvw_Message->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The kind and the size with its longest note stay readable whole; the
    // file column takes what is left, and the dialog grows to hold all three
    // and every result line.
    const QFontMetrics fm(Lvw_Files->font());
    // Room in a cell beside its text: 16 pixels for the icon, three focus-frame margins and 12
    // pixels more.
    const int cellPad = 16 + 3 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    // Each fixed column takes at least its designed twip width, and more where its longest
    // expected text needs it.
    const int typeWidth = std::max(Twips::toPixels(800), fm.horizontalAdvance(QStringLiteral("background")) + cellPad);
    const int sizeWidth =
        std::max(Twips::toPixels(900), fm.horizontalAdvance(QStringLiteral("99999 kB (bereits durchsucht)")) + cellPad);
    const int nameWidth = Twips::toPixels(4500);
    // Both frame borders plus a vertical scroll bar, which a long list will show.
    const int frame = 2 * Lvw_Files->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The dialog grows past 6495 twips only when the columns need it. Because width is at least
    // the sum of the parts, the name column gets at least its 4500 twips.
    const int width = std::max(Twips::toPixels(6495), typeWidth + nameWidth + sizeWidth + frame);
    Lvw_Files->setColumnWidth(0, typeWidth);
    Lvw_Files->setColumnWidth(1, width - typeWidth - sizeWidth - frame);
    Lvw_Files->setColumnWidth(2, sizeWidth);

    // A throwaway row carrying the info icon measures the real row height; it is deleted before
    // any result line is added.
    auto *probe = new QTreeWidgetItem(Lvw_Message, {QStringLiteral("Meldung")});
    probe->setIcon(0, ProgramIcon(QStringLiteral("Info")));
    const int rowHeight = Lvw_Message->sizeHintForRow(0);
    delete probe;
    // Room for the header, six rows and the frame, and never less than 1215 twips.
    const int messageHeight = std::max(Twips::toPixels(1215), Lvw_Message->header()->sizeHint().height() +
                                                                    6 * rowHeight + 2 * Lvw_Message->frameWidth() + 2);
    const int filesHeight = Twips::toPixels(2775);
    const int messageTop = Twips::toPixels(2760);
    // The button sits 105 twips below the message list, but never higher than its designed 4080
    // twips; the dialog height then leaves room for the 375-twip button plus 90 twips.
    const int buttonTop = std::max(Twips::toPixels(4080), messageTop + messageHeight + Twips::toPixels(105));
    const int height = std::max(Twips::toPixels(4545), buttonTop + Twips::toPixels(375 + 90));
    setFixedSize(width, height);
    Lvw_Files->setGeometry(0, 0, width, filesHeight);
    Lvw_Message->setGeometry(0, messageTop, width, messageHeight);
    Cmd_Control[0] = CheckTools::Captioned<QPushButton>(this, QStringLiteral("S&chließen"),
                                                        QStringLiteral("Cmd_Control_0"), 5040, 4080, 1335, 375);
    // Keeps the designed distance from the right edge, 6495 - 5040 = 1455 twips, so the button
    // moves right as the dialog widens; with its 1335-twip width, that leaves a 120-twip margin.
    Cmd_Control[0]->move(width - Twips::toPixels(6495 - 5040), buttonTop);
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] { reject(); });
}

Frm_SpeedCheck::~Frm_SpeedCheck() = default;

Frm_SpeedCheck *Frm_SpeedCheck::current() { return s_instance; }

void Frm_SpeedCheck::ShowModal() { CheckTools::ShowModalOnce(s_instance); }

void Frm_SpeedCheck::Unload() { CheckTools::CloseOpen(s_instance); }

void Frm_SpeedCheck::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every show after the first returns here, so the dialog never starts a second scan.
    if (m_activated)
        return;
    m_activated = true;
    // After the dialog is on screen, so that the rows appear as they are found.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void Frm_SpeedCheck::Form_Activate()
{
    // A call made while a scan runs, including one that arrives through processEvents during the
    // scan, does nothing.
    if (m_running)
        return;
    CheckTools::Assistant(QStringLiteral(
        "Der SpeedCheck ist ein voll geniales Tool. Sie können sich anzeigen lassen, welche Dateien von welcher mit "
        "dieser Seite verknüpften Seiten geladen werden müssen?!?!? - Also, es zeigt Ihnen, welche Dateien geladen "
        "werden, wenn Sie diese Seite anzeigen. Außerdem berechnet es die Ladezeit dieser Seite für verschiedene "
        "Verbindungen."));
    // The rows, pending rows and messages of any earlier run are dropped before the new scan
    // starts.
    m_files->clear();
    m_pending.clear();
    Lvw_Message->clear();
    m_running = true;
    m_stop = false;

    // The rows reach the list in blocks, a few a second: a row and an event
    // round for each reference would take minutes on a page of many pictures.
    QElapsedTimer sinceShown;
    sinceShown.start();
    SpeedCallbacks callbacks;
    // Example: rows found at 30, 70 and 110 ms stay pending until the third, which moves all three
    // into the list and restarts the clock.
    callbacks.rowAdded = [this, &sinceShown](const SpeedRow &row) {
        m_pending.append(row);
        if (sinceShown.elapsed() >= 100) {
            ShowPendingRows();
            // Keeps the dialog and its close button responsive on a large site.
            QCoreApplication::processEvents();
            sinceShown.restart();
        }
        // Once the dialog has been closed, m_stop makes this answer false to the scan.
        return !m_stop;
    };
    callbacks.unclosedValue = [this] {
        // Shows the rows found so far before the message appears, so the list behind it is
        // current.
        ShowPendingRows();
        CheckTools::Message(this, QStringLiteral("Unerwarteter Fehler."));
    };
    const SpeedResult result = RunSpeedCheck(Doc().CurrentFile(), Files(), callbacks);
    // Moves in the rows still pending after the last timed block.
    ShowPendingRows();
    m_running = false;
    // A cancelled scan ends here, and no result messages are listed.
    if (result.cancelled)
        return;
    const QIcon info = ProgramIcon(QStringLiteral("Info"));
    for (const QString &text : SpeedMessages(result)) {
        auto *item = new QTreeWidgetItem(Lvw_Message, {text});
        item->setIcon(0, info);
    }
}

void Frm_SpeedCheck::ShowPendingRows() { m_files->append(m_pending); }

void Frm_SpeedCheck::done(int result)
{
    // Set before closing, so a scan still running gets false from its next rowAdded; m_unloaded
    // clears the assistant text on the first done only.
    m_stop = true;
    if (!m_unloaded) {
        m_unloaded = true;
        CheckTools::Assistant(QString());
    }
    QDialog::done(result);
}
