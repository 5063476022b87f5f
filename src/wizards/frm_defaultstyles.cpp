/*
 * Lists the designs whose sheet file exists, previews the one selected, and on Insert asks where
 * to save a copy, copies it there and puts an import line for it into the current page's head.
 * Only the design number stored in each item drives the later steps. SaveDesignAs leads to
 * InsertDesignLink, which closes the dialog with accept whether or not a head was found;
 * DesignLinked, set only after a successful insert, decides in FormUnload what the assistant is
 * told.
 */
#include "wizards/frm_defaultstyles.h"

#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/own_links.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_picture_file.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/ui_shell_services.h"
#include "editor/ui_documents.h"
#include "wizards/default_styles.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Title = QStringLiteral("Vordefinierte StyleSheets");

// Filled white first, so a preview that fails to load shows as an empty white area instead of the
// previous design's picture.
QPixmap previewPicture(int design, const QSize &size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    // A copy in the user's data folder may be anything: read as any picture
    // file is, drawn at the size shown.
    const PictureFile::Picture drawn = PictureFile::Load(DesignPreviewPath(design), size);
    if (drawn.ok()) {
        QPainter p(&pm);
        p.drawImage(QPoint(0, 0), drawn.image);
    }
    return pm;
}
}

Frm_DefaultStyles::Frm_DefaultStyles(QWidget *parent)
    : WizardDialog(Title, QStringLiteral("Vordefinierte StyleSheets einfügen..."),
                   QStringLiteral("Hier können Sie verschiedene Designs für Ihre Seite auswählen. Damit das "
                                  "fehlerfrei geschieht sollten sie die aktuelle Datei bereits gespeichert haben."),
                   parent)
{
    setObjectName(QStringLiteral("Frm_DefaultStyles"));
    Lst_Design = new QListWidget(this);
    Lst_Design->setObjectName(QStringLiteral("Lst_Design"));
    Lst_Design->setMinimumSize(Twips::toPixels(1935), Twips::toPixels(2400));
    Pic_PreView = new QLabel(this);
    Pic_PreView->setObjectName(QStringLiteral("Pic_PreView"));
    Pic_PreView->setFixedSize(Twips::toPixels(3060), Twips::toPixels(2400));
    Pic_PreView->setFrameShape(QFrame::StyledPanel);
    Pic_PreView->setFrameShadow(QFrame::Sunken);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Wählen Sie ein Design aus:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Vorschau:"), this), 0, 1);
    grid->addWidget(Lst_Design, 1, 0);
    grid->addWidget(Pic_PreView, 1, 1, Qt::AlignTop);
    body()->addLayout(grid, 1);
    Cmd_Control[1] = addButton(QStringLiteral("S&chließen"));
    Cmd_Control[0] = addButton(QStringLiteral("&Einfügen"), true);
    // Stays disabled until a design is selected, since inserting needs one.
    Cmd_Control[0]->setEnabled(false);

    connect(Lst_Design, &QListWidget::itemSelectionChanged, this, [this] {
        // A change that leaves nothing selected keeps the last preview and the button state.
        const int n = ChosenDesign();
        if (n == 0)
            return;
        Pic_PreView->setPixmap(previewPicture(n, Pic_PreView->contentsRect().size()));
        Cmd_Control[0]->setEnabled(true);
    });
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] {
        if (const int n = ChosenDesign())
            SaveDesignAs(DesignFilePath(n));
    });
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { reject(); });
    FillDesignList();
}

void Frm_DefaultStyles::FillDesignList()
{
    Lst_Design->clear();
    for (int n = 1; n <= DesignCount; ++n) {
        // Designs without a sheet file are left out, so a row's position need not match its design
        // number; the number travels in Qt::UserRole instead.
        if (!FileExists(DesignFilePath(n)))
            continue;
        auto *item = new QListWidgetItem(DesignName(n), Lst_Design);
        item->setData(Qt::UserRole, n);
    }
    // A list that gets the focus makes its first entry current unless a
    // current entry was set: nothing is chosen until the author chooses.
    Lst_Design->setCurrentIndex(QModelIndex());
}

int Frm_DefaultStyles::ChosenDesign() const
{
    // value(0) gives null on an empty selection, hence 0 for none.
    const QListWidgetItem *item = Lst_Design->selectedItems().value(0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void Frm_DefaultStyles::SaveDesignAs(const QString &sourcePath)
{
    // Normally the copy goes beside the page, so the dialog starts there.
    const QString target = AskSaveFile(QStringLiteral("Design speichern unter"),
                                       QStringLiteral("StyleSheets (*.css)|*.css"), QStringLiteral("css"), PageFolder());
    if (target.isEmpty())
        return;
    // Stored before the overwrite question, so the chosen name remains even when the author then
    // declines.
    G().DialogFileName = target;
    // Declining leaves the dialog open with nothing copied.
    if (!ConfirmOverwrite(this, target))
        return;
    InsertDesignLink(sourcePath, target);
}

void Frm_DefaultStyles::InsertDesignLink(const QString &sourcePath, const QString &targetPath)
{
    FileError why;
    QString foreignLink;
    // A foreign link at the target gets its own explanation; any other failure is described from
    // the FileError.
    if (!CopyFileReplacing(sourcePath, targetPath, &why, &foreignLink)) {
        const QString text = QStringLiteral("Beim Erstellen des Designs ist ein Fehler aufgetreten.");
        MsgBox::critical(this, foreignLink.isEmpty() ? WithFileErrorText(text, why)
                                                     : text + u'\n' + ForeignLinkText(foreignLink));
        return;
    }
    const QString &page = Doc().CurrentFile();
    // The page's folder keeps its trailing slash; for a path without any "/", such as a page never
    // saved, the base is empty.
    const QString folder = page.contains(u'/') ? page.left(page.lastIndexOf(u'/') + 1) : QString();
    const DesignLink link = FindDesignLink(DocumentText(), GetRelativePath(targetPath, folder));
    switch (link.result) {
    case DesignLink::NoHead:
        MsgBox::exclamation(this,
                            QStringLiteral("In dem Dokument wurde kein Head-Bereich gefunden. Das Style kann "
                                           "nicht eingefügt werden."),
                            Title);
        break;
    case DesignLink::BrokenHead:
        MsgBox::exclamation(this,
                            QStringLiteral("Der Head-Bereich enthält einen Fehler. Das Style kann nicht "
                                           "eingefügt werden."),
                            Title);
        break;
    case DesignLink::Ok: {
        RichTextBox *box = Frm_Code::instance()->Txt_Code;
        // The selection start is set to the offset FindDesignLink found in DocumentText, right
        // after the head start tag, before the text is inserted.
        box->SetSelStart(link.position);
        InsertIntoDocument(link.text);
        DesignLinked = true;
        break;
    }
    }
    // The dialog closes after every outcome, the two head errors included, and the copied sheet
    // stays where it was saved.
    accept();
}

void Frm_DefaultStyles::FormUnload()
{
    // Only an inserted link gets a message; every other close, even after a sheet was copied,
    // calls the assistant with 0 and an empty text.
    if (DesignLinked)
        TellAssistant(1, QStringLiteral("Im Head-Bereich wurde jetzt ein Link zu der Datei angelegt, die Sie "
                                        "gerade gespeichert haben."));
    else
        TellAssistant(0, QString());
}
