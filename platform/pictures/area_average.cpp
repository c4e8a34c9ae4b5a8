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
      columns_(taps(fullSize.width(), scale, size.width())),
      rows_(taps(fullSize.height(), scale, size.height())), line_(size_t(size.width())),
      sums_(size_t(size.width()) * size_t(size.height())) {
    if (maskColor) mask_ = rgbOf(*maskColor) & 0xFFFFFF;
    const int readRows = (fullSize.height() + scale - 1) / scale;
    firstRowTap_.assign(size_t(readRows) + 1, rows_.size());
    for (size_t i = rows_.size(); i-- > 0;) // every row read falls somewhere, so each has taps
        firstRowTap_[size_t(rows_[i].from)] = i;
}

void AreaAverage::add(int y, const QRgb* row) {
    std::fill(line_.begin(), line_.end(), Sum{});
    const quint32 mask = mask_.value_or(0xFFFFFFFFu); // no pixel's colour part matches this
    for (const Tap& tap : columns_) {
        const QRgb px = row[tap.from];
        const quint32 cover = (px & 0xFFFFFF) == mask ? 0 : tap.weight * quint32(qAlpha(px));
        Sum& sum = line_[size_t(tap.to)];
        sum.red += quint64(cover) * quint32(qRed(px));
        sum.green += quint64(cover) * quint32(qGreen(px));
        sum.blue += quint64(cover) * quint32(qBlue(px));
        sum.cover += cover;
    }
    const int width = size_.width();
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
