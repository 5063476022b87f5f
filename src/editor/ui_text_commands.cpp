/*
 * Binds the Edit, Insert, Script and Tools menu commands that read or change the document text to
 * handlers in a command table, keyed by menu item name. Almost every handler first looks up the
 * document control through codeBox and does nothing while no document window is loaded. Most
 * handlers that change text take an undo snapshot with SaveUndo before writing, so one undo step
 * restores the text; the helpers in the anonymous namespace share this pattern and differ only in
 * what they write. Message boxes and dialogs belong to the owner widget captured in the handlers,
 * and the assistant window gets hints only while it is loaded.
 */
#include "editor/ui_text_commands.h"

#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/text_routines.h"
#include "editor/ui_text_routines.h"
#include "platform/cp1252.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "editor/documents.h"
#include "base/global.h"
#include "base/helpers.h"
#include "editor/text_commands.h"
#include "editor/ui_documents.h"
#include "base/registry.h"

#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QTime>

namespace {

const QString kCalculateTitle = QStringLiteral("Aus Text berechnen");
const QString kMadCodeTitle = QStringLiteral("Code verschlüsseln");

// The document control, or nullptr while no document window is loaded.
RichTextBox *codeBox()
{
    return Frm_Code::exists() ? Frm_Code::instance()->Txt_Code : nullptr;
}

// Passes the hint on only while the assistant window is loaded, so callers need no check of their
// own; index and text go through unchanged.
void tellAssistant(int index, const QString &text)
{
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(index, text);
}

// Snapshot, then the selection replaced by what edit makes of it.
void replaceSelection(const std::function<QString(const QString &)> &edit)
{
    RichTextBox *box = codeBox();
    if (!box)
        return;
    // With an empty selection edit receives an empty string and its result is inserted at the
    // caret, which is how the Date and Time items insert text.
    SaveUndo();
    box->SetSelText(edit(box->SelText()));
}

void convertNumber(QWidget *owner, NumberBase base)
{
    RichTextBox *box = codeBox();
    if (!box)
        return;
    // Converted before the snapshot: a number out of range leaves the
    // document and the undo stack as they were.
    const std::optional<QString> result = ConvertNumber(box->SelText(), base);
    // An empty optional from ConvertNumber marks the out-of-range case; only an actual value is
    // written back.
    if (!result) {
        MsgBox::exclamation(owner,
                            QStringLiteral("Die Zahl liegt außerhalb des Bereichs, der umgerechnet werden kann."),
                            QStringLiteral("Dezimalsystem ändern"));
        return;
    }
    SaveUndo();
    box->SetSelText(*result);
}

void calculate(QWidget *owner, int mode, const QString &label)
{
    RichTextBox *box = codeBox();
    if (!box)
        return;
    // The selection is only read, so no undo snapshot is taken; mode and label are paired per menu
    // item below, and what a mode computes is decided by CalculateText.
    const double result = CalculateText(box->SelText(), mode);
    MsgBox::information(owner, label + NumberText(result), kCalculateTitle);
    // Focus goes back to the document after the message box so typing continues there.
    box->setFocus();
}

void insertStyleBlock()
{
    RichTextBox *box = codeBox();
    if (!box)
        return;
    SaveUndo();
    box->SetSelText(StyleBlock());
    // After the insert SelStart stands behind the block, and stepping back StyleBlockCaretBack
    // characters puts the caret inside it: a 30-character block inserted at 100 with a step back
    // of 10 leaves the caret at 120.
    box->SetSelStart(box->SelStart() - StyleBlockCaretBack);
}

void insertFileName()
{
    RichTextBox *box = codeBox();
    if (!box)
        return;
    SaveUndo();
    tellAssistant(1, QStringLiteral("So fügen Sie einen Dateinamen ein. Der Path wird automatisch zu einem relativen "
                                    "Path konvertiert, wenn Sie die HTML-Seite schon gespeichert haben."));
    const QString filter = QStringLiteral(
        "Alle unterstützten Dateien "
        "(*.gif;*.jpg;*.png;*.wbmp;*.htm;*.html;*.wml;*.txt;*.css;*.swf;*.js;*.vbs;*.zip)|"
        "*.gif;*.jpg;*.png;*.wbmp;*.htm;*.html;*.wml;*.txt;*.css;*.swf;*.js;*.vbs;*.zip|"
        "Bilder (*.gif;*.jpg;*.png;*.wbmp)|*.gif;*.jpg;*.png;*.wbmp|"
        "Internet-Seiten (*.htm;*.html)|*.htm;*.html|WAP-Seiten (*.wml)|*.wml|Textdateien (*.txt)|*.txt|"
        "StyleSheets (*.css)|*.css|ShockWaveFlash (*.swf)|*.swf|Scripte (*.js;*.vbs)|*.js;*.vbs|"
        "Archive (*.zip)|*.zip|Alle Dateien (*.*)|*.*");
    const QString chosen = AskFile(FileDialogKind::Open, QStringLiteral("Dateiname einfügen"), filter);
    // The hint is reset with index 0 and empty text once the dialog closes, whether or not a file
    // was chosen.
    tellAssistant(0, QString());
    if (chosen.isEmpty())
        return;
    // The full path is kept in DialogFileName, while the document gets it relative to the folder
    // of the current file.
    G().DialogFileName = chosen;
    box->SetSelText(GetRelativePath(chosen, BaseFolderOf(Doc().CurrentFile())));
}

void prefixNumbers(QWidget *owner)
{
    if (!codeBox())
        return;
    bool ok = false;
    const QString answer = MsgBox::input(owner, QStringLiteral("Welche Zahl soll vor jede Zahl gehängt werden?"),
                                         QStringLiteral("Automatische Zahlenmanipulation"), QString(), &ok);
    // A cancelled prompt becomes an empty prefix, on which PrefixNumbers returns without touching
    // the document.
    PrefixNumbers(ok ? answer : QString());
}

void changeTagCase(bool upper)
{
    RichTextBox *box = codeBox();
    if (!box)
        return;
    // The routines take the undo snapshot themselves.
    Doc().SetCodeText(box->Text());
    // Both routines read Doc().CodeText(), which the line above has just set to the document's
    // current text, and the result replaces the whole document.
    box->SetText(upper ? UCaseTags(Doc().CodeText()) : LCaseTags(Doc().CodeText()));
}

void madCode(QWidget *owner)
{
    if (!codeBox())
        return;
    tellAssistant(1, QStringLiteral(
                         "Sie können jetzt den Text der aktuellen Datei verschlüsseln. Bei dem Vorgang werden "
                         "Kommentare, Tabulatoren, Leerzeichen und Zeilenumbrüche entfernt. Die Seite wird aber "
                         "trotzdem noch normal angezeigt. Sie sollten aber doch ein Backup erstellen, da bei der "
                         "Codierung auch Fehler entstehen können."));
    // A page never saved is saved first; a saved one gets its backup copy.
    const bool saved = !Doc().CurrentFile().isEmpty();
    const QString question =
        saved ? QStringLiteral("Sie sollten von der aktuellen Datei ein Backup erstellen, um bei\r\n"
                               "einem Codierungsfehler die Daten wiederherstellen zu können.\r\n"
                               "Möchten Sie das jetzt tun?")
              : QStringLiteral("Die aktuelle Datei wurde noch nicht gespeichert. Sie sollten sie\r\n"
                               "speichern, da Sie sonst keine Originalversion der Datei haben.\r\n"
                               "Möchten Sie das jetzt tun?");
    // Any answer other than Yes or No leaves the document untouched.
    const auto answer = MsgBox::question(owner, question, kMadCodeTitle, true, QMessageBox::Warning);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return;
    // Yes on an unsaved page runs the Save command and goes on only if the save finished; Yes on a
    // saved page makes a backup copy; No compacts straight away without either.
    if (answer == QMessageBox::Yes && !saved) {
        TheRegistry().RunCommand(QStringLiteral("Menu_File_Save"));
        if (!Doc().SaveDone())
            return;
    } else if (answer == QMessageBox::Yes && !SaveBackUpFile()) {
        // Without the copy the author asked for there is no way back.
        MsgBox::exclamation(owner,
                            QStringLiteral("Der Code wurde nicht verschlüsselt, weil das Backup nicht "
                                           "erstellt werden konnte."),
                            kMadCodeTitle);
        return;
    }
    // MadCode takes its own undo snapshot and rewrites the whole document.
    MadCode();
}

} // namespace

void Menu_Edit_Cut_Click()
{
    RichTextBox *box = codeBox();
    if (!box)
        return;
    // The snapshot comes before the copy and the removal, so undo brings the cut text back while
    // the clipboard still holds it.
    SaveUndo();
    Frm_Code::instance()->CopySelection();
    box->SetSelText(QString());
}

void Menu_Edit_Copy_Click()
{
    RichTextBox *box = codeBox();
    if (!box)
        return;
    Frm_Code::instance()->CopySelection();
}

void Menu_Edit_Paste_Click()
{
    RichTextBox *box = codeBox();
    if (!box)
        return;
    SaveUndo();
    // LF, CR LF and a lone CR each become one line break of the document.
    // A NUL character has no place in a page and would cut the saved file
    // short for many readers.
    QString text = QGuiApplication::clipboard()->text();
    text.remove(QChar(0));
    box->SetSelText(text);
}

// owner is copied as a raw pointer into the handlers, so it must outlive every use of the table;
// inserting a name already present replaces its earlier handler.
void AddTextCommands(CommandTable &c, QWidget *owner)
{
    c.insert("Menu_Edit_Cut", Menu_Edit_Cut_Click);
    c.insert("Menu_Edit_Copy", Menu_Edit_Copy_Click);
    c.insert("Menu_Edit_Paste", Menu_Edit_Paste_Click);
    c.insert("Menu_Edit_Delete", [] {
        RichTextBox *box = codeBox();
        if (!box)
            return;
        SaveUndo();
        // Rebuilds the text from the parts before and after the selection, kept in the globals
        // TextBeforeCursor and TextAfterCursor, and sets the caret at the seam: abcdef with start
        // 2 and length 2 gives ab and ef, the text abef and the caret at 2.
        const QString text = box->Text();
        G().TextBeforeCursor = text.left(box->SelStart());
        G().TextAfterCursor = text.mid(box->SelStart() + box->SelLength());
        box->SetText(G().TextBeforeCursor + G().TextAfterCursor);
        box->SetSelStart(G().TextBeforeCursor.size());
        box->SetSelLength(0);
    });
    c.insert("Menu_Edit_SelectAll", [] {
        if (RichTextBox *box = codeBox()) {
            box->SetSelStart(0);
            // A selection from 0 over TextLength characters covers the whole document.
            box->SetSelLength(box->TextLength());
        }
    });
    c.insert("Menu_Edit_Search", [] { TheRegistry().ShowWindow(WindowId::Frm_Search); });
    c.insert("Menu_Edit_EditString_UCase", [] { replaceSelection(UCaseChars); });
    c.insert("Menu_Edit_EditString_LCase", [] { replaceSelection(LCaseChars); });
    c.insert("Menu_Edit_EditString_Turn", [] {
        // The check keeps the assistant hint from appearing when there is no document to change.
        if (!codeBox())
            return;
        replaceSelection(TurnString);
        tellAssistant(1, QStringLiteral("Sie haben gerade eine Zeichenfolge umgedreht. Verwenden Sie diese Funktion "
                                        "auch um Farben umzudrehen. Sie können so meistens zwei Farben mit einem "
                                        "guten Kontrast erzeugen, wenn die Farben nicht zu hell oder zu dunkel sind."));
    });
    c.insert("Menu_Edit_ChangeDigitSystem_Hex", [owner] { convertNumber(owner, NumberBase::Hex); });
    c.insert("Menu_Edit_ChangeDigitSystem_Okt", [owner] { convertNumber(owner, NumberBase::Octal); });
    c.insert("Menu_Edit_ChangeDigitSystem_Bin", [owner] { convertNumber(owner, NumberBase::Binary); });
    c.insert("Menu_Edit_CalculateText_ASCII", [owner] {
        RichTextBox *box = codeBox();
        // An empty selection shows nothing, since there is no character to encode.
        if (!box || box->SelLength() == 0)
            return;
        // Only the first selected character is encoded as Windows-1252; the cast to quint8 shows
        // its byte as 0 to 255, so a byte that reads -23 as signed char shows as 233.
        const QByteArray code = Cp1252::encode(box->SelText().left(1));
        MsgBox::information(owner,
                            QStringLiteral("Der ASCII-Code des markierten Zeichens ist: \r\n") +
                                QString::number(quint8(code.at(0))),
                            kCalculateTitle);
    });
    c.insert("Menu_Edit_CalculateText_Total",
             [owner] { calculate(owner, 1, QStringLiteral("Die Summe der Zahlen ist: ")); });
    c.insert("Menu_Edit_CalculateText_Average",
             [owner] { calculate(owner, 2, QStringLiteral("Der Durchschnitt der Zahlen ist: ")); });
    c.insert("Menu_Edit_CalculateText_Count",
             [owner] { calculate(owner, 3, QStringLiteral("Die Anzahl der Zahlen ist: ")); });

    c.insert("Menu_Insert_Date", [] { replaceSelection([](const QString &) { return DateText(QDate::currentDate()); }); });
    c.insert("Menu_Insert_Time", [] { replaceSelection([](const QString &) { return TimeText(QTime::currentTime()); }); });
    c.insert("Menu_Insert_StyleTag", insertStyleBlock);
    c.insert("Menu_Insert_FileName", insertFileName);
    c.insert("Menu_Insert_CloseTag", [] {
        // CloseTag finds the open tag before the caret itself and takes the snapshot only when it
        // inserts something.
        if (RichTextBox *box = codeBox())
            CloseTag(box->SelStart());
    });
    c.insert("Menu_Insert_JavaScript_CurrentVar", [] {
        // The variable name currently shown in Cmb_Variables replaces the selection.
        if (RichTextBox *box = codeBox())
            box->SetSelText(Frm_Code::instance()->Cmb_Variables->currentText());
    });
    c.insert("Menu_Insert_AutoWord", [] {
        if (codeBox())
            Frm_Code::instance()->OpenAutoWord(0);
    });
    c.insert("Menu_Script_ManipulateNumbers", [owner] { prefixNumbers(owner); });
    c.insert("Menu_Tools_UCaseTags", [] { changeTagCase(true); });
    c.insert("Menu_Tools_LCaseTags", [] { changeTagCase(false); });
    c.insert("Menu_Tools_MadCode", [owner] { madCode(owner); });
}
