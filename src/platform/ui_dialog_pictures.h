#pragma once
// Pictures of the shell's small dialogs, drawn at run time so that no image
// file has to ship with them.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace DialogPictures {
// A sheet of paper with a coloured band carrying a short label ("HTML", "JS").
QIcon PageIcon(const QString &label, const QColor &band);
// The product banner: title on a blue gradient, size in pixels. The title is
// drawn no smaller than the application's font.
QPixmap Banner(int width, int height, bool vertical);
// The length (pixels) along which a banner shows its whole title.
int BannerLength();
}
