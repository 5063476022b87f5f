#pragma once
// The clip browser "KUV Zintaro": categories of the clip library on the
// right, the clips of one category as a grid of thumbnails, a toolbar to
// import, create, remove, preview and insert clips. Modeless, one instance.
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

class QAction;
class QFrame;
class QListWidget;
class QMenu;
class QScrollBar;
class QStatusBar;
class QToolBar;
class QToolButton;

// The bordered square around a thumbnail; it takes the clicks of its cell.
class ClipFrame : public QLabel {
    Q_OBJECT
public:
    ClipFrame(int index, QWidget *parent);
    int index() const { return m_index; }
    QString path;   // the clip's full path
signals:
    void pressed(int index, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    int m_index;
};

class Frm_ZTR : public QWidget {
    Q_OBJECT
public:
    explicit Frm_ZTR(QWidget *owner);
    ~Frm_ZTR() override;

    QToolBar *ToolBar = nullptr;
    QToolButton *Btn_File = nullptr, *Btn_MainPage = nullptr, *Btn_View = nullptr, *Btn_Import = nullptr;
    QMenu *Mnu_File = nullptr, *Mnu_Import = nullptr;
    QAction *Act_NewFile = nullptr, *Act_NewFolder = nullptr, *Act_KillFile = nullptr, *Act_KillFolder = nullptr,
            *Act_Exit = nullptr, *Act_FileName = nullptr, *Act_ImgTag = nullptr;
    QFrame *Pic_ShowGraphics = nullptr;
    QWidget *Pic_ViewScreen = nullptr;
    QScrollBar *Scr_ScrollGraphics = nullptr;
    QListWidget *Lvw_Folders = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *Panel[4] = {};
    QFrame *Shp_Select = nullptr;

    // One cell of the grid.
    struct ClipCell {
        QLabel *Img_PreView = nullptr;
        ClipFrame *Shp_Frame = nullptr;
        QLabel *Lbl_FileError = nullptr;
    };
    QList<ClipCell> Cells;

    QString ClipLibraryPath;
    bool NoClipLibrary = false;
    QString CurrentClipFolder;
    QString SelectedClipFile;
    QSize SelectedClipSize;   // the selected clip's own size in pixels
    bool ClipViewsLoaded = false;

    void LocateClipLibrary();
    void RefreshClipFolders();
    void ShowClips(const QString &FolderName);
    void ClearClipViews();
    // Thumbnails still to load; the grid is complete when this is false.
    bool IsBuilding() const { return m_build.isActive(); }
    void CancelBuild();
    void SelectClip(int index, Qt::MouseButton button);
    void FormActivate();

    void ImportClipFile();
    void CreateClipFolder();
    // The second half of CreateClipFolder, once a name was typed.
    void CreateClipFolderNamed(const QString &name);
    void KillFile();
    void KillFolder();
    void InsertClip(const QString &FileName, const QString &Mode);

    static Frm_ZTR *instance();
    static bool exists() { return !s_window.isNull(); }
    static void Show();
    static void Unload();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void LoadNextThumbnail();
    void ShowViewButtons();
    // Makes the author's own library the one in use before a write; false
    // (after a message) when it cannot be made.
    bool EnsureWritable();
    // The file dialogs belong to the main window, which takes the front
    // when they close: the browser is brought back for the next clip.
    void BackToFront();

    QTimer m_build;
    int m_nextThumbnail = 0;
    int m_buildCount = 0;
    static inline QPointer<Frm_ZTR> s_window;
};

// Registers Frm_ZTR in the registry.
void InstallZintaro();
