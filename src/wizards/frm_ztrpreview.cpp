#include "wizards/frm_ztrpreview.h"

#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "wizards/clip_library.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPixmap>

#include <algorithm>

Frm_ZTRPreView::Frm_ZTRPreView(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Vorschau"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    Pic_PreView = new QLabel(this);
    Pic_PreView->setObjectName(QStringLiteral("Pic_PreView"));
    Gif_PreView = new QLabel(this);
    Gif_PreView->setObjectName(QStringLiteral("Gif_PreView"));
    Gif_PreView->move(0, 0);
    Gif_PreView->hide();
    // At least 1000 x 500 twips outside, of which 7 x 26 pixels are frame and
    // caption; and wide enough for the caption "Vorschau" beside the close box
    // (1000 twips leave no room for it).
    setMinimumSize(std::max({1, Twips::toPixels(1000) - 7, Twips::CaptionWidth(windowTitle(), 1)}),
                   std::max(1, Twips::toPixels(500) - 26));
}

bool Frm_ZTRPreView::LoadImage(const QString &FileName)
{
    Gif_PreView->hide();
    if (m_movie) {
        Gif_PreView->setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
    QImageReader reader(FileName);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        const QString reason = !QFileInfo::exists(FileName)
                                   ? QStringLiteral("die Datei '%1' nicht gefunden wurde.").arg(FileName)
                                   : QStringLiteral("die Datei '%1' kein lesbares Bild ist (%2).")
                                         .arg(FileName, reader.errorString());
        MsgBox::critical(parentWidget(), QStringLiteral("Die Vorschau kann nicht gestartet werden, da\r\n") + reason,
                         QStringLiteral("Vorschau"));
        close();
        return false;
    }
    Pic_PreView->setPixmap(QPixmap::fromImage(picture));
    Pic_PreView->setGeometry(0, 0, picture.width(), picture.height());
    const QSizeF outer = ClipLibrary::PreviewWindowTwips(picture.width(), picture.height(), Twips::perPixel(),
                                                         Twips::perPixel());
    resize(Twips::toPixels(outer.width()) - 7, Twips::toPixels(outer.height()) - 26);
    if (ClipLibrary::ClipExtension(FileName) == QLatin1String("gif")) {
        m_movie = new QMovie(FileName, QByteArray(), this);
        Gif_PreView->setMovie(m_movie);
        Gif_PreView->setGeometry(0, 0, picture.width(), picture.height());
        Gif_PreView->show();
        Gif_PreView->raise();
        m_movie->start();
    }
    return true;
}

Frm_ZTRPreView *Frm_ZTRPreView::instance(QWidget *owner)
{
    if (!s_window || s_window->parentWidget() != owner) {
        delete s_window.data();
        s_window = new Frm_ZTRPreView(owner);
    }
    return s_window;
}

bool Frm_ZTRPreView::Preview(QWidget *owner, const QString &FileName)
{
    Frm_ZTRPreView *w = instance(owner);
    if (!w->LoadImage(FileName))
        return false;
    w->show();
    w->raise();
    return true;
}
