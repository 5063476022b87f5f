#pragma once
// The start dialog "Neues Dokument": new document kinds, opening a file or
// the file saved last, and starting the browser. The chosen entry is carried
// out by the main window's own commands once the dialog has closed itself.
#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabBar;

class Frm_Welcome : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Welcome(QWidget *parent = nullptr);

    // Shows the dialog modally over the main window.
    static void ShowModal();
    // Runs the main window's operation for a tag; an unknown or empty tag runs nothing.
    static void RunStartAction(const QString &action);

    // The tag of the chosen entry.
    QString StartAction;

    QTabBar *Tab_Choice = nullptr;
    QListWidget *Lvw_StartOption = nullptr;
    QPushButton *Cmd_Control[2] = {nullptr, nullptr};
    QLabel *Picture1 = nullptr;

    void Tab_Choice_Click();
    void Cmd_Control_Click(int index);
    void reject() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addEntry(const QString &text, const QString &iconKey, const QString &tag);
    void Lvw_StartOption_ItemClick(QListWidgetItem *item);
};
