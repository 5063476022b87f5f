#include "project/frm_projectbackup.h"

#include "editor/document.h"
#include "platform/own_links.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_plain_text.h"
#include "platform/ui_twips.h"
#include "base/file_helpers.h"
#include "project/transfer_plan.h"
#include "base/global.h"
#include "base/helpers.h"
#include "platform/ui_dialog_pictures.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

int px(double twips) { return Twips::toPixels(twips); }

// The folder list, telling the author's own keys and clicks apart from the
// changes of the current folder that the list makes itself (a folder that
// vanishes from the disk hands the current place to its neighbour).
class FolderTree : public QTreeView {
public:
    FolderTree(QWidget *parent, bool *picking) : QTreeView(parent), m_picking(picking) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QScopedValueRollback<bool> picking(*m_picking, true);
        QTreeView::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        const QScopedValueRollback<bool> picking(*m_picking, true);
        QTreeView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QScopedValueRollback<bool> picking(*m_picking, true);
        QTreeView::mouseReleaseEvent(event);
    }

private:
    bool *m_picking;
};

QProgressBar *MainProgress()
{
    Shell *shell = TheShell();
    return shell && shell->mainWidget() ? shell->mainWidget()->findChild<QProgressBar *>(QStringLiteral("Prb_Work"))
                                        : nullptr;
}

QWidget *MainPleaseWait()
{
    Shell *shell = TheShell();
    return shell && shell->mainWidget() ? shell->mainWidget()->findChild<QWidget *>(QStringLiteral("Pic_PleaceWait"))
                                        : nullptr;
}

QString HelpSentence()
{
    return QStringLiteral(
        "Dieses Tool speichert alle Dateien, die von dieser Seite gebraucht werden in einem beliebigen Verzeichnis. "
        "Wenn Sie die Seite komplett speichern möchten, sollten Sie die Index-Datei des Projektes öffnen und dann ein "
        "ProjektBackup erstellen. Sollte das Programm länger keine Dateien finden, schließen Sie vorsichtshalber die "
        "Vorschau und starten sie das ProjektBackup erneut.");
}

} // namespace

void ShowNotCopied(QWidget *parent, const QStringList &entries, const QString &title)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("Frm_NotCopied"));
    box.setWindowTitle(title);
    auto *layout = new QGridLayout(&box);
    auto *icon = new QLabel(&box);
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &box).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon, 0, 0);
    // A long list scrolls inside the box; the box keeps to the screen, with
    // its OK button always in sight.
    auto *list = new QPlainTextEdit(&box);
    list->setObjectName(QStringLiteral("Txt_NotCopied"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setFrameShape(QFrame::NoFrame);
    QPalette flat = list->palette();
    flat.setColor(QPalette::Base, box.palette().color(QPalette::Window));
    list->setPalette(flat);
    layout->addWidget(list, 0, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons, 1, 0, 1, 2);

    const QFontMetrics fm(list->font());
    QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // At most three quarters of the screen, so that the frame the window
    // manager draws around it fits too; placed over the window, within the screen.
    const int around = side + 4 * fm.averageCharWidth() + 2 * layout->spacing();
    const int widthLimit = room.width() * 9 / 10;
    // A line wider than the box is cut in the middle: the cause at its start
    // and the file's name at its end stay in sight.
    QStringList lines;
    int widest = 0;
    for (const QString &entry : entries) {
        for (const QString &line : entry.split(u'\n')) {
            lines << fm.elidedText(line, Qt::ElideMiddle, std::max(widthLimit - around, 100));
            widest = std::max(widest, fm.horizontalAdvance(lines.constLast()));
        }
    }
    list->setPlainText(lines.join(u'\n'));
    // The entries uncut, for whoever reads the box other than by eye.
    box.setProperty("entries", entries);
    const int extra = side + buttons->sizeHint().height() + 4 * layout->spacing() + 2 * fm.height();
    const int width = std::min(widest + around, widthLimit);
    const int height = std::min(int(lines.size()) * fm.lineSpacing() + extra, room.height() * 3 / 4);
    box.resize(std::max(width, 360), std::max(height, side + buttons->sizeHint().height() + 2 * fm.height()));
    box.setMaximumHeight(room.height() * 3 / 4);
    QRect place(QPoint(0, 0), box.size());
    place.moveCenter(parent ? parent->frameGeometry().center() : room.center());
    const int margin = room.height() / 8;
    place.moveTop(std::clamp(place.top(), room.top() + margin / 2, std::max(room.top() + margin / 2, room.bottom() - margin - place.height())));
    place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width())));
    box.move(place.topLeft());
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    box.exec();
}

QIcon CollectedFileIcon(const QString &key)
{
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("HTML"), QColor(40, 100, 190)},   {QStringLiteral("WML"), QColor(30, 130, 70)},
        {QStringLiteral("CSS"), QColor(140, 60, 160)},    {QStringLiteral("VBS"), QColor(120, 90, 40)},
        {QStringLiteral("JS"), QColor(200, 150, 20)},     {QStringLiteral("Unknown3"), QColor(110, 110, 110)},
        {QStringLiteral("Error3"), QColor(200, 40, 40)},  {QStringLiteral("Image"), QColor(220, 110, 30)},
        {QStringLiteral("Unknown"), QColor(150, 150, 150)}};
    const QString label = key == QLatin1String("Error3") ? QStringLiteral("!") : key.left(2);
    return DialogPictures::PageIcon(label, colors.value(key, Qt::gray));
}


void AddWindowFrame(QDialog *window, const QString &heading)
{
    auto *banner = new QLabel(window);
    banner->setObjectName(QStringLiteral("Pic_InsertPicture"));
    banner->setGeometry(0, 0, px(1200), px(4500));
    banner->setPixmap(DialogPictures::Banner(px(1200), px(4500), true));
    auto *title = new QLabel(heading, window);
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(14.25);
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(px(1320), px(120), px(5600), px(420));
    auto *line = new QFrame(window);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(px(1320), px(3720), px(5535), px(120));
}

void AddButtonRow(QDialog *window, QPushButton *buttons[3], const std::array<ButtonPlace, 3> &places)
{
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QPushButton(QString::fromUtf8(places[i].caption), window);
        buttons[i]->setObjectName(QStringLiteral("Cmd_Control%1").arg(i));
        buttons[i]->setGeometry(px(places[i].left), px(3960), px(places[i].width), px(375));
        buttons[i]->setAutoDefault(false);
    }
}

Frm_ProjectBackUp::Frm_ProjectBackUp(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ProjectBackUp"));
    setWindowTitle(QStringLiteral("ProjektBackup"));
    setFixedSize(px(7080), px(4785));

    AddWindowFrame(this, QStringLiteral("ProjektBackup erstellen..."));

    auto *filesLabel = new QLabel(QStringLiteral("Dateien:"), this);
    filesLabel->move(px(1440), px(720));
    Lvw_Files = new QTreeWidget(this);
    Lvw_Files->setObjectName(QStringLiteral("Lvw_Files"));
    Lvw_Files->setRootIsDecorated(false);
    Lvw_Files->setHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Verzeichnis"), QStringLiteral("Dateityp")});
    Lvw_Files->setGeometry(px(1440), px(960), px(3255), px(2745));
    // Whole names and folders: the columns take their texts' width and the list scrolls sideways.
    Lvw_Files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Lvw_Files->header()->setStretchLastSection(false);

    auto *placeLabel = new QLabel(QStringLiteral("Speicherort:"), this);
    placeLabel->move(px(4800), px(720));
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QStringLiteral("/"));
    Dir_FolderList = new FolderTree(this, &m_picking);
    Dir_FolderList->setObjectName(QStringLiteral("Dir_FolderList"));
    Dir_FolderList->setModel(m_folders);
    for (int c = 1; c < m_folders->columnCount(); ++c)
        Dir_FolderList->hideColumn(c);
    Dir_FolderList->header()->hide();
    // Deep folders keep their names readable: the list scrolls sideways.
    Dir_FolderList->header()->setStretchLastSection(false);
    Dir_FolderList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Dir_FolderList->setGeometry(px(4800), px(960), px(2055), px(2250));
    // A folder the author picks makes Enter the copy command (see UpdateDefault).
    // Only the author's pick (or the starting place) is the chosen folder: a
    // place the list moves to by itself is not, and the copy refuses it.
    connect(Dir_FolderList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_picking && !m_presetting)
            return;
        if (m_picking && !m_presetting)
            m_folderChosen = true;
        RememberChoice();
        UpdateDefault();
    });
    connect(Dir_FolderList, &QTreeView::clicked, this, [this] {
        m_folderChosen = true;
        RememberChoice();
        UpdateDefault();
    });
    // The folders are read in the background: the starting place comes into
    // view once its level is there.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this] {
        if (!m_folderChosen)
            Dir_FolderList->scrollTo(Dir_FolderList->currentIndex(), QAbstractItemView::PositionAtTop);
    });

    auto *newFolder = new QToolButton(this);
    newFolder->setObjectName(QStringLiteral("NewFolder"));
    newFolder->setToolTip(QStringLiteral("Neuer Ordner"));
    newFolder->setAccessibleName(newFolder->toolTip());
    newFolder->setIcon(DialogPictures::PageIcon(QStringLiteral("+"), QColor(220, 160, 40)));
    newFolder->setGeometry(px(4800), px(3300), px(420), px(375));
    connect(newFolder, &QToolButton::clicked, this, &Frm_ProjectBackUp::NewFolder);

    AddButtonRow(this, Cmd_Control, {{{"&Speichern", 5280, 1575}, {"A&bbrechen", 3480, 1695}, {"&Info...", 1440, 975}}});
    Cmd_Control[0]->setEnabled(false);
    Cmd_Control[2]->setEnabled(false);
    presetFolder(QDir::homePath());
    connect(Cmd_Control[0], &QPushButton::clicked, this, &Frm_ProjectBackUp::CopyBackupFiles);
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { close(); });
    connect(Cmd_Control[2], &QPushButton::clicked, this, &Frm_ProjectBackUp::ShowStatistics);
}

Frm_ProjectBackUp::~Frm_ProjectBackUp() { m_closing = true; }

QString Frm_ProjectBackUp::targetFolder() const
{
    return m_folders->filePath(Dir_FolderList->currentIndex());
}

void Frm_ProjectBackUp::setTargetFolder(const QString &path)
{
    const QModelIndex index = m_folders->index(path);
    {
        const QScopedValueRollback<bool> picking(m_picking, true);
        Dir_FolderList->setCurrentIndex(index);
    }
    if (!m_presetting)
        m_folderChosen = true;
    RememberChoice();
    UpdateDefault();
    Dir_FolderList->scrollTo(index);
}

void Frm_ProjectBackUp::RememberChoice()
{
    m_chosenPath = QDir::cleanPath(targetFolder());
    m_chosenId = m_chosenPath.isEmpty() ? FolderKey() : OwnFolderIdentity(m_chosenPath);
}

void Frm_ProjectBackUp::presetFolder(const QString &path)
{
    m_presetting = true;
    setTargetFolder(path);
    Dir_FolderList->expand(m_folders->index(path));
    m_presetting = false;
    m_folderChosen = false;
    UpdateDefault();
}

void Frm_ProjectBackUp::UpdateDefault()
{
    // Enter copies the whole site, replacing files of the same names: only
    // into a folder the author picked, and never straight into the home
    // folder, where one Enter on the first folder shown used to land.
    const QString target = targetFolder();
    Cmd_Control[0]->setDefault(m_folderChosen && !target.isEmpty()
                               && QFileInfo(target) != QFileInfo(QDir::homePath()));
}

void Frm_ProjectBackUp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QMetaObject::invokeMethod(this, [this] { Form_Activate(); }, Qt::QueuedConnection);
}

void Frm_ProjectBackUp::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Coming back from the statistics dialog repeats the help sentence only.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_activated
        && TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(1, HelpSentence());
}

void Frm_ProjectBackUp::Form_Activate()
{
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(1, HelpSentence());
    if (!m_activated) {
        m_activated = true;
        QPointer<Frm_ProjectBackUp> self(this);
        StartCheck();
        if (self)
            PresetNewFolder();
    }
}

void Frm_ProjectBackUp::PresetNewFolder()
{
    // The collection lets the window work meanwhile: a folder the author
    // picked in that time stays the choice.
    if (m_closing || m_collecting || m_folderChosen || Doc().CurrentFile().isEmpty())
        return;
    // A folder of the site, or one above it, would have the site's files
    // written over by the copies: the starting place is a new folder beside
    // the site, made now so that the list can show it, and taken away again
    // when the window closes with it still empty.
    const QStringList folders = NewBackupFolderNames(m_files, Doc().CurrentFile(),
                                                     SiteRootFolder(Doc().CurrentFile()), QDir::homePath());
    for (const QString &folder : folders) {
        FolderKey id;
        if (MakeFolderLike(folder, GetDirectory(Doc().CurrentFile()), &id, nullptr)) {
            m_madeFolder = folder;
            m_madeFolders.insert(QDir::cleanPath(folder), id);
            presetFolder(folder);
            return;
        }
    }
}

void Frm_ProjectBackUp::SetWorking(bool working, int maximum)
{
    if (QWidget *wait = MainPleaseWait())
        wait->setVisible(working && maximum == 0);
    if (QProgressBar *bar = MainProgress()) {
        bar->setVisible(working && maximum > 0);
        bar->setRange(1, std::max(maximum, 1));
    }
}

void Frm_ProjectBackUp::StartCheck()
{
    if (m_collecting)
        return;
    m_collecting = true;
    Lvw_Files->clear();
    SetWorking(true);
    QPointer<Frm_ProjectBackUp> self(this);
    FileCollector collector;
    QElapsedTimer sincePump;
    sincePump.start();
    collector.shouldStop = [&] {
        if (sincePump.elapsed() >= 30) {
            QCoreApplication::processEvents();
            sincePump.restart();
        }
        return !self || m_closing;
    };
    collector.onError = [&](const QString &text) {
        MsgBox::plain(self ? self.data() : nullptr, text, QStringLiteral("KUV HTML Editor 3.0"));
    };
    const QList<CollectedFile> files = collector.collect(Doc().CurrentFile());
    SetWorking(false);
    if (!self || m_closing)
        return;   // closed meanwhile: nothing touches the window
    m_files = files;
    m_stats = collector.statistics();
    for (const CollectedFile &f : m_files) {
        auto *item = new QTreeWidgetItem(
            Lvw_Files, {PlainText::Shown(GetFileName(f.path)), PlainText::Shown(f.directory), PlainText::Shown(f.type)});
        item->setToolTip(0, PlainText::ToolTip(f.path));
        item->setIcon(0, CollectedFileIcon(f.icon));
    }
    m_collecting = false;
    Cmd_Control[0]->setEnabled(true);
    Cmd_Control[2]->setEnabled(true);
}

void Frm_ProjectBackUp::NewFolder()
{
    bool ok = false;
    const QString name = MsgBox::input(this, QStringLiteral("Geben Sie einen Namen für den Ordner ein:"),
                                       QStringLiteral("Neuer Ordner"), QStringLiteral("Neuer Ordner"), &ok);
    if (!ok)
        return;
    if (!IsPlainFolderName(name)) {
        MsgBox::exclamation(this, QStringLiteral("'%1' ist kein gültiger Ordnername.").arg(NameForMessage(name)),
                            QStringLiteral("Neuer Ordner"));
        return;
    }
    const QString parent = targetFolder();
    const QString prefix = parent.endsWith(u'/') ? parent : parent + u'/';
    const QString path = prefix + name;
    // It is to hold the page's files: no more open than the page's folder.
    FolderKey id;
    int code = 0;
    const bool made = MakeFolderLike(path, GetDirectory(Doc().CurrentFile()), &id, &code);
    if (!made && !QFileInfo(path).isDir()) {
        MsgBox::critical(this, WithFileErrorText(QStringLiteral("Der Ordner '%1' kann nicht erstellt werden.")
                                                     .arg(prefix + NameForMessage(name)),
                                                 FileError{code}));
        return;
    }
    if (made)
        m_madeFolders.insert(QDir::cleanPath(path), id);
    setTargetFolder(path);
}

void Frm_ProjectBackUp::CopyBackupFiles()
{
    const QString target = targetFolder();
    if (target.isEmpty()) {
        MsgBox::exclamation(this, QStringLiteral("Wählen Sie einen Speicherort aus."), windowTitle());
        return;
    }
    // One folder for the whole run, opened once, and no other than the one
    // chosen: another user's link at its name could lead anywhere among the
    // author's folders, and a folder this window made must still be the one
    // it made, not another made at its name since.
    FolderCopy copier(target);
    if (!copier.foreignLink().isEmpty()) {
        MsgBox::exclamation(this,
                            QStringLiteral("Das ProjektBackup kann nicht im Ordner '%1' gespeichert werden.\n")
                                    .arg(target)
                                + ForeignLinkText(copier.foreignLink())
                                + QStringLiteral("\nWählen Sie einen anderen Ordner."),
                            windowTitle());
        return;
    }
    const auto made = m_madeFolders.constFind(QDir::cleanPath(target));
    const bool madeForRun = made != m_madeFolders.constEnd();
    if (madeForRun && copier.rootId() != made.value()) {
        MsgBox::exclamation(this,
                            QStringLiteral("Der Ordner '%1' wurde entfernt oder ersetzt, seit das ProjektBackup ihn "
                                           "angelegt hat.\nWählen Sie einen anderen Ordner.")
                                .arg(target),
                            windowTitle());
        return;
    }
    // The list moves to a neighbour by itself when the chosen folder vanishes from it.
    if (QDir::cleanPath(target) != m_chosenPath || copier.rootId() != m_chosenId) {
        MsgBox::exclamation(this,
                            QStringLiteral("Der Ordner '%1' wurde entfernt oder ersetzt, seit Sie ihn gewählt haben."
                                           "\nWählen Sie einen anderen Ordner.")
                                .arg(m_chosenPath),
                            windowTitle());
        return;
    }
    // The whole copy is checked before the first file is written, on the
    // folder opened: a folder of the site, one above it, or a symbolic link
    // in the target would have copies land on the site's own files or
    // outside the target.
    const TransferPlan plan = PlanTransfer(m_files, Doc().CurrentFile());
    const QString problem = BackupTargetProblem(plan, m_files, Doc().CurrentFile(),
                                                SiteRootFolder(Doc().CurrentFile()), target, copier.rootPath());
    if (!problem.isEmpty()) {
        MsgBox::exclamation(this, problem, windowTitle());
        return;
    }
    Cmd_Control[0]->setEnabled(false);
    Cmd_Control[2]->setEnabled(false);
    SetWorking(true, int(plan.files.size()));
    QPointer<Frm_ProjectBackUp> self(this);
    QStringList failed;
    for (int i = 0; i < plan.files.size(); ++i) {
        if (QProgressBar *bar = MainProgress())
            bar->setValue(i + 1);
        QString error;
        if (!copier.copy(plan.files.at(i).source, plan.files.at(i).relative, &error))
            failed << error;
        QCoreApplication::processEvents();
        if (!self || m_closing) {
            SetWorking(false);
            return;
        }
    }
    // Every folder the run made gets its source's exact mode now that its
    // copies are in; so does the folder this window made for the run.
    copier.finish(madeForRun ? GetDirectory(Doc().CurrentFile()) : QString());
    SetWorking(false);
    // Nothing is said to be copied that was not: what was left out is named,
    // each on a line of its own (a name collected from a script may hold
    // line breaks).
    auto oneLine = [](QString name) {
        for (QChar &c : name)
            if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = u' ';
        return PlainText::Shown(name);
    };
    QStringList notes = failed;
    for (const QString &path : plan.outside)
        notes << QStringLiteral("Nicht kopiert (liegt außerhalb des Ordners der Seite): %1").arg(oneLine(path));
    for (const UnreadableFile &file : plan.unreadable)
        notes << (file.why.code == FileError::NoRegularFile
                      ? QStringLiteral("Nicht kopiert (ein Gerät oder eine Pipe, keine Datei): %1")
                      : QStringLiteral("Nicht kopiert (nicht lesbar): %1"))
                     .arg(oneLine(file.path));
    for (const QString &path : plan.missing)
        notes << QStringLiteral("Nicht kopiert (nicht gefunden): %1").arg(oneLine(path));
    if (!notes.isEmpty())
        ShowNotCopied(this, notes, windowTitle());
    if (self && !m_closing)
        accept();
}

QList<QStringList> Frm_ProjectBackUp::StatisticsRows() const
{
    struct Row {
        const char *label;
        FileCategory category;
    };
    const Row rows[] = {{"HTML/WML-Dateien", FileCategory::Pages},   {"Bilder", FileCategory::Pictures},
                        {"StyleSheet-Dateien", FileCategory::StyleSheets}, {"Script-Dateien", FileCategory::Scripts},
                        {"Zip-Archive", FileCategory::Archives},     {"Flash Movies", FileCategory::Flash},
                        {"Sonstige", FileCategory::Other}};
    QList<QStringList> out;
    qint64 files = 0, bytes = 0;
    for (const Row &r : rows) {
        const qint64 n = m_stats.files[int(r.category)];
        const qint64 b = m_stats.bytes[int(r.category)];
        files += n;
        bytes += b;
        out.append({QString::fromUtf8(r.label), QString::number(n), FormatFileSize(double(b))});
    }
    out.append({QStringLiteral("Gesamt"), QString::number(files), FormatFileSize(double(bytes))});
    return out;
}

void Frm_ProjectBackUp::ShowStatistics()
{
    QDialog info(this);
    info.setObjectName(QStringLiteral("Frm_PageInfo"));
    info.setWindowTitle(QStringLiteral("Info"));
    info.setFixedSize(px(6000), px(4200));
    auto *label = new QLabel(QStringLiteral("Info zum ProjektBackup"), &info);
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSize(12);
    bold.setBold(true);
    label->setFont(bold);
    label->setGeometry(px(840), px(180), px(5000), px(360));
    auto *icon = new QLabel(&info);
    icon->setPixmap(DialogPictures::PageIcon(QStringLiteral("i"), QColor(40, 100, 190)).pixmap(32, 32));
    icon->setGeometry(px(180), px(120), px(540), px(540));
    auto *list = new QTreeWidget(&info);
    list->setObjectName(QStringLiteral("Lvw_Files"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Beschreibung"), QStringLiteral("Anzahl"), QStringLiteral("Größe")});
    list->setGeometry(px(180), px(780), px(5640), px(2640));
    list->setColumnWidth(0, px(2600));
    for (const QStringList &row : StatisticsRows()) {
        auto *item = new QTreeWidgetItem(list, row);
        item->setIcon(0, DialogPictures::PageIcon(QStringLiteral("i"), QColor(40, 100, 190)));
    }
    auto *close = new QPushButton(QStringLiteral("S&chließen"), &info);
    close->setGeometry(px(4245), px(3600), px(1575), px(375));
    connect(close, &QPushButton::clicked, &info, &QDialog::accept);
    info.exec();
}

void Frm_ProjectBackUp::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    QDialog::closeEvent(event);
}

void Frm_ProjectBackUp::done(int result)
{
    m_closing = true;
    // The new folder offered at the start goes again when nothing was put in it.
    if (!m_madeFolder.isEmpty()) {
        if (FolderIdentity(m_madeFolder) == m_madeFolders.value(QDir::cleanPath(m_madeFolder)))
            QDir().rmdir(m_madeFolder);
        m_madeFolder.clear();
    }
    SetWorking(false);
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(0, QString());
    QDialog::done(result);
}

void InstallProjectBackup()
{
    TheRegistry().RegisterWindow(WindowId::Frm_ProjectBackUp, {.show = [] {
        // The files are copied from the disk: unsaved edits would not go with them.
        if (!AskSaveChanges(QStringLiteral("ProjektBackup")))
            return;
        Shell *shell = TheShell();
        {
            Frm_ProjectBackUp dialog(shell ? shell->mainWidget() : nullptr);
            dialog.exec();
        }
        // The boxes the backup showed hand the keys back to a window that is
        // gone: the author goes on in the document.
        FocusDocument();
    }});
}
