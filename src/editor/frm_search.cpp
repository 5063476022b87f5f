/*
 * Runs a non-modal find-and-replace dialog over the document window's text box, with at most one
 * instance at a time through s_search. The constructor builds the controls and wires them to
 * Cmd_Control_Click and Chk_Option_Click. A search first fixes a range with SetUpRange, then
 * SearchText walks forward from SearchPosition; single and global replacement build on those same
 * fields. Editing either text box drops the search position, so the next action starts over. Every
 * way of closing passes through FormUnload, which clears the instance pointer and the assistant
 * hint, and each finished search hands the keyboard back through TakeKeysBack.
 */
#include "editor/frm_search.h"

#include "editor/frm_code.h"
#include "editor/text_edits.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

// The one open dialog, set by instance() and cleared by FormUnload, so exists() turns false as
// soon as the dialog starts closing, before Qt deletes it.
Frm_Search *s_search = nullptr;

// Converts a rectangle given in twips, the unit all the places below use, into pixels.
QRect Place(double left, double top, double width, double height) { return ToPixels({left, top, width, height}); }

// Null while the document window is not loaded; every step that touches the text checks it first.
RichTextBox *Code() { return Frm_Code::exists() ? Frm_Code::instance()->Txt_Code : nullptr; }

void SetBoxEnabled(QLineEdit *box, bool on)
{
    box->setEnabled(on);
    QPalette p = box->palette();
    // A disabled box takes the button colour as its background so it visibly greys out, and gets
    // the normal base colour back when enabled again.
    p.setColor(QPalette::Base, on ? box->style()->standardPalette().color(QPalette::Base)
                                  : box->style()->standardPalette().color(QPalette::Button));
    box->setPalette(p);
}

} // namespace

Frm_Search *Frm_Search::instance()
{
    if (!s_search) {
        QWidget *owner = TheShell() ? TheShell()->mainWidget() : nullptr;
        s_search = new Frm_Search(owner);
    }
    return s_search;
}

bool Frm_Search::exists() { return s_search != nullptr; }

void Frm_Search::unload()
{
    if (s_search)
        s_search->close();
}

Frm_Search::Frm_Search(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Search"));
    setWindowTitle(QStringLiteral("Suchen"));
    // With WA_DeleteOnClose a close deletes the dialog; since FormUnload has cleared the pointer,
    // the next instance() builds a new one with fresh search state.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(Twips::toPixels(7110), Twips::toPixels(2190));
    // The captions were laid out for a small dialog font.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);

    auto *label0 = new QLabel(QStringLiteral("suchen nach:"), this);
    label0->setGeometry(Place(120, 120, 1095, 255));
    auto *label1 = new QLabel(QStringLiteral("ersetzen durch:"), this);
    label1->setGeometry(Place(120, 480, 1095, 255));
    for (int i = 0; i < 2; ++i) {
        Txt_Search[i] = new QLineEdit(this);
        Txt_Search[i]->setObjectName(QStringLiteral("Txt_Search%1").arg(i));
        Txt_Search[i]->setMaxLength(std::numeric_limits<int>::max());
        Txt_Search[i]->setGeometry(Place(1320, i == 0 ? 120 : 480, 4095, 285));
        // Any edit of either box ends the current search: "Weiter suchen" goes off and
        // SearchPosition drops to 0, which makes the next replacement take its range afresh and
        // the next search start at 1.
        connect(Txt_Search[i], &QLineEdit::textChanged, this, [this] {
            Cmd_Control[1]->setEnabled(false);
            SearchPosition = 0;
        });
    }
    // The replacement box stays greyed until "Text ersetzen" is checked.
    SetBoxEnabled(Txt_Search[1], false);

    auto *frame2 = new QGroupBox(QStringLiteral("Suchen in"), this);
    frame2->setGeometry(Place(120, 960, 2055, 1095));
    Opt_Option[0] = new QRadioButton(QStringLiteral("ganzes Dokument"), frame2);
    Opt_Option[0]->setGeometry(Place(120, 360, 1695, 255));
    Opt_Option[1] = new QRadioButton(QStringLiteral("markierter Text"), frame2);
    Opt_Option[1]->setGeometry(Place(120, 720, 1695, 255));
    Opt_Option[0]->setChecked(true);

    auto *frame1 = new QGroupBox(QStringLiteral("Suchoptionen"), this);
    frame1->setGeometry(Place(2280, 960, 3135, 1095));
    const char *checks[3] = {"Text ersetzen", "Groß- /Kleinschreibung beachten", "alles"};
    const QRect checkPlaces[3] = {Place(240, 360, 1335, 255), Place(240, 720, 2775, 255),
                                  Place(2280, 360, 735, 255)};
    for (int i = 0; i < 3; ++i) {
        Chk_Option[i] = new QCheckBox(QString::fromUtf8(checks[i]), frame1);
        Chk_Option[i]->setObjectName(QStringLiteral("Chk_Option%1").arg(i));
        Chk_Option[i]->setGeometry(checkPlaces[i]);
        connect(Chk_Option[i], &QCheckBox::clicked, this, [this, i] { Chk_Option_Click(i); });
    }
    // "alles" only matters for replacing; Chk_Option_Click(0) turns it on together with the
    // replace button.
    Chk_Option[2]->setEnabled(false);

    // Each entry's index is its slot in Cmd_Control; slots 3 and 4 stay null.
    const struct {
        int index;
        const char *caption;
        double top;
    } buttons[] = {{5, "&Neu suchen", 120}, {1, "&Weiter suchen", 600}, {2, "&Ersetzen", 1200},
                   {0, "S&chließen", 1680}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QStringLiteral("Cmd_Control%1").arg(b.index));
        button->setAutoDefault(false);
        button->setGeometry(Place(5640, b.top, 1335, 375));
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { Cmd_Control_Click(index); });
        Cmd_Control[size_t(b.index)] = button;
    }
    // "Weiter suchen" waits for a first search, "Ersetzen" for the "Text ersetzen" check box.
    Cmd_Control[1]->setEnabled(false);
    Cmd_Control[2]->setEnabled(false);

    setTabOrder(Txt_Search[0], Txt_Search[1]);
    setTabOrder(Txt_Search[1], Cmd_Control[5]);
    setTabOrder(Cmd_Control[5], Cmd_Control[1]);
    setTabOrder(Cmd_Control[1], Cmd_Control[2]);
    setTabOrder(Cmd_Control[2], Cmd_Control[0]);
    // This system's font is wider than the one the places were measured for.
    Twips::FitTexts(this);

    // The hint goes out only while the assistant window is loaded; FormUnload clears it again with
    // an empty text.
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(1, QStringLiteral(
            "Hiermit suchen sie Text-Teile im Dokument. Klicken Sie auf 'Neu suchen', um vom Anfang an zu suchen. "
            "Klicken Sie auf 'Suchen', um von der aktuellen Position weiter zu suchen."));
}

Frm_Search::~Frm_Search()
{
    FormUnload();
}

void Frm_Search::closeEvent(QCloseEvent *e)
{
    FormUnload();
    QDialog::closeEvent(e);
}

// Escape, the close button and the window frame all end here. The dialog's
// own close event calls reject(): a close() from here would run inside that
// close event, which then refuses to close and leaves the dialog on screen.
void Frm_Search::reject()
{
    FormUnload();
    QDialog::reject();
}

void Frm_Search::FormUnload()
{
    // Destructor, closeEvent and reject can all arrive for one close; m_unloaded lets only the
    // first act, and the pointer is cleared only if it still names this dialog.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (s_search == this)
        s_search = nullptr;
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(0, QString());
}

void Frm_Search::Chk_Option_Click(int index)
{
    // Unchecking "Text ersetzen" greys the replace button, the replacement box and "alles" again;
    // "alles" itself only changes the caption, since Cmd_Control_Click reads it at click time.
    if (index == 0) {
        const bool on = Chk_Option[0]->isChecked();
        Cmd_Control[2]->setEnabled(on);
        SetBoxEnabled(Txt_Search[1], on);
        Chk_Option[2]->setEnabled(on);
    } else if (index == 2) {
        Cmd_Control[2]->setText(Chk_Option[2]->isChecked() ? QStringLiteral("Alles &ersetzen")
                                                           : QStringLiteral("&Ersetzen"));
    }
}

void Frm_Search::SetUpRange()
{
    RichTextBox *box = Code();
    if (!box)
        return;
    if (Opt_Option[0]->isChecked()) {
        RangeStart = 0;
        // Ranges are 0-based offsets: a selection at offset 10 of length 5 gives 10 to 15, and
        // SearchPosition becomes 11, the 1-based place of offset 10. Without a document window the
        // previous range stays.
        RangeEnd = box->TextLength();
    } else {
        RangeStart = box->SelStart();
        RangeEnd = box->SelStart() + box->SelLength();
    }
    SearchPosition = RangeStart + 1;
}

bool Frm_Search::SearchText(bool replacing)
{
    Cmd_Control[1]->setEnabled(true);
    // SearchPosition 0 means no search since the last edit of a box; the search then starts at the
    // text's first character.
    if (SearchPosition == 0)
        SearchPosition = 1;
    RichTextBox *box = Code();
    const QString what = Txt_Search[0]->text();
    // FindText's result is used as a 1-based position with 0 for no match; without a document
    // window at stays 0 and the search simply ends.
    const qint64 at =
        box ? TextEdits::FindText(box->Text(), what, SearchPosition, Chk_Option[1]->isChecked()) : 0;
    // A match counts while its 1-based start is at most RangeEnd: with RangeEnd 15 a match at 15
    // (offset 14) is taken, one at 16 ends the search.
    if (at == 0 || at > RangeEnd) {
        MsgBox::information(this, QStringLiteral("Das Durchsuchen ist beendet."), QStringLiteral("Suchen"));
        TakeKeysBack();
        Cmd_Control[1]->setEnabled(false);
        // Back to the range start, so a following replacement or search covers the range again.
        SearchPosition = RangeStart + 1;
        SearchFinished = true;
        return false;
    }
    box->SetSelStart(at - 1);
    box->SetSelLength(what.size());
    Frm_Code::instance()->BringToFront();
    // The document window comes to the front to show the selection, but the dialog keeps the
    // keyboard.
    activateWindow();
    // When replacing, the caller swaps the selected match for the replacement next, so the search
    // resumes right after the inserted text: a match at 5 replaced by "abc" (5 to 7) continues at
    // 8. Otherwise it moves one character on, so overlapping matches are found too.
    SearchPosition = at + (replacing ? Txt_Search[1]->text().size() : 1);
    return true;
}

void Frm_Search::ReplaceAllMatches()
{
    RichTextBox *box = Code();
    if (!box)
        return;
    Cmd_Control[1]->setEnabled(true);
    const QString what = Txt_Search[0]->text();
    const QString with = Txt_Search[1]->text();
    // The 0-based offset of SearchPosition; both 0 and 1 give offset 0.
    const qint64 from = std::max<qint64>(SearchPosition, 1) - 1;
    const TextEdits::ReplaceAllResult r =
        TextEdits::ReplaceAll(box->Text(), what, with, from, RangeEnd, Chk_Option[1]->isChecked());
    // All matches are replaced by one edit of the document.
    if (r.count > 0) {
        // The selection spans from to r.replacedTo and takes r.result; RangeEnd adopts
        // r.newRangeEnd because the replacements change the range's length.
        box->SetSelStart(from);
        box->SetSelLength(r.replacedTo - from);
        box->SetSelText(r.result);
        RangeEnd = r.newRangeEnd;
    }
    // The message comes even when nothing matched.
    MsgBox::information(this, QStringLiteral("Das Durchsuchen ist beendet."), QStringLiteral("Suchen"));
    Cmd_Control[1]->setEnabled(false);
    SearchPosition = RangeStart + 1;
    SearchFinished = true;
    // Afterwards the whole range, with its updated end, is left selected.
    box->SetSelStart(RangeStart);
    box->SetSelLength(RangeEnd - RangeStart);
    TakeKeysBack();
}

// The closed message hands the keyboard to whichever window the window
// manager picks, often the document with its whole range selected, where
// the next search word would replace it: the keys come back to the search
// box, its text ready to be typed over.
void Frm_Search::TakeKeysBack()
{
    if (m_unloaded)
        return;
    raise();
    activateWindow();
    Txt_Search[0]->setFocus(Qt::OtherFocusReason);
    Txt_Search[0]->selectAll();
}

void Frm_Search::Cmd_Control_Click(int index)
{
    // Button 5 always retakes the range before searching; button 1 continues from SearchPosition.
    switch (index) {
    case 0:
        close();
        break;
    case 5:
        SetUpRange();
        SearchText(false);
        break;
    case 1:
        SearchText(false);
        break;
    case 2: {
        if (!Code())
            return;
        // The undo point is saved before the range is taken and before any text changes, even when
        // no match turns up.
        SaveUndo();
        const bool all = Chk_Option[2]->isChecked();
        // A global replacement always covers the whole range; a single one continues from the last
        // search unless no position is set yet.
        if (all || SearchPosition <= 1)
            SetUpRange();
        SearchFinished = false;
        if (all) {
            ReplaceAllMatches();
        } else if (SearchText(true)) {
            RichTextBox *box = Code();
            box->SetSelText(Txt_Search[1]->text());
            // The range grows or shrinks by the length difference: replacing "ab" with "xyz" moves
            // RangeEnd one further, so matches near its end stay inside.
            RangeEnd += Txt_Search[1]->text().size() - Txt_Search[0]->text().size();
        }
        break;
    }
    default:
        break;
    }
}

void InstallSearch()
{
    Registry &r = TheRegistry();
    // The registry gets a show action that creates the dialog if needed and brings it to the
    // front, plus unload and loaded queries backed by the single instance.
    r.RegisterWindow(WindowId::Frm_Search, {.show =
                                                [] {
                                                    Frm_Search *f = Frm_Search::instance();
                                                    f->show();
                                                    f->raise();
                                                    f->activateWindow();
                                                },
                                            .unload = [] { Frm_Search::unload(); },
                                            .isLoaded = [] { return Frm_Search::exists(); }});
    // The Edit menu's command shows the dialog, unless the text commands
    // bring their own.
    if (!r.HasCommand(QStringLiteral("Menu_Edit_Search")))
        r.SetCommand(QStringLiteral("Menu_Edit_Search"), [] { TheRegistry().ShowWindow(WindowId::Frm_Search); });
}
