#include "platform/pictures/core/area_average.h"

#include <algorithm>

namespace platform::pictures::core {

// Along one side, the picture's `full` pixels are laid over `span` of them mapped onto the result's `size`
// (the whole picture when stretched; its longer side when fitted, its shorter one when cropped), centred.
// Counted in units of 1/(2 size) of a picture pixel, a picture pixel is 2 size units long, a result pixel
// 2 span, and the picture starts size (span - full) units from the result's start: every overlap is a whole
// number. A pixel read covers `scale` picture pixels (the last one less); parts outside the result are left
// out.
std::vector<AreaAverage::Tap> AreaAverage::taps(int full, int span, int scale, int size) {
    std::vector<Tap> out;
    const std::int64_t pictureUnit = 2 * std::int64_t(size), resultUnit = 2 * std::int64_t(span),
                       start = std::int64_t(size) * (span - full);
    const int read = (full + scale - 1) / scale;
    for (int s = 0; s < read; ++s) {
        const std::int64_t lo = start + std::int64_t(s) * scale * pictureUnit,
                           hi = start + std::int64_t(std::min((s + 1) * scale, full)) * pictureUnit;
        for (std::int64_t t = std::max<std::int64_t>(0, lo / resultUnit); t < size && t * resultUnit < hi;
             ++t) {
            const std::int64_t overlap = std::min(hi, (t + 1) * resultUnit) - std::max(lo, t * resultUnit);
            if (overlap > 0) out.push_back({s, int(t), std::uint32_t(overlap)});
        }
    }
    return out;
}

AreaAverage::AreaAverage(int fullWidth, int fullHeight, int scale, int width, int height,
                         std::optional<std::uint32_t> maskColor, Shape shape,
                         std::optional<std::uint32_t> background, Edges edges)
    : width_(width), height_(height), columns_(size_t(width)), wholeWeight_(std::uint32_t(2 * scale * width)),
      coveredX_(size_t(width)), coveredY_(size_t(height)), line_(size_t(width)), sums_(size_t(height)),
      waiting_(size_t(height)), opaqueWeight_(size_t(height)),
      edges_(edges), out_{width, height, std::vector<Rgb>(size_t(width) * size_t(height))},
      readWidth_((fullWidth + scale - 1) / scale), ownSums_(maskColor) {
    if (background) background_ = rgbOfClassic(*background);
    // The part of the picture mapped onto the result, on each side.
    int spanWidth = fullWidth, spanHeight = fullHeight;
    if (shape != Shape::Stretch) {
        // The result's aspect, as width over height, against the picture's.
        const bool wider = std::int64_t(fullWidth) * height > std::int64_t(fullHeight) * width;
        if ((shape == Shape::Fit) == wider)
            spanHeight = int((std::int64_t(fullWidth) * height + width / 2) / width);
        else
            spanWidth = int((std::int64_t(fullHeight) * width + height / 2) / height);
    }
    area_ = 4 * std::uint64_t(spanWidth) * std::uint64_t(spanHeight);
    rows_ = taps(fullHeight, spanHeight, scale, height);
    for (const Tap& tap : taps(fullWidth, spanWidth, scale, width)) { // in reading order
        Span& s = columns_[size_t(tap.to)];
        if (s.first < 0) s = {tap.from, tap.from, tap.weight, tap.weight};
        s.last = tap.from;
        s.lastWeight = tap.weight;
        coveredX_[size_t(tap.to)] += tap.weight;
    }
    for (const Tap& tap : rows_) {
        coveredY_[size_t(tap.to)] += tap.weight;
        ++waiting_[size_t(tap.to)];
    }
    const int readRows = (fullHeight + scale - 1) / scale;
    // A row with no taps (cropped away) has an empty range.
    firstRowTap_.assign(size_t(readRows) + 1, rows_.size());
    for (size_t i = rows_.size(); i-- > 0;)
        firstRowTap_[size_t(rows_[i].from)] = i;
    for (size_t r = size_t(readRows); r-- > 0;)
        firstRowTap_[r] = std::min(firstRowTap_[r], firstRowTap_[r + 1]);
}

RowSums::RowSums(std::optional<std::uint32_t> maskColor)
    : mask_(maskColor ? rgbOfClassic(*maskColor) & 0xFFFFFF : 0xFFFFFFFFu) {}

// Each channel times the pixel's cover (its alpha; none for the mask colour), added up, and the count of
// mask pixels. However long the row, each sum fits in 32 bits: 16384 x 255 x 255 < 2^32.
void RowSums::set(const Rgb* row, int width) {
    for (auto* v : {&red_, &green_, &blue_, &cover_, &masked_})
        v->resize(size_t(width) + 1);
    {
        // As though the row were opaque with no mask colour in it, as a photo's rows are: the colours alone,
        // each pixel's cover being the same 255 (added in by the averages); else again in full.
        Rgb alphas = 0xFF000000u;
        bool masked = false;
        std::uint32_t red = 0, green = 0, blue = 0;
        std::uint32_t *reds = red_.data(), *greens = green_.data(), *blues = blue_.data();
        const auto sum = [&](auto isMask) {
            for (int i = 0; i < width; ++i) {
                reds[i] = red;
                greens[i] = green;
                blues[i] = blue;
                const Rgb px = row[i];
                alphas &= px;
                masked |= isMask(px);
                red += (px >> 16) & 0xFF;
                green += (px >> 8) & 0xFF;
                blue += px & 0xFF;
            }
        };
        if (mask_ > 0xFFFFFFu) // no mask colour
            sum([](Rgb) { return false; });
        else
            sum([&](Rgb px) { return (px & 0xFFFFFF) == mask_; });
        reds[width] = red;
        greens[width] = green;
        blues[width] = blue;
        opaque_ = alphas == 0xFF000000u && !masked;
        if (opaque_) return;
    }
    std::uint32_t red = 0, green = 0, blue = 0, cover = 0, masked = 0;
    for (int i = 0; i < width; ++i) {
        red_[size_t(i)] = red;
        green_[size_t(i)] = green;
        blue_[size_t(i)] = blue;
        cover_[size_t(i)] = cover;
        masked_[size_t(i)] = masked;
        const Rgb px = row[i];
        const bool isMask = (px & 0xFFFFFF) == mask_;
        const std::uint32_t alpha = isMask ? 0 : px >> 24;
        red += alpha * ((px >> 16) & 0xFF);
        green += alpha * ((px >> 8) & 0xFF);
        blue += alpha * (px & 0xFF);
        cover += alpha;
        masked += isMask;
    }
    red_[size_t(width)] = red;
    green_[size_t(width)] = green;
    blue_[size_t(width)] = blue;
    cover_[size_t(width)] = cover;
    masked_[size_t(width)] = masked;
}

void AreaAverage::add(int y, const Rgb* row) {
    if (firstRowTap_[size_t(y)] == firstRowTap_[size_t(y) + 1]) return; // falls outside the result
    ownSums_.set(row, readWidth_);
    add(y, ownSums_);
}

void AreaAverage::add(int y, const RowSums& row) {
    if (firstRowTap_[size_t(y)] == firstRowTap_[size_t(y) + 1]) return; // falls outside the result
    if (!row.opaque_ && opaque_) becomeTranslucent();
    if (row.opaque_) {
        // Its colours alone; once rows that are not opaque came, its cover too, 255 times its area.
        for (int x = 0; x < width_; ++x) {
            const Span& span = columns_[size_t(x)];
            if (span.first < 0) {
                line_[size_t(x)] = {};
                continue;
            }
            const auto channel = [&](const std::vector<std::uint32_t>& sums) {
                const auto part = [&](int from, int to) {
                    return std::uint64_t(sums[size_t(to)] - sums[size_t(from)]);
                };
                std::uint64_t total = part(span.first, span.first + 1) * span.firstWeight;
                if (span.last > span.first)
                    total += part(span.last, span.last + 1) * span.lastWeight +
                             part(span.first + 1, span.last) * wholeWeight_;
                return total;
            };
            line_[size_t(x)] = {255 * channel(row.red_), 255 * channel(row.green_), 255 * channel(row.blue_),
                                opaque_ ? 0 : 255 * coveredX_[size_t(x)], 0};
        }
        accumulate(y);
        return;
    }
    // Pixels [from, to) of the row, each weighted by `weight`.
    const auto sum = [&](int from, int to, std::uint64_t weight) {
        return Sum{(row.red_[size_t(to)] - row.red_[size_t(from)]) * weight,
                   (row.green_[size_t(to)] - row.green_[size_t(from)]) * weight,
                   (row.blue_[size_t(to)] - row.blue_[size_t(from)]) * weight,
                   (row.cover_[size_t(to)] - row.cover_[size_t(from)]) * weight,
                   (row.masked_[size_t(to)] - row.masked_[size_t(from)]) * weight};
    };
    for (int x = 0; x < width_; ++x) {
        const Span& span = columns_[size_t(x)];
        if (span.first < 0) { // the picture does not reach this column
            line_[size_t(x)] = {};
            continue;
        }
        Sum total = sum(span.first, span.first + 1, span.firstWeight);
        if (span.last > span.first) {
            const Sum last = sum(span.last, span.last + 1, span.lastWeight),
                      between = sum(span.first + 1, span.last, wholeWeight_);
            total = {total.red + last.red + between.red, total.green + last.green + between.green,
                     total.blue + last.blue + between.blue, total.cover + last.cover + between.cover,
                     total.masked + last.masked + between.masked};
        }
        line_[size_t(x)] = total;
    }
    accumulate(y);
}

void AreaAverage::accumulate(int y) {
    const int width = width_;
    for (size_t i = firstRowTap_[size_t(y)]; i < firstRowTap_[size_t(y) + 1]; ++i) {
        const std::uint64_t weight = rows_[i].weight;
        const int to = rows_[i].to;
        if (waiting_[size_t(to)] < 0) continue; // made already: a row added twice
        std::vector<Sum>& row = sums_[size_t(to)];
        if (row.empty()) row.resize(size_t(width));
        Sum* sums = row.data();
        if (opaque_) {
            for (int x = 0; x < width; ++x) {
                sums[x].red += weight * line_[size_t(x)].red;
                sums[x].green += weight * line_[size_t(x)].green;
                sums[x].blue += weight * line_[size_t(x)].blue;
            }
            opaqueWeight_[size_t(to)] += weight;
            if (--waiting_[size_t(to)] == 0) finish(to);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            sums[x].red += weight * line_[size_t(x)].red;
            sums[x].green += weight * line_[size_t(x)].green;
            sums[x].blue += weight * line_[size_t(x)].blue;
            sums[x].cover += weight * line_[size_t(x)].cover;
            sums[x].masked += weight * line_[size_t(x)].masked;
        }
        if (--waiting_[size_t(to)] == 0) finish(to);
    }
}

// The cover left out while every row was opaque, put in: what has been summed so far, as it would have been.
void AreaAverage::becomeTranslucent() {
    opaque_ = false;
    for (int y = 0; y < height_; ++y) {
        if (waiting_[size_t(y)] < 0 || sums_[size_t(y)].empty()) continue;
        for (int x = 0; x < width_; ++x)
            sums_[size_t(y)][size_t(x)].cover += 255 * coveredX_[size_t(x)] * opaqueWeight_[size_t(y)];
    }
}

void AreaAverage::finish(int y) {
    if (opaque_ && !sums_[size_t(y)].empty())
        for (int x = 0; x < width_; ++x)
            sums_[size_t(y)][size_t(x)].cover = 255 * coveredX_[size_t(x)] * opaqueWeight_[size_t(y)];
    const std::vector<Sum>& row = sums_[size_t(y)];
    Rgb* line = out_.pixels.data() + size_t(y) * size_t(width_);
    if (row.empty() || background_)
        for (int x = 0; x < width_; ++x)
            line[x] = pixelOf(withBackground(row.empty() ? Sum{} : row[size_t(x)], x, y));
    else
        for (int x = 0; x < width_; ++x)
            line[x] = pixelOf(row[size_t(x)]);
    std::vector<Sum>().swap(sums_[size_t(y)]);
    waiting_[size_t(y)] = -1;
}

Image& AreaAverage::result() {
    for (int y = 0; y < height_; ++y)
        if (waiting_[size_t(y)] >= 0) finish(y);
    return out_;
}

AreaAverage::Sum AreaAverage::withBackground(Sum s, int x, int y) const {
    if (background_) {
        const std::uint64_t uncovered = area_ - coveredX_[size_t(x)] * coveredY_[size_t(y)],
                            cover = 255 * uncovered;
        s.red += cover * std::uint64_t(red(*background_));
        s.green += cover * std::uint64_t(green(*background_));
        s.blue += cover * std::uint64_t(blue(*background_));
        s.cover += cover;
    }
    return s;
}

namespace {

// `total` / `by`, rounded to the nearest, for a quotient of at most 255: through the reciprocal, which costs
// less than a 64-bit division, made exact by one step either way.
inline int rounded(std::uint64_t total, std::uint64_t by, double reciprocal) {
    const std::uint64_t x = total + by / 2;
    std::uint64_t q = std::uint64_t(double(x) * reciprocal);
    if (q * by > x)
        --q;
    else if ((q + 1) * by <= x)
        ++q;
    return int(q);
}

} // namespace

Rgb AreaAverage::pixelOf(const Sum& s) const {
    const double perCover = 1.0 / double(s.cover);
    auto mean = [&](std::uint64_t total) { return rounded(total, s.cover, perCover); };
    if (edges_ == Edges::Hard) {
        // Cover is counted in area x alpha: at most half of the full 255 is a transparent pixel.
        if (2 * s.cover <= 255 * area_) return 0;
        return rgba(mean(s.red), mean(s.green), mean(s.blue));
    }
    // Mask pixels are counted in area alone; what is left of the pixel's area carries its alpha.
    if (2 * s.masked >= area_ || s.cover == 0) return 0;
    const std::uint64_t rest = area_ - std::min(area_, s.masked);
    const int alpha = int(std::min<std::uint64_t>(255, (s.cover + rest / 2) / rest));
    return rgba(mean(s.red), mean(s.green), mean(s.blue), alpha);
}

int leastReadFor(const IconLook& look) {
    int least = 32 * 8;
    for (const int side : look.sizes)
        least = std::max(least, side);
    return least;
}

std::vector<Image> iconImages(const IconLook& look, int fullWidth, int fullHeight, int scale,
                              const std::function<const Rgb*(int& y)>& next) {
    std::vector<int> sides = look.sizes;
    if (sides.empty()) sides.push_back(32);
    std::vector<AreaAverage> averages;
    for (const int side : sides)
        averages.emplace_back(fullWidth, fullHeight, scale, side, side, look.mask, look.shape,
                              look.shape == Shape::Fit ? look.background : std::nullopt,
                              look.sizes.empty() ? Edges::Hard : Edges::Soft);
    // Each row's sums are made once for every size.
    RowSums sums(look.mask);
    const int width = (fullWidth + scale - 1) / scale;
    int y = 0;
    while (const Rgb* row = next(y)) {
        sums.set(row, width);
        for (AreaAverage& average : averages)
            average.add(y, sums);
    }
    std::vector<Image> images;
    for (AreaAverage& average : averages)
        images.push_back(std::move(average.result())); // held once
    return images;
}

} // namespace platform::pictures::core
