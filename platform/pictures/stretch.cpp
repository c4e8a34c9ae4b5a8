/*
 * Scales images with QImage::scaled; stretchCopy also crops the source to what exists and paints
 * the scaled piece into the target.
 */
#include "platform/pictures/stretch.h"

#include <QPainter>

namespace platform::pictures {

QImage stretched(const QImage& source, QSize size, StretchMode mode) {
    if (source.isNull() || size.isEmpty()) return {};
    const auto transform = mode == StretchMode::Halftone ? Qt::SmoothTransformation : Qt::FastTransformation;
    return source.scaled(size, Qt::IgnoreAspectRatio, transform);
}

void stretchCopy(QImage& target, const QRect& to, const QImage& source, const QRect& from, StretchMode mode) {
    if (target.isNull() || source.isNull() || to.isEmpty() || from.isEmpty()) return;
    // Scale the part of the source that exists, keeping its place inside the requested rectangle.
    const QRect part = from & source.rect();
    if (part.isEmpty()) return;
    // With `from` at x = -10 and 20 wide, a source 10 wide and `to` at x = 0 and 40 wide, sx is 2
    // and the piece lands at x = 20, 20 wide.
    const double sx = double(to.width()) / from.width(), sy = double(to.height()) / from.height();
    const QRectF dest(to.x() + (part.x() - from.x()) * sx, to.y() + (part.y() - from.y()) * sy,
                      part.width() * sx, part.height() * sy);
    // A side that rounds to 0 would make stretched return a null image, so a thin part keeps one
    // pixel.
    const QSize size(qMax(1, qRound(dest.width())), qMax(1, qRound(dest.height())));
    const QImage piece = stretched(source.copy(part), size, mode);
    QPainter painter(&target);
    // Source mode replaces the target's pixels, alpha included, where the default would blend
    // them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(qRound(dest.x()), qRound(dest.y())), piece);
}

} // namespace platform::pictures
