#pragma once
// Alt with a letter types nothing in a text box, as in the document window:
// a key that an access key of the window takes still does what it does,
// and AltGr still types its characters. Qt's line edits (and the spin boxes
// and editable combo boxes built on them) and its other text boxes would
// insert the letter itself, since on some systems AltGr arrives as Alt.

class QObject;
class QKeyEvent;

namespace AltLetters {
// Alt with a key that types a character, AltGr not counted (it comes
// without Alt, or as Ctrl+Alt on other systems).
bool IsAltLetter(const QKeyEvent &key);
// Whether the key pressed in receiver is an Alt letter that would type into
// a text box there (none took it as an access key).
bool TypesIntoTextBox(const QObject *receiver, const QKeyEvent &key);
// From now on such keys type nothing anywhere in the program. Call once
// after the application object exists.
void Install();
}
