/*
 * Builds the modal about dialog and the ClickLabel used for its two address lines. The home page
 * and support mail addresses come from link settings, trimmed, and the static helpers turn them
 * into URLs. The constructor greys out each label whose URL OpenableUrl does not accept for the
 * web and mail schemes, and styles the others as links. A left click or Space on an active label
 * emits clicked, and the dialog passes the matching URL to OpenExternalUrlOrSay. The update line
 * is filled in each time the dialog is shown, the assistant speaks on activation, and done()
 * silences it once before closing.
 */
#include "shell/frm_info.h"

#include "platform/ui_plain_text.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/links.h"
#include "platform/ui_dialog_pictures.h"
#include "base/ui_shell_services.h"
#include "base/ui_shell.h"
#include "base/update_check.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The maker's endpoints are settings ("HomePage", "MailAddress"), empty while not set.
QString productLink(const QString &key) { return LinkSetting(key).trimmed(); }
}

// A click counts only when the left button is released inside the label, so pressing on it and
// dragging off cancels, as with a link. The base handler runs first.
void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickLabel::keyPressEvent(QKeyEvent *event)
{
    // Space acts like a click once the label has keyboard focus, which Frm_Info gives only to
    // openable links. Every other key goes on to QLabel.
    if (event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

QString Frm_Info::HomepageAddress() { return productLink(QStringLiteral("HomePage")); }

QString Frm_Info::SupportMailAddress()
{
    const QString address = productLink(QStringLiteral("MailAddress"));
    return address.startsWith(QLatin1String("mailto:")) ? address.mid(7) : address;
}

QUrl Frm_Info::HomepageUrl()
{
    // An empty setting yields a default, invalid QUrl rather than a guess from fromUserInput.
    const QString address = HomepageAddress();
    // "www.example.org" as typed into the settings means a web address.
    return address.isEmpty() ? QUrl() : QUrl::fromUserInput(address);
}

QUrl Frm_Info::SupportMailUrl()
{
    const QString address = SupportMailAddress();
    // The prefix is always added here, because SupportMailAddress strips any that was set. An
    // empty address gives an invalid QUrl instead of a bare "mailto:".
    return address.isEmpty() ? QUrl() : QUrl(QStringLiteral("mailto:") + address);
}

Frm_Info::Frm_Info(QWidget *parent) : QDialog(parent)
{
    // No caption: an empty one would be replaced by the program's name on
    // X11, a blank shows as none.
    setWindowTitle(QStringLiteral(" "));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto *frame1 = new QFrame(this);
    frame1->setFrameShape(QFrame::StyledPanel);
    frame1->setFrameShadow(QFrame::Sunken);
    auto *frameLayout = new QVBoxLayout(frame1);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    Picture1 = new QLabel(frame1);
    // Sizes are given in twips and converted for the current screen by Twips::toPixels.
    Picture1->setPixmap(DialogPictures::Banner(Twips::toPixels(1500), Twips::toPixels(2700), true));
    frameLayout->addWidget(Picture1);

    Lbl_Info[0] = new QLabel(QStringLiteral("KUV HTML Editor 3.0"), this);
    QFont big = Lbl_Info[0]->font();
    // Bold at 1.6 times the dialog font: a 9 pt default becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    Lbl_Info[0]->setFont(big);
    Lbl_Info[1] = new QLabel(QStringLiteral("Ein Editor für Webseiten von KUV Software"), this);
    Lbl_Info[1]->setWordWrap(true);
    Lbl_Update = new QLabel(this);
    Lbl_FreeWareInfo = new QLabel(QString(), this);

    // The addresses come from the settings file: shown as they stand.
    Lbl_GoHomepage = new ClickLabel(this);
    PlainText::Label(Lbl_GoHomepage)->setText(QStringLiteral("Homepage: ") + HomepageAddress());
    Lbl_SendMail = new ClickLabel(this);
    PlainText::Label(Lbl_SendMail)->setText(QStringLiteral("E-Mail: ") + SupportMailAddress());
    for (ClickLabel *link : {Lbl_GoHomepage, Lbl_SendMail}) {
        // An address that is not set (or could not be opened) shows greyed and offers no click.
        const QUrl url = link == Lbl_GoHomepage ? HomepageUrl() : SupportMailUrl();
        // The link is tested against the same scheme list that its click later opens with, so a
        // label is never active for an address its click would refuse.
        if (!OpenableUrl(url, WebAndMailSchemes()).isValid()) {
            link->setEnabled(false);
            continue;
        }
        link->setCursor(Qt::PointingHandCursor);
        // Tab focus lets Space reach ClickLabel::keyPressEvent. Disabled labels stay out of the
        // tab order.
        link->setFocusPolicy(Qt::TabFocus);
        QPalette pal = link->palette();
        // The text takes the palette's Link colour, so the label follows the style's link colour.
        pal.setColor(QPalette::WindowText, pal.color(QPalette::Link));
        link->setPalette(pal);
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
    }

    Cmd_Exit = new QPushButton(QStringLiteral("S&chließen"), this);
    // As the default button, Enter closes the dialog.
    Cmd_Exit->setDefault(true);

    auto *text = new QVBoxLayout;
    text->addWidget(Lbl_Info[0]);
    text->addWidget(Lbl_Info[1]);
    text->addSpacing(6);
    text->addWidget(Lbl_Update);
    text->addWidget(Lbl_FreeWareInfo);
    text->addStretch();
    text->addWidget(Lbl_GoHomepage);
    text->addWidget(Lbl_SendMail);
    text->addSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_Exit);
    text->addLayout(buttons);

    auto *outer = new QHBoxLayout(this);
    outer->addWidget(frame1, 0, Qt::AlignTop);
    outer->addSpacing(8);
    outer->addLayout(text, 1);

    connect(Lbl_GoHomepage, &ClickLabel::clicked, this, [this] { Lbl_GoHomepage_Click(); });
    connect(Lbl_SendMail, &ClickLabel::clicked, this, [this] { Lbl_SendMail_Click(); });
    // Every way out reaches done(): this button directly, and Escape and the close box through
    // QDialog::reject.
    connect(Cmd_Exit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // At least 6600 by 3300 twips, or larger where the layout needs it. The size is then fixed, so
    // the dialog cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(Twips::toPixels(6600), Twips::toPixels(3300))));
}

// A missing browser or mail program is said in a box.
void Frm_Info::Lbl_GoHomepage_Click() { OpenExternalUrlOrSay(this, HomepageUrl(), WebAndMailSchemes(), QStringLiteral("Info")); }
void Frm_Info::Lbl_SendMail_Click() { OpenExternalUrlOrSay(this, SupportMailUrl(), WebAndMailSchemes(), QStringLiteral("Info")); }

void Frm_Info::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Set on every show rather than in the constructor, so the update values current at that
    // moment are the ones shown.
    Lbl_Update->setText(QStringLiteral("Update ") + OwnUpdateText + QStringLiteral(" - ") + OwnUpdateDate);
}

// The assistant tells its sentence each time the window becomes active.
bool Frm_Info::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        TellAssistant(1, QStringLiteral("Das ist dieser Editor"));
    return QDialog::event(event);
}

void Frm_Info::done(int result)
{
    // m_unloaded makes the assistant's reset run only on the first done() call, even if done() is
    // reached again while the dialog closes.
    if (!m_unloaded) {
        m_unloaded = true;
        TellAssistant(0, QString());
    }
    QDialog::done(result);
}

void Frm_Info::ShowModal()
{
    QWidget *owner = TheShell() ? TheShell()->mainWidget() : nullptr;
    // The dialog lives on the stack and is destroyed when exec() returns. Without a shell it opens
    // with no owner.
    Frm_Info dialog(owner);
    dialog.exec();
}
