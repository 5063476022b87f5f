#pragma once
// The undo of the document: snapshots of the document control's text on the
// editor's own stack (the control's undo is off). Everything here does
// nothing while no document control is attached, that is while the document
// window is not loaded.
class RichTextBox;
class UndoStack;

// The document window attaches its text control on load and detaches it
// (nullptr) when it goes.
void AttachUndo(RichTextBox *box);

void SaveUndo();
void DoUndo();
void DoRedo();
void ResetUndo();
bool UndoUsed();            // UndoUsed = "-": any snapshot since the last reset
bool RedoAvailable();       // Undo set a text aside that Redo can take back
UndoStack &TheUndoStack();
