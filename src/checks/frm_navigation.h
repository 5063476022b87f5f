#pragma once
// The navigation bar: a small tool window owned by the main window with an
// address box and four buttons that drive the preview. It lives only while
// the preview is loaded; its place is kept in G().NavigationPos (twips,
// screen coordinates) and so in edit.ini.
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolBar;

class Frm_Navigation : public QWidget {
    Q_OBJECT
public:
    // Shows the bar (loading it first) while the preview is loaded.
    static void ShowWindow();
    static Frm_Navigation *instance();   // loads the window when it is not loaded
    static bool exists();
    static void unload();

    QToolBar *Tlb_Navigation = nullptr;
    QLineEdit *Cmb_Url = nullptr;

    // The address shown in the box (its marks made visible) and the one
    // Enter loads: the shown page's own while the box still shows it, else
    // what the author typed.
    void ShowAddress(const QString &address);
    QString Address() const;

    // By the button's key: "Back", "Next", "UpDate", "Stop" (exactly so).
    void Tlb_Navigation_ButtonClick(const QString &key);

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    explicit Frm_Navigation(QWidget *parent = nullptr);
    ~Frm_Navigation() override;

    void FormLoad();
    void FormUnload();

    bool m_unloaded = false;
    QString m_address;
};

// Registers the bar: the preview shows and closes it through the registry.
void InstallNavigationBar();
