#pragma once
// Pictures drawn the same way on every start (the toolbar's and the start
// dialog's icons from their SVG files, the start picture) are drawn once and
// kept as files in the cache folder, in a folder of their own for each
// build of the program; a start reads them instead of drawing them again.
// Nothing is lost when the folder cannot be written: they are drawn again.
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <functional>

namespace PictureCache {

// The picture kept under name (a plain file name without extension), or the
// one draw() makes, which is then kept.
QPixmap Picture(const QString &name, const std::function<QPixmap()> &draw);
// An icon of an SVG file of the program's resources, drawn once for each size
// it is shown in; the disabled and other states follow from it as the style
// makes them.
QIcon SvgIcon(const QString &resourcePath);
// This build's folder of kept pictures.
QString Folder();

}
