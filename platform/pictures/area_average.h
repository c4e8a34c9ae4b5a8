#pragma once
// The area average of a picture (see core/area_average.h), of rows and into images as the Qt side holds
// them.

#include "platform/pictures/core/area_average.h"
#include "platform/pictures/picture_rows.h"

#include <QImage>
#include <QSize>

#include <optional>

namespace platform::pictures {

using core::Edges;
using core::RowSums;
using core::Shape;

class AreaAverage {
public:
    // Averages rows read as `rows` reads them (its full size and scale) into an image of `size`. Pixels of
    // `maskColor` (a classic colour value), like transparent ones, are left out of the average. Where the
    // picture does not cover the result (Fit), the result shows `background` (a classic colour value), or
    // nothing.
    AreaAverage(QSize fullSize, int scale, QSize size, std::optional<quint32> maskColor,
                Shape shape = Shape::Stretch, std::optional<quint32> background = std::nullopt,
                Edges edges = Edges::Hard)
        : average_(fullSize.width(), fullSize.height(), scale, size.width(), size.height(), maskColor, shape,
                   background, edges) {}

    // Row `y` of what is read; the rows may come in any order, each once.
    void add(int y, const QRgb* row) { average_.add(y, row); }
    void add(int y, const RowSums& sums) { average_.add(y, sums); }

    // ARGB32, its edges as asked for (see core/area_average.h).
    QImage result();

private:
    core::AreaAverage average_;
};

// Reads every row and averages them into `size`.
QImage areaAverage(PictureRows& rows, QSize size, std::optional<quint32> maskColor);

} // namespace platform::pictures
