#pragma once
// The kept drawing of a picture box: a QImage with the classic drawing state (scale, colours, draw
// mode and style, print position, font) and the classic drawing methods.
//
// Coordinates are in the canvas's scale (twips, 15 to the pixel, or pixels). Colours are classic
// colour values: red + 256 x green + 65536 x blue.

#include "platform/forms/control.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

namespace platform::forms {

// The classic pen modes that the windows use, under their classic numbers.
enum class DrawMode {
    Invert = 6,  // each pixel under the figure is inverted; the pen colour does not matter
    NotXor = 10, // each pixel becomes NOT(pen XOR pixel), per colour channel
    Copy = 13,   // the pen replaces the pixel
};

enum class DrawStyle { Solid = 0, DashDotDot = 4 };

enum class LineKind { Line, Box, FilledBox };

// What Point gives for a position outside the drawing.
inline constexpr Color OutsideColor = 0xFFFFFFFFu;

class Canvas {
public:
    explicit Canvas(QSize pixels = {});

    // The drawing itself (RGB32). Resizing keeps what overlaps and fills new area with the back
    // colour.
    const QImage& image() const { return image_; }
    void setImage(const QImage& image); // copied in at its own size
    void resize(QSize pixels);
    int pixelWidth() const { return image_.width(); }
    int pixelHeight() const { return image_.height(); }

    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode mode) { scaleMode_ = mode; }
    double toPixels(double v) const;
    double fromPixels(double px) const;
    double scaleWidth() const { return fromPixels(pixelWidth()); }
    double scaleHeight() const { return fromPixels(pixelHeight()); }

    Color foreColor() const { return foreColor_; }
    void setForeColor(Color colour) { foreColor_ = colour; }
    Color backColor() const { return backColor_; }
    void setBackColor(Color colour) { backColor_ = colour; } // does not clear: see cls()

    DrawMode drawMode() const { return drawMode_; }
    void setDrawMode(DrawMode mode) { drawMode_ = mode; }
    DrawStyle drawStyle() const { return drawStyle_; }
    void setDrawStyle(DrawStyle style) { drawStyle_ = style; }
    int drawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels) { drawWidth_ = qMax(1, pixels); }

    double currentX = 0;
    double currentY = 0;

    const QFont& font() const { return font_; }
    void setFont(const QFont& font);

    // A line from (x1, y1) to (x2, y2), both ends drawn; or the outline of the box with those
    // corners; or the filled box, which covers the pixels from the first corner up to but not
    // including the second, so a box as wide as the canvas covers it exactly. The figure is
    // drawn under the draw mode; lines and outlines use the draw style and width. Afterwards the
    // print position is (x2, y2). Without a colour, the fore colour.
    void line(double x1, double y1, double x2, double y2, std::optional<Color> colour = {},
              LineKind kind = LineKind::Line);
    void pset(double x, double y, std::optional<Color> colour = {});
    // The classic colour of one pixel, or OutsideColor outside the canvas.
    Color point(double x, double y) const;

    // Prints text at the print position in the fore colour with a transparent background (the
    // pen mode does not apply to text), then moves the print position to the start of the next
    // line.
    void print(const QString& text);
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;

    // Fills the whole canvas with the back colour and puts the print position at (0, 0).
    void cls();

private:
    QImage image_;
    ScaleMode scaleMode_ = ScaleMode::Twips;
    Color foreColor_ = 0;
    Color backColor_ = rgb(255, 255, 255);
    DrawMode drawMode_ = DrawMode::Copy;
    DrawStyle drawStyle_ = DrawStyle::Solid;
    int drawWidth_ = 1;
    QFont font_;

    // A pixel covers the coordinates from its own up to the next one's.
    int px(double v) const;
    // Combines every pixel that the mask (the size of bounds, alpha > 0 where drawn) covers with
    // the pen under the current draw mode.
    void apply(const QImage& mask, const QPoint& origin, QRgb pen, DrawMode mode);
};

// The suite's standard font: 8-point sans serif, drawn without smoothing so that text pixels are
// exactly the fore colour.
QFont classicFont(double pointSize = 8, bool bold = false);

} // namespace platform::forms
