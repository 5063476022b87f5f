/*
 * Shows one clip picture in a modeless preview window sized to that picture, and plays GIF files
 * as an animation in a second label laid over the still image. Preview is the entry point. It gets
 * the window through instance, which keeps at most one window in s_window and replaces it when the
 * owner changes. The window is shown only after LoadImage succeeds. When a load fails, LoadImage
 * reports the reason in a message box and closes the window.
 */
#include "wizards/frm_ztrpreview.h"

#include "platform/ui_msgbox.h"
#include "platform/ui_picture_file.h"
#include "platform/ui_twips.h"
#include "wizards/clip_library.h"

#include <QLabel>
#include <QMovie>
#include <QPixmap>

#include <algorithm>
#include <cerrno>

Frm_ZTRPreView::Frm_ZTRPreView(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Vorschau"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    // Closing deletes the window; because s_window is a QPointer it then reads null, and instance
    // builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    Pic_PreView = new QLabel(this);
    Pic_PreView->setObjectName(QStringLiteral("Pic_PreView"));
    Gif_PreView = new QLabel(this);
    Gif_PreView->setObjectName(QStringLiteral("Gif_PreView"));
    // The animation label sits at the origin over Pic_PreView and stays hidden until a GIF is
    // loaded.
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
    // Any earlier animation is dropped first. The label lets go of the movie before the movie is
    // deleted, so it never refers to a freed object.
    Gif_PreView->hide();
    if (m_movie) {
        Gif_PreView->setMovie(nullptr);
        delete m_movie;
        m_movie = nullptr;
    }
    // Read as any picture file is (a clip may be a pipe, a device or a
    // picture of billions of pixels); the player gets the same bytes.
    const PictureFile::Picture picture = PictureFile::Load(FileName);
    if (!picture.ok()) {
        QString reason;
        // ENOENT is recognised only for an unreadable file; every other failure gets the generic
        // text followed by PictureFile::Reason.
        if (picture.result == PictureFile::Picture::Unreadable && picture.why.code == ENOENT)
            reason = QStringLiteral("die Datei '%1' nicht gefunden wurde.").arg(FileName);
        else if (picture.result == PictureFile::Picture::NoPicture)
            reason = QStringLiteral("die Datei '%1' kein lesbares Bild ist.").arg(FileName);
        else
            reason = QStringLiteral("die Datei '%1' nicht gezeigt werden kann. ").arg(FileName)
                     + PictureFile::Reason(picture);
        MsgBox::critical(parentWidget(), QStringLiteral("Die Vorschau kann nicht gestartet werden, da\r\n") + reason,
                         QStringLiteral("Vorschau"));
        close();
        return false;
    }
    const QImage &image = picture.image;
    Pic_PreView->setPixmap(QPixmap::fromImage(image));
    Pic_PreView->setGeometry(0, 0, image.width(), image.height());
    // The outer size comes back in twips and is converted to pixels. The same 7 and 26 pixels of
    // frame and caption as in the constructor's minimum are then taken off.
    const QSizeF outer = ClipLibrary::PreviewWindowTwips(image.width(), image.height(), Twips::perPixel(),
                                                         Twips::perPixel());
    resize(Twips::toPixels(outer.width()) - 7, Twips::toPixels(outer.height()) - 26);
    // Only the extension decides on animation; the still pixmap stays underneath the movie label.
    if (ClipLibrary::ClipExtension(FileName) == QLatin1String("gif")) {
        m_movie = new QMovie(this);
        // The movie is fed from the picture already loaded, not from a second read of the file.
        PictureFile::SetMovie(m_movie, picture);
        Gif_PreView->setMovie(m_movie);
        Gif_PreView->setGeometry(0, 0, image.width(), image.height());
        Gif_PreView->show();
        Gif_PreView->raise();
        m_movie->start();
    }
    return true;
}

// An existing window is reused only for the same owner. Otherwise the old one is deleted (deleting
// null does nothing) and a new one is made.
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
