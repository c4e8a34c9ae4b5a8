#pragma once
// SVG pictures through Qt Svg, in its static profile: nothing outside the file is read (no external
// pictures, style sheets or documents, no network), no script runs, and the declared size is bounded like
// any picture's.

#include "platform/pictures/picture.h"

#include <QByteArray>
#include <QSize>

#include <functional>

namespace platform::pictures {

// The most bytes of an SVG file that are read; a larger one is refused as too large.
inline constexpr qint64 maxSvgFileBytes = 64LL << 20;

// The document with everything that would reach outside it or run taken out: script, handler and
// foreignObject elements, event attributes, references (href) that are not to a part of the document or
// to data in it, processing instructions and the document type. Empty for a document that is no
// well-formed XML.
QByteArray svgWithoutOutsideReferences(const QByteArray& bytes);

// The picture: its image drawn at its declared size, and `render` to draw it afresh at any size (within
// the picture limits; a null image beyond them). 481 for a damaged document, "too large" for a declared
// size beyond the limits.
Picture decodeSvg(const QByteArray& bytes);

// Its declared size: 481 and "too large" as above.
QSize svgSize(const QByteArray& bytes);

// Whether the document may draw text (a text element), which needs the fonts of Qt's GUI application; what
// draws none is drawn without one.
bool svgDrawsText(const QByteArray& bytes);

// The document read but not yet drawn: its declared size and the way to draw it at any size, as above.
struct SvgDrawing {
    QSize size;
    std::function<QImage(QSize)> render;
};
SvgDrawing openSvg(const QByteArray& bytes);

} // namespace platform::pictures
