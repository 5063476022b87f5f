#pragma once
// The about dialog: product, update level, the maker's home page and support
// mail address as clickable labels.
#include <QDialog>
#include <QLabel>
#include <QUrl>

class QPushButton;

// A label that reacts to a click like a link.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class Frm_Info : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Info(QWidget *parent = nullptr);
    static void ShowModal();

    // The two addresses the labels show and open (empty/invalid while not set).
    static QString HomepageAddress();
    static QString SupportMailAddress();
    static QUrl HomepageUrl();
    static QUrl SupportMailUrl();

    QLabel *Picture1 = nullptr;
    QLabel *Lbl_Info[2] = {};
    QLabel *Lbl_Update = nullptr;
    QLabel *Lbl_FreeWareInfo = nullptr;
    ClickLabel *Lbl_GoHomepage = nullptr;
    ClickLabel *Lbl_SendMail = nullptr;
    QPushButton *Cmd_Exit = nullptr;

    void Lbl_GoHomepage_Click();
    void Lbl_SendMail_Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_unloaded = false;
};
