#pragma once
// Captions and placement of the preview window and its navigation bar,
// free of any widget so that they can be tested on their own.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace PreviewLayout {

// "HTML Vorschau - " and the page's title; "HTML Vorschau - " also without one.
QString BrowserCaption(const QString &title);
// "Navigation - " and the control's status text.
QString NavigationCaption(const QString &statusText);

// A stored position (twips, as text): leading blanks skipped, the leading
// number taken, 0 when there is none.
double StoredPosition(const QString &text);

// Where a window of Size wanted at Wanted (pixels, screen coordinates) can
// be seen: unchanged when it lies wholly on one of Screens, otherwise moved
// onto the screen it overlaps most (the first one when it overlaps none).
QPoint VisiblePlace(QPoint wanted, QSize size, const QList<QRect> &screens);

// Where a window of Size wanted at Wanted covers none of KeepFree (the main
// window's menu bar and toolbar, screen coordinates): moved straight down
// below each one it would cover.
QPoint PlaceBelow(QPoint wanted, QSize size, const QList<QRect> &keepFree);

// The place nearest to Wanted where a window of Size lies wholly on one of
// Screens and covers none of KeepFree (the main window's bars, the project
// list, an undocked preview): tried are Wanted and the places beside, above
// and below each of them and at the screens' edges. When there is none, the bars are kept free as
// PlaceBelow does and the window is kept on a screen.
QPoint FreePlace(QPoint wanted, QSize size, const QList<QRect> &keepFree, const QList<QRect> &bars,
                 const QList<QRect> &screens);

}
