#include "editor/ui_documents.h"
#include "platform/ui_plain_text.h"
#include "editor/document.h"
#include "base/head_start.h"
#include "base/registry.h"

#include "editor/frm_code.h"
#include "editor/ui_text_routines.h"
#include "platform/ui_file_dialog.h"
#include "platform/ui_msgbox.h"
#include "platform/own_links.h"
#include "platform/page_declaration.h"
#include "platform/textfile.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_window_hints.h"
#include "editor/documents.h"
#include "editor/recovery.h"
#include "platform/folders.h"
#include "base/global.h"
#include "base/templates.h"
#include "base/ui_shell.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QWidget *ownerWidget() { return TheShell() ? TheShell()->mainWidget() : nullptr; }

void showCaption()
{
    if (QWidget *w = ownerWidget())
        w->setWindowTitle(
            PlainText::Shown(Documents::Caption(Doc().CurrentFile(), Doc().DocumentOpen(), Doc().DocumentType())));
}

void activateFunktions()
{
    if (TheShell())
        TheShell()->ActivateFunktions();
}

void setPanel(int panel, const QString &text) { TheRegistry().SetPanel(panel, text); }

void runAnimation(int index, const QString &text)
{
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(index, text);
}

RichTextBox *codeBox() { return Frm_Code::instance()->Txt_Code; }

void bringCodeToFront() { Frm_Code::instance()->BringToFront(); }


// The document text wherever it lives: in the document window or, while that
// is closed, in CodeText.
QString documentText() { return Frm_Code::IsLoaded() ? codeBox()->Text() : Doc().CodeText(); }

bool isPictureDocument() { return Doc().DocumentOpen() && Doc().DocumentType() == QLatin1String("IMG"); }

void refusePictureSave()
{
    MsgBox::exclamation(ownerWidget(),
                        QStringLiteral("Ein Bild kann nicht als Textdatei gespeichert werden."),
                        QStringLiteral("Speichern"));
}

void setKind(const Documents::Kind &kind, const QString &undeterminedText)
{
    if (kind.undetermined)
        runAnimation(2, undeterminedText);
    Doc().SetDocumentType(kind.type);
    setPanel(1, kind.panel);
}

struct NewKind {
    QString type;
    QString panel;
    QString text;
    bool applyOptions;
};

void createNew(const NewKind &kind)
{
    // Every kind starts from an empty undo stack, so undo cannot bring back
    // the previous document's text into the new one.
    ResetUndo();
    TheRegistry().UnloadWindow(WindowId::Frm_Welcome);
    Doc().SetDocumentType(kind.type);
    setPanel(1, kind.panel);
    Doc().SetCodeText(QString());
    RichTextBox *box = codeBox();
    box->SetText(QString());
    if (!kind.text.isEmpty())
        box->SetText(kind.text);
    Doc().SetDocumentOpen(true);
    Doc().SetCurrentFile(QString());
    Doc().SetDocumentModified(true);
    // A template that declares UTF-8 would make the new page UTF-8 (none does yet).
    Doc().ForgetFile(Documents::EncodingOfAscii(kind.text.toUtf8()));
    activateFunktions();
    Frm_Code::instance()->ActivateToolBar();
    Frm_Code::instance()->FillFunctionList();   // no function of the previous document stays shown
    if (TheRegistry().IsLoaded(WindowId::Frm_ProjectManager))
        TheRegistry().RefreshWindow(WindowId::Frm_ProjectManager);
    if (TheRegistry().IsLoaded(WindowId::Frm_FormatSubClass))
        TheRegistry().RefreshWindow(WindowId::Frm_FormatSubClass);
    if (TheRegistry().IsLoaded(WindowId::Frm_Browser))
        TheRegistry().UnloadWindow(WindowId::Frm_Browser);
    if (kind.applyOptions) {
        if (G().AutoDebug)
            TheRegistry().ShowWindow(WindowId::Frm_DeBug);
        if (G().AutoProjectManager) {
            TheRegistry().ShowWindow(WindowId::Frm_ProjectManager);
            TheRegistry().RefreshWindow(WindowId::Frm_ProjectManager);
        }
    }
    bringCodeToFront();
    FocusDocument();
}

void askThenCreate(void (*create)())
{
    if (AskSaveChanges(QStringLiteral("Neue Datei")))
        create();
}

void saveCurrent(bool refreshProject)
{
    Doc().SetSaveDone(false);
    // Without an open document, CodeText still holds the closed one's text.
    if (!Doc().DocumentOpen())
        return;
    if (!Doc().CurrentFile().isEmpty())
        SaveDocumentFile(Doc().CurrentFile(), refreshProject);
    else
        Menu_File_SaveAs_Click();
}

QString defaultFileDialog(FileDialogKind kind, const QString &title, const QString &filter)
{
    QFileDialog dialog(ownerWidget(), title, QString(), filter);
    FileDialogs::Prepare(dialog);
    if (kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The command asks about an existing file itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    const QString start = FileDialogStartPath();
    if (!start.isEmpty()) {
        const QFileInfo info(start);
        if (info.isDir()) {
            dialog.setDirectory(start);
        } else {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString &lastFolder()
{
    static QString folder;
    return folder;
}

void rememberFolder(const QString &path) { lastFolder() = QFileInfo(path).absolutePath(); }


// Closing a document closes, after the document and preview windows, the
// windows that work on it.
void UnloadDocumentTools()
{
    for (WindowId id : {WindowId::Frm_Color, WindowId::Frm_DeBug, WindowId::Frm_InsertStyle, WindowId::Frm_QLS,
                        WindowId::Frm_Search, WindowId::Frm_TagTools, WindowId::Frm_UmlCorrection,
                        WindowId::Frm_Characters, WindowId::Frm_Events, WindowId::Frm_ProjectManager})
        TheRegistry().UnloadWindow(id);
}

// The tool windows an open brings up take their places before the text
// arrives: the document window then lays the text out once, at its final
// width, instead of again over the whole text for each window that narrows
// it. A panel already open is not shown again: that would make it the
// active window and take the keyboard from the document until the document
// takes it back, drawing both windows twice.
void showToolsForOpen()
{
    if (G().AutoDebug && !TheRegistry().IsLoaded(WindowId::Frm_DeBug))
        TheRegistry().ShowWindow(WindowId::Frm_DeBug);
    if (G().AutoProjectManager && !TheRegistry().IsLoaded(WindowId::Frm_ProjectManager))
        TheRegistry().ShowWindow(WindowId::Frm_ProjectManager);
}

// Once the text is in the document window: the check and the link search of
// the new page, in the panels shown before it or open already.
void refreshToolsAfterOpen()
{
    for (WindowId id : {WindowId::Frm_DeBug, WindowId::Frm_ProjectManager, WindowId::Frm_FormatSubClass})
        if (TheRegistry().IsLoaded(id))
            TheRegistry().RefreshWindow(id);
}
}

void FocusDocument()
{
    if (!Frm_Code::exists())
        return;
    Frm_Code *code = Frm_Code::instance();
    code->BringToFront();
    QWidget *main = ownerWidget();
    if (main && main->isVisible() && !main->isActiveWindow())
        WindowHints::Activate(main);
    code->Txt_Code->setFocus(Qt::OtherFocusReason);
}

FileDialogFunction &FileDialogHook()
{
    static FileDialogFunction hook = defaultFileDialog;
    return hook;
}

QString &FileDialogStartPath()
{
    static QString path;
    return path;
}

QString LastDocumentFolder() { return lastFolder(); }

QString AskFile(FileDialogKind kind, const QString &title, const QString &filter, const QString &start)
{
    FileDialogStartPath() = start;
    return FileDialogHook()(kind, title, Documents::QtFilter(filter));
}

void CaptionFollowsDocument()
{
    // Installing again replaces the connections.
    static QMetaObject::Connection file, type, open;
    for (const auto &c : {file, type, open})
        QObject::disconnect(c);
    Document *doc = &Doc();
    file = QObject::connect(doc, &Document::fileChanged, showCaption);
    type = QObject::connect(doc, &Document::typeChanged, showCaption);
    open = QObject::connect(doc, &Document::openChanged, showCaption);
}

void InstallDocumentCommands()
{
    InstallSaveQuestion();
    CaptionFollowsDocument();
    // The File menu's New entries ask about unsaved changes first; the
    // creators (used by the start dialog) do not.
    Registry &r = TheRegistry();
    r.SetCommand(QStringLiteral("Menu_File_Open"), Menu_File_Open_Click);
    r.SetCommand(QStringLiteral("Menu_File_Save"), Menu_File_Save_Click);   // sets Doc().SaveDone()
    r.SetCommand(QStringLiteral("Menu_File_SaveAs"), Menu_File_SaveAs_Click);
    r.SetCommand(QStringLiteral("Menu_File_Close"), Menu_File_Close_Click);
    r.SetCommand(QStringLiteral("Menu_File_Import"), Menu_File_Import_Click);
    r.SetCommand(QStringLiteral("Menu_File_SaveBackUp"), Menu_File_SaveBackUp_Click);
    r.SetCommand(QStringLiteral("Menu_File_Browser"), Menu_File_Browser_Click);
    r.SetCommand(QStringLiteral("Menu_File_NewPage"), Menu_File_NewPage_Click);
    r.SetCommand(QStringLiteral("Menu_File_NewXHTMLFile"), Menu_File_NewXHTMLFile_Click);
    r.SetCommand(QStringLiteral("Menu_File_NewWAPPage"), Menu_File_NewWAPPage_Click);
    r.SetCommand(QStringLiteral("Menu_File_NewFile"), Menu_File_NewFile_Click);
    r.SetCommand(QStringLiteral("Menu_File_NewDocument"), Menu_File_NewDocument_Click);
}

// --- new documents ---

void CreateNewDocument(const QString &kind)
{
    if (kind == QLatin1String("HTML"))
        CreateNewHTMLFile();
    else if (kind == QLatin1String("XHTML"))
        CreateNewXHTMLFile();
    else if (kind == QLatin1String("WML"))
        CreateNewWMLFile();
    else if (kind == QLatin1String("JavaScript"))
        CreateNewJavaScript();
    else if (kind == QLatin1String("Text"))
        CreateNewTextFile();
}

void CreateNewHTMLFile()
{
    createNew({QStringLiteral("HTML"), QStringLiteral("HTML"), Templates::Html(), true});
}

void CreateNewXHTMLFile()
{
    createNew({QStringLiteral("XHTML"), QStringLiteral("XHTML"), Templates::Xhtml(), true});
}

void CreateNewWMLFile()
{
    createNew({QStringLiteral("WML"), QStringLiteral("WML"), Templates::Wml(), true});
    runAnimation(1, QStringLiteral(
                        "Sie erstellen eine WAP-Seite. Beachten Sie, dass Sie nicht einfach alle HTML-Regeln "
                        "übernehmen dürfen. Die Syntax für WAP-Sites ist etwas anders. Sie können eine WAP-Site "
                        "testen, indem Sie im Menü 'Ansicht' auf 'Vorschau' & 'WAP-Simulation' klicken."));
}

void CreateNewJavaScript()
{
    createNew({QStringLiteral("JS"), QStringLiteral("JavaScript"), QString(), true});
}

void CreateNewTextFile()
{
    createNew({QStringLiteral("Text"), QStringLiteral("Text"), QString(), false});
}

void Menu_File_NewPage_Click() { askThenCreate(CreateNewHTMLFile); }
void Menu_File_NewXHTMLFile_Click() { askThenCreate(CreateNewXHTMLFile); }
void Menu_File_NewWAPPage_Click() { askThenCreate(CreateNewWMLFile); }
void Menu_File_NewFile_Click() { askThenCreate(CreateNewTextFile); }

void Menu_File_NewDocument_Click()
{
    if (AskSaveChanges(QStringLiteral("Neue Datei")))
        TheRegistry().ShowWindow(WindowId::Frm_Welcome);
}

bool AskSaveChanges(const QString &title)
{
    return Doc().AskSaveFirst({.title = title, .save = Menu_File_Save_Click});
}

void InstallSaveQuestion()
{
    Doc().SetQuestionBox([](const Document::SaveQuestion &q) {
        QWidget *owner = qobject_cast<QWidget *>(q.owner);
        switch (MsgBox::question(owner ? owner : ownerWidget(), q.text, q.title, q.withCancel,
                                 q.warning ? QMessageBox::Warning : QMessageBox::Question)) {
        case QMessageBox::Yes:
            return Document::Answer::Yes;
        case QMessageBox::No:
            return Document::Answer::No;
        default:
            return Document::Answer::Cancel;
        }
    });
}

namespace {
// Every program that links these commands asks with the box, installed or not.
[[maybe_unused]] const bool saveQuestionInstalled = (InstallSaveQuestion(), true);
}

// --- open ---

void OpenFile(const QString &FileName, bool ViewPage)
{
    // The document's path is absolute from the open on: the backup, the
    // link search and the preview read the site from it, whatever folder
    // the program was started in.
    const QString path = QDir::isRelativePath(FileName) && !FileName.isEmpty()
                             ? QDir::cleanPath(QDir::current().absoluteFilePath(FileName))
                             : FileName;
    const bool picture = Documents::IsPictureFile(path);

    // Read first: a file that cannot be read leaves everything as it was.
    Documents::ReadResult read;
    if (picture) {
        FileError why;
        QFile probe;
        if (!TextFile::openForReading(probe, path, &why)) {
            MsgBox::critical(ownerWidget(), WithFileErrorText(Documents::OpenErrorText(), why));
            return;
        }
    } else {
        read = Documents::ReadDocumentFile(path);
        if (!read.ok) {
            MsgBox::critical(ownerWidget(), read.error);
            return;
        }
        // What a save that was killed left beside the page goes.
        TextFile::removeLeftovers(path);
        // The link search and the check that follow an open run beside the
        // rest of it instead of after it.
        TheRegistry().PageRead(path, read.text);
    }

    if (!G().AutoPreView)
        ViewPage = false;
    Doc().SetCurrentFile(path);
    Doc().SetCurrentExtension(Documents::ShortExtension(path));
    TheRegistry().UnloadWindow(WindowId::Frm_Welcome);

    if (picture) {
        ResetUndo();
        // A picture goes to the preview; its bytes never become document text,
        // so no save can write them back as text.
        if (Frm_Code::exists())
            Frm_Code::unload();
        Doc().SetCodeText(QString());
        Doc().ForgetFile();
        TheRegistry().ShowInPreview(path);
        const Documents::Kind kind = Documents::PictureKind();
        Doc().SetDocumentType(kind.type);
        setPanel(1, kind.panel);
    } else {
        // The file's bytes stay on disk, and the previous document's text
        // and bytes go before the new one is shown: its memory is then taken
        // again instead of fresh pages.
        Documents::FileMemo memo = Documents::RememberFile(QString(), path, read.bytes, read.encoding,
                                                           read.lineEnds, read.modified, read.id, read.folder);
        read.bytes = QByteArray();
        Doc().ForgetFile();
        // The window is loaded before the stack is emptied: loading it takes
        // back the kept text as a snapshot, and Undo must not go back to that.
        RichTextBox *box = codeBox();
        ResetUndo();
        // The check and the link search that follow an open run beside the
        // laying out of the text instead of after it, and so does the making
        // of the CR LF form the window and the check keep.
        IncomingText text = RichTextBox::CrLfBeside(read.text);
        read.text = QString();
        TheRegistry().DocumentTextComing(text);
        // A page shown in the preview keeps the tool windows coming up after
        // the preview, as they always did.
        const bool inPreview = Doc().CurrentExtension().toUpper() == QLatin1String("HTM") && ViewPage;
        if (!inPreview) {
            TheRegistry().SetDocumentTextPending(true);
            showToolsForOpen();
        }
        box->SetText(std::move(text));
        TheRegistry().SetDocumentTextPending(false);
        memo.text = box->Text();
        Doc().SetMemo(std::move(memo));
        if (inPreview)
            TheRegistry().ShowInPreview(path);
        else
            bringCodeToFront();
        setKind(Documents::KindOnOpen(box->Text(), Doc().CurrentExtension()), Documents::UndeterminedOnOpenText());
        // After the kind is known: with the previous document's kind a page
        // opened after a new script would show as script, without preview.
        Frm_Code::instance()->ActivateToolBar();
        Frm_Code::instance()->FillFunctionList();   // no function of the previous document stays shown
        if (inPreview)
            showToolsForOpen();
        refreshToolsAfterOpen();
        if (!inPreview)
            FocusDocument();
    }

    Doc().SetDocumentOpen(true);
    Doc().SetDocumentModified(false);
    setPanel(2, QStringLiteral("gespeichert"));
    rememberFolder(path);
    activateFunktions();
    // A check and a link search that ended beside the open are shown with
    // the page in its first paint, not in a second one after it.
    DeliverFinishedHeadStarts();
}

// --- save ---

namespace {
// The page's declarations of its encoding changed in the document as the
// save changed them in the file: one undoable edit a declaration, as any
// text routine makes, with the caret kept where it stood in the text.
void redeclareInDocument(const QList<PageDeclaration::Change> &changes)
{
    if (changes.isEmpty())
        return;
    if (!Frm_Code::IsLoaded()) {
        Doc().SetCodeText(PageDeclaration::DeclareUtf8(Doc().CodeText()));
        return;
    }
    RichTextBox *box = codeBox();
    qint64 start = box->SelStart();
    qint64 length = box->SelLength();
    SaveUndo();
    // From the end, so that the positions before stay where they were.
    for (auto it = changes.crbegin(); it != changes.crend(); ++it) {
        box->SetSelStart(it->label.start);
        box->SetSelLength(it->label.length);
        box->SetSelText(it->name);
        const qint64 shift = it->name.size() - it->label.length;
        if (it->label.start + it->label.length <= start)
            start += shift;
        else if (it->label.start < start + length)
            length = std::max<qint64>(0, length + shift);
    }
    box->SetSelStart(start);
    box->SetSelLength(length);
}

// The identity the page's folder must still have for a write beside the
// page: the one it had when the page was opened or saved last. None for a
// new document, or a name in another folder.
TextFile::FolderId keptFolderFor(const QString &path)
{
    const Documents::FileMemo &memo = Doc().Memo();
    if (!memo.valid || memo.path.isEmpty() || path.isEmpty()
        || QFileInfo(memo.path).absolutePath() != QFileInfo(path).absolutePath())
        return TextFile::FolderId();
    return memo.folder;
}

bool saveDocumentTo(const QString &path, bool RefreshProject, bool chosenNow);
}

// The save path: write, then bring state, caption and panels in step.
// Nothing after the write can turn a written file into a failed save.
bool SaveDocumentFile(const QString &path, bool RefreshProject) { return saveDocumentTo(path, RefreshProject, false); }

namespace {
// chosenNow: the author has just picked path in the save dialog, which
// showed the folder as it is now.
bool saveDocumentTo(const QString &path, bool RefreshProject, bool chosenNow)
{
    Doc().SetSaveDone(false);
    if (isPictureDocument()) {
        refusePictureSave();
        return false;
    }
    // The page's folder is opened once and written into through what was
    // opened. Another user who moved it away and put a folder or a link of
    // theirs at its name gets nothing: the text goes nowhere but where the
    // author chooses.
    FileError folderWhy;
    const TextFile::HeldFolder folder = TextFile::HeldFolder::openAbove(
        path, &folderWhy, chosenNow ? TextFile::FolderId() : keptFolderFor(path));
    if (!folder.valid()) {
        if (folderWhy.code == FileError::FolderReplaced) {
            if (MsgBox::question(ownerWidget(), Documents::FolderReplacedQuestionText(QFileInfo(path).absolutePath()),
                                 QStringLiteral("Speichern"), false, QMessageBox::Warning)
                == QMessageBox::Yes)
                Menu_File_SaveAs_Click();
            return Doc().SaveDone();
        }
        MsgBox::critical(ownerWidget(), WithFileErrorText(Documents::SaveErrorText(false), folderWhy));
        return false;
    }
    const bool wml = Documents::ShortExtension(path) == QLatin1String("wml");
    if (Frm_Code::IsLoaded() && wml && codeBox()->Text().contains(QLatin1Char('\t')))
        codeBox()->SetText(Documents::WmlWindowText(codeBox()->Text()));
    const QString windowText = documentText();
    std::function<QString(const QString &)> lower;
    if (G().MenuToolsSaveSmallTags)
        lower = LCaseTags;
    QString prepared = Documents::PrepareSaveText(windowText, wml, lower);

    Documents::Encoding encoding = Doc().Memo().encoding;
    std::optional<QByteArray> bytes = Doc().BytesToSave(windowText, prepared, encoding);
    // The page's own declaration of its encoding wins over the bytes in every
    // browser: a page that becomes UTF-8 must say so.
    QList<PageDeclaration::Change> redeclared;
    if (!bytes) {
        // Windows-1252 cannot hold every character: never drop one silently.
        redeclared = PageDeclaration::Utf8Changes(windowText);
        const auto answer = MsgBox::question(
            ownerWidget(),
            QStringLiteral("Die Datei enthält Zeichen, die in der Zeichenkodierung Windows-1252 nicht "
                           "gespeichert werden können.\nSoll die Datei im Format UTF-8 gespeichert werden? ")
                + (redeclared.isEmpty() ? QString()
                                        : QStringLiteral("Bei \"Ja\" wird auch die Zeichensatzangabe der Seite "
                                                         "(charset) auf UTF-8 geändert. "))
                + QStringLiteral("Bei \"Nein\" wird die Datei nicht gespeichert."),
            QStringLiteral("Speichern"), false);
        if (answer != QMessageBox::Yes)
            return false;
        encoding = Documents::Utf8Form(encoding);
        prepared = Documents::PrepareSaveText(PageDeclaration::DeclareUtf8(windowText), wml, lower);
        bytes = Documents::FileBytes(prepared, encoding, Doc().Memo().lineEnds);
    }

    // Another program's text is never overwritten without a word. A page
    // replaced by a link of someone else's is not written whatever the
    // answer: the author learns which link stands there.
    QString foreign;
    OwnedLinkTarget(path, &foreign);
    const bool overwrite = !Doc().ChangedOnDisk(path)
                        || MsgBox::warningYesNo(ownerWidget(), Documents::ChangedOnDiskQuestionText(path),
                                                QStringLiteral("Speichern"))
                               == QMessageBox::Yes;
    if (!foreign.isEmpty()) {
        MsgBox::critical(ownerWidget(),
                         WithFileErrorText(Documents::SaveErrorText(false),
                                           FileError{FileError::ForeignLink, QFileDevice::OpenError, foreign}));
        return false;
    }
    if (!overwrite)
        return false;
    QString error;
    if (!Documents::WriteDocumentBytes(folder, QFileInfo(path).fileName(), *bytes, &error)) {
        MsgBox::critical(ownerWidget(), error);
        return false;
    }

    // The document says what the file says, after the write: a save that
    // was refused leaves the text as it was.
    redeclareInDocument(redeclared);
    Doc().SetMemo(Documents::RememberFile(documentText(), path, *bytes, encoding, Doc().Memo().lineEnds, QDateTime(),
                                          Documents::FileId(), folder.id()));
    Doc().SetCurrentFile(path);
    G().LastFile = path;
    rememberFolder(path);
    Doc().SetSaveDone(true);
    Doc().SetDocumentOpen(true);
    Doc().SetDocumentModified(false);
    setPanel(2, QStringLiteral("gespeichert"));
    setKind(Documents::KindAfterSave(prepared, Documents::ShortExtension(path)),
            Documents::UndeterminedOnSaveText());
    if (RefreshProject && TheRegistry().IsLoaded(WindowId::Frm_ProjectManager))
        TheRegistry().RefreshWindow(WindowId::Frm_ProjectManager);
    if (TheRegistry().IsLoaded(WindowId::Frm_FormatSubClass))
        TheRegistry().RefreshWindow(WindowId::Frm_FormatSubClass);
    activateFunktions();
    Frm_Code::instance()->ActivateToolBar();
    return true;
}
}

void Menu_File_Save_Click() { saveCurrent(true); }

QString SaveRecoveryCopy()
{
    if (!Doc().DocumentOpen() || !Doc().DocumentModified() || isPictureDocument())
        return QString();
    const Documents::FileMemo &memo = Doc().Memo();
    return Recovery::WriteCopy(Doc().CurrentFile(), Recovery::CopyBytes(documentText(), memo.encoding, memo.lineEnds),
                               Folders::userDataDir(), keptFolderFor(Doc().CurrentFile()));
}

void FileSaveWithoutManager() { saveCurrent(false); }

void Menu_File_SaveAs_Click()
{
    Doc().SetSaveDone(false);
    if (!Doc().DocumentOpen())
        return;
    if (isPictureDocument()) {
        refusePictureSave();
        return;
    }
    // A saved document offers its own name in its folder; a new one the
    // folder the author worked in last.
    const QString path = AskFile(FileDialogKind::Save, QStringLiteral("Speichern unter"), Documents::SaveAsFilter(),
                                 Doc().CurrentFile().isEmpty() ? lastFolder() : Doc().CurrentFile());
    if (path.isEmpty())
        return;
    // Any existing entry counts, also one that cannot be read.
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        const auto answer = MsgBox::question(ownerWidget(),
                                             QStringLiteral("Eine Datei mit diesem Namen existiert bereits.\n"
                                                            "Soll sie überschrieben werden?"),
                                             QStringLiteral("Speichern"), false, QMessageBox::Warning);
        if (answer != QMessageBox::Yes)
            return;
    }
    saveDocumentTo(path, true, true);
}

// --- open and import commands ---

void Menu_File_Open_Click()
{
    TheRegistry().UnloadWindow(WindowId::Frm_Welcome);
    if (!AskSaveChanges(QStringLiteral("Datei öffnen")))
        return;
    // The open document's folder, else the folder of the last open or save.
    const QString path = AskFile(FileDialogKind::Open, QStringLiteral("Öffnen"), Documents::OpenFilter(),
                                 Doc().CurrentFile().isEmpty() ? lastFolder()
                                                               : QFileInfo(Doc().CurrentFile()).absolutePath());
    if (path.isEmpty())
        return;
    if (TheRegistry().IsLoaded(WindowId::Frm_ProjectManager))
        TheRegistry().RunCommand(QStringLiteral("DeleteFileIndex"));
    OpenFile(path, true);
}

void Menu_File_Import_Click()
{
    const QString path = AskFile(FileDialogKind::Open, QStringLiteral("Importieren"), Documents::ImportFilter());
    if (path.isEmpty())
        return;
    G().DialogFileName = path;
    const Documents::ReadResult read = Documents::ReadDocumentFile(path);
    if (!read.ok) {
        MsgBox::critical(ownerWidget(), read.reason.isEmpty()
                                            ? read.error
                                            : QStringLiteral("Fehler beim Laden der Datei.\n") + read.reason);
        return;
    }
    SaveUndo();
    codeBox()->SetSelText(Documents::ImportLines(read.text));
}

// --- close ---

void Menu_File_Close_Click()
{
    Doc().SetDocumentClosed(false);
    if (!AskSaveChanges(QStringLiteral("Schließen")))
        return;
    CloseDocument();
    Doc().SetDocumentClosed(true);
}

void CloseDocument()
{
    Doc().SetCurrentFile(QString());
    Doc().SetDocumentOpen(false);
    Doc().SetDocumentModified(false);
    if (Frm_Code::exists())
        Frm_Code::unload();
    if (TheRegistry().IsLoaded(WindowId::Frm_Browser))
        TheRegistry().UnloadWindow(WindowId::Frm_Browser);
    UnloadDocumentTools();
    Doc().ForgetFile();
    activateFunktions();
}

// --- other File commands ---

void Menu_File_Browser_Click()
{
    Menu_File_Close_Click();
    if (Doc().DocumentClosed() && TheShell())
        TheShell()->StartBrowser();
}

void Menu_File_SaveBackUp_Click() { SaveBackUpFile(); }

namespace {
// The copy is as private as the page: it takes the page's permission bits.
// Its owner may always read and write it, also the copy of a read-only page:
// the next backup must be able to replace it. The bits are taken only from
// the file the author opened or saved (the same identity) or a plain file of
// the author's own, reached through the author's own links: another user
// who put a more open file of theirs, or a link to one, in the page's place
// would otherwise widen the copy of the author's text.
std::optional<mode_t> ModeOfPage(const TextFile::HeldFolder &folder, const QString &name,
                                 const Documents::FileId &opened)
{
    constexpr mode_t privateMode = S_IRUSR | S_IWUSR;
    struct stat st {};
    if (::fstatat(folder.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::nullopt : std::optional<mode_t>(privateMode);
    if (S_ISLNK(st.st_mode)) {
        const QString own = OwnedLinkTarget(folder.filePath(name));
        if (own.isEmpty() || ::stat(QFile::encodeName(own).constData(), &st) != 0)
            return privateMode;
    }
    const bool theOpenedFile = opened.valid && quint64(st.st_dev) == opened.device
                               && quint64(st.st_ino) == opened.inode && uint(st.st_uid) == opened.owner;
    if (!S_ISREG(st.st_mode) || (!theOpenedFile && st.st_uid != ::geteuid()))
        return privateMode;
    return (st.st_mode & 0777) | privateMode;
}
} // namespace

bool SaveBackUpFile()
{
    if (isPictureDocument()) {
        refusePictureSave();
        return false;
    }
    if (!Doc().DocumentOpen() || Doc().CurrentFile().isEmpty()) {
        MsgBox::exclamation(ownerWidget(),
                            QStringLiteral("Eine Sicherungskopie kann erst angelegt werden, wenn die Datei "
                                           "gespeichert wurde."),
                            QStringLiteral("Sicherungskopie"));
        return false;
    }
    const QString page = Doc().CurrentFile();
    const QString path = page + QStringLiteral(".bak");
    const QString text = documentText();
    const QString prepared = Documents::PrepareBackupText(text);
    std::optional<QByteArray> bytes = Doc().BytesToSave(text, prepared, Doc().Memo().encoding);
    // The copy must hold every character: when the file's encoding cannot,
    // it is written as UTF-8.
    if (!bytes)
        bytes = Documents::FileBytes(prepared, Documents::Utf8Form(Doc().Memo().encoding), Doc().Memo().lineEnds);
    // The copy is a new file renamed over the name: whatever stands there,
    // a link planted by someone else among it, is replaced, never written
    // through. It goes into the page's folder as it was opened or saved,
    // or nowhere.
    FileError why;
    const TextFile::HeldFolder folder = TextFile::HeldFolder::openAbove(page, &why, keptFolderFor(page));
    const QString name = QFileInfo(page).fileName();
    if (!folder.valid()
        || !TextFile::replaceBytes(folder, name + QStringLiteral(".bak"), *bytes,
                                   ModeOfPage(folder, name, Doc().Memo().id), &why)) {
        MsgBox::critical(ownerWidget(),
                         WithFileErrorText(
                             QStringLiteral("Die Sicherungskopie \"%1\" konnte nicht geschrieben werden.").arg(path),
                             why));
        return false;
    }
    return true;
}
