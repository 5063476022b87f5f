#pragma once
// What the insert dialogs share: the layout (banner on the left, bold
// heading, controls, separator line, a row of buttons with the default one on
// the right), the assistant sentence while a dialog is active, and the
// insert into the document.
#include <QDialog>
#include <QPointer>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class WizardDialog : public QDialog {
    Q_OBJECT
public:
    // helpText empty: the dialog tells the assistant nothing of its own.
    WizardDialog(const QString &caption, const QString &heading, const QString &helpText, QWidget *parent);

    QLabel *Pic_InsertPicture = nullptr;
    QLabel *Label_Heading = nullptr;

    // Where the dialog puts its controls, and its buttons (left to right).
    QVBoxLayout *body() const { return m_body; }
    QPushButton *addButton(const QString &caption, bool isDefault = false);
    // A label and its control on one line of the body; the control takes the rest.
    QHBoxLayout *addLabelled(const QString &label, QWidget *control);

    void done(int result) override;

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    // Form_Unload: tells the assistant what stays after the dialog; by default clears it.
    virtual void FormUnload();

private:
    QString m_helpText;
    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    bool m_unloaded = false;
};

// The owner of the insert dialogs (the main window, when there is one).
QWidget *WizardOwner();

// The one instance of a dialog: created on first use with fresh controls,
// shown modally, destroyed when it closes (what outlives it are the class's
// static fields).
template <class D>
class DialogInstance {
public:
    static D *instance()
    {
        if (!s_window)
            s_window = new D(WizardOwner());
        return s_window;
    }
    static bool exists() { return !s_window.isNull(); }
    static void ShowModal()
    {
        D *d = instance();
        d->exec();
        delete d;
    }
    // Closes the dialog when it is loaded.
    static void Unload()
    {
        if (!s_window)
            return;
        if (s_window->isVisible())
            s_window->reject();
        else
            delete s_window.data();
    }

private:
    static inline QPointer<D> s_window;
};

// The insert pattern: an undo snapshot, then text replaces the selection of
// the document window. Returns the offset in the document where text starts.
qint64 InsertIntoDocument(const QString &text);
// The save dialog of a wizard; filter in the "Text (*.x)|*.x" form. A chosen
// name without an extension gets extension (without its dot), so that the
// file is found again through the same filter. Empty when cancelled.
QString AskSaveFile(const QString &title, const QString &filter, const QString &extension,
                    const QString &start = QString());
// The folder of the open page; the folder worked in last for a page never saved.
QString PageFolder();
// Asks before an existing file (or any entry of that name) is replaced;
// true when the caller may write.
bool ConfirmOverwrite(QWidget *parent, const QString &path);

// The document window's text (loads the window when needed).
QString DocumentText();

// Registers every insert dialog in the registry, and the command
// Menu_Insert_Table_Open. Called from main().
void InstallWizards();
