#pragma once
// The area average of a picture: every pixel counts, weighted by how much of it falls in each pixel of the
// result. This is how picsmith-batch makes its icons; the converter's image list keeps its own nearest
// stretch.

#include "platform/pictures/picture_rows.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

namespace platform::pictures {

class AreaAverage {
public:
    // Averages rows read as `rows` reads them (its full size and scale) into an image of `size`. Pixels of
    // `maskColor` (a classic colour value), like transparent ones, are left out of the average.
    AreaAverage(QSize fullSize, int scale, QSize size, std::optional<quint32> maskColor);

    // Row `y` of what is read; the rows may come in any order, each once.
    void add(int y, const QRgb* row);

    // ARGB32: a pixel at least half of whose area is mask colour or transparent is transparent (alpha 0),
    // every other one opaque with the average colour of the rest.
    QImage result() const;

private:
    struct Tap {
        int from, to;   // a pixel read and a pixel of the result it falls in
        quint32 weight; // how much of it falls there
    };
    // The pixels of a row that fall in one result column: the first and last partly, those between wholly.
    struct Span {
        int first = -1, last = -1;
        quint32 firstWeight = 0, lastWeight = 0;
    };
    struct Sum {
        quint64 red = 0, green = 0, blue = 0, cover = 0;
    };

    static std::vector<Tap> taps(int full, int scale, int size);
    Sum sumOf(const QRgb* pixels, int count) const;

    QSize size_;
    quint64 area_; // a result pixel's area in the units of the weights
    quint32 mask_; // the mask's colour part, or a value no pixel's colour part has
    std::vector<Span> columns_;
    quint32 wholeWeight_;             // of a pixel read that falls wholly in one result column
    std::vector<Tap> rows_;           // ordered by the row read
    std::vector<size_t> firstRowTap_; // where each row's taps start in rows_
    std::vector<Sum> line_, sums_;
};

// Reads every row and averages them into `size`.
QImage areaAverage(PictureRows& rows, QSize size, std::optional<quint32> maskColor);

} // namespace platform::pictures
