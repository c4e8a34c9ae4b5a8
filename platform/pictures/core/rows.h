#pragma once
// A picture read a row at a time, for work that looks at each pixel once (an icon's area average).

#include "platform/pictures/core/pixels.h"

namespace platform::pictures::core {

class Rows {
public:
    virtual ~Rows() = default;

    // The picture's own size, as it is shown (upright, where the file says how its rows are turned).
    int fullWidth() const { return fullWidth_; }
    int fullHeight() const { return fullHeight_; }
    // Each pixel read stands for `scale` x `scale` pixels of the picture; those of the last column and row
    // stand for what is left of it. The rows read are the full size divided by the scale, rounded up.
    int scale() const { return scale_; }
    int width() const { return (fullWidth_ + scale_ - 1) / scale_; }
    int height() const { return (fullHeight_ + scale_ - 1) / scale_; }

    // The next row of the picture as it is shown, and in `y` its place counted from the top (the rows of a
    // bottom-up file, or of one shown upside down, come last first); nullptr once every row has been read.
    // Throws Failure for a file that turns out damaged on the way, or cannot be read.
    virtual const Rgb* next(int& y) = 0;

protected:
    void setGeometry(int fullWidth, int fullHeight, int scale) {
        fullWidth_ = fullWidth;
        fullHeight_ = fullHeight;
        scale_ = scale;
    }

private:
    int fullWidth_ = 0, fullHeight_ = 0, scale_ = 1;
};

} // namespace platform::pictures::core
