#pragma once
// The download-time estimate "SpeedCheck": every file the saved page makes a
// browser load, with sizes, sums and load times. The scan starts when the
// dialog is shown and stops when it is closed.
#include "checks/speed_check.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeView;
class QTreeWidget;
class SpeedRowModel;

class Frm_SpeedCheck : public QDialog {
    Q_OBJECT
public:
    explicit Frm_SpeedCheck(QWidget *parent = nullptr);
    ~Frm_SpeedCheck() override;
    static void ShowModal();
    static void Unload();
    static Frm_SpeedCheck *current();

    // One row per reference: kind, indented name, size; the row's path under Qt::UserRole.
    QTreeView *Lvw_Files = nullptr;
    QTreeWidget *Lvw_Message = nullptr;
    QPushButton *Cmd_Control[1] = {};

    // The whole estimate for CurrentFile; runs when the dialog is shown.
    void Form_Activate();
    bool scanRunning() const { return m_running; }

    // How the scan reaches files (tests give it their own).
    static SpeedFiles &Files();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Hands the rows found since the last block to the list.
    void ShowPendingRows();

    SpeedRowModel *m_files = nullptr;
    QList<SpeedRow> m_pending;
    bool m_activated = false;
    bool m_running = false;
    bool m_stop = false;
    bool m_unloaded = false;
};
