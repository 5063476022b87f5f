#include "editor/ui_undo.h"

#include "base/global.h"
#include "base/registry.h"
#include "editor/undo_stack.h"
#include "platform/ui_richtextbox.h"

namespace {
struct UndoState {
    UndoStack stack;
    RichTextBox *attached = nullptr;   // the document control, while loaded
    // The document revision and stack generation of the last snapshot: when
    // both are unchanged the text is still slot 1 and need not be compared.
    RichTextBox *box = nullptr;
    quint64 revision = 0;
    quint64 generation = 0;
};
UndoState &Undo()
{
    static UndoState s;
    return s;
}

// Puts an undo or redo snapshot into the control; the caret stays where it was.
void RestoreSnapshot(RichTextBox *box, const QString &text, qint64 caret)
{
    G().UndoRunning = true;
    box->SetText(text);
    G().UndoRunning = false;    // the flag never outlives this change
    box->SetSelStart(caret);
}
}

void AttachUndo(RichTextBox *box) { Undo().attached = box; }

UndoStack &TheUndoStack() { return Undo().stack; }

bool UndoUsed() { return Undo().stack.Used(); }

bool RedoAvailable() { return Undo().stack.CanRedo(); }

void SaveUndo()
{
    UndoState &u = Undo();
    RichTextBox *box = u.attached;
    if (!box)
        return;
    // Slot 1 is the text as it stood at the box's last mark while neither
    // the box nor the stack changed otherwise: then only the part the edits
    // touched is read and compared.
    const bool marked = u.box == box && u.generation == u.stack.Generation();
    if (marked && u.revision == box->Revision())
        return;
    const RichTextBox::ChangedSpan span = box->ChangesSinceMark();
    bool pushed;
    if (marked && !u.stack.IsEmpty(1) && (span.prefix > 0 || span.suffix > 0))
        pushed = u.stack.PushEdit(span.prefix, span.suffix, box->TextLength(),
                                  [box](qsizetype from, qsizetype n) { return box->TextRange(from, n); });
    else
        pushed = u.stack.Push(box->Text());
    box->MarkChanges();
    u.box = box;
    u.revision = box->Revision();
    u.generation = u.stack.Generation();
    if (pushed) {
        TheRegistry().SetUndoEnabled(true);
        TheRegistry().SetRedoEnabled(false);
    }
}

void DoUndo()
{
    RichTextBox *box = Undo().attached;
    if (!box)
        return;
    const qint64 caret = box->SelStart();
    const auto text = Undo().stack.Undo(box->Text());
    if (!text)
        return;
    RestoreSnapshot(box, *text, caret);
    // Redo now has the replaced text to take back (and the key for it is
    // refused while its controls are off).
    TheRegistry().SetRedoEnabled(true);
}

void DoRedo()
{
    RichTextBox *box = Undo().attached;
    if (!box)
        return;
    const qint64 caret = box->SelStart();
    // Redo takes back only what Undo set aside: with none left it leaves the
    // text alone and switches its controls off.
    const auto text = Undo().stack.Redo(box->Text());
    if (!text) {
        TheRegistry().SetRedoEnabled(false);
        return;
    }
    RestoreSnapshot(box, *text, caret);
    TheRegistry().SetUndoEnabled(true);
    TheRegistry().SetRedoEnabled(Undo().stack.CanRedo());
}

void ResetUndo()
{
    Undo().stack.Reset();
    Undo().box = nullptr;
    TheRegistry().SetUndoEnabled(false);
}
