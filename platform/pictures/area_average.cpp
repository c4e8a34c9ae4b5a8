#include "platform/pictures/area_average.h"

#include "platform/pictures/image_list.h"

#include <algorithm>

namespace platform::pictures {

// Along one side, the picture's `full` pixels are laid over `span` of them mapped onto the result's `size`
// (the whole picture when stretched; its longer side when fitted, its shorter one when cropped), centred.
// Counted in units of 1/(2 size) of a picture pixel, a picture pixel is 2 size units long, a result pixel
// 2 span, and the picture starts size (span - full) units from the result's start: every overlap is a whole
// number. A pixel read covers `scale` picture pixels (the last one less); parts outside the result are left
// out.
std::vector<AreaAverage::Tap> AreaAverage::taps(int full, int span, int scale, int size) {
    std::vector<Tap> out;
    const qint64 pictureUnit = 2 * qint64(size), resultUnit = 2 * qint64(span),
                 start = qint64(size) * (span - full);
    const int read = (full + scale - 1) / scale;
    for (int s = 0; s < read; ++s) {
        const qint64 lo = start + qint64(s) * scale * pictureUnit,
                     hi = start + qint64(std::min((s + 1) * scale, full)) * pictureUnit;
        for (qint64 t = std::max<qint64>(0, lo / resultUnit); t < size && t * resultUnit < hi; ++t) {
            const qint64 overlap = std::min(hi, (t + 1) * resultUnit) - std::max(lo, t * resultUnit);
            if (overlap > 0) out.push_back({s, int(t), quint32(overlap)});
        }
    }
    return out;
}

AreaAverage::AreaAverage(QSize fullSize, int scale, QSize size, std::optional<quint32> maskColor, Shape shape,
                         std::optional<quint32> background)
    : size_(size), mask_(maskColor ? rgbOf(*maskColor) & 0xFFFFFF : 0xFFFFFFFFu),
      columns_(size_t(size.width())), wholeWeight_(quint32(2 * scale * size.width())),
      coveredX_(size_t(size.width())), coveredY_(size_t(size.height())), line_(size_t(size.width())),
      sums_(size_t(size.width()) * size_t(size.height())) {
    if (background) background_ = rgbOf(*background);
    // The part of the picture mapped onto the result, on each side.
    QSize span = fullSize;
    if (shape != Shape::Stretch) {
        // The result's aspect, as width over height, against the picture's.
        const qint64 across = qint64(fullSize.width()) * size.height(),
                     down = qint64(fullSize.height()) * size.width();
        const bool wider = across > down;
        if ((shape == Shape::Fit) == wider)
            span.setHeight(int((qint64(fullSize.width()) * size.height() + size.width() / 2) / size.width()));
        else
            span.setWidth(
                int((qint64(fullSize.height()) * size.width() + size.height() / 2) / size.height()));
    }
    area_ = 4 * quint64(span.width()) * quint64(span.height());
    rows_ = taps(fullSize.height(), span.height(), scale, size.height());
    for (const Tap& tap : taps(fullSize.width(), span.width(), scale, size.width())) { // in reading order
        Span& s = columns_[size_t(tap.to)];
        if (s.first < 0) s = {tap.from, tap.from, tap.weight, tap.weight};
        s.last = tap.from;
        s.lastWeight = tap.weight;
        coveredX_[size_t(tap.to)] += tap.weight;
    }
    for (const Tap& tap : rows_)
        coveredY_[size_t(tap.to)] += tap.weight;
    const int readRows = (fullSize.height() + scale - 1) / scale;
    // A row with no taps (cropped away) has an empty range.
    firstRowTap_.assign(size_t(readRows) + 1, rows_.size());
    for (size_t i = rows_.size(); i-- > 0;)
        firstRowTap_[size_t(rows_[i].from)] = i;
    for (size_t r = size_t(readRows); r-- > 0;)
        firstRowTap_[r] = std::min(firstRowTap_[r], firstRowTap_[r + 1]);
}

// Each channel times the pixel's cover (its alpha; none for the mask colour), added up, and the count of
// mask pixels. However long the row, this fits in 32 bits: 16384 x 255 x 255 < 2^32.
AreaAverage::Sum AreaAverage::sumOf(const QRgb* pixels, int count) const {
    quint32 red = 0, green = 0, blue = 0, cover = 0, masked = 0;
    for (int i = 0; i < count; ++i) {
        const QRgb px = pixels[i];
        const bool isMask = (px & 0xFFFFFF) == mask_;
        const quint32 alpha = isMask ? 0 : px >> 24;
        red += alpha * ((px >> 16) & 0xFF);
        green += alpha * ((px >> 8) & 0xFF);
        blue += alpha * (px & 0xFF);
        cover += alpha;
        masked += isMask;
    }
    return {red, green, blue, cover, masked};
}

void AreaAverage::add(int y, const QRgb* row) {
    if (firstRowTap_[size_t(y)] == firstRowTap_[size_t(y) + 1]) return; // falls outside the result
    const auto weigh = [](Sum s, quint64 weight) {
        return Sum{s.red * weight, s.green * weight, s.blue * weight, s.cover * weight, s.masked * weight};
    };
    const int width = size_.width();
    for (int x = 0; x < width; ++x) {
        const Span& span = columns_[size_t(x)];
        if (span.first < 0) { // the picture does not reach this column
            line_[size_t(x)] = {};
            continue;
        }
        Sum sum = weigh(sumOf(row + span.first, 1), span.firstWeight);
        if (span.last > span.first) {
            const Sum last = weigh(sumOf(row + span.last, 1), span.lastWeight),
                      between = weigh(sumOf(row + span.first + 1, span.last - span.first - 1), wholeWeight_);
            sum = {sum.red + last.red + between.red, sum.green + last.green + between.green,
                   sum.blue + last.blue + between.blue, sum.cover + last.cover + between.cover,
                   sum.masked + last.masked + between.masked};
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
            sums[x].masked += weight * line_[size_t(x)].masked;
        }
    }
}

AreaAverage::Sum AreaAverage::withBackground(int x, int y) const {
    Sum s = sums_[size_t(y) * size_t(size_.width()) + size_t(x)];
    if (background_) {
        const quint64 uncovered = area_ - coveredX_[size_t(x)] * coveredY_[size_t(y)],
                      cover = 255 * uncovered;
        s.red += cover * quint64(qRed(*background_));
        s.green += cover * quint64(qGreen(*background_));
        s.blue += cover * quint64(qBlue(*background_));
        s.cover += cover;
    }
    return s;
}

QImage AreaAverage::result() const {
    QImage out(size_, QImage::Format_ARGB32);
    for (int y = 0; y < size_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size_.width(); ++x) {
            const Sum s = withBackground(x, y);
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

QImage AreaAverage::softResult() const {
    QImage out(size_, QImage::Format_ARGB32);
    for (int y = 0; y < size_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size_.width(); ++x) {
            const Sum s = withBackground(x, y);
            // Mask pixels are counted in area alone; what is left of the pixel's area carries its alpha.
            const quint64 rest = area_ - std::min(area_, s.masked);
            if (2 * s.masked >= area_ || s.cover == 0) {
                line[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            auto mean = [&](quint64 total) { return int((total + s.cover / 2) / s.cover); };
            const int alpha = int(std::min<quint64>(255, (s.cover + rest / 2) / rest));
            line[x] = qRgba(mean(s.red), mean(s.green), mean(s.blue), alpha);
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
