#pragma once
// The project manager: a tool window docked at the left edge of the main
// window's client area. Its upper list shows what the open page reaches
// through its links, its lower list the project's extra files; its toolbar
// moves between the pages of the site.
#include "project/project_file.h"

#include <QPointer>
#include <QString>
#include <QThread>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <memory>

class ProjectListModel;
class QAction;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
struct CrawlItem;
struct SearchResult;

class Frm_ProjectManager : public QWidget {
    Q_OBJECT
public:
    static Frm_ProjectManager *instance();   // loads the window when it is not loaded
    static bool exists();
    // Between its load and its unload; what the other windows ask.
    static bool IsLoaded();
    static void unload();
    static void Show();
    // Outer width in twips (0 while not loaded): the docked windows leave it free.
    static double WidthTwips();

    void ActualizeSize(bool OnlyThis = false);
    // Rebuilds the project list from the open page, on a worker thread: the
    // list fills when the search ends. Asked again while a search runs, the
    // running one is dropped and a new one starts.
    void SearchLinks();
    // Begins the search of the page being opened (start, whose text the
    // open has just read), when the window will ask for it, while the page
    // is laid out.
    static void SearchAhead(const QString &start, const QString &text);
    void SaveExtendedFiles();

    // The back history outlives the window.
    static void DeleteFileIndex();
    static QString ReturnIndexFile();

    // Commands, by the keys of the toolbar and its drop-down.
    void Tlb_Navigation_ButtonClick(const QString &key);
    void Tlb_Navigation_ButtonMenuClick(const QString &key);
    void Lvw_Files_DblClick();
    void Lvw_ExtendedFiles_DblClick();
    void Lvw_Files_ItemClick(int row);   // a row of Lvw_Files' model; -1 does nothing
    void Lvw_ExtendedFiles_ItemClick(QTreeWidgetItem *item);
    // The splitter bar was dragged to y (twips, relative to the bar).
    void Pic_Resize_MouseMove(double y);

    QToolBar *Tlb_Navigation = nullptr;
    // A view over a model of compact rows: a page can list tens of thousands of links.
    QTreeView *Lvw_Files = nullptr;
    QWidget *Pic_Resize = nullptr;
    QTreeWidget *Lvw_ExtendedFiles = nullptr;
    QAction *button(const QString &key) const;
    QAction *menuEntry(const QString &key) const;
    QMdiSubWindow *subWindow() const { return m_sub; }

    // Window state that outlives the window.
    static QStringList FileIndex;   // pages left, oldest first
    static int FileIndexCount;      // entries in use; the next page left goes here
    static QString SelectedTag, SelectedLinkedFrom, SelectedLinkText, SelectedText, SelectedList;
    static bool SearchDone;
    static double SplitterTop;
    double SplitPercent = 70;
    bool searching() const { return m_searching; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Frm_ProjectManager(QWidget *parent = nullptr);
    ~Frm_ProjectManager() override;
    void Form_Load();
    void Form_Unload();
    void BuildNewFileMenu();
    void LoadExtendedFiles();
    void ShowExtendedFiles();
    void ShowResult(SearchResult &result);
    void FinishSearch();
    bool AskSave(const QString &text = QString());
    void PushHistory();
    void OpenInEditor(const QString &path);
    void OpenExternal(const QString &link);
    void SetButton(const QString &key, bool enabled);
    void UpdateCaption(const QString &caption);

    QMdiSubWindow *m_sub = nullptr;
    QMenu *m_newMenu = nullptr;
    ExtendedFileList m_extended;
    QString m_unreadReported;   // the unread project file last reported
    bool m_searching = false;
    bool m_loaded = false;
    quint64 m_generation = 0;                   // number of the newest search; older results are dropped
    std::shared_ptr<std::atomic_bool> m_cancel;   // stops the newest search
    QList<QPointer<QThread>> m_workers;
    ProjectListModel *m_files = nullptr;   // the model of Lvw_Files
};

void InstallProjectManager();
