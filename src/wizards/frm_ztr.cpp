/*
 * Browses a library of clip pictures: a toolbar, a scrollable grid of picture cells for one
 * category folder, a list of the category folders and a four-panel status bar. The constructor
 * only builds the widgets and locates the library; the folder list and grid are filled on the
 * first activation or show, and the thumbnails then load one per tick of a zero-interval timer. A
 * press on a cell selects its file and fills the status panels, and the insert commands copy that
 * file beside the page and put a reference or an img tag into the code editor's selection. Every
 * command that writes (import, new folder, removal) first goes through EnsureWritable, which can
 * switch the library path to the user's own library and rewrite the paths already stored in the
 * cells and the selection.
 */
#include "wizards/frm_ztr.h"

#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/folders.h"
#include "platform/trash.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_picture_file.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_plain_text.h"
#include "platform/ui_twips.h"
#include "base/file_helpers.h"
#include "project/transfer_plan.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/ui_shell_services.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "wizards/clip_library.h"
#include "wizards/frm_ztrpreview.h"
#include "wizards/ui_wizard_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace ClipLibrary;

namespace {
const QString ZintaroTitle = QStringLiteral("Zintaro");
const QString DeleteTitle = QStringLiteral("Löschen");

// All fixed geometry below is given in twips and converted here, e.g. the window width px(11640).
int px(double twips) { return Twips::toPixels(twips); }
}

// The clickable box over one grid cell, carrying its 1-based index; the picture and error label
// beneath it ignore the mouse, so presses land here.
ClipFrame::ClipFrame(int index, QWidget *parent) : QLabel(parent), m_index(index)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    // Lets the thumbnail under the box show through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClipFrame::mousePressEvent(QMouseEvent *e)
{
    // Both the cell and the button are reported; SelectClip opens the preview as well on the right
    // button.
    emit pressed(m_index, e->button());
    e->accept();
}

// Builds the widgets at fixed places and wires the commands, then looks for the library; the grid
// itself is filled later by FormActivate.
Frm_ZTR::Frm_ZTR(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Frm_ZTR"));

    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto button = [this](const QString &caption, const QString &tip, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(ToolBar);
        b->setText(caption);
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    };
    Btn_File = button(QStringLiteral("Datei "), QStringLiteral("Datei"), QStyle::SP_FileIcon);
    Btn_MainPage = button(QStringLiteral("Haupseite "), QStringLiteral("Hauptseite"), QStyle::SP_DirHomeIcon);
    Btn_View = button(QStringLiteral("Vorschau "), QStringLiteral("Vorschau"), QStyle::SP_FileDialogContentsView);
    Btn_Import = button(QStringLiteral("Einfügen "), QStringLiteral("Einfügen"), QStyle::SP_ArrowRight);

    Mnu_File = new QMenu(this);
    Act_NewFile = Mnu_File->addAction(QStringLiteral("Neue &Datei"));
    Act_NewFolder = Mnu_File->addAction(QStringLiteral("Neuer &Ordner"));
    Mnu_File->addSeparator();
    Act_KillFile = Mnu_File->addAction(QStringLiteral("Da&tei entfernen"));
    Act_KillFolder = Mnu_File->addAction(QStringLiteral("Ord&ner entfernen"));
    Mnu_File->addSeparator();
    Act_Exit = Mnu_File->addAction(QStringLiteral("&Beenden"));
    Btn_File->setMenu(Mnu_File);
    // With MenuButtonPopup a click on the button runs its own action (importing a file) and only
    // the arrow opens the menu.
    Btn_File->setPopupMode(QToolButton::MenuButtonPopup);
    Mnu_Import = new QMenu(this);
    Act_FileName = Mnu_Import->addAction(QStringLiteral("Dateiname"));
    Act_ImgTag = Mnu_Import->addAction(QStringLiteral("Image-Tag"));
    Btn_Import->setMenu(Mnu_Import);
    Btn_Import->setPopupMode(QToolButton::MenuButtonPopup);
    // Only the starting state; aboutToShow sets both again each time the menu opens.
    Act_KillFile->setEnabled(false);
    Act_KillFolder->setEnabled(false);

    ToolBar->addWidget(Btn_File);
    ToolBar->addSeparator();
    ToolBar->addWidget(Btn_MainPage);
    ToolBar->addSeparator();
    ToolBar->addWidget(Btn_View);
    ToolBar->addSeparator();
    ToolBar->addWidget(Btn_Import);
    ToolBar->addSeparator();

    // The removal entries follow the state at the moment the menu opens.
    connect(Mnu_File, &QMenu::aboutToShow, this, [this] {
        Act_KillFile->setEnabled(!SelectedClipFile.isEmpty());
        Act_KillFolder->setEnabled(!CurrentClipFolder.isEmpty());
    });
    connect(Btn_File, &QToolButton::clicked, this, &Frm_ZTR::ImportClipFile);
    connect(Btn_MainPage, &QToolButton::clicked, this, [this] {
        RefreshClipFolders();
        ShowClips(QString());
    });
    connect(Btn_View, &QToolButton::clicked, this, [this] {
        if (!SelectedClipFile.isEmpty())
            Frm_ZTRPreView::Preview(this, SelectedClipFile);
    });
    // The button's own click inserts the file-name form; the img tag is only reached through its
    // menu.
    connect(Btn_Import, &QToolButton::clicked, this, [this] { InsertClip(SelectedClipFile, QStringLiteral("FileName")); });
    connect(Act_NewFile, &QAction::triggered, this, &Frm_ZTR::ImportClipFile);
    connect(Act_NewFolder, &QAction::triggered, this, &Frm_ZTR::CreateClipFolder);
    connect(Act_KillFile, &QAction::triggered, this, &Frm_ZTR::KillFile);
    connect(Act_KillFolder, &QAction::triggered, this, &Frm_ZTR::KillFolder);
    connect(Act_Exit, &QAction::triggered, this, &QWidget::close);
    connect(Act_FileName, &QAction::triggered, this, [this] { InsertClip(SelectedClipFile, QStringLiteral("FileName")); });
    connect(Act_ImgTag, &QAction::triggered, this, [this] { InsertClip(SelectedClipFile, QStringLiteral("ImgTag")); });

    // Fixed places as in twips; the toolbar takes what its buttons need.
    const int top = std::max(px(360), ToolBar->sizeHint().height());
    // At least 22 pixels, so the status text fits even when 255 twips convert to fewer.
    const int statusHeight = std::max(px(255), 22);
    const int gridHeight = px(5895);
    ToolBar->setGeometry(0, 0, px(11640), top);

    Pic_ShowGraphics = new QFrame(this);
    Pic_ShowGraphics->setObjectName(QStringLiteral("Pic_ShowGraphics"));
    Pic_ShowGraphics->setFrameShape(QFrame::StyledPanel);
    Pic_ShowGraphics->setAutoFillBackground(true);
    // The grid area sits at the left; the folder list starts just right of it at 8130 twips.
    Pic_ShowGraphics->setGeometry(0, top, px(8115), gridHeight);
    Pic_ViewScreen = new QWidget(Pic_ShowGraphics);
    Pic_ViewScreen->setObjectName(QStringLiteral("Pic_ViewScreen"));
    Pic_ViewScreen->setGeometry(0, 0, px(7815), px(5295));
    QPalette white = Pic_ViewScreen->palette();
    white.setColor(QPalette::Window, Qt::white);
    Pic_ShowGraphics->setPalette(white);
    Pic_ViewScreen->setPalette(white);
    Pic_ViewScreen->setAutoFillBackground(true);
    // Both the grid area and the canvas are watched, so the wheel works over the cells as well as
    // over the empty part.
    Pic_ShowGraphics->installEventFilter(this);
    Pic_ViewScreen->installEventFilter(this);
    Scr_ScrollGraphics = new QScrollBar(Qt::Vertical, Pic_ShowGraphics);
    // The scroll bar lies over the right edge of the grid area, covering the last 315 twips of its
    // width.
    Scr_ScrollGraphics->setGeometry(px(7800), 0, std::max(px(255), Scr_ScrollGraphics->sizeHint().width()),
                                    gridHeight);
    // No range until ShowClips knows how many cells there are.
    Scr_ScrollGraphics->setRange(0, 0);
    Scr_ScrollGraphics->setEnabled(false);
    // The scroll value becomes the canvas's top offset through CanvasTop; the canvas moves, not
    // the cells.
    connect(Scr_ScrollGraphics, &QScrollBar::valueChanged, this,
            [this](int value) { Pic_ViewScreen->move(0, CanvasTop(value)); });

    // A child of the canvas, so the selection rectangle scrolls with the cells; transparent to the
    // mouse so presses still reach the frame below.
    Shp_Select = new QFrame(Pic_ViewScreen);
    Shp_Select->setObjectName(QStringLiteral("Shp_Select"));
    Shp_Select->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shp_Select->setStyleSheet(QStringLiteral("QFrame#Shp_Select { border: 1px solid %1; background: transparent; }")
                                  .arg(palette().color(QPalette::Highlight).name()));
    Shp_Select->hide();

    Lvw_Folders = new QListWidget(this);
    Lvw_Folders->setViewMode(QListView::IconMode);
    Lvw_Folders->setResizeMode(QListView::Adjust);
    Lvw_Folders->setMovement(QListView::Static);
    Lvw_Folders->setIconSize(QSize(32, 32));
    Lvw_Folders->setGeometry(px(8130), top, px(3495), gridHeight);
    // A single click only picks the folder that import, new folder and removal use; a double click
    // also shows it.
    connect(Lvw_Folders, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { CurrentClipFolder = item->text(); });
    connect(Lvw_Folders, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        CurrentClipFolder = item->text();
        ShowClips(CurrentClipFolder);
    });

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    const int panelWidths[4] = {px(3000), px(750), px(750), px(750)};
    for (int i = 0; i < 4; ++i) {
        // Panel 0 shows the selected file name or the build progress, panels 1 to 3 the width,
        // height and extension.
        Panel[i] = PlainText::Label(new QLabel(StatusBar));   // the clip's file name among them
        Panel[i]->setFixedWidth(panelWidths[i]);
        StatusBar->addWidget(Panel[i]);
    }
    StatusBar->setGeometry(0, top + gridHeight + px(15), px(11640), statusHeight);
    // The window height is toolbar, grid, a 15-twip gap and the status bar.
    setFixedSize(px(11640), top + gridHeight + px(15) + statusHeight);

    // With interval 0 the timer fires on each pass of the event loop while it runs, and each tick
    // loads one thumbnail.
    m_build.setInterval(0);
    connect(&m_build, &QTimer::timeout, this, &Frm_ZTR::LoadNextThumbnail);

    // Viewing and inserting wait for a selection.
    Btn_View->setEnabled(false);
    Btn_Import->setEnabled(false);

    // Form_Load
    TellAssistant(1, QStringLiteral("Mit Zintaro können Sie Bilder und Grafiken in Ihre Web-Site einbauen. Wenn sie "
                                    "eine Datei markieren und auf 'Einfügen' klicken können Sie einen Dateinamen mit "
                                    "einem relativen Path oder einen ganzen Image-Tag mit Attributen für die Größe in "
                                    "den HTML-Code eingefügt."));
    // Can keep asking for the CD before the window is shown.
    LocateClipLibrary();
    setWindowTitle(QStringLiteral("KUV Zintaro"));
}

Frm_ZTR::~Frm_ZTR()
{
    // Stops the thumbnail timer so no tick reaches LoadNextThumbnail while the widgets are being
    // destroyed.
    m_build.stop();
}

// Loops until FindLibrary finds a library in SearchFolders; each miss asks for the CD, and Cancel
// leaves the marker path and sets NoClipLibrary, which ShowClips and EnsureWritable check.
void Frm_ZTR::LocateClipLibrary()
{
    while (true) {
        // Cleared each round, so a later success leaves no flag set from an earlier Cancel.
        NoClipLibrary = false;
        const QString found = FindLibrary(SearchFolders());
        if (!found.isEmpty()) {
            ClipLibraryPath = found;
            return;
        }
        if (MsgBox::okCancel(this, QStringLiteral("Legen Sie die KUV HTML Editor 3.0 - CD ein!"), ZintaroTitle)
            != QMessageBox::Ok) {
            ClipLibraryPath = QString(NoClipsMarker);
            NoClipLibrary = true;
            return;
        }
    }
}

// Rebuilds the list from Categories and clears CurrentClipFolder, as no item is chosen any more;
// folder removal is then disabled until a folder is clicked.
void Frm_ZTR::RefreshClipFolders()
{
    Lvw_Folders->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString &name : Categories(ClipLibraryPath))
        new QListWidgetItem(folder, name, Lvw_Folders);
    CurrentClipFolder.clear();
}

// Deletes the three widgets of each cell; ShowClips stops the timer before this, since
// LoadNextThumbnail indexes Cells.
void Frm_ZTR::ClearClipViews()
{
    for (const ClipCell &cell : std::as_const(Cells)) {
        delete cell.Img_PreView;
        delete cell.Shp_Frame;
        delete cell.Lbl_FileError;
    }
    Cells.clear();
}

// Does nothing when no build runs, so a selection's file name in panel 0 is not wiped by a later
// cancel.
void Frm_ZTR::CancelBuild()
{
    if (!m_build.isActive())
        return;
    m_build.stop();
    Panel[0]->clear();
}

// Clears the selection, buttons, panels and old cells, then makes one cell per file of the folder
// and starts loading thumbnails; an empty FolderName, as the main-page button passes, goes to
// CategoryFolder like any other name.
void Frm_ZTR::ShowClips(const QString &FolderName)
{
    // A new build replaces a running one; nothing runs inside another.
    m_build.stop();
    Btn_View->setEnabled(false);
    Btn_Import->setEnabled(false);
    SelectedClipFile.clear();
    SelectedClipSize = QSize();
    for (QLabel *panel : Panel)
        panel->clear();
    Pic_ViewScreen->hide();
    Shp_Select->hide();
    ClearClipViews();
    // Without a library the grid simply stays empty.
    if (ClipLibraryPath == NoClipsMarker)
        return;

    const QString folder = CategoryFolder(ClipLibraryPath, FolderName);
    // Each failed check asks for the CD again; after an earlier Cancel (NoClipLibrary) it returns
    // without asking.
    while (!QFileInfo(folder).isDir()) {
        if (NoClipLibrary
            || MsgBox::okCancel(this, QStringLiteral("Legen Sie die KUV HTML Editor 3.0 - CD ein!"), ZintaroTitle)
                   != QMessageBox::Ok)
            return;
    }
    const QStringList files = ClipFiles(folder);
    const QString errorText = QStringLiteral("ungültiger Dateityp");
    for (int i = 0; i < files.size(); ++i) {
        const CellGeometry g = Cell(i);
        ClipCell cell;
        cell.Img_PreView = new QLabel(Pic_ViewScreen);
        cell.Img_PreView->setScaledContents(true);
        cell.Img_PreView->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The picture starts as a 10x10 square at the cell centre; LoadNextThumbnail gives it its
        // real size.
        cell.Img_PreView->setGeometry(g.centreX - 5, g.centreY - 5, 10, 10);
        // The index is 1-based; SelectClip subtracts 1 and rejects 0.
        cell.Shp_Frame = new ClipFrame(i + 1, Pic_ViewScreen);
        cell.Shp_Frame->setGeometry(g.frameLeft, g.frameTop, 64, 64);
        // The full path lives on the frame; EnsureWritable rewrites it when the library moves.
        cell.Shp_Frame->path = QDir(folder).filePath(files[i]);
        cell.Shp_Frame->setToolTip(PlainText::ToolTip(files[i]));
        connect(cell.Shp_Frame, &ClipFrame::pressed, this, &Frm_ZTR::SelectClip);
        cell.Lbl_FileError = new QLabel(errorText, Pic_ViewScreen);
        cell.Lbl_FileError->setAttribute(Qt::WA_TransparentForMouseEvents);
        cell.Lbl_FileError->setAlignment(Qt::AlignCenter);
        cell.Lbl_FileError->setWordWrap(true);
        cell.Lbl_FileError->setStyleSheet(QStringLiteral("color: rgb(153, 0, 0); background: transparent;"));
        cell.Lbl_FileError->setGeometry(g.labelLeft, g.labelTop, 81, 33);
        // Only files of an unaccepted type show the error text; their picture is still tried, and
        // a non-picture leaves it empty.
        cell.Lbl_FileError->setVisible(!IsAcceptedClipType(files[i]));
        cell.Img_PreView->show();
        // Stacking: picture at the bottom, error text over it, the frame on top to take the
        // presses.
        cell.Lbl_FileError->raise();
        cell.Shp_Frame->raise();
        cell.Shp_Frame->show();
        Cells.append(cell);
    }
    // The canvas height and the scroll range both follow from the file count through CanvasHeight
    // and ScrollRange.
    Pic_ViewScreen->resize(Pic_ViewScreen->width(), CanvasHeight(int(files.size())));
    const int range = ScrollRange(int(files.size()));
    {
        // Back at the top in either case, also when the value was 0 already.
        const QSignalBlocker block(Scr_ScrollGraphics);
        Scr_ScrollGraphics->setRange(0, range);
        Scr_ScrollGraphics->setValue(0);
    }
    // Disabled when all cells fit; the wheel filter then swallows the wheel without scrolling.
    Scr_ScrollGraphics->setEnabled(range > 0);
    Pic_ViewScreen->move(0, 0);
    Pic_ViewScreen->show();

    // The pictures come one at a time from the event loop, so the window
    // answers meanwhile; closing it or a new build ends the loading.
    m_nextThumbnail = 0;
    // Kept separately for the percentage text.
    m_buildCount = int(files.size());
    if (m_buildCount > 0)
        m_build.start();
}

// Loads one cell's thumbnail per timer tick and stops the build after the last cell, so the timer
// does not go on firing.
void Frm_ZTR::LoadNextThumbnail()
{
    // A tick with nothing left to load just ends the build.
    if (m_nextThumbnail >= Cells.size()) {
        CancelBuild();
        return;
    }
    // Post-increment: i is this tick's cell, the counter already names the next one.
    const int i = m_nextThumbnail++;
    const ClipCell &cell = Cells[i];
    // Read as any picture file is and decoded at the thumbnail's size; a
    // file that cannot be shown (a pipe, a picture of too many pixels to
    // decode) keeps an empty cell, as one that is no picture does.
    PictureFile::Picture picture = PictureFile::Read(cell.Shp_Frame->path);
    if (picture.ok()) {
        // The picture keeps its cell centre: a 40x30 thumbnail at centre (100, 80) gets geometry
        // 80, 65, 40, 30.
        const QSizeF thumb = ThumbnailSize(picture.size.width(), picture.size.height());
        PictureFile::Decode(picture, thumb.toSize());
        const CellGeometry g = Cell(i);
        cell.Img_PreView->setGeometry(qRound(g.centreX - thumb.width() / 2), qRound(g.centreY - thumb.height() / 2),
                                      qRound(thumb.width()), qRound(thumb.height()));
        // Decode can fail and leave the picture not ok; the label is then resized but stays empty.
        if (picture.ok())
            cell.Img_PreView->setPixmap(QPixmap::fromImage(picture.image));
    }
    // Truncated percentage of cells done; with 4 files the ticks show 25, 50, 75 and 100.
    Panel[0]->setText(QStringLiteral("wird aktualisiert %1%").arg(int(100.0 / m_buildCount * (i + 1))));
    // Ending right after the last cell also clears the percentage text through CancelBuild.
    if (m_nextThumbnail >= Cells.size())
        CancelBuild();
}

// Marks the pressed cell: every frame gets its box back, the chosen one loses it behind Shp_Select
// grown 2 pixels on each side, and the file's name, size and extension go to the panels; an index
// outside 1..Cells.size() is ignored.
void Frm_ZTR::SelectClip(int index, Qt::MouseButton button)
{
    if (index < 1 || index > Cells.size())
        return;
    for (const ClipCell &cell : std::as_const(Cells))
        cell.Shp_Frame->setFrameShape(QFrame::Box);
    ClipFrame *frame = Cells[index - 1].Shp_Frame;
    frame->setFrameShape(QFrame::NoFrame);
    Shp_Select->setGeometry(frame->geometry().adjusted(-2, -2, 2, 2));
    Shp_Select->show();
    Shp_Select->raise();
    SelectedClipFile = frame->path;
    // The file is read again for its size only; one that gives no valid size counts as 0x0, which
    // the img tag then uses.
    const QSize size = PictureFile::Read(SelectedClipFile).size;
    SelectedClipSize = size.isValid() ? size : QSize(0, 0);
    Panel[0]->setText(PlainText::Shown(GetFileName(SelectedClipFile)));
    Panel[1]->setText(QStringLiteral("B: %1").arg(SelectedClipSize.width()));
    Panel[2]->setText(QStringLiteral("H: %1").arg(SelectedClipSize.height()));
    Panel[3]->setText(ClipExtension(SelectedClipFile).toUpper());
    ShowViewButtons();
    if (button == Qt::RightButton)
        Frm_ZTRPreView::Preview(this, SelectedClipFile);
}

// Inserting also needs the code window to be loaded.
void Frm_ZTR::ShowViewButtons()
{
    Btn_View->setEnabled(!SelectedClipFile.isEmpty());
    Btn_Import->setEnabled(!SelectedClipFile.isEmpty() && Frm_Code::IsLoaded());
}

// The import button is set again on each activation, as the code window may have opened or closed
// meanwhile; the grid is filled only once per opening, and closeEvent resets the flag.
void Frm_ZTR::FormActivate()
{
    Btn_Import->setEnabled(!SelectedClipFile.isEmpty() && Frm_Code::IsLoaded());
    if (ClipViewsLoaded)
        return;
    ClipViewsLoaded = true;
    RefreshClipFolders();
    ShowClips(QString());
}

bool Frm_ZTR::event(QEvent *e)
{
    // FormActivate runs before the base handling of the activation.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void Frm_ZTR::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Without a window manager no activation may come; the grid is filled anyway.
    if (!ClipViewsLoaded)
        FormActivate();
}

// Stops the build and resets the flag, so the next show refills the list and shows the main page.
void Frm_ZTR::closeEvent(QCloseEvent *e)
{
    m_build.stop();
    ClipViewsLoaded = false;
    QWidget::closeEvent(e);
}

void Frm_ZTR::keyPressEvent(QKeyEvent *e)
{
    // Escape only cancels a running build; otherwise it and every other key go to QWidget.
    if (e->key() == Qt::Key_Escape && m_build.isActive()) {
        CancelBuild();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool Frm_ZTR::eventFilter(QObject *watched, QEvent *e)
{
    // The wheel over the grid moves the scroll bar, a row a step.
    if (e->type() == QEvent::Wheel && (watched == Pic_ShowGraphics || watched == Pic_ViewScreen)) {
        if (Scr_ScrollGraphics->isEnabled())
            QCoreApplication::sendEvent(Scr_ScrollGraphics, e);
        // The wheel is consumed over the grid even when the scroll bar is disabled.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// Returns true at once when the current library is already the user's own, comparing canonical
// paths so different spellings of one folder match; otherwise EnsureUserLibrary makes the user's
// library from the current one and the path switches to it.
bool Frm_ZTR::EnsureWritable()
{
    const QString own = UserLibraryPath();
    if (ClipLibraryPath != NoClipsMarker && QFileInfo(ClipLibraryPath).isDir()
        && QFileInfo(ClipLibraryPath).canonicalFilePath() == QFileInfo(own).canonicalFilePath())
        return true;
    QString error;
    if (!EnsureUserLibrary(ClipLibraryPath, &error)) {
        MsgBox::critical(this, error, ZintaroTitle);
        return false;
    }
    const QString old = ClipLibraryPath;
    ClipLibraryPath = FindLibrary({Folders::userDataDir()});
    // When FindLibrary finds nothing in the user data folder the plain user path is taken.
    if (ClipLibraryPath.isEmpty())
        ClipLibraryPath = own;
    NoClipLibrary = false;
    // The grid and the selection now name the copies: the shipped folder is
    // never written, also by a command given later on a cell shown before.
    if (old != NoClipsMarker) {
        const auto moved = [&](QString &path) {
            // Moves only paths inside the old library: old "/a/clips" turns "/a/clips/Tiere/x.gif"
            // into the new path plus "/Tiere/x.gif", while the trailing '/' keeps "/a/clips2/..."
            // as it is.
            if (path.startsWith(old + u'/'))
                path = ClipLibraryPath + path.mid(old.size());
        };
        moved(SelectedClipFile);
        for (const ClipCell &cell : std::as_const(Cells))
            moved(cell.Shp_Frame->path);
    }
    return true;
}

// File dialogs can leave another window in front; a hidden window stays hidden.
void Frm_ZTR::BackToFront()
{
    if (!isVisible())
        return;
    raise();
    activateWindow();
}

// Copies a chosen file into the current category through a temporary file and shows that category
// again.
void Frm_ZTR::ImportClipFile()
{
    const QString chosen = AskFile(FileDialogKind::Open, QStringLiteral("Neue Datei"),
                                   QStringLiteral("Bilder (*.gif;*.jpg)|*.gif;*.jpg|Alle Dateien (*.*)|*.*"));
    BackToFront();
    if (chosen.isEmpty())
        return;
    // Remembered as the last dialog file even when a later step fails.
    G().DialogFileName = chosen;
    if (!EnsureWritable())
        return;
    QString error;
    if (!CopyThroughTemporary(chosen, ImportTarget(ClipLibraryPath, CurrentClipFolder, chosen), &error)) {
        MsgBox::critical(this, error, QStringLiteral("Neue Datei"));
        return;
    }
    ShowClips(CurrentClipFolder);
}

void Frm_ZTR::CreateClipFolder()
{
    bool ok = false;
    const QString name = MsgBox::input(this, QStringLiteral("Geben Sie einen Namen für den Ordner ein:"),
                                       QStringLiteral("Neuer Ordner"), QStringLiteral("Neuer Ordner"), &ok);
    // Cancel and an empty name both do nothing.
    if (!ok || name.isEmpty())
        return;
    CreateClipFolderNamed(name);
}

void Frm_ZTR::CreateClipFolderNamed(const QString &name)
{
    const QString title = QStringLiteral("Neuer Ordner");
    // The name as the messages show it; the checks below reject it before EnsureWritable, so a bad
    // name never switches the library.
    const QString shown = NameForMessage(name);
    // A name starting with "." makes a hidden folder that the category list never shows.
    if (name.startsWith(u'.')) {
        MsgBox::exclamation(this,
                            QStringLiteral("'%1' ist kein gültiger Ordnername.\r\nDer Name darf nicht mit einem "
                                           "Punkt beginnen.")
                                .arg(shown),
                            title);
        return;
    }
    if (!IsPlainFolderName(name)) {
        MsgBox::exclamation(this,
                            QStringLiteral("'%1' ist kein gültiger Ordnername.\r\nGeben Sie einen einfachen Namen "
                                           "ohne \"/\" ein.")
                                .arg(shown),
                            title);
        return;
    }
    if (!EnsureWritable())
        return;
    // Built under the library path EnsureWritable may just have changed.
    const QString path = QDir(ClipLibraryPath).filePath(name);
    // An existing category is what was asked for: nothing to do.
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path)) {
        MsgBox::critical(this,
                         QStringLiteral("Der Ordner '%1' kann nicht angelegt werden.")
                             .arg(QDir(ClipLibraryPath).filePath(shown)),
                         title);
        return;
    }
    // The refresh also clears CurrentClipFolder.
    RefreshClipFolders();
}

// After the user's Yes the selected file goes to the trash; the grid is rebuilt in every case past
// the question, also after a failure, which clears the selection.
void Frm_ZTR::KillFile()
{
    if (SelectedClipFile.isEmpty())
        return;
    if (MsgBox::question(this, QStringLiteral("Sind Sie sicher, dass Sie die Datei in den Papierkorb verschieben möchten?"),
                         DeleteTitle, false, QMessageBox::Warning)
        != QMessageBox::Yes)
        return;
    // EnsureWritable has rewritten SelectedClipFile to the user's library, so the copy there is
    // what gets trashed.
    if (EnsureWritable()) {
        QString error;
        if (!Trash::moveToTrash(SelectedClipFile, &error))
            MsgBox::critical(this, error, DeleteTitle);
    }
    ShowClips(CurrentClipFolder);
}

void Frm_ZTR::KillFolder()
{
    if (CurrentClipFolder.isEmpty())
        return;
    // Held in a local for the message and the trash call.
    const QString name = CurrentClipFolder;
    if (MsgBox::question(this,
                         QStringLiteral("Sind Sie sicher, dass Sie den gesamten Ordner '%1' in den Papierkorb "
                                        "verschieben möchten?")
                             .arg(name),
                         DeleteTitle, false, QMessageBox::Warning)
        != QMessageBox::Yes)
        return;
    if (!EnsureWritable())
        return;
    QString error;
    if (!Trash::moveToTrash(CategoryFolder(ClipLibraryPath, name), &error)) {
        MsgBox::critical(this,
                         QStringLiteral("Der Ordner '%1' kann nicht gelöscht werden.\r\n%2\r\nWarscheinlich ist der "
                                        "Ordner oder eine Datei mit einem Schreibschutz versehen.")
                             .arg(name, error),
                         DeleteTitle);
        return;
    }
    // After a removed folder the list is rebuilt and the main page shown.
    RefreshClipFolders();
    ShowClips(QString());
}

// Copies the clip to a file the user picks and inserts either its reference or, for any Mode other
// than "FileName", an img tag with the selection's size, in XHTML form when the document is XHTML;
// both are relative to the current document's file.
void Frm_ZTR::InsertClip(const QString &FileName, const QString &Mode)
{
    if (FileName.isEmpty() || !Frm_Code::IsLoaded())
        return;
    const QString ext = ClipExtension(FileName);
    // The clip's own name, in the page's folder (or the folder worked in
    // last for a page never saved), where the copy normally goes.
    const QString folder = PageFolder();
    const QString name = GetFileName(FileName);
    // A name typed without extension gets the clip's whole one (a ".jpeg"
    // clip is filtered as "*.jpe"); a clip without one gives none.
    const QString target = AskSaveFile(QStringLiteral("Grafik speichern unter"),
                                       QStringLiteral("Zintaro (*.%1)|*.%1").arg(ext),
                                       QFileInfo(FileName).suffix().toLower(),
                                       folder.isEmpty() ? name : folder + u'/' + name);
    BackToFront();
    if (target.isEmpty())
        return;
    G().DialogFileName = target;
    // Declining the overwrite ends here without copying.
    if (!ConfirmOverwrite(this, target))
        return;
    QString error;
    if (!CopyThroughTemporary(FileName, target, &error)) {
        MsgBox::critical(this, error, QStringLiteral("Grafik speichern unter"));
        return;
    }
    TellAssistant(0, QString());
    const QString text = Mode == QLatin1String("FileName")
                             ? ClipReference(target, Doc().CurrentFile())
                             : ClipImgTag(target, Doc().CurrentFile(), SelectedClipSize,
                                          Doc().DocumentType() == QLatin1String("XHTML"));
    // The text replaces the editor's current selection.
    Frm_Code::instance()->Txt_Code->SetSelText(text);
    BackToFront();
}

// Makes the window, owned by WizardOwner, when none is held.
Frm_ZTR *Frm_ZTR::instance()
{
    if (!s_window)
        s_window = new Frm_ZTR(WizardOwner());
    return s_window;
}

void Frm_ZTR::Show()
{
    Frm_ZTR *w = instance();
    // Centred only when it is hidden, so a window already shown keeps its place.
    if (!w->isVisible()) {
        // Centred on the screen when it opens.
        if (const QScreen *screen = w->screen())
            w->move(screen->availableGeometry().center() - w->rect().center());
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void Frm_ZTR::Unload()
{
    // WA_DeleteOnClose then deletes the window after it closes.
    if (s_window)
        s_window->close();
}

// The registry's isLoaded goes through exists(), so asking does not create the window as
// instance() would.
void InstallZintaro()
{
    TheRegistry().RegisterWindow(WindowId::Frm_ZTR, {.show = [] { Frm_ZTR::Show(); },
                                                     .unload = [] { Frm_ZTR::Unload(); },
                                                     .isLoaded = [] { return Frm_ZTR::exists(); }});
}
