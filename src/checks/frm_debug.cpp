#include "checks/frm_debug.h"

#include "base/head_start.h"
#include "checks/frm_browser.h"
#include "project/frm_projectmanager.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/ui_documents.h"
#include "editor/ui_document_area.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/options_validation.h"
#include "base/registry.h"
#include "platform/ui_picture_cache.h"
#include "platform/ui_picture_file.h"
#include "base/ui_shell.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QTreeView>
#include <algorithm>
#include <memory>

// The fault list: a model over the lines of the last run, so that a run with
// a hundred thousand lines is shown at once.
class FaultListModel : public QAbstractTableModel {
public:
    FaultListModel(const QHash<QString, QIcon> *icons, QObject *parent)
        : QAbstractTableModel(parent), m_icons(icons)
    {
    }
    QList<FaultLine> lines;

    void SetLines(QList<FaultLine> newLines)
    {
        beginResetModel();
        lines = std::move(newLines);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(std::min<qsizetype>(lines.size(), INT_MAX));
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= lines.size())
            return {};
        const FaultLine &l = lines[index.row()];
        if (index.column() == 0 && role == Qt::DisplayRole)
            return l.Text;
        if (index.column() == 0 && role == Qt::DecorationRole && !l.Icon.isEmpty())
            return m_icons->value(l.Icon);
        if (index.column() == 2 && role == Qt::DisplayRole && l.Tag.startsWith(QLatin1String("ukt@>")))
            return QString::number(l.Position);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
            return QStringLiteral("Fehlerbeschreibung");
        return {};
    }

private:
    const QHash<QString, QIcon> *m_icons;
};

qsizetype Frm_DeBug::AsyncThreshold = 256 * 1024;

namespace {
// What a check reads. The check an open begins ahead may get its text while
// it runs: the CR LF form of the page is still being made then.
struct CheckInput {
    SyntaxCheckInput in;
    std::shared_future<QString> coming;   // in.Text, once made
    SyntaxCheckInput whole() const
    {
        SyntaxCheckInput out = in;
        if (coming.valid())
            out.Text = coming.get();
        return out;
    }
    bool operator==(const CheckInput &other) const { return whole() == other.whole(); }
};

HeadStart<CheckInput, SyntaxCheckResult> &Checks()
{
    static HeadStart<CheckInput, SyntaxCheckResult> checks;
    return checks;
}

void RunCheck(const CheckInput &input, SyntaxCheckResult &result, const std::atomic_bool &)
{
    result = ::CheckSyntax(input.whole());
}

QPointer<Frm_DeBug> &thePanel()
{
    static QPointer<Frm_DeBug> panel;
    return panel;
}

int px(double twips) { return Twips::toPixels(twips); }
double tw(int pixels) { return Twips::fromPixels(pixels); }

constexpr double LoadHeight = 2250;
constexpr double MarginX = 180;
constexpr double MarginY = 1370;

const QString HelpSentence = QStringLiteral(
    "Dieser Debugger überprüft den HTML-Code und den CSS-Code gleich beim Schreiben. Klicken Sie auf eine "
    "Fehlermeldung und der Fehler wird markiert. Im Menü 'Debugger' können Sie wählen, welcher Code geprüft werden "
    "soll. Wenn der Debugvorgang zu langsam sein sollte, können Sie eine Funktion abschalten, um so den Vorgang zu "
    "beschleunigen.");

// The 16 x 16 pictures of the fault list.
QIcon FaultIcon(QColor fill, const QString &mark, bool triangle)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(fill.darker(140));
    p.setBrush(fill);
    if (triangle) {
        QPainterPath path;
        path.moveTo(8, 1);
        path.lineTo(15, 14.5);
        path.lineTo(1, 14.5);
        path.closeSubpath();
        p.drawPath(path);
    } else {
        p.drawEllipse(QRectF(1, 1, 14, 14));
    }
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(triangle ? Qt::black : Qt::white);
    p.drawText(QRect(0, triangle ? 2 : 0, 16, 16), Qt::AlignCenter, mark);
    return QIcon(pm);
}

QString DocumentText()
{
    if (Frm_Code::IsLoaded())
        return Frm_Code::instance()->Txt_Code->Text();
    return Doc().CodeText();
}

SyntaxCheckInput CurrentInput()
{
    const Global &g = G();
    SyntaxCheckInput in;
    in.Text = DocumentText();
    in.CurrentFile = Doc().CurrentFile();
    in.TagList = g.TagList;
    in.NoCloseTagList = g.NoCloseTagList;
    in.DebugAccuracy = g.DebugAccuracy;
    in.ShowDebugReport = g.ShowDebugReport;
    in.DebugHTML = g.MenuDebugHTML;
    in.DebugCSS = g.MenuDebugCSS;
    return in;
}

// Clears the check mark of the hidden JavaScript item of the Debug menu.
void ClearJavaScriptMark()
{
    G().MenuDebugJavaScript = false;
    if (Shell *shell = TheShell())
        if (QWidget *main = shell->mainWidget())
            if (auto *item = main->findChild<QAction *>(QStringLiteral("Menu_Debug_JavaScript")))
                item->setChecked(false);
}
}

// --- creation ---

Frm_DeBug *Frm_DeBug::instance()
{
    if (thePanel())
        return thePanel();
    auto *panel = new Frm_DeBug;
    thePanel() = panel;
    panel->FormLoad();
    return panel;
}

bool Frm_DeBug::exists() { return !thePanel().isNull(); }

void Frm_DeBug::unload()
{
    Frm_DeBug *panel = thePanel();
    if (!panel)
        return;
    if (panel->m_sub)
        panel->m_sub->close();   // deletes the panel with its frame
    else
        panel->close();
}

Frm_DeBug::Frm_DeBug(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_DeBug"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/Debug.svg")));
    ErrorIcons.insert(QStringLiteral("Error1"), FaultIcon(QColor(200, 30, 30), QStringLiteral("!"), false));
    ErrorIcons.insert(QStringLiteral("Error2"), FaultIcon(QColor(230, 120, 0), QStringLiteral("!"), false));
    ErrorIcons.insert(QStringLiteral("Info"), FaultIcon(QColor(40, 90, 200), QStringLiteral("i"), false));
    ErrorIcons.insert(QStringLiteral("Error3"), FaultIcon(QColor(210, 20, 20), QStringLiteral("×"), false));
    ErrorIcons.insert(QStringLiteral("Alert"), FaultIcon(QColor(250, 200, 40), QStringLiteral("!"), true));

    m_model = new FaultListModel(&ErrorIcons, this);
    Lvw_Errors = new QTreeView(this);
    Lvw_Errors->setObjectName(QStringLiteral("Lvw_Errors"));
    Lvw_Errors->setModel(m_model);
    Lvw_Errors->setRootIsDecorated(false);
    Lvw_Errors->setUniformRowHeights(true);
    Lvw_Errors->setItemsExpandable(false);
    Lvw_Errors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lvw_Errors->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lvw_Errors->setIconSize(QSize(16, 16));
    Lvw_Errors->header()->setStretchLastSection(false);
    Lvw_Errors->setColumnHidden(2, true);   // the position, read by a click only
    Lvw_Errors->viewport()->installEventFilter(this);
}

Frm_DeBug::~Frm_DeBug()
{
    // Destroyed without a close (the main window going away): the other
    // windows go too, so the panel is only forgotten.
    if (!m_unloaded) {
        m_unloaded = true;
        if (thePanel() == this)
            thePanel() = nullptr;
    }
    // A check still running reads nothing of the panel, but it must not
    // outlive the program's shared data.
    if (m_worker)
        m_worker->wait();
}

void Frm_DeBug::FormLoad()
{
    setWindowTitle(QString::fromUtf16(DebugCaption));
    if (G().SkinFileFound)
        PictureFile::SetListBackground(Lvw_Errors, OptionsValidation::SkinFilePath());
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(1, HelpSentence);

    Shell *shell = TheShell();
    if (shell && shell->clientArea()) {
        // A title bar draws its close box only with the system menu; no
        // minimise or maximise button, as the band's place is fixed.
        m_sub = shell->clientArea()->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        LeaveCtrlWToTheMainWindow(m_sub);
        m_sub->setObjectName(QStringLiteral("Frm_DeBugFrame"));
        m_sub->setWindowIcon(windowIcon());
        m_sub->installEventFilter(this);
        connect(shell->clientArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            if (w && w == m_sub)
                FormActivate();
        });
        m_sub->resize(px(9885), px(LoadHeight));
    } else {
        resize(px(9885), px(LoadHeight));
    }
    FormResize();
}

void Frm_DeBug::FormActivate()
{
    ClearJavaScriptMark();
    CheckSyntax();
}

void Frm_DeBug::FormUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (thePanel() == this)
        thePanel() = nullptr;
    // The other windows take the band back.
    FormResize();
    // The author goes on writing: the keys go to the document, not to the
    // window the room would activate next. (Not while the document window
    // itself unloads, which closes the panel on its way.)
    if (Frm_Code::IsLoaded())
        FocusDocument();
}

// --- layout ---

double Frm_DeBug::HeightTwips() const
{
    return tw(m_sub ? m_sub->height() : height());
}

void Frm_DeBug::ActualizeSize()
{
    if (m_inResize || m_unloaded)
        return;
    m_inResize = true;
    Shell *shell = TheShell();
    if (shell && m_sub) {
        double width = shell->widthTwips() - MarginX;
        if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
            width -= TheRegistry().Geometry(WindowId::Frm_Assistant).Width;
        const int height = m_sub->height();
        int top = px(shell->heightTwips() - tw(height) - MarginY);
        int widthPx = std::max(px(width), 0);
        // Keep the band inside the client area whatever the main window's frame measures.
        if (QMdiArea *area = shell->clientArea()) {
            const QSize room = area->viewport()->size();
            top = std::min(top, room.height() - height);
        }
        m_sub->setGeometry(0, std::max(top, 0), widthPx, height);
    }
    LayoutList();
    m_inResize = false;
}

void Frm_DeBug::LayoutList()
{
    const double outerW = tw(m_sub ? m_sub->width() : width());
    const double outerH = HeightTwips();
    // The formulas count the frame of the band; the list never reaches past the room it has.
    Lvw_Errors->setGeometry(0, 0, std::clamp(px(outerW - 115), 0, width()), std::clamp(px(outerH - 330), 0, height()));
    // The second column stays empty, so the first may take what its texts
    // need beyond half the band; the list then scrolls sideways.
    int first = std::max(px(outerW / 2), 0);
    bool secondEmpty = true;
    for (int row = 0; row < m_model->rowCount(QModelIndex()) && secondEmpty; ++row)
        secondEmpty = m_model->index(row, 1).data().toString().isEmpty();
    if (secondEmpty)
        first = std::max(first, static_cast<QAbstractItemView *>(Lvw_Errors)->sizeHintForColumn(0));
    Lvw_Errors->setColumnWidth(0, first);
    Lvw_Errors->setColumnWidth(1, std::max(px(outerW), 0));
}

void Frm_DeBug::FormResize()
{
    if (!m_unloaded)
        ActualizeSize();
    if (TheRegistry().IsLoaded(WindowId::Frm_ProjectManager)) {
        if ((Frm_Code::IsLoaded() || TheRegistry().IsLoaded(WindowId::Frm_Browser)) && Frm_ProjectManager::exists())
            Frm_ProjectManager::instance()->ActualizeSize(false);
    } else {
        if (Frm_Code::IsLoaded())
            Frm_Code::instance()->ActualizeSize();
        if (TheRegistry().IsLoaded(WindowId::Frm_Browser) && Frm_Browser::exists())
            Frm_Browser::instance()->ActualizeSize();
    }
}

void Frm_DeBug::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    LayoutList();
}

bool Frm_DeBug::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_sub && e->type() == QEvent::Resize && !m_inResize && !m_unloaded)
        FormResize();
    if (watched == m_sub && e->type() == QEvent::Close) {
        FormUnload();
        return false;
    }
    if (watched == Lvw_Errors->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(e);
        const QModelIndex index = Lvw_Errors->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index.isValid())
            Lvw_Errors_ItemClick(index.row());
        Lvw_Errors_MouseUp();
    }
    return QWidget::eventFilter(watched, e);
}

// --- the check ---

const QList<FaultLine> &Frm_DeBug::Lines() const { return m_model->lines; }

void Frm_DeBug::Apply(const SyntaxCheckResult &result)
{
    // Activating the panel by a click checks again; an unchanged list stays
    // as it is, so the click lands on the line under the mouse.
    if (result.Lines != m_model->lines) {
        m_model->SetLines(result.Lines);
        LayoutList();
    }
    // Not the result's whole list: it holds an entry for every start tag of
    // the page, MB of them for a large one, which would stay for as long as
    // the panel does.
    UnclosedTags = TagsLeftOpen(result.UnclosedTags);
    CSSErrorCount = result.Css.Errors;
    CSSWarningCount = result.Css.Warnings;
    if (result.Caption) {
        setWindowTitle(*result.Caption);
        if (m_sub)
            m_sub->setWindowTitle(*result.Caption);
    }
}

void Frm_DeBug::CheckSyntax()
{
    if (TheRegistry().DocumentTextPending())
        return;
    ++m_request;
    SyntaxCheckInput input = CurrentInput();
    if (input.Text.size() < AsyncThreshold) {
        m_pending = false;
        Apply(::CheckSyntax(input));
        return;
    }
    if (m_running) {
        m_pending = true;
        return;
    }
    StartWorker(std::move(input));
}

void Frm_DeBug::StartWorker(SyntaxCheckInput input)
{
    m_running = true;
    m_pending = false;
    const quint64 request = m_request;
    const SyntaxCheckInput ran = input;
    m_worker = Checks().run(CheckInput{std::move(input), {}}, RunCheck, this, [this, request, ran](SyntaxCheckResult &result) {
        m_running = false;
        // A result made from what the document and the options are now is
        // shown, whichever request began it.
        if (CurrentInput() == ran) {
            m_pending = false;
            Apply(result);
        }
        else if (m_pending || request == m_request)
            StartWorker(CurrentInput());   // the text moved on meanwhile: check what it is now
    }).thread;
}

void Frm_DeBug::CheckAhead(const IncomingText &text)
{
    // CR LF makes a text longer, never shorter: one below the size of the
    // check's own thread stays below it.
    if (text.text.size() < AsyncThreshold || !(exists() || G().AutoDebug))
        return;
    CheckInput input{CurrentInput(), text.crLf};
    if (!input.coming.valid())
        input.in.Text = text.text;
    Checks().start(std::move(input), RunCheck);
}

void Frm_DeBug::Lvw_Errors_ItemClick(int row)
{
    if (row >= 0 && row < m_model->lines.size()) {
        const FaultLine &line = m_model->lines[row];
        if (line.Tag.startsWith(QLatin1String("ukt@>")) && line.Position > 0) {
            RichTextBox *box = Frm_Code::instance()->Txt_Code;
            box->SetSelStart(line.Position);
            box->SetSelLength(line.Tag.size() - 5);
        }
    }
    Frm_Code::instance()->BringToFront();
}

void Frm_DeBug::Lvw_Errors_MouseUp()
{
    Frm_Code *code = Frm_Code::instance();
    code->BringToFront();
    code->Txt_Code->setFocus();
}

void Frm_DeBug::ActualizeSyntaxColors()
{
    RichTextBox *box = Frm_Code::instance()->Txt_Code;
    const QString text = box->Text();
    const qsizetype L = text.size();
    qsizetype i = 1;
    while (i <= L) {
        const qsizetype p = text.indexOf(u'<', i - 1) + 1;
        const qsizetype gt = p > 0 ? text.indexOf(u'>', p - 1) + 1 : 0;
        if (gt == 0)
            break;   // no later tag can be coloured either
        const qsizetype n = gt - p;
        if (n > 0) {
            box->SetSelStart(p - 1);
            box->SetSelLength(n);
            QTextCharFormat f;
            f.setForeground(QColor(50, 50, 100));
            box->textCursor().mergeCharFormat(f);
            i = p + n;
        }
        ++i;
    }
}

// --- registration ---

void InstallDebugPanel()
{
    Registry &r = TheRegistry();
    r.RegisterWindow(WindowId::Frm_DeBug, {.show =
                                               [] {
                                                   Frm_DeBug *panel = Frm_DeBug::instance();
                                                   if (QMdiSubWindow *sub = panel->subWindow()) {
                                                       sub->show();
                                                       if (QMdiArea *area = sub->mdiArea())
                                                           area->setActiveSubWindow(sub);
                                                   } else {
                                                       panel->show();
                                                       panel->CheckSyntax();
                                                   }
                                               },
                                           .unload = [] { Frm_DeBug::unload(); },
                                           .isLoaded = [] { return Frm_DeBug::exists(); },
                                           .refresh = [] { Frm_DeBug::instance()->CheckSyntax(); }});
    // Debug > Start: checks again while the panel is open, else opens it.
    r.SetCommand(QStringLiteral("Menu_Debug_Start"), [] {
        Registry &reg = TheRegistry();
        if (reg.IsLoaded(WindowId::Frm_DeBug))
            reg.RefreshWindow(WindowId::Frm_DeBug);
        else
            reg.ShowWindow(WindowId::Frm_DeBug);
    });
    // An open hands the checker the text it is about to show. Installing
    // again replaces the connection, so a text is never checked twice ahead.
    static QMetaObject::Connection ahead;
    QObject::disconnect(ahead);
    ahead = QObject::connect(&r, &Registry::documentTextComing, [](const IncomingText &text) { Frm_DeBug::CheckAhead(text); });
    // Only its height counts for the others: the band is as wide as the room.
    PlaceEntry place;
    place.geometry = [] {
        return Frm_DeBug::exists() ? TwipsRect{0, 0, 0, Frm_DeBug::instance()->HeightTwips()} : TwipsRect{};
    };
    place.actualizeSize = [] {
        if (Frm_DeBug::exists())
            Frm_DeBug::instance()->ActualizeSize();
    };
    r.RegisterPlace(WindowId::Frm_DeBug, place);
}
