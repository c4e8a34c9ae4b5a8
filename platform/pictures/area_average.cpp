#include "platform/pictures/area_average.h"

#include "platform/pictures/image_list.h"

#include <algorithm>

namespace platform::pictures {

// Along one side, the picture's pixels run over [0, full) and a pixel read covers [s * scale, (s + 1) *
// scale) of them (the last one less); the result's pixel t covers [t * full / size, (t + 1) * full / size).
// Both are counted in 1/size of a picture pixel, so every overlap is a whole number and each result pixel's
// add up to `full`.
std::vector<AreaAverage::Tap> AreaAverage::taps(int full, int scale, int size) {
    std::vector<Tap> out;
    const int read = (full + scale - 1) / scale;
    for (int s = 0; s < read; ++s) {
        const qint64 lo = qint64(s) * scale * size, hi = qint64(std::min((s + 1) * scale, full)) * size;
        for (qint64 t = lo / full; t < size && t * full < hi; ++t) {
            const qint64 overlap = std::min(hi, (t + 1) * full) - std::max(lo, t * full);
            if (overlap > 0) out.push_back({s, int(t), quint32(overlap)});
        }
    }
    return out;
}

AreaAverage::AreaAverage(QSize fullSize, int scale, QSize size, std::optional<quint32> maskColor)
    : size_(size), area_(quint64(fullSize.width()) * quint64(fullSize.height())),
      mask_(maskColor ? rgbOf(*maskColor) & 0xFFFFFF : 0xFFFFFFFFu), columns_(size_t(size.width())),
      wholeWeight_(quint32(scale * size.width())), rows_(taps(fullSize.height(), scale, size.height())),
      line_(size_t(size.width())), sums_(size_t(size.width()) * size_t(size.height())) {
    for (const Tap& tap : taps(fullSize.width(), scale, size.width())) { // in the order of the pixels read
        Span& span = columns_[size_t(tap.to)];
        if (span.first < 0) span = {tap.from, tap.from, tap.weight, tap.weight};
        span.last = tap.from;
        span.lastWeight = tap.weight;
    }
    const int readRows = (fullSize.height() + scale - 1) / scale;
    firstRowTap_.assign(size_t(readRows) + 1, rows_.size());
    for (size_t i = rows_.size(); i-- > 0;) // every row read falls somewhere, so each has taps
        firstRowTap_[size_t(rows_[i].from)] = i;
}

// Each channel times the pixel's cover (its alpha; none for the mask colour), added up. However long the
// row, this fits in 32 bits: 16384 x 255 x 255 < 2^32.
AreaAverage::Sum AreaAverage::sumOf(const QRgb* pixels, int count) const {
    quint32 red = 0, green = 0, blue = 0, cover = 0;
    for (int i = 0; i < count; ++i) {
        const QRgb px = pixels[i];
        const quint32 alpha = (px & 0xFFFFFF) == mask_ ? 0 : px >> 24;
        red += alpha * ((px >> 16) & 0xFF);
        green += alpha * ((px >> 8) & 0xFF);
        blue += alpha * (px & 0xFF);
        cover += alpha;
    }
    return {red, green, blue, cover};
}

void AreaAverage::add(int y, const QRgb* row) {
    const auto weigh = [](Sum s, quint64 weight) {
        return Sum{s.red * weight, s.green * weight, s.blue * weight, s.cover * weight};
    };
    const int width = size_.width();
    for (int x = 0; x < width; ++x) {
        const Span& span = columns_[size_t(x)];
        Sum sum = weigh(sumOf(row + span.first, 1), span.firstWeight);
        if (span.last > span.first) {
            const Sum last = weigh(sumOf(row + span.last, 1), span.lastWeight),
                      between = weigh(sumOf(row + span.first + 1, span.last - span.first - 1), wholeWeight_);
            sum = {sum.red + last.red + between.red, sum.green + last.green + between.green,
                   sum.blue + last.blue + between.blue, sum.cover + last.cover + between.cover};
        }
        line_[size_t(x)] = sum;
    }
    for (size_t i = firstRowTap_[size_t(y)]; i < firstRowTap_[size_t(y) + 1]; ++i) {
        const quint64 weight = rows_[i].weight;
        Sum* sums = &sums_[size_t(rows_[i].to) * size_t(width)];
        for (int x = 0; x < width; ++x) {
            sums[x].red += weight * line_[size_t(x)].red;
            sums[x].green += weight * line_[size_t(x)].green;
            sums[x].blue += weight * line_[size_t(x)].blue;
            sums[x].cover += weight * line_[size_t(x)].cover;
        }
    }
}

QImage AreaAverage::result() const {
    QImage out(size_, QImage::Format_ARGB32);
    for (int y = 0; y < size_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size_.width(); ++x) {
            const Sum& s = sums_[size_t(y) * size_t(size_.width()) + size_t(x)];
            // Cover is counted in area x alpha: at most half of the full 255 is a transparent pixel.
            if (2 * s.cover <= 255 * area_) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            auto mean = [&](quint64 total) { return int((total + s.cover / 2) / s.cover); };
            line[x] = qRgb(mean(s.red), mean(s.green), mean(s.blue));
        }
    }
    return out;
}

QImage areaAverage(PictureRows& rows, QSize size, std::optional<quint32> maskColor) {
    AreaAverage average(rows.fullSize(), rows.scale(), size, maskColor);
    int y = 0;
    while (const QRgb* row = rows.next(y))
        average.add(y, row);
    return average.result();
}

} // namespace platform::pictures
