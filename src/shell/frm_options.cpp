/*
 * Builds and runs the modal options dialog: a tab bar over five stacked frames, whose controls are
 * loaded from and written back to the shared Global state. The constructor lays out every frame,
 * then LoadOptionsFromRAM fills the controls and Tab_Options_Click shows the selected frame. OK
 * calls SaveOptionsToRAM, which checks the link depth, debug accuracy and work-screen picture
 * before writing anything, and shows the tab of the first refused value. A list-background picture
 * is copied into place as soon as it is chosen, while the work-screen picture path is stored only
 * on OK.
 */
#include "shell/frm_options.h"

#include "platform/ui_msgbox.h"
#include "platform/ui_picture_file.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/options_validation.h"
#include "base/ui_shell.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <cerrno>
#include <limits>

using namespace OptionsValidation;

namespace {
// Title of the dialog and of every message box it shows.
const QString kTitle = QStringLiteral("Optionen");

// Tab positions of the frames, for showing the tab of a refused value.
enum { TabGeneral, TabEditor, TabProjectManager, TabDebug, TabDesign };

// A label that ticks its check box when clicked, so that long captions can wrap.
class CheckCaption : public QLabel {
public:
    CheckCaption(const QString &text, QCheckBox *box, QWidget *parent) : QLabel(text, parent), m_box(box)
    {
        setWordWrap(true);
        setBuddy(box);
        // Plain text, so a caption is never read as rich text.
        setTextFormat(Qt::PlainText);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Only an enabled box is ticked, so a disabled option cannot be changed through its
        // caption.
        if (m_box->isEnabled())
            m_box->click();
    }

private:
    QCheckBox *m_box;
};

QStringList listEntries(const QListWidget *list)
{
    // Entries in list order, as shown to the author.
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

QLineEdit *numberBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    // A line edit silently cuts its text at 32767 characters otherwise.
    box->setMaxLength(std::numeric_limits<int>::max());
    // 1200 twips is wide enough for the short numbers these boxes take.
    box->setMaximumWidth(Twips::toPixels(1200));
    return box;
}
}

Frm_Options::Frm_Options(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(kTitle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    // A replaceable chooser: both picture buttons call it and treat an empty answer as cancelled.
    // If it is unset, they do nothing.
    ChoosePicture = [](QWidget *owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Bild öffnen"), QString(),
                                            QStringLiteral("Bitmaps (*.bmp);;Alle Dateien (*)"));
    };

    Tab_Options = new QTabBar(this);
    Tab_Options->setExpanding(false);
    Tab_Options->setDrawBase(true);
    // Each tab also carries a key as its tab data. The order must match the tab enum, because
    // frames and refused values are matched by index.
    const struct { const char *caption, *key; } tabs[] = {{"Allgemein", "General"},
                                                          {"Editor", "Editor"},
                                                          {"ProjektManager", "ProjectManager"},
                                                          {"Debugger", "Debug"},
                                                          {"Design", "Design"}};
    for (const auto &t : tabs) {
        const int i = Tab_Options->addTab(QString::fromUtf8(t.caption));
        Tab_Options->setTabData(i, QString::fromLatin1(t.key));
    }

    auto *pages = new QWidget(this);
    // All five frames share cell 0,0, so they lie on top of each other and Tab_Options_Click shows
    // only the selected one.
    auto *stack = new QGridLayout(pages);
    stack->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 5; ++i) {
        Frm_OptionTab[i] = new QFrame(pages);
        Frm_OptionTab[i]->setFrameShape(QFrame::NoFrame);
        stack->addWidget(Frm_OptionTab[i], 0, 0);
    }

    // General
    {
        QFrame *f = Frm_OptionTab[TabGeneral];
        auto *l = new QVBoxLayout(f);
        const char *captions[] = {"Vorschau beim Öffnen einer HTML-Datei",
                                  "Debugger beim Öffnen einer Datei automatisch starten",
                                  "ProjektManager beim Öffnen einer Datei automatisch starten",
                                  "Fenster beim Starten maximieren",
                                  "Beim Starten nicht nach Updates im Web suchen"};
        for (int i = 0; i < 5; ++i) {
            Chk_General[i] = makeCheck(f, QString::fromUtf8(captions[i]));
            // makeCheck wraps the box in a row widget, and that row, the box's parent, is what
            // goes into the layout.
            l->addWidget(Chk_General[i]->parentWidget());
        }
        l->addStretch();
    }
    // Editor
    {
        QFrame *f = Frm_OptionTab[TabEditor];
        auto *l = new QVBoxLayout(f);
        const char *captions[] = {
            "AutoUmlaut, wenn Sie einen Umlaut schreiben wird dieser automatisch konvertiert.",
            "beim Speichern einer Datei alle Tags klein darstellen.",
            "normales Kontextmenü verwenden, so stehen ihnen zusätzlich die Funktionen: "
            "Ausschneiden, Kopieren, Einfügen und Zoom zur Verfügung. "};
        for (int i = 0; i < 3; ++i) {
            Chk_Editor[i] = makeCheck(f, QString::fromUtf8(captions[i]));
            l->addWidget(Chk_Editor[i]->parentWidget());
        }
        l->addStretch();
    }
    // ProjectManager
    {
        QFrame *f = Frm_OptionTab[TabProjectManager];
        auto *l = new QVBoxLayout(f);
        auto *deep = new QHBoxLayout;
        Txt_LinkDeep = numberBox(f);
        auto *deepLabel = new QLabel(QStringLiteral("Maximale Tiefe der Links:"), f);
        deepLabel->setBuddy(Txt_LinkDeep);
        deep->addWidget(deepLabel);
        deep->addWidget(Txt_LinkDeep);
        deep->addStretch();
        l->addLayout(deep);
        Chk_ProjectManager[0] = makeCheck(f, QStringLiteral("tote Links jeden Dateitypes anzeigen"));
        l->addWidget(Chk_ProjectManager[0]->parentWidget());
        Chk_ProjectManager[1] = makeCheck(f, QStringLiteral("Links zu externen Seiten anzeigen"));
        l->addWidget(Chk_ProjectManager[1]->parentWidget());
        auto *typesLabel = new QLabel(QStringLiteral("Zusätzliche Dateitypen:"), f);
        l->addWidget(typesLabel);
        auto *types = new QHBoxLayout;
        Lst_FileTypes = new QListWidget(f);
        // Tall enough to show several entries at once.
        Lst_FileTypes->setMinimumHeight(Twips::toPixels(1300));
        typesLabel->setBuddy(Lst_FileTypes);
        auto *typeButtons = new QVBoxLayout;
        Cmd_FileTypeControl[0] = new QPushButton(QStringLiteral("Hinzufügen..."), f);
        Cmd_FileTypeControl[1] = new QPushButton(QStringLiteral("Entfernen"), f);
        for (QPushButton *b : Cmd_FileTypeControl) {
            // Kept off auto-default so Enter in the dialog goes to OK, not to a file-type button
            // that has focus.
            b->setAutoDefault(false);
            typeButtons->addWidget(b);
        }
        typeButtons->addStretch();
        types->addWidget(Lst_FileTypes, 1);
        types->addLayout(typeButtons);
        l->addLayout(types, 1);
    }
    // Debug
    {
        QFrame *f = Frm_OptionTab[TabDebug];
        auto *l = new QVBoxLayout(f);
        const char *captions[] = {"HTML-Code debuggen", "CSS-Code debuggen", "Zusammenfassung anzeigen",
                                  "JavaScript-Code debuggen"};
        for (int i = 0; i < 4; ++i) {
            Chk_Debug[i] = makeCheck(f, QString::fromUtf8(captions[i]));
            l->addWidget(Chk_Debug[i]->parentWidget());
        }
        auto *acc = new QHBoxLayout;
        Txt_DebugAccuracy = numberBox(f);
        auto *accLabel = new QLabel(QStringLiteral("Debuggenauigkeit (in Prozent):"), f);
        accLabel->setBuddy(Txt_DebugAccuracy);
        acc->addWidget(accLabel);
        acc->addWidget(Txt_DebugAccuracy);
        acc->addStretch();
        l->addLayout(acc);
        l->addStretch();
    }
    // Design
    {
        QFrame *f = Frm_OptionTab[TabDesign];
        auto *l = new QVBoxLayout(f);
        auto *skinRow = new QHBoxLayout;
        Chk_UseSkin[0] = makeCheck(f, QStringLiteral("Hintergrundbild von ProjektManager und Debugger."));
        Cmd_SetSkin = new QPushButton(QStringLiteral("..."), f);
        // Same reason as the file-type buttons: Enter stays with OK.
        Cmd_SetSkin->setAutoDefault(false);
        Cmd_SetSkin->setFixedWidth(Twips::toPixels(500));
        skinRow->addWidget(Chk_UseSkin[0]->parentWidget(), 1);
        skinRow->addWidget(Cmd_SetSkin, 0, Qt::AlignTop);
        l->addLayout(skinRow);
        Chk_UseSkin[1] = makeCheck(f, QStringLiteral("Hintergrundbild von Arbeitsfläche:"));
        l->addWidget(Chk_UseSkin[1]->parentWidget());
        auto *fileRow = new QHBoxLayout;
        Txt_SkinFile = new QLineEdit(f);
        // Raised for the same reason as in numberBox: a long path must not be cut at 32767
        // characters.
        Txt_SkinFile->setMaxLength(std::numeric_limits<int>::max());
        Cmd_OpenFile = new QPushButton(QStringLiteral("..."), f);
        Cmd_OpenFile->setAutoDefault(false);
        Cmd_OpenFile->setFixedWidth(Twips::toPixels(500));
        fileRow->addWidget(Txt_SkinFile, 1);
        fileRow->addWidget(Cmd_OpenFile);
        l->addLayout(fileRow);
        l->addSpacing(12);
        auto *note = new QLabel(
            QStringLiteral("Diese Einstellungen werden erst nach einem Programmneustart wirksam."), f);
        note->setWordWrap(true);
        l->addWidget(note);
        l->addStretch();
    }

    Cmd_Control[0] = new QPushButton(QStringLiteral("&Ok"), this);
    Cmd_Control[1] = new QPushButton(QStringLiteral("S&chließen"), this);
    Cmd_Control[0]->setDefault(true);
    Cmd_Control[1]->setAutoDefault(false);

    auto *body = new QFrame(this);
    body->setFrameShape(QFrame::StyledPanel);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->addWidget(pages);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_Control[0]);
    buttons->addWidget(Cmd_Control[1]);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(Tab_Options);
    // No spacing, so the tab bar sits directly on the framed body.
    outer->setSpacing(0);
    outer->addWidget(body, 1);
    outer->addSpacing(10);
    outer->addLayout(buttons);

    // These start disabled. LoadOptionsFromRAM enables the skin controls to match their boxes, and
    // Entfernen waits for a picked row.
    Cmd_FileTypeControl[1]->setEnabled(false);
    Cmd_SetSkin->setEnabled(false);
    Cmd_OpenFile->setEnabled(false);
    Txt_SkinFile->setEnabled(false);

    connect(Tab_Options, &QTabBar::currentChanged, this, [this] { Tab_Options_Click(); });
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] { Cmd_Control_Click(0); });
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { Cmd_Control_Click(1); });
    connect(Chk_UseSkin[0], &QCheckBox::toggled, this, [this] { Chk_UseSkin_Click(0); });
    connect(Chk_UseSkin[1], &QCheckBox::toggled, this, [this] { Chk_UseSkin_Click(1); });
    connect(Cmd_SetSkin, &QPushButton::clicked, this, [this] { Cmd_SetSkin_Click(); });
    connect(Cmd_OpenFile, &QPushButton::clicked, this, [this] { Cmd_OpenFile_Click(); });
    connect(Cmd_FileTypeControl[0], &QPushButton::clicked, this, [this] { Cmd_FileTypeControl_Click(0); });
    connect(Cmd_FileTypeControl[1], &QPushButton::clicked, this, [this] { Cmd_FileTypeControl_Click(1); });
    // Picking an entry enables "Entfernen"; it stays enabled afterwards.
    connect(Lst_FileTypes, &QListWidget::itemClicked, this,
            [this] { Cmd_FileTypeControl[1]->setEnabled(true); });
    // Also catches keyboard moves that itemClicked misses. Row -1, as after clearing the list, is
    // ignored.
    connect(Lst_FileTypes, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            Cmd_FileTypeControl[1]->setEnabled(true);
    });

    // At least the size the tabs are laid out for; larger where the captions need it.
    setMinimumSize(Twips::toPixels(5400), Twips::toPixels(5310));
    // Load comes after every connect, so toggled signals raised while loading already update the
    // skin controls.
    LoadOptionsFromRAM();
    // Called directly, because currentChanged was not emitted when the first tab was added before
    // the connection existed.
    Tab_Options_Click();
}

// Builds a row of a bare check box and a wrapping CheckCaption, and returns the box; callers lay
// out box->parentWidget(). The box has no text of its own, so the caption is also its accessible
// name.
QCheckBox *Frm_Options::makeCheck(QWidget *frame, const QString &caption)
{
    auto *row = new QWidget(frame);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QCheckBox(row);
    box->setAccessibleName(caption);
    auto *label = new CheckCaption(caption, box, row);
    // The minimum width keeps wrapping captions from being squeezed into a tall, narrow column.
    label->setMinimumWidth(Twips::toPixels(3800));
    layout->addWidget(box, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return box;
}

QString Frm_Options::SkinFilePath() { return OptionsValidation::SkinFilePath(); }

void Frm_Options::Tab_Options_Click()
{
    const int selected = Tab_Options->currentIndex();
    // Exactly one frame is visible, the one at the tab's index.
    for (int i = 0; i < 5; ++i)
        Frm_OptionTab[i]->setVisible(i == selected);
}

void Frm_Options::LoadOptionsFromRAM()
{
    const Global &g = G();
    Chk_Debug[0]->setChecked(g.MenuDebugHTML);
    Chk_Debug[1]->setChecked(g.MenuDebugCSS);
    Chk_Debug[2]->setChecked(g.ShowDebugReport);
    Chk_Debug[3]->setChecked(g.MenuDebugJavaScript);
    Txt_DebugAccuracy->setText(DebugAccuracyText(g.DebugAccuracy));
    Txt_LinkDeep->setText(QString::number(g.MaxLinkDeep));
    Chk_ProjectManager[0]->setChecked(g.ListLinkErrors);
    Chk_ProjectManager[1]->setChecked(g.ShowExternLinks);
    Lst_FileTypes->clear();
    // The stored string is split into one list entry per file type.
    Lst_FileTypes->addItems(SplitProjectFiles(g.ProjectFiles));
    Chk_General[0]->setChecked(g.AutoPreView);
    Chk_General[1]->setChecked(g.AutoDebug);
    Chk_General[2]->setChecked(g.AutoProjectManager);
    Chk_General[3]->setChecked(g.AutoMaximize);
    Chk_General[4]->setChecked(g.DontShowNewUpdate);
    Chk_Editor[0]->setChecked(g.MenuToolsAutoUml);
    Chk_Editor[1]->setChecked(g.MenuToolsSaveSmallTags);
    Chk_Editor[2]->setChecked(g.UseWindowsMenu);
    // The list background counts as used only while its file is there.
    Chk_UseSkin[0]->setChecked(g.SkinFileFound && FileExists(SkinFilePath()));
    // Called directly because setChecked emits toggled only when the state changes. An unchanged
    // box would otherwise leave Cmd_SetSkin disabled.
    Chk_UseSkin_Click(0);
    const bool workScreen = !g.WorkScreenSkin.isEmpty();
    Chk_UseSkin[1]->setChecked(workScreen);
    Txt_SkinFile->setText(workScreen ? g.WorkScreenSkin : QString());
    // Called for the same reason as index 0: it sets the path field's state even when the box did
    // not change.
    Chk_UseSkin_Click(1);
}

void Frm_Options::Chk_UseSkin_Click(int index)
{
    if (index == 0) {
        Cmd_SetSkin->setEnabled(Chk_UseSkin[0]->isChecked());
        return;
    }
    const bool on = Chk_UseSkin[1]->isChecked();
    Cmd_OpenFile->setEnabled(on);
    Txt_SkinFile->setEnabled(on);
    QPalette pal = Txt_SkinFile->palette();
    // While off, the path field takes the Button colour, so it looks like part of the panel rather
    // than an entry field.
    pal.setColor(QPalette::Base, palette().color(on ? QPalette::Base : QPalette::Button));
    Txt_SkinFile->setPalette(pal);
}

// Loads the picture once and reduces the result to PictureFacts for CheckPicture. Returns its
// message, which is empty when the picture is accepted. picture is filled only in that case;
// missing is filled whenever it is given.
QString Frm_Options::CheckPictureFile(const QString &path, QImage *picture, bool *missing)
{
    using PictureFile::Picture;
    // Decoding once catches a damaged file that only looks like a picture.
    const Picture loaded = PictureFile::Load(path);
    PictureFacts facts;
    const int code = loaded.why.code;
    // The file counts as existing unless the load failed with ENOENT or ENOTDIR. Any other
    // failure, such as a refused permission, means it is there.
    facts.exists = loaded.result != Picture::Unreadable || (code != ENOENT && code != ENOTDIR);
    // A file refused as too large is never read, so its size is given as MaxPictureFileSize + 1,
    // one byte over the limit. Otherwise the number of bytes actually read is used.
    facts.fileSize = loaded.result == Picture::Unreadable && code == EFBIG ? MaxPictureFileSize + 1
                                                                           : loaded.bytes.size();
    facts.readable = loaded.ok();
    facts.width = loaded.size.width();
    facts.height = loaded.size.height();
    if (missing)
        *missing = !facts.exists;
    const QString message = CheckPicture(path, facts);
    if (picture && message.isEmpty())
        *picture = loaded.image;
    return message;
}

bool Frm_Options::SetSkinFromFile(const QString &path)
{
    // The chosen path is remembered even if the picture is then refused.
    G().DialogFileName = path;
    const QString target = SkinFilePath();
    QString message = CheckPictureFile(path);
    // The copy runs only after the check passes. A failed copy that gave no message of its own
    // gets a general one.
    if (message.isEmpty() && !ReplaceFileWithCopy(path, target, &message) && message.isEmpty())
        message = QStringLiteral("Das Bild kann nicht kopiert werden.");
    if (message.isEmpty())
        return true;
    // A failed copy never leaves the flag claiming a picture that is not there.
    if (!QFileInfo::exists(target))
        G().SkinFileFound = false;
    // The refusal is shown here, so the caller needs only the returned flag.
    MsgBox::exclamation(this, message, kTitle);
    return false;
}

void Frm_Options::Cmd_SetSkin_Click()
{
    // No chooser set means no picture, which is handled like a cancelled dialog.
    const QString path = ChoosePicture ? ChoosePicture(this) : QString();
    if (path.isEmpty())
        return;
    // The result is not needed: a refusal has already been shown in a box.
    SetSkinFromFile(path);
}

void Frm_Options::Cmd_OpenFile_Click()
{
    const QString path = ChoosePicture ? ChoosePicture(this) : QString();
    if (path.isEmpty())
        return;
    // Only the path is taken here. checkWorkScreenPicture checks it when OK is pressed.
    G().DialogFileName = path;
    Txt_SkinFile->setText(path);
}

void Frm_Options::AddFileType(const QString &answer)
{
    // CheckNewFileType is given the entries already listed. Add appends the entry it returns,
    // Refuse shows its message, and any other outcome changes nothing.
    const FileTypeCheck check = CheckNewFileType(answer, listEntries(Lst_FileTypes));
    if (check.outcome == FileTypeCheck::Add)
        Lst_FileTypes->addItem(check.entry);
    else if (check.outcome == FileTypeCheck::Refuse)
        MsgBox::exclamation(this, check.message, QStringLiteral("Tateityp hinzufügen"));
}

void Frm_Options::Cmd_FileTypeControl_Click(int index)
{
    if (index == 0) {
        bool ok = false;
        const QString answer =
            MsgBox::input(this, QStringLiteral("Geben Sie die Erweiterung des Dateitypen ein:"),
                          QStringLiteral("Tateityp hinzufügen"), QString(), &ok);
        // A cancelled dialog or an empty answer adds nothing.
        if (ok && !answer.isEmpty())
            AddFileType(answer);
        return;
    }
    const int row = Lst_FileTypes->currentRow();
    // Removes the current row only while it is also selected, so a current item whose selection
    // was cleared stays. takeItem hands over the item, which delete then frees.
    if (row >= 0 && Lst_FileTypes->currentItem() && Lst_FileTypes->currentItem()->isSelected())
        delete Lst_FileTypes->takeItem(row);
}

bool Frm_Options::checkWorkScreenPicture()
{
    // With the box unticked no picture is used, so there is nothing to check.
    if (!Chk_UseSkin[1]->isChecked())
        return true;
    const QString path = Txt_SkinFile->text();
    // An unchanged picture is not checked again: one that vanished since
    // the start must not block every other change.
    if (path.isEmpty() || path == G().WorkScreenSkin)
        return true;
    const QString message = CheckPictureFile(path);
    if (message.isEmpty())
        return true;
    // The Design tab is shown first, so the author sees the field the message refers to, which
    // then gets focus.
    Tab_Options->setCurrentIndex(TabDesign);
    MsgBox::exclamation(this, message, kTitle);
    Txt_SkinFile->setFocus();
    return false;
}

bool Frm_Options::SaveOptionsToRAM()
{
    // Every check runs before anything is stored. A refused number is replaced by its corrected
    // text, its tab is shown, and Global is left unchanged.
    const NumberCheck deep = CheckLinkDeep(Txt_LinkDeep->text());
    if (!deep.ok) {
        Txt_LinkDeep->setText(deep.correctedText);
        Tab_Options->setCurrentIndex(TabProjectManager);
        MsgBox::exclamation(this, deep.message, kTitle);
        return false;
    }
    const NumberCheck accuracy = CheckDebugAccuracy(Txt_DebugAccuracy->text());
    if (!accuracy.ok) {
        Txt_DebugAccuracy->setText(accuracy.correctedText);
        Tab_Options->setCurrentIndex(TabDebug);
        MsgBox::exclamation(this, accuracy.message, kTitle);
        return false;
    }
    // The picture is checked last, after both numbers have passed.
    if (!checkWorkScreenPicture())
        return false;

    Global &g = G();
    g.MenuDebugHTML = Chk_Debug[0]->isChecked();
    g.MenuDebugCSS = Chk_Debug[1]->isChecked();
    g.MenuDebugJavaScript = Chk_Debug[3]->isChecked();
    g.ShowDebugReport = Chk_Debug[2]->isChecked();
    g.DebugAccuracy = accuracy.value;
    g.MaxLinkDeep = deep.value;
    g.ListLinkErrors = Chk_ProjectManager[0]->isChecked();
    g.ShowExternLinks = Chk_ProjectManager[1]->isChecked();
    g.ProjectFiles = JoinProjectFiles(listEntries(Lst_FileTypes));
    g.AutoPreView = Chk_General[0]->isChecked();
    g.AutoDebug = Chk_General[1]->isChecked();
    g.AutoProjectManager = Chk_General[2]->isChecked();
    g.AutoMaximize = Chk_General[3]->isChecked();
    g.DontShowNewUpdate = Chk_General[4]->isChecked();
    g.MenuToolsAutoUml = Chk_Editor[0]->isChecked();
    g.MenuToolsSaveSmallTags = Chk_Editor[1]->isChecked();
    g.UseWindowsMenu = Chk_Editor[2]->isChecked();

    const QString skin = SkinFilePath();
    // With the box ticked, the flag follows whether the copied picture exists now. With it
    // unticked, the copy is removed and the flag cleared; a file that survives removal is
    // reported, but OK still succeeds.
    if (Chk_UseSkin[0]->isChecked()) {
        g.SkinFileFound = FileExists(skin);
    } else {
        QFile::remove(skin);
        g.SkinFileFound = false;
        if (QFileInfo::exists(skin))
            MsgBox::exclamation(this,
                                QStringLiteral("Das Hintergrundbild '%1' kann nicht gelöscht werden.")
                                    .arg(skin),
                                kTitle);
    }

    // The main window shows the new background from the next start on, as
    // the note on the Design tab tells the author.
    g.WorkScreenSkin = Chk_UseSkin[1]->isChecked() ? Txt_SkinFile->text() : QString();
    return true;
}

void Frm_Options::Cmd_Control_Click(int index)
{
    if (index == 0) {
        // On a refusal the dialog stays open with the corrected value shown.
        if (SaveOptionsToRAM())
            accept();
        return;
    }
    // Edits in the controls are dropped, but a list background already copied by Cmd_SetSkin_Click
    // stays in place.
    reject();
}

void Frm_Options::ShowModal()
{
    QWidget *owner = TheShell() ? TheShell()->mainWidget() : nullptr;
    // Lives on the stack until exec() returns. Without a shell it opens with no owner.
    Frm_Options dialog(owner);
    dialog.exec();
}
