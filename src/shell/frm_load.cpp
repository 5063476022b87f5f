/*
 * Builds the frameless, always-on-top splash window: a start picture above a progress label. The
 * picture is requested from PictureCache under a key, with splashPicture passed as the function
 * that draws it. showText updates the label and runs pending events at most about once per 16 ms
 * frame, so start-up work on the GUI thread still gets its texts painted.
 */
#include "shell/frm_load.h"

#include "platform/ui_picture_cache.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// A plain picture of our own: a blue band with the product title.
QPixmap splashPicture()
{
    // The 420 by 200 size matches the cache key. Painting goes in layers: gradient, faint mark,
    // then title and version on top.
    QPixmap pix(420, 200);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 420, 200);
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    p.fillRect(pix.rect(), g);
    // Alpha 60 of 255 keeps the large mark faint behind the white text.
    p.setPen(QColor(255, 255, 255, 60));
    QFont tagFont = p.font();
    tagFont.setPixelSize(90);
    tagFont.setBold(true);
    p.setFont(tagFont);
    p.drawText(QRect(0, 0, 420, 200), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("</>"));
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPixelSize(28);
    p.setFont(title);
    p.drawText(QRect(24, 40, 380, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KUV HTML Editor"));
    title.setPixelSize(18);
    title.setBold(false);
    p.setFont(title);
    p.drawText(QRect(24, 82, 380, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Version 3.0"));
    return pix;
}
}

Frm_Load::Frm_Load(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frm_Load"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    auto *picture = new QLabel(this);
    picture->setPixmap(PictureCache::Picture(QStringLiteral("start-420x200"), splashPicture));
    layout->addWidget(picture);
    Lbl_LoadText = new QLabel(this);
    Lbl_LoadText->setObjectName(QStringLiteral("Lbl_LoadText"));
    Lbl_LoadText->setContentsMargins(8, 0, 8, 0);
    Lbl_LoadText->setText(QString());
    layout->addWidget(Lbl_LoadText);
    // Fixed to the picture plus the label's height, so a long progress text cannot resize the
    // window.
    setFixedSize(sizeHint());
}

void Frm_Load::showText(const QString &text)
{
    Lbl_LoadText->setText(text);
    constexpr qint64 frameMs = 16;
    // Example with texts at 0, 5 and 20 ms: the first finds the timer invalid, runs events and
    // starts the timer; the second only sets the label; the third is past 16 ms and runs events
    // again.
    if (m_drawn.isValid() && !m_drawn.hasExpired(frameMs))
        return;
    // Lets pending paint events run while the caller keeps the GUI thread busy with start-up.
    QCoreApplication::processEvents();
    m_drawn.start();
}
