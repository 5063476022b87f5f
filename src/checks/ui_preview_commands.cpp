#include "checks/frm_browser.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/text_routines.h"
#include "platform/folders.h"
#include "platform/page_declaration.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "project/frm_projectmanager.h"
#include "project/frm_uploadassistant.h"
#include "editor/documents.h"
#include "base/global.h"
#include "editor/text_commands.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "editor/ui_text_commands.h"

#include <QDir>
#include <QFileInfo>

namespace {

void tellAssistant(const QString &text)
{
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(1, text);
}

void checkAgain()
{
    TheRegistry().RefreshWindow(WindowId::Frm_DeBug);
}

// A page without unsaved changes is shown as it stands on the disk: written
// again it would only take the time of now (every upload and backup by date
// would take it again), and a page the author may read but not write could
// not be shown at all. A file that is gone is written as before.
bool showsAsSaved()
{
    return Doc().DocumentOpen() && !Doc().DocumentModified() && !Doc().CurrentFile().isEmpty()
        && QFileInfo(Doc().CurrentFile()).isFile();
}

// Check, save and the kind test shared by the page, index-page and WAP
// previews: the page to show, or empty when the command ends here.
QString savedPreviewTarget(bool indexPage)
{
    checkAgain();
    if (!showsAsSaved()) {
        TheRegistry().RunCommand(QStringLiteral("Menu_File_Save"));
        if (!Doc().SaveDone())
            return QString();
    }
    const QString target = indexPage ? Frm_ProjectManager::ReturnIndexFile() : Doc().CurrentFile();
    if (!PreviewPossible(target)) {
        tellAssistant(QStringLiteral("Für diesen Dateityp ist keine Vorschau möglich."));
        return QString();
    }
    return target;
}

void pagePreview(bool indexPage)
{
    const QString target = savedPreviewTarget(indexPage);
    if (target.isEmpty())
        return;
    tellAssistant(indexPage ? QStringLiteral("Das ist die Vorschau der Indexseite. Diese Vorschau ist sinnvoll, wenn "
                                             "Sie mit Frames arbeiten.")
                            : QStringLiteral("Das ist die Vorschau der aktuellen Seite."));
    TheRegistry().ShowInPreview(target);
}

void tempPreview(QWidget *owner)
{
    QString text = Frm_Code::IsLoaded() ? Frm_Code::instance()->Txt_Code->Text() : Doc().CodeText();
    if (G().MenuToolsSaveSmallTags)
        text = ChangeTagCase(text, G().TagList, false);
    text = TempPreviewText(text);
    // Written in the document's own encoding, so that the page reads as it will
    // once saved; a text that Windows-1252 cannot hold goes out as UTF-8,
    // declared as such as a save would declare it.
    Documents::Encoding encoding = Doc().Memo().encoding;
    if (!Documents::CanEncode(text, encoding)) {
        encoding = Documents::Utf8Form(encoding);
        text = PageDeclaration::DeclareUtf8(text);
    }
    // A fresh folder each time: the page reads no file of an earlier preview.
    const QString path = NewTempPreviewPath(Doc().CurrentFile());
    if (path.isEmpty() || !Folders::writeTempFile(path, Documents::FileBytes(text, encoding))) {
        // Never show an earlier preview as if it were the current text.
        const QString shown = path.isEmpty() ? TempPreviewFileName(Doc().CurrentFile()) : path;
        MsgBox::critical(owner, QStringLiteral("Die Vorschaudatei '%1' kann nicht geschrieben werden.").arg(shown),
                         QStringLiteral("Fehler"));
        return;
    }
    checkAgain();
    tellAssistant(QStringLiteral("Das ist eine Temporärvorschau, sie kann nur einwandfrei funktionieren, wenn die "
                                 "aktuelle Datei keine externen CSS- oder Script- Dateien benutzt. Die aktuelle Datei "
                                 "wird bei dieser Vorschau nicht gespeichert."));
    TheRegistry().ShowInPreview(path);
}

void wapPreview(QWidget *owner)
{
    if (savedPreviewTarget(false).isEmpty())
        return;
    const QString folder = NewWapPreviewFolder();
    if (folder.isEmpty() || !CreateDocumentWAPPreview(folder)) {
        MsgBox::critical(owner, QStringLiteral("Die WAP-Vorschau konnte nicht erstellt werden."),
                         QStringLiteral("Fehler"));
        return;
    }
    tellAssistant(QStringLiteral("Das ist die Vorschau der aktuellen Seite mit einem WAP-Emulator."));
    TheRegistry().ShowInPreview(QDir(folder).filePath(WapPreviewFileName(Doc().CurrentFile())));
}

} // namespace

void AddPreviewCommands(CommandTable &c, QWidget *owner)
{
    c.insert("Menu_View_Browser_Once", [] { pagePreview(false); });
    c.insert("Menu_View_Browser_Project", [] { pagePreview(true); });
    c.insert("Menu_View_Browser_Temp", [owner] { tempPreview(owner); });
    c.insert("Menu_View_Browser_WAP", [owner] { wapPreview(owner); });
}
