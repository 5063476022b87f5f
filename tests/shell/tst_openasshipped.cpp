// Opening with the options as shipped: the open begins the link search and
// the check of a large page while it lays the page out. What the panels
// then show must be what a search and a check asked for afterwards give,
// and work begun for a page that could not be opened never shows.
#include "app/frm_main.h"
#include "app/ui_parts.h"
#include "base/global.h"
#include "base/registry.h"
#include "checks/frm_debug.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/ui_documents.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "project/frm_projectmanager.h"

#include <QTemporaryDir>
#include <QTest>
#include <QAbstractItemView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QScrollBar>
#include <memory>

class TestOpenAsShipped : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstOpenLaysTheTextOutOnce();
    void resultsAreThoseAskedForLater();
    void failedOpenKeepsTheLists();
    void installingAgainHandsOnOnce();
    void openKeepsTheDocumentActive();

private:
    // How many connections a signal of the registry has.
    struct RegistryPeek : Registry {
        using QObject::receivers;
    };
    static int receiverCount(const char *signal) { return (TheRegistry().*&RegistryPeek::receivers)(signal); }
    struct DocumentPeek : Document {
        using QObject::receivers;
    };
    static int documentReceivers(const char *signal) { return (Doc().*&DocumentPeek::receivers)(signal); }
    static bool resultsShown()
    {
        return QTest::qWaitFor(
            [] {
                return Frm_ProjectManager::exists() && Frm_ProjectManager::SearchDone
                       && !Frm_ProjectManager::instance()->searching() && Frm_DeBug::exists()
                       && !Frm_DeBug::instance()->CheckRunning();
            },
            30000);
    }
    static QStringList rows()
    {
        QStringList out;
        auto *list = Frm_ProjectManager::instance()->findChild<QAbstractItemView *>(QStringLiteral("Lvw_Files"));
        const QAbstractItemModel *model = list ? list->model() : nullptr;
        for (int i = 0; model && i < model->rowCount(); ++i) {
            const auto cell = [&](int column, int role = Qt::DisplayRole) {
                return model->index(i, column).data(role).toString();
            };
            out << cell(0) + u'|' + cell(2) + u'|' + cell(3) + u'|' + cell(0, Qt::ToolTipRole);
        }
        return out;
    }
    static QStringList faults()
    {
        QStringList out;
        for (const FaultLine &l : Frm_DeBug::instance()->Lines())
            out << l.Text + u'|' + l.Tag;
        return out;
    }
    void openShipped(const QString &path)
    {
        Doc().SetDocumentModified(false);
        OpenFile(path, false);
        QVERIFY(resultsShown());
    }

    QTemporaryDir site;
    QString page;
    std::unique_ptr<Frm_Main> main;
};

void TestOpenAsShipped::initTestCase()
{
    SetApplicationIdentity();
    InstallParts();
    // No modal start dialog: the test opens its page itself.
    TheRegistry().RegisterWindow(WindowId::Frm_Welcome, {.show = [] {}});
    main = std::make_unique<Frm_Main>();
    QVERIFY(main->Load());
    main->resize(1000, 700);
    G().AutoDebug = true;
    G().AutoProjectManager = true;
    G().MaxLinkDeep = 50;
    G().ListLinkErrors = true;
    G().ShowExternLinks = true;

    // A page large enough to be checked on a worker thread, linking pages
    // that exist, pages that do not, a style sheet and an external site,
    // with unclosed tags for the check.
    QByteArray body = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>Start</title>"
                      "<link rel=\"stylesheet\" href=\"stil.css\"></head>\n<body>\n";
    for (int i = 0; body.size() < 400'000; ++i)
        body += QStringLiteral("<p>Zeile %1 <b>fett <a href=\"seite%2.htm\">Verweis</a> "
                               "<a href=\"http://example.org/%1\">außen</a></p>\n")
                    .arg(i)
                    .arg(i % 40)
                    .toUtf8();
    body += "</body></html>\n";
    page = site.filePath(QStringLiteral("index.htm"));
    QVERIFY(WriteBytes(page, body));
    for (int i = 0; i < 40; i += 2)
        QVERIFY(WriteBytes(site.filePath(QStringLiteral("seite%1.htm").arg(i)),
                           QStringLiteral("<html><head><title>Seite %1</title></head><body>"
                                          "<a href=\"index.htm\">zurück</a><a href=\"fehlt%1.htm\">x</a>"
                                          "</body></html>")
                               .arg(i)
                               .toUtf8()));
    QVERIFY(WriteBytes(site.filePath(QStringLiteral("stil.css")), "p { color: red; }\n"));
}

void TestOpenAsShipped::cleanupTestCase()
{
    Doc().SetDocumentModified(false);
    main.reset();
}

// The first open shows the checker panel and the project manager, which
// narrow the document window, and a page of many lines brings its scroll
// bar. Each change of the window's width once the text is in lays the whole
// text out again: the width must be final before the text arrives.
void TestOpenAsShipped::firstOpenLaysTheTextOutOnce()
{
    QVERIFY(!Frm_DeBug::exists() && !Frm_ProjectManager::IsLoaded());
    struct WidthWatch : QObject {
        QStringList changes;   // width changes of the document window's text area with text in it
        int filled = 0;        // fillings of the checker panel's list once it is shown
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // The panel shown by the open checks the new page only, never the
            // text the document window held before it.
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("Lvw_Errors") && filled == 0)
                if (auto *list = qobject_cast<QAbstractItemView *>(o)) {
                    filled = -1;
                    connect(list->model(), &QAbstractItemModel::modelReset, this,
                            [this] { filled = filled < 0 ? 1 : filled + 1; });
                }
            if (e->type() == QEvent::Resize && o->objectName() == QLatin1String("qt_scrollarea_viewport"))
                if (auto *box = qobject_cast<RichTextBox *>(o->parent()); box && box->objectName() == QLatin1String("Txt_Code")) {
                    const auto *r = static_cast<QResizeEvent *>(e);
                    if (r->oldSize().width() != r->size().width() && box->document()->blockCount() > 1)
                        changes << QStringLiteral("%1 -> %2").arg(r->oldSize().width()).arg(r->size().width());
                }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    openShipped(page);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&watch);
    QCOMPARE(watch.changes, QStringList());
    QCOMPARE(watch.filled, 1);
    QVERIFY(Frm_Code::instance()->Txt_Code->verticalScrollBar()->isVisible());
    QVERIFY(!faults().isEmpty());
    QVERIFY(rows().size() > 40);
}

void TestOpenAsShipped::resultsAreThoseAskedForLater()
{
    openShipped(page);
    const QStringList listed = rows();
    const QStringList found = faults();
    QVERIFY(listed.size() > 40);
    QVERIFY(listed.join(u'\n').contains(QStringLiteral("fehlt2.htm")));
    QVERIFY(!found.isEmpty());

    Frm_ProjectManager::instance()->SearchLinks();
    Frm_DeBug::instance()->CheckSyntax();
    QVERIFY(resultsShown());
    QCOMPARE(rows(), listed);
    QCOMPARE(faults(), found);
}

void TestOpenAsShipped::failedOpenKeepsTheLists()
{
    openShipped(page);
    const QStringList listed = rows();
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Ok);
    // A folder cannot be opened: the search begun for it must never show.
    OpenFile(site.path(), false);
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    QTest::qWait(500);
    QVERIFY(resultsShown());
    QCOMPARE(rows(), listed);
    QCOMPARE(Doc().CurrentFile(), page);
}

// Installing the parts again keeps one connection for each page an open
// hands on ahead, so that no page is searched or checked twice.
void TestOpenAsShipped::installingAgainHandsOnOnce()
{
    const char *once[] = {SIGNAL(pageRead(QString, QString)), SIGNAL(documentTextComing(IncomingText)),
                          SIGNAL(previewRequested(QString)), SIGNAL(dockedLayoutNeeded())};
    for (const char *signal : once)
        QCOMPARE(receiverCount(signal), 1);
    // The caption follows the document once, whoever else listens.
    const char *caption[] = {SIGNAL(fileChanged(QString)), SIGNAL(typeChanged(QString)), SIGNAL(openChanged(bool))};
    QList<int> before;
    for (const char *signal : caption)
        before << documentReceivers(signal);
    InstallParts();
    for (const char *signal : once)
        QCOMPARE(receiverCount(signal), 1);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(documentReceivers(caption[i]), before[i]);
}

// Opening again while the checker panel is open checks the new page there
// without making the panel the active window on the way: the keyboard stays
// in the document, and nothing is drawn twice for a change taken back.
void TestOpenAsShipped::openKeepsTheDocumentActive()
{
    openShipped(page);
    QMdiSubWindow *panel = Frm_DeBug::instance()->subWindow();
    QVERIFY(panel);
    QMdiArea *area = panel->mdiArea();
    QVERIFY(area);
    QCOMPARE(area->activeSubWindow(), Frm_Code::instance()->parentWidget());
    QStringList activated;
    QObject listener;
    connect(area, &QMdiArea::subWindowActivated, &listener,
            [&](QMdiSubWindow *w) { activated << (w ? w->objectName() + u':' + w->widget()->objectName() : QString()); });
    openShipped(page);
    QCOMPARE(activated, QStringList());
    QCOMPARE(area->activeSubWindow(), Frm_Code::instance()->parentWidget());
    QVERIFY(!faults().isEmpty());   // and the panel shows the new check
}

QTEST_MAIN(TestOpenAsShipped)
#include "tst_openasshipped.moc"
