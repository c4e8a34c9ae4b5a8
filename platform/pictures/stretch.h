#pragma once
// Stretched copies with the two stretch modes the windows choose between.

#include <QImage>
#include <QRect>
#include <QSize>

namespace platform::pictures {

enum class StretchMode {
    Halftone,     // area averaging: every source pixel counts
    ColorOnColor, // nearest pixel: colours stay exactly as they were
};

// The whole image stretched to `size`, width and height each on its own. An empty size gives a null image.
QImage stretched(const QImage& source, QSize size, StretchMode mode);

// Copies `from` of `source` into `to` of `target`, stretched to fit; parts outside either image are clipped
// away.
void stretchCopy(QImage& target, const QRect& to, const QImage& source, const QRect& from, StretchMode mode);

} // namespace platform::pictures
