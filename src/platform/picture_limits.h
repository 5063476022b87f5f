#pragma once
// How large a picture file the program reads, and how many pixels it
// decodes: decoders work through every pixel a file claims, also when the
// picture is shown small, so a file of a few KB can hold the program for
// many seconds and gigabytes (a picture "bomb").
#include <QtGlobal>

namespace PictureLimits {
inline constexpr qint64 MaxFileSize = 64LL * 1024 * 1024;
// The most a side of the work screen's background picture may have; a
// picture of this side squared is the most any picture may have.
inline constexpr int MaxSide = 6000;
inline constexpr qint64 MaxPixels = qint64(MaxSide) * MaxSide;
}
