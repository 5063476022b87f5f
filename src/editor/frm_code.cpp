/*
 * Runs the single HTML code window: instance() creates, places and loads it on first use and
 * returns the same window after that, while unload() or a close runs FormUnload once. FormLoad
 * reopens the tool windows whose saved arrays say "True", reads the assistant and attribute data
 * files, and restores the document's kept code text; FormUnload writes the tool windows' state
 * back, unloads them and hands the text to Doc(). Every key press in the filtered controls first
 * takes an undo snapshot, and each text change marks the document modified and drives the
 * assistant hints and the umlaut replacement.
 */
#include "editor/frm_code.h"
#include "editor/document.h"
#include "base/options_validation.h"
#include "base/registry.h"
#include "platform/ui_picture_cache.h"

#include "editor/typing.h"
#include "editor/ui_tool_windows.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/assistant_help.h"
#include "base/global.h"
#include "base/ui_shell.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

namespace {

// The window's first size and its size hint, in twips, converted to pixels where used.
constexpr double InnerWidth = 10590;
constexpr double InnerHeight = 4845;
// Height of the JavaScript bar; the text starts this far down while the bar shows.
constexpr double BarHeight = 330;
// Cmb_Functions starts here; the space before it holds the toolbar's picture button.
constexpr double FunctionsLeft = 360;

// The one window; set in instance(), cleared by FormUnload or by the destructor.
Frm_Code *s_instance = nullptr;

// Position array of each tool window, in their fixed order.
struct ToolState {
    PosArray Global::*pos;
    WindowId window;
};
// The order matters: FormatSubClassIndex names the sixth entry, whose width and height are neither
// restored nor saved.
constexpr std::array<ToolState, 6> ToolStates{{
    {&Global::TagToolPos, WindowId::Frm_TagTools},
    {&Global::ColorToolPos, WindowId::Frm_Color},
    {&Global::QLSToolPos, WindowId::Frm_QLS},
    {&Global::EventToolPos, WindowId::Frm_Events},
    {&Global::CharactersToolPos, WindowId::Frm_Characters},
    {&Global::FormatSubClassPos, WindowId::Frm_FormatSubClass},
}};
constexpr size_t FormatSubClassIndex = 5;

// A data file's lines joined the way the assistant pane joins its help
// text; with onlyScriptObjects only the "<js-" lines.
QString JoinedLines(const std::optional<QStringList> &lines, bool onlyScriptObjects = false)
{
    // A data file that could not be read gives an empty text.
    if (!lines)
        return QString();
    if (!onlyScriptObjects)
        return JoinHelpLines(*lines);
    QStringList scriptObjects;
    for (const QString &line : *lines)
        if (line.startsWith(QLatin1String("<js-")))
            scriptObjects.append(line);
    return JoinHelpLines(scriptObjects);
}

void ActivateFunktions()
{
    // Does nothing while there is no shell.
    if (Shell *shell = TheShell())
        shell->ActivateFunktions();
}

} // namespace

// --- fields that outlive the window ---

short Frm_Code::SimWindowState = 0;
bool Frm_Code::ShowJavaScriptBar = false;
QString Frm_Code::AssistantHelpText;
QString Frm_Code::AttributeListText;
QString Frm_Code::JavaScriptObjectText;
double Frm_Code::SavedLeft = 0, Frm_Code::SavedTop = 0, Frm_Code::SavedHeight = 0, Frm_Code::SavedWidth = 0;
// The last mouse position over Txt_Code, as its mouseMove signal reports it.
double Frm_Code::MouseX = 0, Frm_Code::MouseY = 0;
// SyntaxCheckFired is reset on every load and every text change, so Enter or an arrow key
// refreshes the debug window at most once per edit.
bool Frm_Code::PopupListMode = false, Frm_Code::ListActive = false, Frm_Code::SyntaxCheckFired = false;

// --- creation and destruction ---

Frm_Code *Frm_Code::instance()
{
    // Later calls return the existing window without loading it again.
    if (s_instance)
        return s_instance;
    QMdiArea *area = TheShell() ? TheShell()->clientArea() : nullptr;
    auto *form = new Frm_Code;
    s_instance = form;
    // The undo snapshots follow Txt_Code from here on, so the text FormLoad restores becomes the
    // first snapshot.
    AttachUndo(form->Txt_Code);
    const QSize inner(Twips::toPixels(InnerWidth), Twips::toPixels(InnerHeight));
    form->resize(inner);
    if (area) {
        form->PlaceIn(area);
        // Activating any other subwindow, or none, hides the popup list.
        QObject::connect(area, &QMdiArea::subWindowActivated, form, [form](QMdiSubWindow *w) {
            if (w && w == form->m_sub)
                form->FormActivate();
            else
                form->HidePopupList();     // the window lost the focus
        });
    } else {
        // Without an MDI area the window stands alone and is deleted when closed.
        form->setAttribute(Qt::WA_DeleteOnClose);
    }
    form->FormLoad();
    if (form->m_sub)
        form->m_sub->show();
    else
        form->show();
    return form;
}

bool Frm_Code::exists() { return s_instance != nullptr; }

bool Frm_Code::IsLoaded() { return s_instance && s_instance->m_loaded; }

QSize Frm_Code::sizeHint() const { return QSize(Twips::toPixels(InnerWidth), Twips::toPixels(InnerHeight)); }

void Frm_Code::unload()
{
    if (!s_instance)
        return;
    Frm_Code *form = s_instance;
    // Closing goes through closeEvent, which runs FormUnload and clears s_instance.
    if (form->m_sub)
        form->m_sub->close();
    else
        form->close();
    // A window that refused to close (not done by this window) is unloaded anyway.
    if (s_instance == form)
        form->FormUnload();
}

Frm_Code::Frm_Code(QWidget *parent)
    : DocumentAreaWindow({SimWindowState, SavedLeft, SavedTop, SavedWidth, SavedHeight}, parent)
{
    setWindowTitle(QStringLiteral("HTML Code"));

    // Holds the JavaScript bar and both combo boxes; hidden until ActivateToolBar shows it.
    Pic_ToolBar = new QWidget(this);
    Pic_ToolBar->setObjectName(QStringLiteral("Pic_ToolBar"));
    Tlb_JavaScript = new QToolBar(Pic_ToolBar);
    Tlb_JavaScript->setIconSize(QSize(16, 16));
    // A picture button: the bar's first 360 twips hold no caption.
    QAction *newFunction = Tlb_JavaScript->addAction(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/NewFunction.svg")),
                                                     QStringLiteral("Neue Funktion"));
    newFunction->setToolTip(QStringLiteral("Neue Funktion"));
    newFunction->setObjectName(QStringLiteral("NewFunction"));
    Cmb_Functions = new QComboBox(Pic_ToolBar);
    Cmb_Variables = new QComboBox(Pic_ToolBar);
    Pic_ToolBar->hide();

    Txt_Code = new RichTextBox(this);
    Txt_Code->setObjectName(QStringLiteral("Txt_Code"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(9.75);
    font.setWeight(QFont::Normal);
    Txt_Code->setFont(font);
    // Tab stops every half inch (720 twips), so that tabbed code lines up as authors expect.
    Txt_Code->setTabStopDistance(Twips::toPixels(720));

    // Pic_Shadow and Lvw_Attributes make up the popup list; both stay hidden until it is shown,
    // and HidePopupList hides both.
    Pic_Shadow = new QWidget(this);
    Pic_Shadow->hide();
    Lvw_Attributes = new QListWidget(this);
    Lvw_Attributes->hide();
    SetUpPopupList();
    SetUpJavaScriptBar();

    // Key preview: the window sees every key of its controls first.
    for (QWidget *w : {static_cast<QWidget *>(Txt_Code), static_cast<QWidget *>(Cmb_Functions),
                       static_cast<QWidget *>(Cmb_Variables)})
        w->installEventFilter(this);

    connect(Txt_Code, &RichTextBox::changed, this, &Frm_Code::TxtCodeChange);
    connect(Txt_Code, &RichTextBox::selChanged, this, &Frm_Code::TxtCodeSelChange);
    connect(Txt_Code, &RichTextBox::keyDown, this, &Frm_Code::TxtCodeKeyDown);
    connect(Txt_Code, &RichTextBox::keyUp, this, [this](int code, int shift) { Txt_Code_KeyUp(code, shift); });
    // A click in the text refreshes the debug window when it is loaded.
    connect(Txt_Code, &RichTextBox::mouseDown, this, [](int, int, double, double) {
        if (TheRegistry().IsLoaded(WindowId::Frm_DeBug))
            TheRegistry().RefreshWindow(WindowId::Frm_DeBug);
    });
    connect(Txt_Code, &RichTextBox::mouseMove, this, [](int, int, double x, double y) {
        MouseX = x;
        MouseY = y;
    });
    // Focusing the window puts the focus in the text.
    setFocusProxy(Txt_Code);
}

Frm_Code::~Frm_Code()
{
    // Destroyed without a close (the main window going away): the main
    // window may be half gone already, so only the loaded state is kept right.
    if (s_instance == this) {
        s_instance = nullptr;
        AttachUndo(nullptr);
        // The text goes back to the document here too, so Doc() keeps the latest code even without
        // FormUnload.
        Doc().SetCodeText(Txt_Code->Text());
    }
}

void Frm_Code::FormLoad()
{
    // Set first, so IsLoaded reports true while the rest of the load runs.
    m_loaded = true;
    SimWindowState = 0;
    setWindowTitle(QStringLiteral("HTML Code"));
    SyntaxCheckFired = false;
    // Maximizing needs the MDI subwindow; a standalone window keeps its size.
    if (G().AutoMaximize && m_sub) {
        m_sub->show();
        m_sub->showMaximized();     // becomes the filled layout
    }

    Registry &reg = TheRegistry();
    for (size_t i = 0; i < ToolStates.size(); ++i) {
        // pos[1] is "True" when the tool window was open at the last unload; pos[2] to pos[5] hold
        // its left, top, width and height as text.
        const PosArray &pos = G().*ToolStates[i].pos;
        if (pos[1] != QLatin1String("True"))
            continue;
        ReopenToolWindow(ToolStates[i].window);
        TwipsRect r = reg.Geometry(ToolStates[i].window);
        // Only the leading number of each saved text is used for the geometry.
        r.Left = OptionsValidation::LeadingNumber(pos[2]);
        r.Top = OptionsValidation::LeadingNumber(pos[3]);
        // The format subclass window keeps its own size; only its position comes back.
        if (i != FormatSubClassIndex) {
            r.Width = OptionsValidation::LeadingNumber(pos[4]);
            r.Height = OptionsValidation::LeadingNumber(pos[5]);
        }
        reg.SetGeometry(ToolStates[i].window, r);
    }

    AssistantHelpText = JoinedLines(TextFile::readLines(Folders::dataFile(QStringLiteral("assistant.hlp"))));
    const auto attributes = TextFile::readLines(Folders::dataFile(QStringLiteral("attribute.lst")));
    AttributeListText = JoinedLines(attributes);
    // One read of attribute.lst serves both texts: all of its lines for the attribute list, only
    // the "<js-" lines for the script objects Txt_Code_KeyUp looks up.
    JavaScriptObjectText = JoinedLines(attributes, true);

    // Taking the kept text back is no edit: it leaves the document's
    // modified state alone and only becomes the first undo snapshot.
    m_restoring = true;
    Txt_Code->SetText(Doc().CodeText());
    m_restoring = false;

    ActivateFunktions();
}

void Frm_Code::FormActivate()
{
    // Activation refreshes the line and column panels and the toolbar.
    GetCursorPos();
    ActivateToolBar();
}

void Frm_Code::closeEvent(QCloseEvent *e)
{
    // The close is always accepted.
    FormUnload();
    e->accept();
}

void Frm_Code::FormUnload()
{
    // The flag lets a close and unload() run the work only once between them.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_loaded = false;

    Registry &reg = TheRegistry();
    for (size_t i = 0; i < ToolStates.size(); ++i) {
        PosArray &pos = G().*ToolStates[i].pos;
        // An open tool window is recorded as "True" with its geometry and then unloaded; a closed
        // one only gets "False".
        if (reg.IsLoaded(ToolStates[i].window)) {
            const TwipsRect r = reg.Geometry(ToolStates[i].window);
            pos[1] = QStringLiteral("True");
            pos[2] = Layout::NumberText(r.Left);
            pos[3] = Layout::NumberText(r.Top);
            if (i != FormatSubClassIndex) {
                pos[4] = Layout::NumberText(r.Width);
                pos[5] = Layout::NumberText(r.Height);
            }
            reg.UnloadWindow(ToolStates[i].window);
        } else {
            pos[1] = QStringLiteral("False");
        }
    }
    // Empties the line and column panels GetCursorPos writes.
    reg.SetPanel(4, QString());
    reg.SetPanel(5, QString());
    reg.UnloadWindow(WindowId::Frm_DeBug);
    reg.UnloadWindow(WindowId::Frm_Search);
    // The text goes back to the document before s_instance is cleared.
    Doc().SetCodeText(Txt_Code->Text());
    if (s_instance == this) {
        s_instance = nullptr;
        AttachUndo(nullptr);
    }
    if (reg.IsLoaded(WindowId::Frm_ProjectManager))
        reg.ActualizeSize(WindowId::Frm_ProjectManager);
    ActivateFunktions();
}

// --- layout ---

void Frm_Code::FormResize()
{
    // A minimized window keeps its controls as they are.
    if (m_sub && m_sub->isMinimized())
        return;
    const TwipsRect outer = Geometry();
    const Layout::CodeControls c = Layout::CodeWindowControls(outer.Width, outer.Height, m_textTop);
    // The formulas assume a fixed window frame in twips; the controls never
    // reach past the space this window really has.
    const int top = Twips::toPixels(m_textTop);
    // Each control is clamped to the window's real size: a formula width above width() becomes
    // width(), a negative one 0.
    const int textWidth = std::clamp(Twips::toPixels(c.TextWidth), 0, width());
    const int textHeight = std::clamp(Twips::toPixels(c.TextHeight), 0, std::max(0, height() - top));
    Txt_Code->setGeometry(0, top, textWidth, textHeight);
    const int barHeight = Twips::toPixels(BarHeight);
    Pic_ToolBar->setGeometry(0, 0, std::clamp(Twips::toPixels(c.BarWidth), 0, width()), barHeight);
    const int comboLeft = Twips::toPixels(FunctionsLeft);
    // The picture button gets the first FunctionsLeft twips of the bar.
    Tlb_JavaScript->setGeometry(0, 0, comboLeft, barHeight);
    Cmb_Functions->setGeometry(comboLeft, 0, std::max(0, Twips::toPixels(c.FunctionsWidth)), barHeight);
    Cmb_Variables->setGeometry(Twips::toPixels(c.VariablesLeft), 0, std::max(0, Twips::toPixels(c.VariablesWidth)),
                               barHeight);
}

void Frm_Code::ActivateToolBar()
{
    // ToolBarFor decides from the current file, the document type and ShowJavaScriptBar the
    // caption, whether the bar shows and whether preview commands are on.
    const Typing::ToolBarState s = Typing::ToolBarFor(Doc().CurrentFile(), Doc().DocumentType(), ShowJavaScriptBar);
    setWindowTitle(s.Caption);
    // The text starts at 330 twips with the bar and at 0 without it.
    m_textTop = s.BarUncovered ? BarHeight : 0;
    Pic_ToolBar->setVisible(s.BarUncovered);
    TheRegistry().SetPreviewCommandsEnabled(s.PreviewEnabled);
    FormResize();
}

void Frm_Code::GetCursorPos()
{
    // Writes e.g. "Ze 12" and "Sp 5" for the caret's line and column.
    TheRegistry().SetPanel(4, QStringLiteral("Ze ") + QString::number(Txt_Code->CaretLine()));
    TheRegistry().SetPanel(5, QStringLiteral("Sp ") + QString::number(Txt_Code->CaretColumn()));
}

// --- keys and changes ---

bool Frm_Code::eventFilter(QObject *watched, QEvent *e)
{
    // Every key press takes an undo snapshot before the control handles it; the event always goes
    // on to the control.
    if (e->type() == QEvent::KeyPress)
        FormKeyDown();
    return QWidget::eventFilter(watched, e);
}

void Frm_Code::FormKeyDown() { SaveUndo(); }

void Frm_Code::HidePopupList()
{
    Lvw_Attributes->hide();
    Pic_Shadow->hide();
}

void Frm_Code::TxtCodeChange()
{
    // Restoring the kept text only takes the snapshot; the document stays unmodified and no hints
    // run.
    if (m_restoring) {
        SaveUndo();
        return;
    }
    // A change made by undo or redo takes no new snapshot; the flag is cleared for the next
    // change.
    if (G().UndoRunning)
        G().UndoRunning = false;
    else
        SaveUndo();
    Txt_Code->setFocus();
    Doc().SetDocumentModified(true);
    TheRegistry().SetModified();
    CheckTypedTag();
    SyntaxCheckFired = false;
    HidePopupList();
    // When UmlautInsertion finds text for the line before the caret, the caret steps back one
    // character, the insertion goes in there, and the typed character after it is selected and
    // deleted, so the insertion replaces it.
    if (G().MenuToolsAutoUml) {
        const QString line = Txt_Code->LinesBefore(Txt_Code->SelStart());
        const QString insertion = Typing::UmlautInsertion(line, line.size());
        if (!insertion.isEmpty()) {
            Txt_Code->SetSelStart(Txt_Code->SelStart() - 1);
            Txt_Code->SetSelText(insertion);
            Txt_Code->SetSelLength(1);
            Txt_Code->SetSelText(QString());
        }
    }
}

void Frm_Code::CheckTypedTag()
{
    if (!G().MenuHelpAssistant)
        return;
    // Cleared first, so a hint from the last check never stays.
    TheRegistry().SetAssistantHelpText(QString());
    // The check looks back no further than the nearest "<".
    const QString before = Txt_Code->LinesBefore(Txt_Code->SelStart(), QLatin1Char('<'));
    // A Label hint goes to the assistant pane as text; an Animation hint goes to the assistant
    // with its index.
    const Typing::TagHint hint = Typing::CheckTypedTag(before, before.size(), G().TagList, AssistantHelpText);
    if (hint.kind == Typing::TagHint::Label)
        TheRegistry().SetAssistantHelpText(hint.text);
    else if (hint.kind == Typing::TagHint::Animation)
        TheRegistry().TellAssistant(hint.index, hint.text);
}

void Frm_Code::TxtCodeKeyDown(int *keyCode, int shift, bool *handled)
{
    const int code = *keyCode;
    // Ctrl holds only when shift is exactly 2.
    const bool ctrl = shift == 2;
    HidePopupList();
    if (ctrl && (code == 90 || code == 89)) {
        // Ctrl+Z and Ctrl+Y run the Edit menu's Undo and Redo, as their
        // controls would: not while those are off. The control's own undo is
        // off, as the editor keeps its own snapshots.
        TheRegistry().RunCommandByKey(code == 90 ? QStringLiteral("Menu_Edit_Undo")
                                                 : QStringLiteral("Menu_Edit_Redo"));
        *handled = true;
        return;
    }
    // Ctrl+X copies here with LF line ends; the selection is deleted further down.
    if (ctrl && code == 88 && Txt_Code->SelLength() > 0)
        CopySelection();
    if (ctrl && code == 67) {
        // Copy leaves the document as it is; the selection collapses to a
        // caret after the copied text, as when it had been pasted back.
        if (Txt_Code->SelLength() > 0) {
            CopySelection();
            Txt_Code->SetSelStart(Txt_Code->SelStart() + Txt_Code->SelLength());
        }
        *handled = true;
        return;
    }
    // Tab over a selection first collapses it, so the Tab does not replace the selected text.
    if (code == 9 && Txt_Code->SelLength() > 0)
        Txt_Code->SetSelLength(0);
    // Enter (13) or an arrow key (37 to 40) refreshes a loaded debug window once until the next
    // text change.
    if (!SyntaxCheckFired && TheRegistry().IsLoaded(WindowId::Frm_DeBug)
        && (code == 13 || (code >= 37 && code <= 40))) {
        SyntaxCheckFired = true;
        TheRegistry().RefreshWindow(WindowId::Frm_DeBug);
    }
    // Ctrl with 0 to 9 (codes 48 to 57) inserts the text G().KeyCombos holds for that digit in
    // place of the selection.
    if (ctrl && code >= 48) {
        if (code <= 57) {
            Txt_Code->SetSelText(Typing::KeyComboText(code, G().KeyCombos));
            if (TheRegistry().IsLoaded(WindowId::Frm_DeBug))
                TheRegistry().RefreshWindow(WindowId::Frm_DeBug);
        } else if (code == 88 || code == 86) {
            // Cut (copied above) and paste over the selection.
            Txt_Code->SetSelText(QString());
        }
        // Any other Ctrl key that reaches the text leaves it as it is.
    }
}

void Frm_Code::Txt_Code_KeyUp(int KeyCode, int Shift)
{
    // Ctrl+Space starts word completion at the caret.
    if (Shift == 2 && KeyCode == 32)
        OpenAutoWord(-1);
    // The member list opens in a .js file, or in any file while the JavaScript bar is shown.
    const bool script = Typing::UpperExtension(Doc().CurrentFile()) == QLatin1String("JS") || ShowJavaScriptBar;
    // 190 is the period key's code: the list opens right after a "." is typed.
    if (script && KeyCode == 190) {
        // Only a name found in JavaScriptObjectText before the dot opens its members.
        if (const auto name = Typing::ObjectBeforeDot(Txt_Code->Text(), Txt_Code->SelStart(), JavaScriptObjectText))
            ShowObjectMembers(*name);
    }
}

void Frm_Code::OpenAutoWord(int AddChar) { CompleteWordAtCaret(AddChar); }

// The clipboard is shared with the other programs of the desktop, which end
// their lines with LF alone: a CR there shows as a stray character.
void Frm_Code::CopySelection()
{
    // Cleared first, so no earlier clipboard data stays next to the new text.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // "a\r\nb" goes to the clipboard as "a\nb"; the document keeps its CR LF.
    clipboard->setText(Txt_Code->SelText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Frm_Code::TxtCodeSelChange()
{
    // A caret move refreshes the main window's commands and the line and column panels.
    ActivateFunktions();
    GetCursorPos();
}

// --- main window commands ---

void InstallDocumentWindow()
{
    Registry &r = TheRegistry();
    r.SetCommand(QStringLiteral("Menu_Edit_Undo"), DoUndo);
    r.SetCommand(QStringLiteral("Menu_Edit_Redo"), DoRedo);
    // Menu_View_Code creates and loads the window first when none exists.
    r.SetCommand(QStringLiteral("Menu_View_Code"), [] { Frm_Code::instance()->BringToFront(); });
}
