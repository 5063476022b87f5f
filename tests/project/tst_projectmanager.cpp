#include "common/fake_shell.h"
#include "common/opened_urls.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "project/frm_projectmanager.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "base/registry.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

class TstProjectManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchListsTheSite();
    void everyColumnOfARow();
    void clicksOnTheList();
    void rowsArriveInOneBlock();
    void sortedByKindThenAsFound();
    void historyOpenAndBack();
    void failedSaveKeepsPage();
    void extraFiles();
    void deleteMovesToTrash();
    void commandsActOnTheHighlightedRow();
    void goToMessages();
    void closeDuringSearch();
    void newerSearchReplacesRunningOne();
    void externalLinks_data();
    void externalLinks();
    void rootOfTheProject();
    void longLinksShortened_data();
    void longLinksShortened();
    void controlsShownAsMarks();

private:
    // The lists read as a person sees them: rows and columns of their models.
    static int rows(QAbstractItemView *list) { return list->model()->rowCount(); }
    static QString cell(QAbstractItemView *list, int row, int column, int role = Qt::DisplayRole)
    {
        return list->model()->index(row, column).data(role).toString();
    }
    static QStringList names(QAbstractItemView *list)
    {
        QStringList out;
        for (int i = 0; i < rows(list); ++i)
            out << cell(list, i, 0);
        return out;
    }
    static int find(QAbstractItemView *list, const QString &name) { return int(names(list).indexOf(name)); }
    // An index page with 3000 pages behind it: a search long enough to overtake.
    static bool writeLargeSite(const QString &s)
    {
        QByteArray index;
        for (int i = 0; i < 3000; ++i) {
            index += "<a href=\"p" + QByteArray::number(i) + ".htm\">x</a>";
            if (!WriteBytes(s + "/p" + QString::number(i) + ".htm", "<title>p</title><a href=\"index.htm\">i</a>"))
                return false;
        }
        return WriteBytes(s + "/index.htm", index);
    }
    // The list fills when the search, running on its own thread, ends.
    static bool searched() { return QTest::qWaitFor([] { return Frm_ProjectManager::SearchDone; }, 20000); }
    Frm_ProjectManager *openWindow(const QString &page)
    {
        Doc().SetCurrentFile(page);
        TheRegistry().ShowWindow(WindowId::Frm_ProjectManager);
        TheRegistry().RefreshWindow(WindowId::Frm_ProjectManager);
        searched();
        return Frm_ProjectManager::instance();
    }

    FakeShell *m_shell = nullptr;
    QTemporaryDir *m_site = nullptr;
    QStringList m_opened;
};

void TstProjectManager::init()
{
    m_shell = new FakeShell;
    m_shell->showAt(1000, 700);
    SetShell(m_shell);
    InstallProjectManager();
    // Opening a page loads it, and the project manager searches again; an
    // open announces the page it read and ends with panel 2 "gespeichert".
    m_opened.clear();
    disconnect(&TheRegistry(), nullptr, this, nullptr);
    connect(&TheRegistry(), &Registry::pageRead, this, [this](const QString &path) { m_opened << path; });
    connect(&TheRegistry(), &Registry::panelChanged, this, [](int panel, const QString &text) {
        if (panel == 2 && text == QLatin1String("gespeichert"))
            searched();
    });
    G().MaxLinkDeep = 100;
    G().ListLinkErrors = true;
    G().ShowExternLinks = true;
    Doc().SetDocumentModified(false);
    Frm_ProjectManager::DeleteFileIndex();
    m_site = new QTemporaryDir;
    const QString s = m_site->path();
    QVERIFY(WriteBytes(s + "/index.htm", "<title>Start</title><a href=\"a.htm\">A</a><a href=\"fehlt.htm\">F</a>"
                                          "<a href=\"http://www.example.com/\">W</a>"));
    QVERIFY(WriteBytes(s + "/a.htm", "<title>A</title><a href=\"b.htm\">zu B</a>"));
    QVERIFY(WriteBytes(s + "/b.htm", "<title>B</title><a href=\"index.htm\">Start</a>"));
    MsgBox::clearShownTexts();
}

void TstProjectManager::cleanup()
{
    Frm_ProjectManager::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetShell(nullptr);
    delete m_shell;
    delete m_site;
}

void TstProjectManager::searchListsTheSite()
{
    Frm_ProjectManager *pm = openWindow(m_site->path() + "/index.htm");
    QVERIFY(Frm_ProjectManager::IsLoaded());
    QCOMPARE(pm->subWindow()->windowTitle(), QStringLiteral("ProjektManager"));
    // Sorted by kind: broken links first, pages, external links last.
    QCOMPARE(names(pm->Lvw_Files).first(), QStringLiteral("fehlt.htm"));
    QCOMPARE(names(pm->Lvw_Files).last(), QStringLiteral("http://www.example.com/"));
    QCOMPARE(rows(pm->Lvw_Files), 5);
    QCOMPARE(cell(pm->Lvw_Files, find(pm->Lvw_Files, "a.htm"), 1), QStringLiteral("A"));
    QVERIFY(pm->button("New")->isEnabled());
    QVERIFY(!pm->button("Open")->isEnabled());
    QVERIFY(!pm->button("Back")->isEnabled());
    // The document window leaves the project manager's width free.
    QVERIFY(TheRegistry().Geometry(WindowId::Frm_ProjectManager).Width > 2000);
    QCOMPARE(pm->subWindow()->geometry().topLeft(), QPoint(0, 0));
}

// What each column shows, with the captions of both lists; the headers
// do not sort.
void TstProjectManager::everyColumnOfARow()
{
    const QString s = m_site->path();
    const QString folder = QFileInfo(s).fileName();
    Frm_ProjectManager *pm = openWindow(s + "/index.htm");
    QAbstractItemModel *model = pm->Lvw_Files->model();
    QStringList captions;
    for (int column = 0; column < model->columnCount(); ++column)
        captions << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"Datei", "Titel", "Verzeichnis", "Verlinkt von", "Linkname", "Dateityp"}));
    QCOMPARE(pm->Lvw_ExtendedFiles->headerItem()->text(1), QStringLiteral("Verzeichnis"));
    QVERIFY(!pm->Lvw_Files->header()->sectionsClickable());
    QVERIFY(!pm->Lvw_ExtendedFiles->header()->sectionsClickable());

    QStringList shown;
    for (int row = 0; row < rows(pm->Lvw_Files); ++row) {
        QStringList line;
        for (int column = 0; column < 6; ++column)
            line << cell(pm->Lvw_Files, row, column);
        line << cell(pm->Lvw_Files, row, 0, Qt::ToolTipRole);
        shown << line.join(u'|');
    }
    const QString index = s + "/index.htm";
    QCOMPARE(shown, (QStringList{
                        "fehlt.htm||" + folder + "/fehlt.htm|" + index + "|fehlt.htm|aaa|" + s + "/fehlt.htm",
                        "index.htm|Start|" + folder + "/index.htm|" + index + "|index.htm|htm|" + index,
                        "a.htm|A|" + folder + "/a.htm|" + index + "|a.htm|htm|" + s + "/a.htm",
                        "b.htm|B|" + folder + "/b.htm|" + s + "/a.htm|b.htm|htm|" + s + "/b.htm",
                        "http://www.example.com/||http://www.example.com/|" + index
                            + "|http://www.example.com/|zzz|http://www.example.com/",
                    }));
    // Icons in the first column only; no row without one here.
    for (int row = 0; row < rows(pm->Lvw_Files); ++row) {
        QVERIFY(!model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!model->index(row, 1).data(Qt::DecorationRole).isValid());
    }
}

// A click and a double click on a row as a person makes them.
void TstProjectManager::clicksOnTheList()
{
    const QString s = m_site->path();
    Frm_ProjectManager *pm = openWindow(s + "/index.htm");
    QTreeView *list = pm->Lvw_Files;
    QVERIFY(QTest::qWaitForWindowExposed(list));
    const QRect b = list->visualRect(list->model()->index(find(list, "b.htm"), 0));
    QVERIFY(list->viewport()->rect().contains(b.center()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, b.center());
    QCOMPARE(Frm_ProjectManager::SelectedTag, s + "/b.htm");
    QCOMPARE(Frm_ProjectManager::SelectedLinkedFrom, s + "/a.htm");
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), find(list, "b.htm"));
    QVERIFY(pm->button("Open")->isEnabled());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, b.center());
    QCOMPARE(m_opened, QStringList{s + "/b.htm"});
}

// A page of thousands of links fills the list in one insertion.
void TstProjectManager::rowsArriveInOneBlock()
{
    const QString s = m_site->path();
    QVERIFY(writeLargeSite(s));
    Doc().SetCurrentFile(s + "/index.htm");
    TheRegistry().ShowWindow(WindowId::Frm_ProjectManager);
    Frm_ProjectManager *pm = Frm_ProjectManager::instance();
    QSignalSpy inserted(pm->Lvw_Files->model(), &QAbstractItemModel::rowsInserted);
    TheRegistry().RefreshWindow(WindowId::Frm_ProjectManager);
    QVERIFY(searched());
    QCOMPARE(rows(pm->Lvw_Files), 3001);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(cell(pm->Lvw_Files, 3000, 0), QStringLiteral("p2999.htm"));
    QCOMPARE(cell(pm->Lvw_Files, 3000, 1), QStringLiteral("p"));
}

// Broken links first, then each extension in order, external links last;
// rows of one kind stay in the order the search found them.
void TstProjectManager::sortedByKindThenAsFound()
{
    const QString s = m_site->path();
    QVERIFY(WriteBytes(s + "/kinds.htm", "<a href=\"z.js\"></a><a href=\"y.css\"></a><a href=\"http://e.org/\"></a>"
                                           "<a href=\"weg.htm\"></a><a href=\"w.htm\"></a><a href=\"v.css\"></a>"
                                           "<a href=\"weg.js\"></a>"));
    for (const char *name : {"z.js", "y.css", "w.htm", "v.css"})
        QVERIFY(WriteBytes(s + "/" + name, ""));
    Frm_ProjectManager *pm = openWindow(s + "/kinds.htm");
    QCOMPARE(names(pm->Lvw_Files),
             (QStringList{"weg.htm", "weg.js", "y.css", "v.css", "kinds.htm", "w.htm", "z.js", "http://e.org/"}));
}

void TstProjectManager::historyOpenAndBack()
{
    const QString s = m_site->path();
    Frm_ProjectManager *pm = openWindow(s + "/index.htm");
    pm->Lvw_Files_ItemClick(find(pm->Lvw_Files, "a.htm"));
    QVERIFY(pm->button("Open")->isEnabled());
    pm->Tlb_Navigation_ButtonClick("Open");
    QCOMPARE(Doc().CurrentFile(), s + "/a.htm");
    pm->Lvw_Files_ItemClick(find(pm->Lvw_Files, "b.htm"));
    pm->Lvw_Files_DblClick();
    QCOMPARE(Doc().CurrentFile(), s + "/b.htm");
    QCOMPARE(Frm_ProjectManager::ReturnIndexFile(), s + "/index.htm");
    QVERIFY(pm->button("Back")->isEnabled());
    pm->Tlb_Navigation_ButtonClick("Back");
    QCOMPARE(Doc().CurrentFile(), s + "/a.htm");
    pm->Tlb_Navigation_ButtonClick("Back");
    QCOMPARE(Doc().CurrentFile(), s + "/index.htm");
    QVERIFY(!pm->button("Back")->isEnabled());
    QCOMPARE(Frm_ProjectManager::ReturnIndexFile(), s + "/index.htm");
    // The open page itself and broken links do nothing on a double click.
    pm->Lvw_Files_ItemClick(find(pm->Lvw_Files, "index.htm"));
    pm->Lvw_Files_DblClick();
    pm->Lvw_Files_ItemClick(find(pm->Lvw_Files, "fehlt.htm"));
    QVERIFY(!pm->button("Open")->isEnabled());
    QVERIFY(!pm->button("Delete")->isEnabled());
    pm->Lvw_Files_DblClick();
    QCOMPARE(m_opened.size(), 4);
}

void TstProjectManager::failedSaveKeepsPage()
{
    Frm_ProjectManager *pm = openWindow(m_site->path() + "/index.htm");
    pm->Lvw_Files_ItemClick(find(pm->Lvw_Files, "a.htm"));
    Doc().SetDocumentModified(true);
    Doc().SetDocumentOpen(false);   // the save cannot succeed
    MsgBox::queueAnswer(QMessageBox::Yes);
    pm->Lvw_Files_DblClick();
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Soll die aktuelle Datei gespeichert werden?"});
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(Doc().CurrentFile(), m_site->path() + "/index.htm");
    Doc().SetDocumentModified(false);
}

void TstProjectManager::extraFiles()
{
    const QString s = m_site->path();
    QVERIFY(WriteBytes(s + "/extra.htm", "<a href=\"index.htm\">x</a>"));
    Frm_ProjectManager *pm = openWindow(s + "/index.htm");
    const auto saved = FileDialogHook();
    QString start, filter;
    FileDialogHook() = [&](FileDialogKind, const QString &title, const QString &f) {
        start = FileDialogStartPath();
        filter = f;
        return title == QStringLiteral("Projektdatei einfügen") ? s + "/extra.htm" : QString();
    };
    pm->Tlb_Navigation_ButtonMenuClick("InsertFile");
    FileDialogHook() = saved;
    // The dialog starts in the page's folder and offers every kind of project file.
    QCOMPARE(start, s);
    QVERIFY(filter.startsWith("Alle unterstützten Dateien (*.gif *.jpg *.png *.wbmp *.htm *.html *.wml *.txt *.css "
                              "*.swf *.js *.vbs *.zip);;Bilder (*.gif *.jpg *.png *.wbmp);;"));
    QVERIFY(filter.endsWith(";;Archive (*.zip);;Alle Dateien (*)"));
    QCOMPARE(names(pm->Lvw_ExtendedFiles), QStringList{"extra.htm"});
    QCOMPARE(ReadBytes(s + "/index..prj"), (s + "/extra.htm\r\n").toUtf8());
    // Opened from the extra list, a file is not crawled; "Zurück" brings the list back.
    pm->Lvw_ExtendedFiles_ItemClick(pm->Lvw_ExtendedFiles->topLevelItem(0));
    pm->Lvw_ExtendedFiles_DblClick();
    QCOMPARE(Doc().CurrentFile(), s + "/extra.htm");
    QCOMPARE(rows(pm->Lvw_Files), 0);
    QCOMPARE(names(pm->Lvw_ExtendedFiles), QStringList{"extra.htm"});
    pm->Tlb_Navigation_ButtonClick("Back");
    QCOMPARE(Doc().CurrentFile(), s + "/index.htm");
    QCOMPARE(rows(pm->Lvw_Files), 5);
    // Removing it from the project leaves the file.
    pm->Lvw_ExtendedFiles_ItemClick(pm->Lvw_ExtendedFiles->topLevelItem(0));
    MsgBox::queueAnswer(QMessageBox::Yes);
    pm->Tlb_Navigation_ButtonClick("Delete");
    QCOMPARE(MsgBox::shownTexts().last(),
             QStringLiteral("Möchten Sie diese Datei aus dem Projekt entfernen? Sie wird dabei nicht gelöscht."));
    QCOMPARE(pm->Lvw_ExtendedFiles->topLevelItemCount(), 0);
    QVERIFY(QFile::exists(s + "/extra.htm"));
}

void TstProjectManager::deleteMovesToTrash()
{
    const QString s = m_site->path();
    Frm_ProjectManager *pm = openWindow(s + "/index.htm");
    pm->Lvw_Files_ItemClick(find(pm->Lvw_Files, "b.htm"));
    MsgBox::queueAnswer(QMessageBox::Yes);
    pm->Tlb_Navigation_ButtonClick("Delete");
    QCOMPARE(MsgBox::shownTexts().last(),
             QStringLiteral("Sind Sie sicher, dass Sie die Datei in den Papierkorb verschieben möchten?\n\n") + s
                 + QStringLiteral("/b.htm"));
    QVERIFY(searched());
    QVERIFY(!QFile::exists(s + "/b.htm"));
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
    QVERIFY(!QDir(trash).entryList({"b*.htm"}).isEmpty());
    // The new search lists it as broken now.
    QCOMPARE(cell(pm->Lvw_Files, find(pm->Lvw_Files, "b.htm"), 5), QStringLiteral("aaa"));
}

// A click, then the keyboard moves the highlight: the commands act on the
// highlighted row, not on the one clicked.
void TstProjectManager::commandsActOnTheHighlightedRow()
{
    const QString s = m_site->path();
    Frm_ProjectManager *pm = openWindow(s + "/index.htm");
    QTreeView *list = pm->Lvw_Files;
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QCOMPARE(find(list, "b.htm"), find(list, "a.htm") + 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(find(list, "a.htm"), 0)).center());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), find(list, "b.htm"));
    MsgBox::queueAnswer(QMessageBox::Yes);
    pm->button("Delete")->trigger();
    QCOMPARE(MsgBox::shownTexts().last(),
             QStringLiteral("Sind Sie sicher, dass Sie die Datei in den Papierkorb verschieben möchten?\n\n") + s
                 + QStringLiteral("/b.htm"));
    QVERIFY(searched());
    QVERIFY(QFile::exists(s + "/a.htm"));
    QVERIFY(!QFile::exists(s + "/b.htm"));

    // A typed name moves the highlight too: "Gehe zu" on a.htm, which the
    // open page links, selects its link instead of telling about the open page.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(find(list, "index.htm"), 0)).center());
    QTest::keyClicks(list, QStringLiteral("a.h"));
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), find(list, "a.htm"));
    Frm_Code::instance()->Txt_Code->SetText(QString::fromLatin1(ReadBytes(s + "/index.htm")));
    const int shown = int(MsgBox::shownTexts().size());
    pm->button("GoTo")->trigger();
    QCOMPARE(int(MsgBox::shownTexts().size()), shown);
    QCOMPARE(Frm_Code::instance()->Txt_Code->SelText(), QStringLiteral("a.htm"));
}

void TstProjectManager::goToMessages()
{
    Frm_ProjectManager *pm = openWindow(m_site->path() + "/index.htm");
    pm->Lvw_Files_ItemClick(find(pm->Lvw_Files, "index.htm"));
    MsgBox::queueAnswer(QMessageBox::Ok);
    pm->Tlb_Navigation_ButtonClick("GoTo");
    QCOMPARE(MsgBox::shownTexts().last(),
             QStringLiteral("In der Datei befindet sich kein Link zu dieser Seite, da die ausgewählte Seite die offene "
                            "Datei ist."));
    // A link in another page: that page is opened first.
    pm->Lvw_Files_ItemClick(find(pm->Lvw_Files, "b.htm"));
    pm->Tlb_Navigation_ButtonClick("GoTo");
    QCOMPARE(Doc().CurrentFile(), m_site->path() + "/a.htm");
}

void TstProjectManager::closeDuringSearch()
{
    const QString s = m_site->path();
    QVERIFY(writeLargeSite(s));
    G().MaxLinkDeep = 30000;
    Doc().SetCurrentFile(s + "/index.htm");
    TheRegistry().ShowWindow(WindowId::Frm_ProjectManager);
    // A second request and a close arrive while the search lets events in.
    QTimer::singleShot(0, [] { TheRegistry().RefreshWindow(WindowId::Frm_ProjectManager); });
    QTimer::singleShot(40, [] { TheRegistry().UnloadWindow(WindowId::Frm_ProjectManager); });
    TheRegistry().RefreshWindow(WindowId::Frm_ProjectManager);
    QTRY_VERIFY(!Frm_ProjectManager::IsLoaded());
    QVERIFY(!Frm_ProjectManager::exists());
}

// The window is not held up while a large site is read, and a page opened
// meanwhile gets its own list, never the older search's rows.
void TstProjectManager::newerSearchReplacesRunningOne()
{
    const QString s = m_site->path();
    QVERIFY(writeLargeSite(s));
    QVERIFY(WriteBytes(s + "/klein.htm", "<title>Klein</title><a href=\"weg.htm\">w</a>"));
    G().MaxLinkDeep = 30000;
    Doc().SetCurrentFile(s + "/index.htm");
    TheRegistry().ShowWindow(WindowId::Frm_ProjectManager);
    Frm_ProjectManager *pm = Frm_ProjectManager::instance();
    TheRegistry().RefreshWindow(WindowId::Frm_ProjectManager);
    QVERIFY(!Frm_ProjectManager::SearchDone);
    QCOMPARE(pm->subWindow()->windowTitle(), QStringLiteral("ProjektManager wird aktualisiert..."));
    QVERIFY(!pm->button("New")->isEnabled());
    Doc().SetCurrentFile(s + "/klein.htm");
    TheRegistry().RefreshWindow(WindowId::Frm_ProjectManager);
    QVERIFY(searched());
    QCOMPARE(names(pm->Lvw_Files), (QStringList{"weg.htm", "klein.htm"}));
    QTest::qWait(300);   // the dropped search has ended by now
    QCOMPARE(names(pm->Lvw_Files), (QStringList{"weg.htm", "klein.htm"}));
    QCOMPARE(pm->subWindow()->windowTitle(), QStringLiteral("ProjektManager"));
}

void TstProjectManager::externalLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");   // empty: nothing may be opened
    QTest::newRow("host without scheme") << "www.example.org" << "http://www.example.org";
    QTest::newRow("protocol relative") << "//cdn.example.net/x.js" << "https://cdn.example.net/x.js";
    QTest::newRow("web address") << "http://www.example.com/a b.htm" << "http://www.example.com/a%20b.htm";
    QTest::newRow("script call") << "javascript:openWin('a.html')" << "";
}

// External links show as written and open in the browser, "www." and "//"
// with their scheme.
void TstProjectManager::externalLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    const QString s = m_site->path();
    QVERIFY(WriteBytes(s + "/extern.htm", "<a href=\"" + link.toUtf8() + "\">x</a>"));
    Frm_ProjectManager *pm = openWindow(s + "/extern.htm");
    const int item = find(pm->Lvw_Files, link);
    QVERIFY2(item >= 0, qPrintable(names(pm->Lvw_Files).join(u'|')));
    QCOMPARE(cell(pm->Lvw_Files, item, 2), link);
    QCOMPARE(cell(pm->Lvw_Files, item, 5), QStringLiteral("zzz"));
    OpenedUrls urls;
    pm->Lvw_Files_ItemClick(item);
    // A box saying the address cannot be opened is closed, not waited for.
    QTimer::singleShot(0, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    pm->Lvw_Files_DblClick();
    if (opened.isEmpty()) {
        QVERIFY(urls.urls.isEmpty());
        QCOMPARE(MsgBox::shownTexts().size(), 1);
    } else {
        QCOMPARE(urls.urls.size(), 1);
        QCOMPARE(urls.urls.first().toString(QUrl::FullyEncoded), opened);
        QVERIFY(MsgBox::shownTexts().isEmpty());
    }
}

// A page opened from the list resolves "/" against the folder of the page the
// project began from, not against its own folder.
void TstProjectManager::rootOfTheProject()
{
    const QString site = QStringLiteral(KUV_TEST_DIR "/fixtures/site_names");
    Frm_ProjectManager *pm = openWindow(site + "/index.html");
    pm->Lvw_Files_ItemClick(find(pm->Lvw_Files, "page.html"));
    pm->Tlb_Navigation_ButtonClick("Open");
    QCOMPARE(Doc().CurrentFile(), site + "/sub/page.html");
    QCOMPARE(names(pm->Lvw_Files), (QStringList{"page.html", "root.html"}));
    QCOMPARE(cell(pm->Lvw_Files, find(pm->Lvw_Files, "root.html"), 0, Qt::ToolTipRole), site + "/root.html");
    QCOMPARE(cell(pm->Lvw_Files, find(pm->Lvw_Files, "root.html"), 1), QStringLiteral("Wurzel"));
}

void TstProjectManager::longLinksShortened_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("openable");
    QTest::newRow("web address of 10,000 characters") << "http://www.example.com/" + QString(10000, u'a') + ".htm" << true;
    QTest::newRow("data: picture") << "data:image/gif;base64," + QString(20000, u'Q') << false;
}

// A very long link shows its first characters with "..." in the list and its
// tool tip; a click keeps the whole link for opening it and finding it.
void TstProjectManager::longLinksShortened()
{
    QFETCH(QString, link);
    QFETCH(bool, openable);
    const QString s = m_site->path();
    QVERIFY(WriteBytes(s + "/lang.htm", "<img src=\"" + link.toUtf8() + "\">"));
    Frm_ProjectManager *pm = openWindow(s + "/lang.htm");
    QCOMPARE(rows(pm->Lvw_Files), 2);
    const int item = 1;   // external links come last
    const QString shown = cell(pm->Lvw_Files, item, 4);
    QCOMPARE(shown.size(), 200);
    QVERIFY(shown.endsWith(QStringLiteral("...")));
    QVERIFY(link.startsWith(shown.chopped(3)));
    for (int column = 0; column < 6; ++column)
        QVERIFY(cell(pm->Lvw_Files, item, column).size() <= 200);
    QVERIFY(cell(pm->Lvw_Files, item, 0, Qt::ToolTipRole).size() <= 200);
    QCOMPARE(cell(pm->Lvw_Files, item, 5), QStringLiteral("zzz"));
    pm->Lvw_Files_ItemClick(item);
    QCOMPARE(Frm_ProjectManager::SelectedText, link);
    QCOMPARE(Frm_ProjectManager::SelectedLinkText, link);
    if (openable) {
        OpenedUrls urls;
        pm->Lvw_Files_DblClick();
        QCOMPARE(urls.urls.size(), 1);
        QCOMPARE(urls.urls.first().toString(), link);
    }
}

// A name or title with a right-to-left override shows it as a
// mark, in the list and its tool tip; the list's commands act on the file
// itself.
void TstProjectManager::controlsShownAsMarks()
{
    const QString s = m_site->path();
    const QString name = QStringLiteral("rtl\u202Egnp.exe.html");
    QVERIFY(WriteBytes(s + "/" + name, "<meta charset=\"utf-8\"><title>Bild\xe2\x80\xae.exe</title>"));
    QVERIFY(WriteBytes(s + "/rtl.htm", "<meta charset=\"utf-8\"><a href=\"rtl\xe2\x80\xaegnp.exe.html\">x</a>"));
    Frm_ProjectManager *pm = openWindow(s + "/rtl.htm");
    const int item = find(pm->Lvw_Files, QStringLiteral("rtl<U+202E>gnp.exe.html"));
    QVERIFY2(item >= 0, qPrintable(names(pm->Lvw_Files).join(u'|')));
    QCOMPARE(cell(pm->Lvw_Files, item, 1), QStringLiteral("Bild<U+202E>.exe"));
    QCOMPARE(cell(pm->Lvw_Files, item, 4), QStringLiteral("rtl<U+202E>gnp.exe.html"));
    QCOMPARE(cell(pm->Lvw_Files, item, 0, Qt::ToolTipRole), s + "/rtl<U+202E>gnp.exe.html");
    // The list of extra files shows the same; the commands take the name itself.
    const auto saved = FileDialogHook();
    FileDialogHook() = [&](FileDialogKind, const QString &, const QString &) { return s + "/" + name; };
    pm->Tlb_Navigation_ButtonMenuClick("InsertFile");
    FileDialogHook() = saved;
    QCOMPARE(names(pm->Lvw_ExtendedFiles), QStringList{"rtl<U+202E>gnp.exe.html"});
    pm->Lvw_ExtendedFiles_ItemClick(pm->Lvw_ExtendedFiles->topLevelItem(0));
    QCOMPARE(Frm_ProjectManager::SelectedText, name);
    pm->Lvw_Files_ItemClick(item);
    QCOMPARE(Frm_ProjectManager::SelectedText, name);
    pm->Lvw_Files_DblClick();
    QCOMPARE(Doc().CurrentFile(), s + "/" + name);
}

QTEST_MAIN(TstProjectManager)
#include "tst_projectmanager.moc"
