#pragma once
// The help window: the local help pages, starting at support/index.htm,
// in a browser that follows the pages' own links. Addresses outside go to
// the desktop's browser or mail program.
#include <QUrl>
#include <QWidget>

class QTextBrowser;

class Frm_Help : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Help(QWidget *parent = nullptr);

    // Shows the one help window (modeless, above the main window).
    static void ShowWindow();
    // The window while it exists, else nullptr.
    static Frm_Help *Instance();
    // The start page.
    static QString IndexPath();

    QTextBrowser *Browser = nullptr;

    // Follows a link the way a click on it does.
    void FollowLink(const QUrl &url);

private:
    void showMissing(const QString &path);
};
