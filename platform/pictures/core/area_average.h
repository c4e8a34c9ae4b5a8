#pragma once
// The area average of a picture: every pixel counts, weighted by how much of it falls in each pixel of the
// result. This is how picsmith-batch makes its icons; the converter's image list keeps its own nearest
// stretch.

#include "platform/pictures/core/rows.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform::pictures::core {

// How the picture's shape meets the result's.
enum class Shape {
    Stretch, // width and height each on its own, filling the result
    Fit,     // the whole picture, its aspect kept, centred; the rest of the result is uncovered
    Crop,    // the centred part of the picture that has the result's aspect, filling the result
};

// What a result pixel's alpha may be.
enum class Edges {
    Hard, // a pixel at least half of whose area is mask colour, transparent or uncovered is transparent
          // (alpha 0), every other one opaque with the average colour of the rest
    Soft, // a pixel at least half of whose area is mask colour is transparent; any other has the average
          // alpha of the rest of its area (uncovered parts count as transparent) and the average colour of
          // what it shows
};

// The sums of one row read, made once for all the averages (of every size) that take it: for each pixel, the
// channels times alpha, the alpha and the count of mask pixels of all those to its left.
class RowSums {
public:
    // `maskColor` as the averages take it.
    explicit RowSums(std::optional<std::uint32_t> maskColor);
    void set(const Rgb* row, int width);

private:
    friend class AreaAverage;
    std::uint32_t mask_; // the mask's colour part, or a value no pixel's colour part has
    std::vector<std::uint32_t> red_, green_, blue_, cover_, masked_; // one more than the row's pixels
    bool opaque_ = false; // every pixel opaque and none of the mask colour: colours unweighted, no cover or
                          // mask sums made
};

class AreaAverage {
public:
    // Averages rows read as `rows` reads them (its full size and scale) into an image of `size`. Pixels of
    // `maskColor` (a classic colour value), like transparent ones, are left out of the average. Where the
    // picture does not cover the result (Fit), the result shows `background` (a classic colour value), or
    // nothing.
    // A result row is made as soon as its last row read is added, so that only the rows being made are
    // held as sums.
    AreaAverage(int fullWidth, int fullHeight, int scale, int width, int height,
                std::optional<std::uint32_t> maskColor, Shape shape = Shape::Stretch,
                std::optional<std::uint32_t> background = std::nullopt, Edges edges = Edges::Hard);

    // Row `y` of what is read; the rows may come in any order, each once.
    void add(int y, const Rgb* row);
    // The same from its sums, made with this average's mask colour, once for all the sizes it serves.
    void add(int y, const RowSums& sums);

    // The result, its edges as asked for. Rows that were not added count as nothing. It may be moved
    // away: nothing more is added then.
    Image& result();

private:
    struct Tap {
        int from, to;         // a pixel read and a pixel of the result it falls in
        std::uint32_t weight; // how much of it falls there
    };
    // The pixels of a row that fall in one result column: the first and last partly, those between wholly.
    struct Span {
        int first = -1, last = -1;
        std::uint32_t firstWeight = 0, lastWeight = 0;
    };
    struct Sum {
        std::uint64_t red = 0, green = 0, blue = 0, cover = 0, masked = 0;
    };

    static std::vector<Tap> taps(int full, int span, int scale, int size);
    // Adds the row's column sums in line_ to the result rows it falls in.
    void accumulate(int y);
    // The pixel's sums with its uncovered part as the background, when there is one.
    Sum withBackground(Sum s, int x, int y) const;
    Rgb pixelOf(const Sum& s) const;
    // Makes result row `y` from its sums (none: nothing read falls in it) and lets them go.
    void finish(int y);

    int width_, height_;
    std::uint64_t area_; // a result pixel's area in the units of the weights
    std::optional<Rgb> background_;
    std::vector<Span> columns_;
    std::uint32_t wholeWeight_;       // of a pixel read that falls wholly in one result column
    std::vector<Tap> rows_;           // ordered by the row read
    std::vector<size_t> firstRowTap_; // where each row's taps start in rows_
    std::vector<std::uint64_t> coveredX_,
        coveredY_; // how much of each result column and row the picture covers
    std::vector<Sum> line_;
    std::vector<std::vector<Sum>> sums_; // of each result row being made
    std::vector<int> waiting_;           // how many taps each result row still waits for; -1 once made
    // While every row added is opaque with no mask colour in it, as a photo's are, each pixel's cover is
    // 255 times its area and nothing is masked: only the colours are summed, and the weight of the rows
    // added to each result row, from which its cover is made.
    bool opaque_ = true;
    std::vector<std::uint64_t> opaqueWeight_;
    void becomeTranslucent();
    Edges edges_;
    Image out_;
    int readWidth_;   // pixels in a row read
    RowSums ownSums_; // of the row added last, when the average takes rows on its own
};

// What an icon asks of the average: its sizes (none: the suite's own icon, one 32 x 32 image with hard edges;
// any: soft edges), the mask colour, the shape, and the background where a fitted picture leaves it
// uncovered.
struct IconLook {
    std::vector<int> sizes;
    std::optional<std::uint32_t> mask, background;
    Shape shape = Shape::Stretch;
};

// How many pixels each way a JPEG is read at for the icon: at least 8 for each pixel of a 32 x 32 icon, so
// that its area average stays true, and for every size at least the largest.
int leastReadFor(const IconLook& look);

// One reading of a picture of `fullWidth` x `fullHeight`, its rows read at `scale`, averaged into the icon's
// image of each size in their order (its one 32 x 32 image without sizes). `next` gives the rows as
// Rows::next does.
std::vector<Image> iconImages(const IconLook& look, int fullWidth, int fullHeight, int scale,
                              const std::function<const Rgb*(int& y)>& next);

} // namespace platform::pictures::core
