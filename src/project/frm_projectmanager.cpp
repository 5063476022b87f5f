#include "project/frm_projectmanager.h"

#include "base/head_start.h"
#include "editor/frm_code.h"
#include "editor/ui_text_routines.h"
#include "platform/trash.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_picture_file.h"
#include "platform/ui_plain_text.h"
#include "platform/ui_twips.h"
#include "base/file_helpers.h"
#include "project/link_crawler.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/links.h"
#include "base/options_validation.h"
#include "platform/ui_dialog_pictures.h"
#include "base/ui_shell_services.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "base/ui_shell.h"
#include "editor/document.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QAbstractTableModel>
#include <QTreeView>
#include <QTreeWidget>
#include <map>
#include <vector>
#include <QThread>
#include <optional>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

QPointer<Frm_ProjectManager> &theWindow()
{
    static QPointer<Frm_ProjectManager> w;
    return w;
}

int px(double twips) { return Twips::toPixels(twips); }
double tw(int pixels) { return Twips::fromPixels(pixels); }

constexpr int HistoryMax = 32767;
constexpr double StartWidth = 2200;

// The file kinds and the toolbar are drawn as the other dialogs' pictures:
// a sheet with a coloured band and a short label.
QIcon Tile(const QColor &color, const QString &label) { return DialogPictures::PageIcon(label, color); }

QIcon FileIcon(const QString &key)
{
    static const QHash<QString, QIcon> icons = [] {
        QHash<QString, QIcon> h;
        h.insert(QStringLiteral("HTMLFile"), Tile(QColor(40, 100, 190), QStringLiteral("H")));
        h.insert(QStringLiteral("WMLFile"), Tile(QColor(30, 130, 70), QStringLiteral("W")));
        h.insert(QStringLiteral("CSS"), Tile(QColor(140, 60, 160), QStringLiteral("C")));
        h.insert(QStringLiteral("VBS"), Tile(QColor(120, 90, 40), QStringLiteral("VB")));
        h.insert(QStringLiteral("JS"), Tile(QColor(200, 150, 20), QStringLiteral("JS")));
        h.insert(QStringLiteral("UserDef2"), Tile(QColor(110, 110, 110), QStringLiteral("D")));
        h.insert(QStringLiteral("Error3"), Tile(QColor(200, 40, 40), QStringLiteral("!")));
        h.insert(QStringLiteral("Extern2"), Tile(QColor(20, 150, 170), QStringLiteral("@")));
        h.insert(QStringLiteral("Image"), Tile(QColor(220, 110, 30), QStringLiteral("B")));
        return h;
    }();
    return icons.value(key);
}

enum Role { TagRole = Qt::UserRole + 1, IconKeyRole };

// A link can be a whole picture (a "data:" address) or thousands of
// characters long: the list shows its start, and every command reads the
// whole text kept beside it.
constexpr qsizetype MaxShownLength = 200;

QString Shortened(const QString &text)
{
    return text.size() <= MaxShownLength ? text : text.left(MaxShownLength - 3) + QStringLiteral("...");
}

// The lists are sorted by their last column, the kind: broken links first,
// external ones last. The headers do not sort.
void SetUpList(QTreeView *list)
{
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSortIndicatorShown(false);
    list->header()->setSectionsClickable(false);
    list->setIconSize(QSize(16, 16));
}

QString Caption() { return QStringLiteral("ProjektManager"); }

} // namespace

// The project list: the search's items as they came, each column made from
// them when the view shows it. A long text shows shortened; the commands
// read the whole item.
class ProjectListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(Headers().size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const CrawlItem *item = row(index.row());
        if (!item || index.column() < 0 || index.column() >= columnCount())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return PlainText::Shown(Shortened(columnText(*item, index.column())));
        case Qt::ToolTipRole:
            return index.column() == 0 ? QVariant(PlainText::ToolTip(Shortened(item->toolTip()))) : QVariant();
        case Qt::DecorationRole: {
            if (index.column() != 0)
                return QVariant();
            const QString icon = item->icon();
            return icon.isEmpty() ? QVariant() : QVariant(FileIcon(icon));
        }
        default:
            return QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Headers().size())
            return Headers().at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    const CrawlItem *row(int r) const { return r >= 0 && r < m_rows.size() ? &m_rows.at(r) : nullptr; }

    void clear()
    {
        if (m_rows.isEmpty())
            return;
        beginResetModel();
        m_rows = QList<CrawlItem>();   // gives the memory back, clear() would keep it
        endResetModel();
    }
    // One insertion for the whole block, however many rows it has.
    void append(QList<CrawlItem> &&rows, const QString &base)
    {
        if (rows.isEmpty())
            return;
        const int first = int(m_rows.size());
        beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
        m_base = base;
        if (m_rows.isEmpty())
            m_rows = std::move(rows);
        else
            m_rows.append(std::move(rows));
        endInsertRows();
        rows = QList<CrawlItem>();
    }

private:
    static const QStringList &Headers()
    {
        static const QStringList headers = {QStringLiteral("Datei"),        QStringLiteral("Titel"),
                                            QStringLiteral("Verzeichnis"),  QStringLiteral("Verlinkt von"),
                                            QStringLiteral("Linkname"),     QStringLiteral("Dateityp")};
        return headers;
    }
    QString columnText(const CrawlItem &item, int column) const
    {
        switch (column) {
        case 0: return item.text();
        case 1: return item.title();
        case 2: return item.directory(m_base);
        case 3: return item.linkedFrom;
        case 4: return item.linkText();
        case 5: return item.sortKey();
        default: return QString();
        }
    }

    QList<CrawlItem> m_rows;
    QString m_base;   // the folder the directories are relative to
};

QStringList Frm_ProjectManager::FileIndex;
int Frm_ProjectManager::FileIndexCount = 0;
QString Frm_ProjectManager::SelectedTag;
QString Frm_ProjectManager::SelectedLinkedFrom;
QString Frm_ProjectManager::SelectedLinkText;
QString Frm_ProjectManager::SelectedText;
QString Frm_ProjectManager::SelectedList;
bool Frm_ProjectManager::SearchDone = false;
double Frm_ProjectManager::SplitterTop = 0;

Frm_ProjectManager *Frm_ProjectManager::instance()
{
    if (!theWindow()) {
        auto *w = new Frm_ProjectManager;
        theWindow() = w;
        w->Form_Load();
    }
    return theWindow();
}

bool Frm_ProjectManager::exists() { return !theWindow().isNull(); }

bool Frm_ProjectManager::IsLoaded() { return theWindow() && theWindow()->m_loaded; }

void Frm_ProjectManager::unload()
{
    Frm_ProjectManager *w = theWindow();
    if (!w)
        return;
    w->Form_Unload();
    theWindow() = nullptr;
    if (w->m_sub)
        w->m_sub->deleteLater();   // a running search may still be on the stack
    else
        w->deleteLater();
    w->hide();
    if (w->m_sub)
        w->m_sub->hide();
    w->ActualizeSize(false);
}

void Frm_ProjectManager::Show()
{
    Frm_ProjectManager *w = instance();
    if (w->m_sub)
        w->m_sub->show();
    else
        w->show();
    w->ActualizeSize(false);
}

double Frm_ProjectManager::WidthTwips()
{
    Frm_ProjectManager *w = theWindow();
    if (!w)
        return 0;
    return tw(w->m_sub ? w->m_sub->width() : w->width());
}

Frm_ProjectManager::Frm_ProjectManager(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_ProjectManager"));
    setWindowTitle(Caption());
    // Opening another page asks "save first?" through the document.
    InstallSaveQuestion();

    Tlb_Navigation = new QToolBar(this);
    Tlb_Navigation->setIconSize(QSize(16, 16));
    Tlb_Navigation->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Five buttons in the narrow docked strip without an overflow arrow.
    Tlb_Navigation->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; } QToolButton { padding: 1px; }"));
    struct ButtonDef {
        const char *key, *tip, *label;
        QColor color;
    };
    const ButtonDef buttons[] = {
        {"Back", "Zurück", "<", QColor(70, 90, 140)},
        {"Open", "Öffnen", "O", QColor(40, 100, 190)},
        {"Delete", "Löschen", "X", QColor(200, 40, 40)},
        {"GoTo", "Gehe zu", ">", QColor(30, 130, 70)},
        {"New", "Neue XHTML-Seite", "+", QColor(220, 110, 30)},
    };
    for (const ButtonDef &b : buttons) {
        QAction *a = Tlb_Navigation->addAction(Tile(b.color, QString::fromUtf8(b.label)), QString::fromUtf8(b.tip));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
        const QString key = QString::fromLatin1(b.key);
        connect(a, &QAction::triggered, this, [this, key] { Tlb_Navigation_ButtonClick(key); });
    }

    // A search hands over its rows sorted by kind already.
    Lvw_Files = new QTreeView(this);
    m_files = new ProjectListModel(Lvw_Files);
    Lvw_Files->setModel(m_files);
    SetUpList(Lvw_Files);
    Lvw_Files->setObjectName(QStringLiteral("Lvw_Files"));
    // The extra files are a handful of rows, sorted as they are added.
    Lvw_ExtendedFiles = new QTreeWidget(this);
    Lvw_ExtendedFiles->setHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Verzeichnis"), QStringLiteral("Dateityp")});
    Lvw_ExtendedFiles->setSortingEnabled(true);   // makes the headers clickable: set up after it
    Lvw_ExtendedFiles->sortByColumn(2, Qt::AscendingOrder);
    SetUpList(Lvw_ExtendedFiles);
    Lvw_ExtendedFiles->setObjectName(QStringLiteral("Lvw_ExtendedFiles"));
    connect(Lvw_Files, &QTreeView::clicked, this, [this](const QModelIndex &i) { Lvw_Files_ItemClick(i.row()); });
    connect(Lvw_ExtendedFiles, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *i) { Lvw_ExtendedFiles_ItemClick(i); });
    // The arrow keys and a typed name move the highlight as a click does:
    // the commands act on the highlighted item, not on the last one clicked.
    connect(Lvw_Files->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (!selected.indexes().isEmpty())
                    Lvw_Files_ItemClick(selected.indexes().first().row());
            });
    connect(Lvw_ExtendedFiles, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (QTreeWidgetItem *item = Lvw_ExtendedFiles->selectedItems().value(0))
            Lvw_ExtendedFiles_ItemClick(item);
    });
    connect(Lvw_Files, &QTreeView::doubleClicked, this, [this] { Lvw_Files_DblClick(); });
    connect(Lvw_ExtendedFiles, &QTreeWidget::itemDoubleClicked, this, [this] { Lvw_ExtendedFiles_DblClick(); });

    Pic_Resize = new QWidget(this);
    Pic_Resize->setObjectName(QStringLiteral("Pic_Resize"));
    Pic_Resize->setCursor(Qt::SizeVerCursor);
    Pic_Resize->installEventFilter(this);
}

Frm_ProjectManager::~Frm_ProjectManager()
{
    if (theWindow() == this)
        theWindow() = nullptr;
    // A search still running stops at its next link; it must not outlive
    // the program's shared data.
    if (m_cancel)
        m_cancel->store(true);
    for (const QPointer<QThread> &worker : std::as_const(m_workers))
        if (worker)
            worker->wait();
}

QAction *Frm_ProjectManager::button(const QString &key) const
{
    return Tlb_Navigation->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

QAction *Frm_ProjectManager::menuEntry(const QString &key) const
{
    return m_newMenu ? m_newMenu->findChild<QAction *>(key) : nullptr;
}

void Frm_ProjectManager::SetButton(const QString &key, bool enabled)
{
    if (QAction *a = button(key))
        a->setEnabled(enabled);
}

void Frm_ProjectManager::UpdateCaption(const QString &caption)
{
    setWindowTitle(caption);
    if (m_sub)
        m_sub->setWindowTitle(caption);
}

void Frm_ProjectManager::Form_Load()
{
    Shell *shell = TheShell();
    if (shell && shell->clientArea()) {
        m_sub = shell->clientArea()->addSubWindow(
            this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        m_sub->setObjectName(QStringLiteral("Frm_ProjectManagerFrame"));
        m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
        m_sub->setWindowTitle(Caption());
        m_sub->installEventFilter(this);
    }
    // 1. The list background picture.
    if (G().SkinFileFound) {
        PictureFile::SetListBackground(Lvw_Files, OptionsValidation::SkinFilePath());
        PictureFile::SetListBackground(Lvw_ExtendedFiles, OptionsValidation::SkinFilePath());
    }
    // 2. to 4.
    SplitPercent = 70;
    G().ProjectListValid = true;
    m_unreadReported.clear();   // each opening of the window says it once
    LoadExtendedFiles();
    m_loaded = true;
    if (shell)
        shell->ActivateFunktions();
    // 5.
    BuildNewFileMenu();
    for (const char *key : {"Back", "Open", "Delete", "GoTo"})
        SetButton(QString::fromLatin1(key), false);
    SetButton(QStringLiteral("Back"), FileIndexCount > 0);
    // 6.
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(
            1, QStringLiteral(
                   "In diesem Fenster werden alle HTML-Dateien angezeigt, die von dieser Seite erreichbar sind. "
                   "Doppelklicken Sie auf eine Datei, um sie zu öffnen. Sie können auch Dateien löschen oder sich "
                   "mit der Schaltflache 'Gehe zu' den Link anzeigen lassen. Um diese Funktion voll auszunutzen, "
                   "laden Sie die Index-Datei des Projektes. Sollte der ProjektManager keine Dateien mehr finden, "
                   "obwohl in der Titelleiste steht, das er aktualisiert wird, schließen sie die Vorschau."));
    // 7.
    if (m_sub)
        m_sub->resize(px(StartWidth), m_sub->height());
    else
        resize(px(StartWidth), px(6000));
}

void Frm_ProjectManager::Form_Unload()
{
    m_loaded = false;
    ++m_generation;   // a running search shows nothing any more
    if (m_cancel)
        m_cancel->store(true);
    SaveExtendedFiles();
    if (Shell *shell = TheShell())
        shell->ActivateFunktions();
}

void Frm_ProjectManager::BuildNewFileMenu()
{
    m_newMenu = new QMenu(this);
    const char *entries[][2] = {{"XHTML", "XHTML-Seite"}, {"HTML", "HTML-Seite"},   {"WAP", "WAP-Seite"},
                                {"Text", "Textdatei"},    {"Line1", "-"},           {"InsertFile", "Projektdatei einfügen"}};
    for (const auto &e : entries) {
        const QString key = QString::fromLatin1(e[0]);
        QAction *a = QString::fromLatin1(e[1]) == QLatin1String("-") ? m_newMenu->addSeparator()
                                                                      : m_newMenu->addAction(QString::fromUtf8(e[1]));
        a->setObjectName(key);
        if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, key] { Tlb_Navigation_ButtonMenuClick(key); });
    }
    if (QAction *a = button(QStringLiteral("New"))) {
        a->setMenu(m_newMenu);
        if (auto *tb = qobject_cast<QToolButton *>(Tlb_Navigation->widgetForAction(a)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void Frm_ProjectManager::ActualizeSize(bool OnlyThis)
{
    Shell *shell = TheShell();
    if (exists() && shell) {
        QWidget *frame = m_sub ? static_cast<QWidget *>(m_sub) : this;
        // 1. and 2. Docked at the left, the full height above the checker panel.
        double height = shell->heightTwips() - 1360;
        if (TheRegistry().IsLoaded(WindowId::Frm_DeBug))
            height = shell->heightTwips() - TheRegistry().Geometry(WindowId::Frm_DeBug).Height - 1368;
        if (QMdiArea *area = shell->clientArea())
            height = std::min(height, tw(area->viewport()->height()));
        frame->setGeometry(0, 0, frame->width(), std::max(px(height), 1));
    }
    // 3. to 5. in resizeEvent, from the window's own size.
    if (!OnlyThis) {
        if (Frm_Code::IsLoaded())
            Frm_Code::instance()->ActualizeSize();
        if (TheRegistry().IsLoaded(WindowId::Frm_Browser))
            TheRegistry().ActualizeSize(WindowId::Frm_Browser);
    }
}

void Frm_ProjectManager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const double W = tw(width());
    const double H = tw(height());
    const int toolH = Tlb_Navigation->sizeHint().height();
    Tlb_Navigation->setGeometry(0, 0, width(), toolH);
    const int listTop = std::max(px(360), toolH);
    const double area = std::max(H - 710, 0.0);
    const int filesH = px(area / 100 * SplitPercent);
    Lvw_Files->setGeometry(0, listTop, std::max(px(W - 110), 0), filesH);
    const int extTop = listTop + filesH;
    Lvw_ExtendedFiles->setGeometry(0, extTop, std::max(px(W - 110), 0), std::max(px(area) - filesH, 0));
    Pic_Resize->setGeometry(0, extTop - px(15), width(), std::max(px(30), 3));
    Pic_Resize->raise();
}

bool Frm_ProjectManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Pic_Resize && event->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->buttons() & Qt::LeftButton)
            Pic_Resize_MouseMove(tw(int(me->position().y())));
    } else if (watched == m_sub) {
        if (event->type() == QEvent::Close) {
            event->ignore();
            unload();
            return true;
        }
        if (event->type() == QEvent::Resize && !m_searching)
            QMetaObject::invokeMethod(this, [this] { ActualizeSize(false); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_ProjectManager::Pic_Resize_MouseMove(double y)
{
    const double barTop = tw(Pic_Resize->y());
    const double newTop = SplitterTop + y;
    const double H = tw(height());
    if (SplitterTop != 0 && newTop > 2000 && newTop < H - 2000) {
        Pic_Resize->move(Pic_Resize->x(), px(newTop));
        SplitPercent = 100 / H * newTop;
        QResizeEvent e(size(), size());
        resizeEvent(&e);
    }
    SplitterTop = SplitterTop == 0 ? barTop : tw(Pic_Resize->y());
}

// --- search ---

// The rows of one search, built on the worker in the order the list shows
// them; rows that never reach the list are freed with it.
struct SearchResult {
    QList<CrawlItem> items;
    QString base;         // the folder the items' directories are relative to
    QStringList errors;   // messages of pages whose scan ended early
    bool complete = false;
};

namespace {
// What a search reads of the program's state, taken when it begins.
struct SearchInput {
    QString start;
    CrawlOptions options;
    // The start page as the open just read it, when it did: the same text
    // the search would read, so it is no part of what makes two searches the same.
    std::optional<QString> startText;
    bool operator==(const SearchInput &other) const { return start == other.start && options == other.options; }
};

SearchInput CurrentSearchInput(const QString &start)
{
    SearchInput in;
    in.options.maxLinkDeep = G().MaxLinkDeep;
    in.options.listLinkErrors = G().ListLinkErrors;
    in.options.showExternLinks = G().ShowExternLinks;
    in.options.projectFiles = G().ProjectFiles;
    in.start = start;
    in.options.siteRoot = in.start.isEmpty() ? QString() : SiteRootFolder(in.start);
    return in;
}

// The list is sorted by its kind column, ties in the order found: the order
// a sorted list gives rows added one by one. A page has few kinds: each row
// goes into the bucket of its key, and the buckets are joined in key order.
void SortByKind(QList<CrawlItem> &rows)
{
    std::map<QString, std::vector<qsizetype>> buckets;
    for (qsizetype i = 0; i < rows.size(); ++i)
        buckets[rows.at(i).sortKey()].push_back(i);
    qsizetype expected = 0;
    bool inOrder = true;
    for (const auto &bucket : buckets)
        for (const qsizetype i : bucket.second)
            inOrder = inOrder && i == expected++;
    if (inOrder) {
        rows.squeeze();   // a list grown row by row holds room for more
        return;
    }
    QList<CrawlItem> sorted;
    sorted.reserve(rows.size());
    for (const auto &bucket : buckets)
        for (const qsizetype i : bucket.second)
            sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

// The search itself, on a worker thread: the rows come back ready to insert.
void RunSearch(const SearchInput &in, SearchResult &result, const std::atomic_bool &cancel)
{
    QList<CrawlItem> &rows = result.items;
    {
        LinkCrawler crawler(in.options);
        crawler.shouldStop = [&cancel] { return cancel.load(std::memory_order_relaxed); };
        crawler.onError = [&result](const QString &text) { result.errors << text; };
        rows = crawler.crawl(in.start, in.startText ? &*in.startText : nullptr);
        if (crawler.stopped())
            return;
        result.base = crawler.relativeBase();
    }
    SortByKind(rows);
    result.complete = true;
}

HeadStart<SearchInput, SearchResult> &Searches()
{
    static HeadStart<SearchInput, SearchResult> searches;
    return searches;
}
} // namespace

void Frm_ProjectManager::SearchAhead(const QString &start, const QString &text)
{
    const bool willSearch = IsLoaded() ? G().ProjectListValid : G().AutoProjectManager;
    if (!willSearch || start.isEmpty())
        return;
    SearchInput input = CurrentSearchInput(start);
    input.startText = text;
    Searches().start(std::move(input), RunSearch);
}

void Frm_ProjectManager::SearchLinks()
{
    // Whatever runs is out of date now: its rows must never reach the list.
    ++m_generation;
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
    if (!G().ProjectListValid) {
        m_files->clear();
        if (m_searching)
            FinishSearch();   // the dropped search leaves no window in its searching state
        return;
    }
    m_searching = true;
    UpdateCaption(QStringLiteral("ProjektManager wird aktualisiert..."));
    SearchDone = false;
    for (const char *key : {"Back", "Open", "Delete", "GoTo", "New"})
        SetButton(QString::fromLatin1(key), false);
    SelectedTag.clear();
    SelectedLinkedFrom.clear();
    SelectedLinkText.clear();
    m_files->clear();

    // The site is read on a worker thread, so typing, scrolling and menus
    // never wait for it. It gets everything it reads of the program's state
    // now; an open may have begun the same search already.
    m_workers.removeAll(QPointer<QThread>());
    const quint64 generation = m_generation;
    const auto running =
        Searches().run(CurrentSearchInput(Doc().CurrentFile()), RunSearch, this, [this, generation](SearchResult &result) {
            if (generation != m_generation || !result.complete || !IsLoaded())
                return;   // an older search, or the window is closing
            ShowResult(result);
        });
    m_cancel = running.cancel;
    m_workers.append(running.thread);
}

void Frm_ProjectManager::ShowResult(SearchResult &result)
{
    m_cancel.reset();
    m_files->clear();
    m_files->append(std::move(result.items), result.base);   // already in the list's order
    FinishSearch();
    // Shown once the list is complete; a box lets events in, and a newer
    // search's rows and messages replace these.
    const quint64 generation = m_generation;
    QPointer<Frm_ProjectManager> self(this);
    for (const QString &text : std::as_const(result.errors)) {
        if (!self || generation != m_generation)
            return;
        MsgBox::plain(this, text, QStringLiteral("KUV HTML Editor 3.0"));
    }
}

void Frm_ProjectManager::FinishSearch()
{
    m_searching = false;
    LoadExtendedFiles();
    UpdateCaption(Caption());
    SearchDone = true;
    SetButton(QStringLiteral("GoTo"), true);
    SetButton(QStringLiteral("New"), true);
    if (SelectedTag.isEmpty()) {
        SetButton(QStringLiteral("Open"), false);
        SetButton(QStringLiteral("Delete"), false);
        SetButton(QStringLiteral("GoTo"), false);
    } else {
        const bool error = SelectedTag == QLatin1String("Error");
        SetButton(QStringLiteral("Open"), !error);
        SetButton(QStringLiteral("Delete"), !error);
    }
    SetButton(QStringLiteral("Back"), FileIndexCount > 0);
}

// --- extra files ---

void Frm_ProjectManager::LoadExtendedFiles()
{
    QString error;
    m_extended.load(Doc().CurrentFile(), ReturnIndexFile(), &error);
    ShowExtendedFiles();
    // Said once, not again at every link search that reloads the same file.
    if (error.isEmpty() || m_extended.path() == m_unreadReported) {
        if (error.isEmpty())
            m_unreadReported.clear();
        return;
    }
    m_unreadReported = m_extended.path();
    MsgBox::critical(this, error);
}

void Frm_ProjectManager::SaveExtendedFiles()
{
    QString error;
    if (!m_extended.save(&error))
        MsgBox::critical(this, error);
}

void Frm_ProjectManager::ShowExtendedFiles()
{
    Lvw_ExtendedFiles->clear();
    for (const QString &path : m_extended.entries()) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, PlainText::Shown(GetFileName(path)));
        item->setText(1, PlainText::Shown(GetDirectory(path)));
        item->setText(2, LCaseChars(ReturnExtension(GetFileName(path))));
        item->setToolTip(0, PlainText::ToolTip(path));
        item->setData(0, TagRole, path);
        const QString upper = UCaseChars(GetFileName(path));
        QString icon = QStringLiteral("UserDef2");
        const char *const marks[][2] = {{".HTM", "HTMLFile"}, {".WML", "WMLFile"}, {".CSS", "CSS"}, {".VBS", "VBS"},
                                        {".JS", "JS"},        {".JPG", "Image"},   {".GIF", "Image"}, {".PNG", "Image"},
                                        {".WBMP", "Image"}};
        for (const auto &m : marks) {
            if (upper.contains(QLatin1String(m[0]))) {
                icon = QLatin1String(m[1]);
                break;
            }
        }
        item->setData(0, IconKeyRole, icon);
        item->setIcon(0, FileIcon(icon));
        Lvw_ExtendedFiles->addTopLevelItem(item);
    }
}

// --- history ---

void Frm_ProjectManager::DeleteFileIndex()
{
    FileIndex.clear();
    FileIndexCount = 0;
    if (Frm_ProjectManager *w = theWindow())
        w->SetButton(QStringLiteral("Back"), false);
}

QString Frm_ProjectManager::ReturnIndexFile()
{
    const QString first = FileIndex.value(0);
    return first.isEmpty() ? Doc().CurrentFile() : first;
}

void Frm_ProjectManager::PushHistory()
{
    if (FileIndexCount >= HistoryMax)
        return;
    if (FileIndexCount < FileIndex.size())
        FileIndex[FileIndexCount] = Doc().CurrentFile();
    else
        FileIndex.append(Doc().CurrentFile());
    ++FileIndexCount;
    SetButton(QStringLiteral("Back"), true);
}

// --- commands ---

bool Frm_ProjectManager::AskSave(const QString &text)
{
    // Its own text, title and warning icon; the page is saved without a new
    // link search, which would rebuild the list this question came from.
    return Doc().AskSaveFirst(
        {.title = QStringLiteral("Öffnen"),
         .text = text.isEmpty() ? QStringLiteral("Soll die aktuelle Datei gespeichert werden?") : text,
         .warning = true,
         .owner = this,
         .save = FileSaveWithoutManager});
}

void Frm_ProjectManager::OpenInEditor(const QString &path) { ::OpenFile(path, false); }

void Frm_ProjectManager::OpenExternal(const QString &link)
{
    // A page names a web server as "www.host" or "//host" too; the browser
    // needs the scheme ("//host" is read as the secure web).
    QString address = link.trimmed();
    if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    else if (address.startsWith(QLatin1String("//")))
        address.prepend(QStringLiteral("https:"));
    const QUrl url = OpenableUrl(address, DesktopSchemes());
    if (!url.isValid()) {
        MsgBox::information(this, QStringLiteral("Die Adresse '%1' kann nicht geöffnet werden.").arg(Shortened(link)), Caption());
        return;
    }
    OpenExternalUrlOrSay(this, url, DesktopSchemes(), Caption(), Shortened(link));
}

void Frm_ProjectManager::Lvw_Files_ItemClick(int row)
{
    const CrawlItem *item = m_files->row(row);
    if (!item)
        return;
    SelectedText = item->text();
    SelectedTag = item->tag();
    SelectedLinkedFrom = item->linkedFrom;
    SelectedLinkText = item->linkText();
    SelectedList = QStringLiteral("Files");
    if (!SearchDone)
        return;
    const bool error = SelectedTag == QLatin1String("Error");
    SetButton(QStringLiteral("Open"), !error);
    SetButton(QStringLiteral("Delete"), !error && SelectedTag != QLatin1String("Extern"));
    SetButton(QStringLiteral("GoTo"), true);
}

void Frm_ProjectManager::Lvw_ExtendedFiles_ItemClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    SelectedTag = item->data(0, TagRole).toString();
    SelectedText = GetFileName(SelectedTag);   // the name itself, not as shown
    SelectedLinkedFrom.clear();
    SelectedLinkText.clear();
    SelectedList = QStringLiteral("ExtendedFiles");
    if (!SearchDone)
        return;
    const bool error = SelectedTag == QLatin1String("Error");
    SetButton(QStringLiteral("Open"), !error);
    SetButton(QStringLiteral("Delete"), !error && SelectedTag != QLatin1String("Extern"));
    SetButton(QStringLiteral("GoTo"), false);
}

static bool IsPathTag(const QString &tag)
{
    return !tag.isEmpty() && tag != QLatin1String("Error") && tag != QLatin1String("Extern");
}

void Frm_ProjectManager::Lvw_Files_DblClick()
{
    if (!SearchDone)
        return;
    if (IsPathTag(SelectedTag) && SelectedTag != Doc().CurrentFile()) {
        const QString target = SelectedTag;
        if (!AskSave())
            return;
        PushHistory();
        OpenInEditor(target);
    } else if (SelectedTag == QLatin1String("Extern")) {
        OpenExternal(SelectedText);
    }
}

void Frm_ProjectManager::Lvw_ExtendedFiles_DblClick()
{
    if (!SearchDone || !IsPathTag(SelectedTag) || SelectedTag == Doc().CurrentFile())
        return;
    const QString target = SelectedTag;
    if (!AskSave())
        return;
    if (G().ProjectListValid) {
        if (FileExists(Doc().CurrentFile()))
            PushHistory();
        m_files->clear();
    }
    // An extra file is not crawled: the list stays empty until "Zurück".
    G().ProjectListValid = false;
    OpenInEditor(target);
}

void Frm_ProjectManager::Tlb_Navigation_ButtonClick(const QString &key)
{
    if (key == QLatin1String("Back")) {
        if (FileIndexCount <= 0 || !AskSave())
            return;
        G().ProjectListValid = true;
        --FileIndexCount;
        // The entry stays: entry 0 names the index page until a push overwrites it.
        OpenInEditor(FileIndex.value(FileIndexCount));
        if (FileIndexCount == 0)
            SetButton(QStringLiteral("Back"), false);
    } else if (key == QLatin1String("Open")) {
        if (SelectedTag == QLatin1String("Extern")) {
            OpenExternal(SelectedText);
        } else if (!SelectedTag.isEmpty() && SelectedTag != QLatin1String("Error") && SelectedTag != Doc().CurrentFile()) {
            const QString target = SelectedTag;
            if (!AskSave())
                return;
            PushHistory();
            OpenInEditor(target);
        }
    } else if (key == QLatin1String("Delete")) {
        if (SelectedList == QLatin1String("Files")) {
            if (!IsPathTag(SelectedTag))
                return;
            // The question names the file, so that the author sees which one goes.
            if (MsgBox::question(this,
                                 QStringLiteral("Sind Sie sicher, dass Sie die Datei in den Papierkorb verschieben möchten?")
                                     + QStringLiteral("\n\n") + NameForMessage(QDir::toNativeSeparators(SelectedTag)),
                                 QStringLiteral("Löschen"), false, QMessageBox::Warning)
                != QMessageBox::Yes)
                return;
            QString error;
            if (!Trash::moveToTrash(SelectedTag, &error))
                MsgBox::critical(this, error);
            SearchLinks();
        } else {
            if (MsgBox::question(this, QStringLiteral("Möchten Sie diese Datei aus dem Projekt entfernen? Sie wird dabei nicht gelöscht."),
                                 QStringLiteral("Entfernen"), false, QMessageBox::Warning)
                != QMessageBox::Yes)
                return;
            m_extended.remove(SelectedTag);
            SaveExtendedFiles();
            ShowExtendedFiles();
        }
    } else if (key == QLatin1String("GoTo")) {
        if (SelectedTag == Doc().CurrentFile()) {
            MsgBox::exclamation(this,
                                QStringLiteral("In der Datei befindet sich kein Link zu dieser Seite, da die ausgewählte "
                                               "Seite die offene Datei ist."),
                                QStringLiteral("Öffnen"));
        } else if (SelectedLinkedFrom == Doc().CurrentFile()) {
            SelectLinkInCode(SelectedLinkText);
        } else {
            if (!AskSave(QStringLiteral("Dieser Link befindet sich in einer anderen Datei.\rSoll die aktuelle Datei "
                                        "gespeichert werden?")))
                return;
            const QString linkText = SelectedLinkText;
            const QString page = SelectedLinkedFrom;
            PushHistory();
            OpenInEditor(page);
            SelectLinkInCode(linkText);
        }
    } else if (key == QLatin1String("New")) {
        if (!AskSave())
            return;
        PushHistory();
        CreateNewDocument(QStringLiteral("XHTML"));
    }
}

void Frm_ProjectManager::Tlb_Navigation_ButtonMenuClick(const QString &key)
{
    static const QHash<QString, QString> kinds = {{QStringLiteral("HTML"), QStringLiteral("HTML")},
                                                  {QStringLiteral("XHTML"), QStringLiteral("XHTML")},
                                                  {QStringLiteral("WAP"), QStringLiteral("WML")},
                                                  {QStringLiteral("Text"), QStringLiteral("Text")}};
    if (kinds.contains(key)) {
        if (!AskSave())
            return;
        PushHistory();
        CreateNewDocument(kinds.value(key));
    } else if (key == QLatin1String("InsertFile")) {
        // Started in the page's folder, where the project's files lie.
        const QString name = AskFile(
            FileDialogKind::Open, QStringLiteral("Projektdatei einfügen"),
            QStringLiteral("Alle unterstützten Dateien (*.gif;*.jpg;*.png;*.wbmp;*.htm;*.html;*.wml;*.txt;*.css;*.swf;"
                           "*.js;*.vbs;*.zip)|*.gif;*.jpg;*.png;*.wbmp;*.htm;*.html;*.wml;*.txt;*.css;*.swf;*.js;*.vbs;"
                           "*.zip|Bilder (*.gif;*.jpg;*.png;*.wbmp)|*.gif;*.jpg;*.png;*.wbmp|Internet-Seiten "
                           "(*.htm;*.html)|*.htm;*.html|WAP-Seiten (*.wml)|*.wml|Textdateien (*.txt)|*.txt|StyleSheets "
                           "(*.css)|*.css|ShockWaveFlash (*.swf)|*.swf|Scripte (*.js;*.vbs)|*.js;*.vbs|Archive "
                           "(*.zip)|*.zip|Alle Dateien (*.*)|*.*"),
            Doc().CurrentFile().isEmpty() ? LastDocumentFolder() : QFileInfo(Doc().CurrentFile()).absolutePath());
        if (name.isEmpty())
            return;
        G().DialogFileName = name;
        m_extended.append(name);
        SaveExtendedFiles();
        ShowExtendedFiles();
    }
}

void InstallProjectManager()
{
    Registry &r = TheRegistry();
    r.RegisterWindow(WindowId::Frm_ProjectManager,
                     {.show = [] { Frm_ProjectManager::Show(); },
                      .unload = [] { Frm_ProjectManager::unload(); },
                      .isLoaded = [] { return Frm_ProjectManager::IsLoaded(); },
                      .refresh = [] { Frm_ProjectManager::instance()->SearchLinks(); }});
    // Tools > Project manager: opens it and builds its list.
    r.SetCommand(QStringLiteral("Menu_Tools_ProjectManager"), [] {
        TheRegistry().ShowWindow(WindowId::Frm_ProjectManager);
        TheRegistry().RefreshWindow(WindowId::Frm_ProjectManager);
    });
    // Not a menu item: opening another file makes the list's file index stale.
    r.SetCommand(QStringLiteral("DeleteFileIndex"), [] { Frm_ProjectManager::DeleteFileIndex(); });
    // An open hands the search the page it has just read. Installing again
    // replaces the connection, so a page is never searched twice ahead.
    static QMetaObject::Connection ahead;
    QObject::disconnect(ahead);
    ahead = QObject::connect(&r, &Registry::pageRead, [](const QString &start, const QString &text) {
        Frm_ProjectManager::SearchAhead(start, text);
    });
    // "/" in a link names the folder of the project's start page, for every
    // reader of the site (search, collection, estimate).
    SetProjectIndexFile([] { return Frm_ProjectManager::ReturnIndexFile(); });
    // Only its width counts for the others: it is as high as the room.
    PlaceEntry place;
    place.geometry = [] { return TwipsRect{0, 0, Frm_ProjectManager::WidthTwips(), 0}; };
    place.actualizeSize = [] {
        if (Frm_ProjectManager::exists())
            Frm_ProjectManager::instance()->ActualizeSize(false);
    };
    r.RegisterPlace(WindowId::Frm_ProjectManager, place);
}

#include "moc_frm_projectmanager.cpp"
