#pragma once
// The preview window: the open document, a picture or any address in the
// browser control, as a sub-window of the main window's client area. Other
// windows reach it through instance(), which loads it on first use, and
// test exists() (or IsLoaded()) before touching it.
//
// A maximise request never leaves it maximised: the first one docks it into
// the space that the docked panels leave free (SimWindowState 2), the next
// one puts back the place and size it had before.
#include "editor/layout.h"
#include "editor/ui_document_area.h"

#include <QRect>
#include <QUrl>
#include <QWidget>

class QMdiSubWindow;
class QMenu;
class QUrl;
class BrowserControl;

class Frm_Browser : public DocumentAreaWindow {
    Q_OBJECT
public:
    // Loads the window when it is not loaded. The first one loads the web
    // engine's module: when that fails, the author is told why and there is
    // no window (nullptr); the editor goes on.
    static Frm_Browser *instance();
    static bool exists();
    // Between its load and its unload; what the other windows ask.
    static bool IsLoaded();
    static void unload();

    BrowserControl *Browser = nullptr;

    // 2 while docked, else 0; only this window writes it.
    static short SimWindowState;
    // The place and size (twips) from just before the window docked.
    static double SavedLeft, SavedTop, SavedHeight, SavedWidth;

    // Asks for the maximised state, which becomes the docked layout (or leaves it).
    void Maximize();

    QSize sizeHint() const override;

    // The context menu of the page: Zurück, Vorwärts, Neu laden, Kopieren,
    // Quelltext anzeigen, each enabled only where it can do something.
    // The caller owns the menu.
    QMenu *CreatePageMenu();
    // Whether the page shown is the open document (saved, or its text in
    // the temporary or the WAP preview), not a page reached from it.
    bool ShowsOpenDocument() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    explicit Frm_Browser(QWidget *parent = nullptr);
    ~Frm_Browser() override;

    void FormLoad();
    void FormActivate();
    void FormResize() override;
    void FormUnload();
    void BrowserDocumentComplete(const QString &url);
    void BrowserNavigationBlocked(const QUrl &url, const QString &text);
    void BrowserExternalLinkClicked(const QUrl &url);
    void ShowPageMenu(const QPoint &pos);

    bool m_unloaded = false;
    bool m_loaded = false;
};

// Registers Frm_Browser (the navigation bar registers itself), shows the files
// the registry's ShowInPreview asks for, and registers the preview's place
// for the docked layout. Called from main().
void InstallBrowserPreview();

// A page's outside address as the question before opening it shows it:
// characters that are not drawn or that change the direction of the text
// or break its line are shown percent-encoded (they could hide or reorder
// part of the address or the sentence); the address is never cut.
QString ShownExternalAddress(const QUrl &url);

// Where the temporary preview writes the open text, and the folder the WAP
// preview writes into: each run of them a fresh folder of its own in the
// program's private folder, so that the page shown reads only its own files
// (the New... functions make it; the others give the last one made). Empty
// without one.
QString TempPreviewPath(const QString &currentFile);
QString NewTempPreviewPath(const QString &currentFile);
QString WapPreviewFolder();
QString NewWapPreviewFolder();
