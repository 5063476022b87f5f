#pragma once
// "ProjektBackup": copies every file the open page needs into a folder of
// the author's choice, keeping the sub-folders below the page's folder, and
// shows statistics about them. Its collection also serves the upload and the
// WAP preview.
#include "project/file_collector.h"

#include "base/file_helpers.h"

#include <QDialog>
#include <QHash>
#include <QIcon>

#include <array>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;
class QTreeWidget;

class Frm_ProjectBackUp : public QDialog {
    Q_OBJECT
public:
    explicit Frm_ProjectBackUp(QWidget *parent = nullptr);
    ~Frm_ProjectBackUp() override;

    // Collects what CurrentFile needs into Lvw_Files and the statistics.
    // A second call while one runs does nothing; closing the window ends it.
    void StartCheck();
    const QList<CollectedFile> &files() const { return m_files; }
    const CollectStatistics &statistics() const { return m_stats; }
    bool collecting() const { return m_collecting; }

    // Copies the collected files below the chosen folder; files outside the
    // page's folder and missing ones are reported, never copied to a wrong place.
    void CopyBackupFiles();
    void NewFolder();
    // The statistics dialog's eight rows: label, count, size.
    QList<QStringList> StatisticsRows() const;
    void ShowStatistics();

    QString targetFolder() const;
    // The author's choice of folder, as a click in the list.
    void setTargetFolder(const QString &path);

    QTreeWidget *Lvw_Files = nullptr;
    QTreeView *Dir_FolderList = nullptr;
    QPushButton *Cmd_Control[3] = {nullptr, nullptr, nullptr};   // Speichern, Abbrechen, Info

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void Form_Activate();
    void SetWorking(bool working, int maximum = 0);
    // Shows path as the starting place: not yet a choice of the author's.
    void presetFolder(const QString &path);
    // Offers a new folder beside the site as the starting place.
    void PresetNewFolder();
    void UpdateDefault();

    QFileSystemModel *m_folders = nullptr;
    QList<CollectedFile> m_files;
    CollectStatistics m_stats;
    bool m_activated = false;
    bool m_collecting = false;
    bool m_closing = false;
    bool m_presetting = false;
    bool m_folderChosen = false;
    bool m_picking = false;   // the author's key or click, or setTargetFolder, moves the current folder
    QString m_madeFolder;   // the new folder offered at the start, while it may still be empty
    QHash<QString, FolderKey> m_madeFolders;   // folders this window made -> identity
    // The folder as it was when chosen: the copy goes into that folder only.
    QString m_chosenPath;
    FolderKey m_chosenId;
    void RememberChoice();
};

// Lists what the backup did not copy, one entry a line: the list scrolls
// inside a box that keeps to the screen ("Frm_NotCopied"); a line wider
// than the box is cut in the middle.
void ShowNotCopied(QWidget *parent, const QStringList &entries, const QString &title);

// The frame shared by the backup window and the upload wizard: the banner at
// the left, the bold heading and the separator above the buttons.
void AddWindowFrame(QDialog *window, const QString &heading);
// The three buttons along the bottom, "Cmd_Control0".."2", at their left
// edges and widths in twips.
struct ButtonPlace {
    const char *caption;
    double left, width;
};
void AddButtonRow(QDialog *window, QPushButton *buttons[3], const std::array<ButtonPlace, 3> &places);

// The list icon of a collected file's kind ("HTML", "Image", "Error3", ...).
QIcon CollectedFileIcon(const QString &key);

// Registers the backup window.
void InstallProjectBackup();
