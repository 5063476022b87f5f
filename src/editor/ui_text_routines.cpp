/*
 * Performs the edits behind the text commands on the document window's Txt_Code: tag case changes,
 * link search, end tag insertion, compaction, comment removal and number prefixes. Routines that
 * touch the control return when no document window is loaded, while LCaseTags and UCaseTags only
 * snapshot and return new text for their caller to write. Whole-text writes go through
 * SetWholeText, which skips an unchanged text so no needless change is recorded.
 */
#include "editor/ui_text_routines.h"

#include "editor/frm_code.h"
#include "editor/text_edits.h"
#include "editor/text_routines.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/ui_shell.h"

namespace {

RichTextBox *Code() { return Frm_Code::exists() ? Frm_Code::instance()->Txt_Code : nullptr; }

QWidget *Owner() { return TheShell() ? TheShell()->mainWidget() : nullptr; }

// Writes the whole text as one edit (one change, one undo step), and only
// when it changed.
void SetWholeText(RichTextBox *box, const QString &text)
{
    if (box->Text() != text)
        box->SetText(text);
}

} // namespace

QString LCaseTags(const QString &code)
{
    SaveUndo();
    return ChangeTagCase(code, G().TagList, false);
}

QString UCaseTags(const QString &code)
{
    SaveUndo();
    return ChangeTagCase(code, G().TagList, true);
}

void SelectLinkInCode(const QString &link)
{
    // An empty link is reported before the document is searched, since an empty search string
    // would match at offset 0.
    if (link.isEmpty()) {
        MsgBox::critical(Owner(), QStringLiteral("Unerwarteter Fehler beim Durchsuchen des Textes."));
        return;
    }
    RichTextBox *box = Code();
    if (!box)
        return;
    const qint64 at = box->Text().indexOf(link, 0, Qt::CaseInsensitive);
    if (at < 0) {
        MsgBox::exclamation(Owner(), QStringLiteral("Der Link kann nicht gefunden werden."),
                            QStringLiteral("ProjektManager"));
        return;
    }
    box->SetSelStart(at);
    box->SetSelLength(link.size());
    Frm_Code::instance()->BringToFront();
}

void CloseTag(qint64 position)
{
    RichTextBox *box = Code();
    if (!box)
        return;
    const auto endTag = TextEdits::EndTagBefore(box->Text(), position, G().NoCloseTagList);
    if (!endTag)
        return;
    SaveUndo();
    // Collapsing the selection first makes the end tag an insertion at the caret instead of
    // replacing selected text.
    box->SetSelLength(0);
    box->SetSelText(*endTag);
}

void MadCode()
{
    if (!Frm_Code::IsLoaded())
        return;
    SaveUndo();
    RichTextBox *box = Code();
    // The result is computed once and written as one edit: one undo step
    // brings the whole text back.
    box->setUpdatesEnabled(false);
    SetWholeText(box, TextEdits::CompactCode(box->Text()));
    box->setUpdatesEnabled(true);
}

void DeleteHTMLComments()
{
    if (RichTextBox *box = Code())
        SetWholeText(box, RemoveHTMLComments(box->Text()));
}

void PrefixNumbers(const QString &prefix)
{
    RichTextBox *box = Code();
    if (!box || prefix.isEmpty())
        return;
    const qint64 start = box->SelStart();
    const QString selected = box->SelText();
    const QString changed = TextEdits::PrefixNumbersIn(selected, prefix);
    // An unchanged selection is left alone; otherwise the changed text is reselected, so a start
    // of 10 and 7 new characters select offsets 10 to 17.
    if (changed == selected)
        return;
    box->SetSelText(changed);
    box->SetSelStart(start);
    box->SetSelLength(changed.size());
}
