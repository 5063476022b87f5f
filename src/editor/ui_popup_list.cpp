// The document window's popup list (attributes, word alternatives, script
// members, word completions) and its JavaScript bar.
#include "editor/frm_code.h"
#include "base/registry.h"
#include "editor/text_edits.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/helpers.h"
#include "platform/ui_picture_cache.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>

namespace {

// Sizes in twips, turned into pixels by Twips::toPixels: eight rows of 270 fit within 2250, so
// from the ninth row on the list is capped and scrolls.
constexpr double ItemHeight = 270;
constexpr double MaxListHeight = 2250;
constexpr double ListWidth = 2175;
constexpr double PointerGap = 15;
constexpr double ShadowOffset = 75;
// The x, in pixels and not twips, to which a closed list is moved; its y is kept.
constexpr int ParkedLeft = -3000;
// The item role that carries an item's tag ("Function", "AutoWord", a member kind or empty), read
// back by PickListItem.
constexpr int TagRole = Qt::UserRole;

// Help texts for the assistant, sent with index 1 when a list of members, word alternatives,
// attributes or completions opens.
const QString MemberListText = QStringLiteral(
    "Aus dieser Liste können Sie Eigenschaften, Funktionen und Objekte des Objektes vor dem Punkt auswählen.");
const QString WordListText =
    QStringLiteral("Aus dieser Liste können Sie Attributwerte auswählen, die mit dem markierten Text zusammenhängen.");
const QString AttributeListHelp =
    QStringLiteral("Aus dieser Liste können Sie verschiedene zu den Tags gehörende Attribute auswählen.");
const QString CompletionText = QStringLiteral("Aus dieser Liste können Sie wählen, wie das Wort fortgesetzt werden soll.");

// Reaches the assistant only while its window is loaded and does nothing otherwise; index 0 with
// an empty text is sent when lists are closed by a click, a key or a pick.
void Tell(int index, const QString &text)
{
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(index, text);
}

// Keys and focus of the list, the text's focus and clicks on the shadow.
class PopupEvents : public QObject {
public:
    // Owned by the form, so it goes with it; one instance watches the list, the text, the shadow
    // and Pic_List, and keyPress gets character codes: 13 Enter, 27 Escape, 8 Backspace or the
    // typed character.
    explicit PopupEvents(Frm_Code *form, std::function<void(int)> keyPress)
        : QObject(form), m_form(form), m_keyPress(std::move(keyPress))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        Frm_Code *f = m_form;
        if (watched == f->Lvw_Attributes) {
            if (e->type() == QEvent::KeyPress) {
                auto *k = static_cast<QKeyEvent *>(e);
                // Any modifier held, or a bare Shift, Control or Alt, leaves the list for the
                // text, and the key is eaten.
                const int shift = RichTextBox::ShiftMask(k->modifiers());
                if (shift != 0 || k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control
                    || k->key() == Qt::Key_Alt) {
                    BackToText();
                    return true;
                }
                if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                    m_keyPress(13);
                    return true;
                }
                if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Backspace) {
                    m_keyPress(k->key() == Qt::Key_Escape ? 27 : 8);
                    return true;
                }
                // A printable character (code 32 or more) is passed on with its code, and
                // ListKeyPress types it into the text.
                const QString t = k->text();
                if (!t.isEmpty() && !t[0].isNull() && t[0].unicode() >= 32) {
                    m_keyPress(t[0].unicode());
                    return true;
                }
                return false;   // arrows and pages move in the list
            }
            // Focus leaving the list closes it; the event still goes on to the list.
            if (e->type() == QEvent::FocusOut)
                Close(f);
        } else if (watched == f->Txt_Code) {
            // The text losing focus closes the list unless a list opened from the keyboard is
            // active or the list itself now has the focus.
            if (e->type() == QEvent::FocusOut && !Frm_Code::ListActive && !f->Lvw_Attributes->hasFocus())
                Close(f);
        } else if (watched == f->Pic_Shadow || watched == f->Pic_List) {
            // A click on the shadow or on Pic_List hides list and shadow without moving the list
            // to ParkedLeft, and the click is eaten.
            if (e->type() == QEvent::MouseButtonPress) {
                f->Lvw_Attributes->hide();
                f->Pic_Shadow->hide();
                Tell(0, QString());
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    // Hides both and moves the list to ParkedLeft with its y kept, as InsertAttribute does.
    static void Close(Frm_Code *f)
    {
        f->Pic_Shadow->hide();
        f->Lvw_Attributes->hide();
        f->Lvw_Attributes->move(ParkedLeft, f->Lvw_Attributes->y());
    }
    // Moving the focus to the text makes the list lose it, so the focus-out branch closes the
    // list.
    void BackToText()
    {
        m_form->Txt_Code->setFocus();
        m_form->Txt_Code->SetSelLength(0);
        Tell(0, QString());
    }
    Frm_Code *m_form;
    std::function<void(int)> m_keyPress;
};

// Rows of the height the list gives them (0: the style's own).
class RowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // 0 keeps the style's row height; PlaceList sets it before laying the rows out again.
    int rowHeight = 0;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (rowHeight > 0)
            size.setHeight(rowHeight);
        return size;
    }
};

} // namespace

// Shared by all code windows: TagStart and TagNameLength come from the last right click on a tag
// and place the attribute InsertAttribute adds; AutoWordStart and AutoWordEnd bound the fragment a
// picked completion replaces.
qint64 Frm_Code::TagStart = 0, Frm_Code::TagNameLength = 0;
qint64 Frm_Code::AutoWordStart = 0, Frm_Code::AutoWordEnd = 0;

void Frm_Code::SetUpPopupList()
{
    // Pic_List is created here, 1695 twips square and hidden; Pic_Shadow must already exist and
    // only gets its grey background.
    Pic_List = new QWidget(this);
    Pic_List->setAutoFillBackground(true);
    Pic_List->resize(Twips::toPixels(1695), Twips::toPixels(1695));
    Pic_List->hide();
    Pic_Shadow->setAutoFillBackground(true);
    QPalette shadow = Pic_Shadow->palette();
    shadow.setColor(QPalette::Window, QColor(192, 192, 192));
    Pic_Shadow->setPalette(shadow);

    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    Lvw_Attributes->setFont(font);
    Lvw_Attributes->setObjectName(QStringLiteral("Lvw_Attributes"));
    Lvw_Attributes->setIconSize(QSize(16, 16));
    // Uniform sizes let the view take every row's height from one row, so the delegate's rowHeight
    // applies to all rows alike.
    Lvw_Attributes->setUniformItemSizes(true);
    Lvw_Attributes->setSelectionMode(QAbstractItemView::SingleSelection);
    Lvw_Attributes->setItemDelegate(new RowHeightDelegate(Lvw_Attributes));
    Lvw_Attributes->move(ParkedLeft, 0);

    // One filter object, owned by the form, serves all four widgets; list keys reach ListKeyPress
    // through the lambda.
    auto *events = new PopupEvents(this, [this](int key) { ListKeyPress(key); });
    Lvw_Attributes->installEventFilter(events);
    Txt_Code->installEventFilter(events);
    Pic_Shadow->installEventFilter(events);
    Pic_List->installEventFilter(events);
    // A click on an item picks it at once; of the mouse buttons, Txt_Code_MouseDown acts only on 1
    // and 2.
    connect(Lvw_Attributes, &QListWidget::itemClicked, this, [this] { PickListItem(); });
    connect(Txt_Code, &RichTextBox::mouseDown, this,
            [this](int button, int shift, double x, double y) { Txt_Code_MouseDown(button, shift, x, y); });
}

void Frm_Code::AddListItem(const QString &text, const QString &icon, const QString &tag)
{
    // The icon is the resource SVG of that name; tag goes into TagRole.
    auto *item = new QListWidgetItem(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/%1.svg").arg(icon)), text);
    item->setData(TagRole, tag);
    Lvw_Attributes->addItem(item);
}

void Frm_Code::PlaceList(int items, double x, double y)
{
    // The height follows the item count up to the cap: 3 items give 810 twips, 9 give 2430, cut to
    // 2250.
    const double height = std::min(ItemHeight * items, MaxListHeight);
    // x and y are twips relative to the text, nudged by PointerGap; y is also shifted by the
    // text's top in pixels.
    Lvw_Attributes->setGeometry(Twips::toPixels(x + PointerGap), Txt_Code->y() + Twips::toPixels(y + PointerGap),
                                Twips::toPixels(ListWidth), Twips::toPixels(height));
    // The list is as high as its rows, but its frame takes some of that room:
    // a list that is not cut shares what is inside the frame among its rows,
    // so that items that fit show no scroll bar.
    if (auto *rows = dynamic_cast<RowHeightDelegate *>(Lvw_Attributes->itemDelegate())) {
        const int full = Twips::toPixels(ItemHeight);
        const int inside = Lvw_Attributes->height() - 2 * Lvw_Attributes->frameWidth();
        // Worked: 3 uncut items share inside/3 pixels each, but never more than a full 270-twip
        // row; a capped or empty list keeps full rows, and a capped one scrolls.
        rows->rowHeight = items > 0 && ItemHeight * items <= MaxListHeight ? std::min(full, inside / items) : full;
        // Lays the rows out again so the new row height takes effect now.
        Lvw_Attributes->doItemsLayout();
    }
}

void Frm_Code::FitListIntoCode()
{
    // Moves the list left and up, keeping its size, so its right and bottom edges do not pass
    // those of the text; it never moves it right or down.
    QRect r = Lvw_Attributes->geometry();
    const QRect text = Txt_Code->geometry();
    if (r.right() > text.right())
        r.moveRight(text.right());
    if (r.bottom() > text.bottom())
        r.moveBottom(text.bottom());
    Lvw_Attributes->setGeometry(r);
}

void Frm_Code::ShowPopupList()
{
    // The list is hidden while the shadow is placed 75 twips down and right of it; Pic_List is
    // first moved to the list's corner.
    Lvw_Attributes->hide();
    const QRect r = Lvw_Attributes->geometry();
    const int offset = Twips::toPixels(ShadowOffset);
    Pic_List->move(r.topLeft());
    Pic_Shadow->setGeometry(r.translated(offset, offset));
    // Lets pending paints run, without taking user input, before the shadow appears.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Pic_Shadow->show();
    Pic_Shadow->raise();
    Pic_List->hide();
    Lvw_Attributes->setGeometry(r);
    // Raised after the shadow, so the list lies above it.
    Lvw_Attributes->show();
    Lvw_Attributes->raise();
}

void Frm_Code::Txt_Code_MouseDown(int button, int, double x, double y)
{
    // The first mouse-down while the debug window is loaded refreshes that window;
    // SyntaxCheckFired keeps later clicks from doing it again here.
    if (!SyntaxCheckFired && TheRegistry().IsLoaded(WindowId::Frm_DeBug)) {
        SyntaxCheckFired = true;
        TheRegistry().RefreshWindow(WindowId::Frm_DeBug);
    }
    // Button 1 only closes the list and clears the assistant; buttons other than 1 and 2 do
    // nothing more.
    if (button == 1) {
        HidePopupList();
        Tell(0, QString());
        return;
    }
    if (button != 2)
        return;
    Pic_List->hide();
    HidePopupList();
    // With UseWindowsMenu set, each list entry is also added to the code menu, so its earlier
    // attribute entries are unloaded first.
    if (G().UseWindowsMenu)
        TheRegistry().UnloadMenuAttributes();
    const QString selected = Txt_Code->SelText();
    // A selection is a word to change when, ignoring case, it stands whole between ß marks in
    // WordChangeList: "Left" matches an entry "ßleftß" but not "ßleftmostß".
    const bool word = !selected.isEmpty()
                      && LCaseChars(G().WordChangeList).contains(u'ß' + LCaseChars(selected) + u'ß');
    Lvw_Attributes->clear();
    bool offered = false;
    if (word) {
        const QStringList words = TextEdits::WordAlternatives(G().WordChangeList, selected);
        for (const QString &w : words) {
            AddListItem(w, QStringLiteral("Attribute"), QString());
            TheRegistry().AddMenuAttribute(w, w);
        }
        PlaceList(int(words.size()), x, y);
        // PopupListMode makes InsertAttribute replace the selection with the picked text instead
        // of adding an attribute to the tag.
        PopupListMode = true;
        offered = !words.isEmpty();
        if (!offered)
            return;   // no menu either
        Tell(1, WordListText);
    } else {
        PopupListMode = false;
        // The tag around the caret fixes where a picked attribute goes; its start and name length
        // are kept in the shared statics for InsertAttribute.
        const TextEdits::TagAtCaret tag = TextEdits::FindTagAtCaret(Txt_Code->Text(), Txt_Code->SelStart());
        TagStart = tag.tagStart;
        TagNameLength = tag.tagNameLength;
        // Without a tag at the caret the list stays empty.
        const QStringList attributes =
            tag.found ? TextEdits::TagAttributes(AttributeListText, G().TagList, tag.name) : QStringList();
        for (const QString &a : attributes) {
            AddListItem(a, QStringLiteral("Attribute"), QString());
            TheRegistry().AddMenuAttribute(a, a);
        }
        PlaceList(int(attributes.size()), x, y);
        offered = !attributes.isEmpty();
        // An empty list ends here unless the code menu is used, which is then shown even without
        // attribute entries.
        if (!offered && !G().UseWindowsMenu)
            return;
        if (offered)
            Tell(1, AttributeListHelp);
    }
    // With UseWindowsMenu the list is filled and fitted but not shown; the menu at the mouse
    // pointer offers the same entries.
    if (offered) {
        FitListIntoCode();
        if (!G().UseWindowsMenu)
            ShowPopupList();
    }
    if (G().UseWindowsMenu)
        TheRegistry().ShowCodeMenu(QCursor::pos());
}

void Frm_Code::ShowObjectMembers(const QString &objectName)
{
    // The members are looked up before the check; an object not listed in JavaScriptObjectText,
    // where names stand between dashes compared without case (e.g. "-WINDOW-" for "window"),
    // leaves the list as it was.
    const QList<TextEdits::Member> members = TextEdits::ObjectMembers(JavaScriptObjectText, objectName);
    if (!UCaseChars(JavaScriptObjectText).contains(u'-' + UCaseChars(objectName) + u'-'))
        return;
    Lvw_Attributes->clear();
    for (const TextEdits::Member &m : members)
        AddListItem(m.name, m.kind, m.kind);
    PlaceList(int(members.size()), MouseX, MouseY);
    PopupListMode = true;
    // Without members the list is placed but stays hidden; PopupListMode is set anyway.
    if (members.isEmpty())
        return;
    OpenFocusedList(MemberListText);
}

void Frm_Code::CompleteWordAtCaret(int addChar)
{
    // addChar moves the caret forward before the fragment is looked up; 0 leaves it where it is.
    Txt_Code->SetSelStart(Txt_Code->SelStart() + addChar);
    const TextEdits::Completion c = TextEdits::CompleteWord(Txt_Code->Text(), Txt_Code->SelStart());
    AutoWordStart = c.fragmentStart;
    AutoWordEnd = c.fragmentEnd;
    Lvw_Attributes->clear();
    for (const QString &w : c.words)
        AddListItem(w, QStringLiteral("Attribute"), QStringLiteral("AutoWord"));
    // A single candidate replaces the fragment at once, without a list: with the fragment at 10 to
    // 13, the three characters there become the word.
    if (c.words.size() == 1) {
        Txt_Code->SetSelStart(c.fragmentStart);
        Txt_Code->SetSelLength(c.fragmentEnd - c.fragmentStart);
        Txt_Code->SetSelText(c.words.first());
        return;
    }
    // Several candidates open the list with the keyboard focus; none leaves it placed but hidden.
    PlaceList(int(c.words.size()), MouseX, MouseY);
    PopupListMode = true;
    if (c.words.isEmpty())
        return;
    OpenFocusedList(CompletionText);
}

void Frm_Code::OpenFocusedList(const QString &helpText)
{
    // Opened from the keyboard: the list takes the focus and stays open
    // while the text loses it.
    ListActive = true;
    FitListIntoCode();
    ShowPopupList();
    // The first row becomes current so Enter can pick it straight away.
    Lvw_Attributes->setCurrentRow(0);
    Lvw_Attributes->setFocus();
    Tell(1, helpText);
}

void Frm_Code::PickListItem()
{
    QListWidgetItem *item = Lvw_Attributes->currentItem();
    // Only a current row that is also selected is picked; otherwise nothing happens.
    if (!item || !item->isSelected())
        return;
    const QString text = item->text();
    const QString tag = item->data(TagRole).toString();
    if (tag == QLatin1String("Function")) {
        // Functions get "()" with the caret stepped back between the parentheses, so "alert"
        // becomes alert() with the caret before ")".
        InsertAttribute(text + QStringLiteral("()"));
        Txt_Code->SetSelStart(Txt_Code->SelStart() - 1);
    } else if (tag == QLatin1String("AutoWord")) {
        // The completion replaces the fragment stored by CompleteWordAtCaret; the focus going to
        // the text closes the list through its focus-out filter.
        Txt_Code->SetSelStart(AutoWordStart);
        Txt_Code->SetSelLength(AutoWordEnd - AutoWordStart);
        Txt_Code->SetSelText(text);
        Txt_Code->setFocus();
    } else {
        // Anything else goes through InsertAttribute, which also closes the list; the selection is
        // dropped afterwards.
        InsertAttribute(text);
        Txt_Code->SetSelLength(0);
    }
}

void Frm_Code::ListKeyPress(int keyAscii)
{
    // Enter picks the current item; other codes, apart from 37 to 40, return to the text without a
    // selection and type the character there when it is printable, so Escape (27) and Backspace
    // (8) only leave the list.
    if (keyAscii == 13) {
        PickListItem();
    } else if (keyAscii < 37 || keyAscii > 40) {
        Txt_Code->setFocus();
        Txt_Code->SetSelLength(0);
        if (keyAscii >= 32)
            Txt_Code->SetSelText(QString(QChar(char16_t(keyAscii))));
    }
    // The assistant's help text is cleared after every key.
    Tell(0, QString());
}

void Frm_Code::InsertAttribute(const QString &CurrentAttributeName)
{
    // The undo point comes before the text changes, so the insertion can be undone.
    SaveUndo();
    // Ends the keyboard-opened state that kept the list open while the text lacked the focus.
    ListActive = false;
    if (PopupListMode) {
        Txt_Code->SetSelText(CurrentAttributeName);
    } else if (!CurrentAttributeName.startsWith(u'<') && !CurrentAttributeName.startsWith(u'·')) {
        Txt_Code->SetSelStart(TagStart + TagNameLength - 1);
        Txt_Code->SetSelText(u' ' + CurrentAttributeName + QStringLiteral("=\"\""));
        Txt_Code->SetSelStart(Txt_Code->SelStart() - 1);
    }
    // Parked and hidden as Close does, then the focus goes back to the text and the shadow is
    // removed.
    Lvw_Attributes->move(ParkedLeft, Lvw_Attributes->y());
    Lvw_Attributes->hide();
    Txt_Code->setFocus();
    Pic_Shadow->hide();
    Tell(0, QString());
}

// --- JavaScript bar ---

void Frm_Code::SetUpJavaScriptBar()
{
    // The boxes take no typed text; their names come from Refill, which sorts them itself.
    Cmb_Functions->setObjectName(QStringLiteral("Cmb_Functions"));
    Cmb_Variables->setObjectName(QStringLiteral("Cmb_Variables"));
    for (QComboBox *box : {Cmb_Functions, Cmb_Variables}) {
        box->setEditable(false);
        box->setInsertPolicy(QComboBox::InsertAlphabetically);
    }
    // The lists are filled afresh each time they open.
    struct DropDown : QObject {
        Frm_Code *form;
        explicit DropDown(Frm_Code *f) : QObject(f), form(f) {}
        bool eventFilter(QObject *watched, QEvent *e) override
        {
            // A mouse press, F4 or any key with Alt counts as opening; the list is refilled from
            // the current text before the box handles the event, which still goes on to it.
            const bool opens = e->type() == QEvent::MouseButtonPress
                               || (e->type() == QEvent::KeyPress
                                   && (static_cast<QKeyEvent *>(e)->key() == Qt::Key_F4
                                       || (static_cast<QKeyEvent *>(e)->modifiers() & Qt::AltModifier)));
            if (opens) {
                if (watched == form->Cmb_Functions)
                    form->FillFunctionList();
                else if (watched == form->Cmb_Variables)
                    form->FillVariableList();
            }
            return QObject::eventFilter(watched, e);
        }
    };
    auto *dropDown = new DropDown(this);
    Cmb_Functions->installEventFilter(dropDown);
    Cmb_Variables->installEventFilter(dropDown);
    // The author writes in the document: a list that closes, chosen from or
    // not (Escape, a click beside it), leaves the keys there and not in the
    // list, where Home, End and the arrows would pick a name.
    struct ListClosed : QObject {
        Frm_Code *form;
        explicit ListClosed(Frm_Code *f) : QObject(f), form(f) {}
        bool eventFilter(QObject *watched, QEvent *e) override
        {
            if (e->type() == QEvent::Hide)
                // After the closing popup has given the keys back to the list.
                QTimer::singleShot(0, form, [f = form] {
                    // Checked once control is back in the event loop: focus that went elsewhere
                    // than the two boxes is left alone.
                    const QWidget *focus = f->window()->focusWidget();
                    if (focus == f->Cmb_Functions || focus == f->Cmb_Variables)
                        f->Txt_Code->setFocus(Qt::PopupFocusReason);
                });
            return QObject::eventFilter(watched, e);
        }
    };
    auto *listClosed = new ListClosed(this);
    for (QComboBox *box : {Cmb_Functions, Cmb_Variables})
        box->view()->window()->installEventFilter(listClosed);
    // activated fires on a choice by the author, not on the clear and index change Refill makes.
    connect(Cmb_Functions, &QComboBox::activated, this, [this] { Cmb_Functions_Click(); });
    connect(Cmb_Variables, &QComboBox::activated, this, [this] { Cmb_Variables_Click(); });
    // Only a toolbar action named "NewFunction" is connected; without one, the toolbar offers no
    // new function.
    for (QAction *a : Tlb_JavaScript->actions())
        if (a->objectName() == QLatin1String("NewFunction"))
            connect(a, &QAction::triggered, this, [this] { NewFunction(); });
}

namespace {
void Refill(QComboBox *box, QStringList names)
{
    // Sorted without regard to case; the index -1 then leaves the box showing no name until one is
    // chosen.
    names.sort(Qt::CaseInsensitive);
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(-1);
}
}

void Frm_Code::FillFunctionList() { Refill(Cmb_Functions, TextEdits::FunctionNames(Txt_Code->Text())); }

void Frm_Code::FillVariableList() { Refill(Cmb_Variables, TextEdits::VariableNames(Txt_Code->Text())); }

void Frm_Code::Cmb_Functions_Click()
{
    // A negative position means no definition was found for the chosen name; the selection is then
    // only dropped.
    const qint64 at = TextEdits::FunctionDefinition(Txt_Code->Text(), Cmb_Functions->currentText());
    if (at >= 0)
        Txt_Code->SetSelStart(at);
    else
        Txt_Code->SetSelLength(0);
    Txt_Code->setFocus();
}

void Frm_Code::Cmb_Variables_Click()
{
    // The chosen variable name replaces the selection, with an undo point first.
    SaveUndo();
    Txt_Code->SetSelText(Cmb_Variables->currentText());
    Txt_Code->setFocus();
}

void Frm_Code::NewFunction()
{
    SaveUndo();
    Txt_Code->SetSelText(TextEdits::NewFunctionSkeleton());
    // The caret goes four characters back from where the inserted skeleton left it.
    Txt_Code->SetSelStart(Txt_Code->SelStart() - 4);
}
