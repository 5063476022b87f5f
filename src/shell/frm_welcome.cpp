/*
 * Builds the start dialog: a banner on the left, a tab bar of three groups and an icon list whose
 * entries carry a tag under TagRole naming what to do. Switching tabs refills the list and resets
 * StartAction to the group's first tag; clicking or moving to an entry sets StartAction to that
 * entry's tag. Ok, Enter or a double click close the dialog first and then pass the tag to
 * RunStartAction, which maps it to a new document kind, the open command, the last file or the
 * browser. Schließen, Esc and the close button only close. Each activation writes the greeting to
 * the assistant.
 */
#include "base/registry.h"
#include "platform/ui_plain_text.h"
#include "shell/frm_welcome.h"

#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/helpers.h"
#include "platform/ui_dialog_pictures.h"
#include "base/ui_shell_services.h"
#include "editor/ui_documents.h"
#include "platform/ui_picture_cache.h"
#include "base/ui_shell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Qt::UserRole is the first item data role left free for application data; the tag lives there.
constexpr int TagRole = Qt::UserRole;

// The five new-document keys get a drawn page icon with a label and a colour; OpenFile and Browser
// load the SVG named after the key, e.g. ":/resources/icons/Browser.svg"; any other key gets a
// null icon, which shows no picture.
QIcon programIcon(const QString &key)
{
    if (key == QLatin1String("NewXHTML"))
        return DialogPictures::PageIcon(QStringLiteral("XHTML"), QColor(120, 60, 160));
    if (key == QLatin1String("NewHTML"))
        return DialogPictures::PageIcon(QStringLiteral("HTML"), QColor(200, 80, 30));
    if (key == QLatin1String("NewWAP"))
        return DialogPictures::PageIcon(QStringLiteral("WAP"), QColor(30, 130, 70));
    if (key == QLatin1String("NewJavaScript"))
        return DialogPictures::PageIcon(QStringLiteral("JS"), QColor(200, 160, 0));
    if (key == QLatin1String("NewTXT"))
        return DialogPictures::PageIcon(QStringLiteral("TXT"), QColor(90, 90, 90));
    // The same pictures as the main window's tool bar buttons.
    if (key == QLatin1String("OpenFile") || key == QLatin1String("Browser"))
        return PictureCache::SvgIcon(QStringLiteral(":/resources/icons/%1.svg").arg(key));
    return QIcon();
}

const QString kWelcomeText = QStringLiteral(
    "Willkommen im KUV HTML Editor 3.0\r\n\r\n"
    "Ich bin Ihr Assistent. Und ich werde Ihnen beim Benutzen dieses Editors und beim "
    "Programmieren helfen. Wenn Sie Fragen zu einem Tag haben geben Sie Ihn im Textfeld über "
    "mir ein und klicken Sie auf Hilfe. Sie können auch im Text einen Tag markieren und auf "
    "Hilfe klicken.");
}

Frm_Welcome::Frm_Welcome(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Neues Dokument"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    Picture1 = new QLabel(this);
    Picture1->setPixmap(DialogPictures::Banner(Twips::toPixels(1500), Twips::toPixels(4200), true));
    Picture1->setAlignment(Qt::AlignTop);

    Tab_Choice = new QTabBar(this);
    Tab_Choice->setExpanding(false);
    Tab_Choice->setDrawBase(false);
    // Each tab stores a key as tab data, and Tab_Choice_Click chooses by that key, not by the
    // caption; the third field picks the tab's icon.
    const struct { const char *caption, *key, *icon; } tabs[] = {
        {"Neu", "New", "NewHTML"}, {"Vorhanden", "Exist", "OpenFile"}, {"Weitere", "Other", "Browser"}};
    for (const auto &t : tabs) {
        const int i = Tab_Choice->addTab(programIcon(QLatin1String(t.icon)), QString::fromUtf8(t.caption));
        Tab_Choice->setTabData(i, QString::fromLatin1(t.key));
    }

    Lvw_StartOption = new QListWidget(this);
    Lvw_StartOption->setViewMode(QListView::IconMode);
    Lvw_StartOption->setIconSize(QSize(48, 48));
    Lvw_StartOption->setGridSize(QSize(118, 96));
    Lvw_StartOption->setWordWrap(true);
    Lvw_StartOption->setMovement(QListView::Static);
    Lvw_StartOption->setResizeMode(QListView::Adjust);
    Lvw_StartOption->setSelectionMode(QAbstractItemView::SingleSelection);
    // At 96 dots per inch, 5700 by 3300 twips come to 380 by 220 pixels.
    Lvw_StartOption->setMinimumSize(Twips::toPixels(5700), Twips::toPixels(3300));
    // The filter sits on the viewport because a list's mouse events arrive there; this is how
    // eventFilter sees double clicks, also on empty space.
    Lvw_StartOption->viewport()->installEventFilter(this);

    Cmd_Control[0] = new QPushButton(QStringLiteral("&Ok"), this);
    Cmd_Control[1] = new QPushButton(QStringLiteral("S&chließen"), this);
    Cmd_Control[0]->setDefault(true);
    Cmd_Control[0]->setAutoDefault(true);
    // Schließen never becomes the default when it has the focus, so Enter still presses Ok.
    Cmd_Control[1]->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_Control[0]);
    buttons->addWidget(Cmd_Control[1]);
    auto *right = new QVBoxLayout;
    right->addWidget(Tab_Choice);
    right->setSpacing(0);
    right->addWidget(Lvw_StartOption, 1);
    right->addSpacing(8);
    right->addLayout(buttons);
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(Picture1);
    outer->addLayout(right, 1);

    connect(Tab_Choice, &QTabBar::currentChanged, this, [this] { Tab_Choice_Click(); });
    connect(Lvw_StartOption, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Lvw_StartOption_ItemClick(item); });
    // Arrow keys choose as well as clicks do.
    connect(Lvw_StartOption, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *item) { Lvw_StartOption_ItemClick(item); });
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] { Cmd_Control_Click(0); });
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { Cmd_Control_Click(1); });

    // Loading: the first tab is selected and filled.
    Tab_Choice->setCurrentIndex(0);
    // setCurrentIndex(0) emits nothing here, because the first tab already became current when it
    // was added, before the connect; this direct call fills the list.
    Tab_Choice_Click();
}

// The item joins the list through its constructor's list argument; the icon comes from
// programIcon, and the tag goes under TagRole.
void Frm_Welcome::addEntry(const QString &text, const QString &iconKey, const QString &tag)
{
    auto *item = new QListWidgetItem(programIcon(iconKey), text, Lvw_StartOption);
    item->setData(TagRole, tag);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void Frm_Welcome::Tab_Choice_Click()
{
    // With no tabs, currentIndex is -1, tabData is invalid and the key is empty, so the else
    // branch below leaves everything alone.
    const QString key = Tab_Choice->tabData(Tab_Choice->currentIndex()).toString();
    if (key == QLatin1String("New")) {
        Lvw_StartOption->clear();
        // StartAction is preset to the first entry's tag; setCurrentRow(0) at the end selects that
        // same entry.
        StartAction = QStringLiteral("NewXHTML");
        addEntry(QStringLiteral("XHTML Seite"), QStringLiteral("NewXHTML"), QStringLiteral("NewXHTML"));
        addEntry(QStringLiteral("HTML Seite"), QStringLiteral("NewHTML"), QStringLiteral("NewHTML"));
        addEntry(QStringLiteral("WAP Seite"), QStringLiteral("NewWAP"), QStringLiteral("NewWAP"));
        addEntry(QStringLiteral("JavaScript"), QStringLiteral("NewJavaScript"),
                 QStringLiteral("NewJavaScript"));
        addEntry(QStringLiteral("Textdatei"), QStringLiteral("NewTXT"), QStringLiteral("NewTXT"));
    } else if (key == QLatin1String("Exist")) {
        Lvw_StartOption->clear();
        StartAction = QStringLiteral("OpenFile");
        addEntry(QStringLiteral("Datei öffnen"), QStringLiteral("OpenFile"), QStringLiteral("OpenFile"));
        // This entry reuses the OpenFile icon but carries its own tag, LastFile. It appears only
        // while the saved file exists.
        if (FileExists(G().LastFile))
            addEntry(QStringLiteral("Letzte Datei: '") + PlainText::Shown(GetFileName(G().LastFile))
                         + QStringLiteral("' öffnen"),
                     QStringLiteral("OpenFile"), QStringLiteral("LastFile"));
    } else if (key == QLatin1String("Other")) {
        Lvw_StartOption->clear();
        StartAction = QStringLiteral("Browser");
        addEntry(QStringLiteral("Browser starten"), QStringLiteral("Browser"), QStringLiteral("Browser"));
    } else {
        // An unknown key leaves both the list and StartAction as they were.
        return;
    }
    // Selecting row 0 fires currentItemChanged, so the highlighted entry and StartAction agree.
    Lvw_StartOption->setCurrentRow(0);
}

void Frm_Welcome::Lvw_StartOption_ItemClick(QListWidgetItem *item)
{
    // clear() reports a null current item; ignoring it keeps the previous tag until the list is
    // refilled.
    if (item)
        StartAction = item->data(TagRole).toString();
}

void Frm_Welcome::Cmd_Control_Click(int index)
{
    // Both ways out first call TellAssistant with 0 and an empty text.
    TellAssistant(0, QString());
    // The tag is copied and handed to the static RunStartAction, so carrying out the action uses
    // no member of the dialog.
    const QString action = StartAction;
    // The dialog closes first, so that a file dialog or a new document
    // window does not appear beneath it.
    if (index != 0) {
        // This calls the base reject directly, since the override would call back into this method
        // without end.
        QDialog::reject();
        return;
    }
    QDialog::accept();
    RunStartAction(action);
}

// Esc and the window's close button count as "Schließen".
void Frm_Welcome::reject() { Cmd_Control_Click(1); }

// The document kinds differ from the tags: NewWAP creates "WML" and NewTXT creates "Text". Browser
// runs only when a shell exists.
void Frm_Welcome::RunStartAction(const QString &action)
{
    if (action == QLatin1String("NewHTML"))
        CreateNewDocument(QStringLiteral("HTML"));
    else if (action == QLatin1String("NewXHTML"))
        CreateNewDocument(QStringLiteral("XHTML"));
    else if (action == QLatin1String("NewTXT"))
        CreateNewDocument(QStringLiteral("Text"));
    else if (action == QLatin1String("NewWAP"))
        CreateNewDocument(QStringLiteral("WML"));
    else if (action == QLatin1String("NewJavaScript"))
        CreateNewDocument(QStringLiteral("JavaScript"));
    else if (action == QLatin1String("OpenFile"))
        TheRegistry().RunCommand(QStringLiteral("Menu_File_Open"));
    else if (action == QLatin1String("LastFile"))
        OpenFile(G().LastFile, true);
    else if (action == QLatin1String("Browser") && TheShell())
        TheShell()->StartBrowser();
}

// Each time the dialog becomes active: the greeting, and the list takes the focus.
bool Frm_Welcome::event(QEvent *event)
{
    // WindowActivate arrives each time the dialog regains activation, e.g. after switching to
    // another window and back, so the greeting is written again each time.
    if (event->type() == QEvent::WindowActivate) {
        TellAssistant(2, kWelcomeText);
        Lvw_StartOption->setFocus();
    }
    return QDialog::event(event);
}

bool Frm_Welcome::eventFilter(QObject *watched, QEvent *event)
{
    // A double click anywhere in the list, also on empty space, confirms.
    if (watched == Lvw_StartOption->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // On empty space, StartAction still holds the last chosen or preset tag, and that tag is
        // carried out.
        Cmd_Control_Click(0);
        // Returning true consumes the double click, so the list itself does not also act on it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_Welcome::ShowModal()
{
    // Without a shell the dialog has no parent and opens as a top-level window.
    QWidget *owner = TheShell() ? TheShell()->mainWidget() : nullptr;
    Frm_Welcome dialog(owner);
    // exec blocks until the dialog closes, and RunStartAction runs inside Cmd_Control_Click before
    // exec returns. The dialog lives on the stack and is destroyed when ShowModal returns.
    dialog.exec();
}
