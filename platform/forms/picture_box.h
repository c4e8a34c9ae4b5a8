#pragma once
// The picture box: holds a picture, can size itself to it, keeps what is drawn on it ("kept
// drawing", AutoRedraw) or draws on a layer that the next repaint of its picture discards, and
// hands its image to block copies, file saves and the clipboard.
//
// Drawing coordinates and mouse events are in the box's own scale and measured from the inside of
// its border. Block copies measure in pixels, as the classic device-context copies do.

#include "platform/forms/canvas.h"
#include "platform/forms/control.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/stretch.h"

#include <memory>
#include <optional>

namespace platform::forms {

using pictures::StretchMode;

class PictureBox : public Control, public Container {
public:
    PictureBox(Container* container, const QString& name, int index = -1);
    ~PictureBox() override;

    Form& form() const override { return Control::form(); }
    QWidget* containerWidget() const override;
    // Within the border: the controls in the box are placed from there, as its drawing and mouse
    // coordinates are.
    QRect clientRect() const override;
    ScaleMode scaleMode() const override { return canvas_.scaleMode(); }
    void setScaleMode(ScaleMode mode) { canvas_.setScaleMode(mode); }
    ScaleMode eventScale() const override { return scaleMode(); }

    // Keeping on: what is drawn from now on is kept. Keeping off: what is drawn shows until the
    // picture is next repainted (refresh, cls, a new picture, a new size).
    bool autoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool on);
    // On: the box takes the size of its picture, now and whenever it gets a new one.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    // At most this many pixels of the box show on the screen, from its top-left corner, however large
    // its picture makes it: what lies beside it stays in view. Its drawing stays whole. Empty: all.
    void setShownSize(QSize pixels);
    QSize shownSize() const { return shownSize_; }
    int borderStyle() const { return border_; } // 0 none, 1 fixed single (sunken)
    void setBorderStyle(int style);

    // The picture in the background, at its own size from the top-left corner. Setting it repaints
    // the box, so run-time drawing goes.
    const pictures::Picture& picture() const { return picture_; }
    void setPicture(const pictures::Picture& picture);
    void setPicture(const QImage& image); // a bitmap
    void clearPicture();
    // The kept image: back colour, picture and kept drawing, at the inside size.
    QImage image() const;
    // What shows now: the kept image with the layer drawn without keeping.
    const QImage& shownImage() const { return canvas_.image(); }

    // Setting the back colour clears the drawing.
    void setBackColor(Color c) override;

    DrawMode drawMode() const { return canvas_.drawMode(); }
    void setDrawMode(DrawMode mode) { canvas_.setDrawMode(mode); }
    DrawStyle drawStyle() const { return canvas_.drawStyle(); }
    void setDrawStyle(DrawStyle style) { canvas_.setDrawStyle(style); }
    int drawWidth() const { return canvas_.drawWidth(); }
    void setDrawWidth(int pixels) { canvas_.setDrawWidth(pixels); }
    double currentX() const { return canvas_.currentX; }
    void setCurrentX(double x) { canvas_.currentX = x; }
    double currentY() const { return canvas_.currentY; }
    void setCurrentY(double y) { canvas_.currentY = y; }
    // The inside in the box's scale, unrounded, at the box's size now (the image follows it when
    // it is next drawn on or read).
    double insideWidth() const;
    double insideHeight() const;

    void line(double x1, double y1, double x2, double y2, std::optional<Color> colour = {},
              LineKind kind = LineKind::Line);
    void pset(double x, double y, std::optional<Color> colour = {});
    Color point(double x, double y) const; // what shows; OutsideColor outside
    void print(const QString& text);
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;
    void cls(); // the back colour and the picture again; the print position to (0, 0)

    // The picture drawn at (x, y) in the box's scale, stretched to width x height when given, with
    // the box's stretch mode.
    void paintPicture(const pictures::Picture& picture, double x, double y, std::optional<double> width = {},
                      std::optional<double> height = {});

    StretchMode stretchMode() const { return stretchMode_; }
    void setStretchMode(StretchMode mode) { stretchMode_ = mode; }
    // Copies the rectangle (sx, sy, w, h) of what the source shows to (x, y) here, unscaled.
    void bitBlt(int x, int y, int w, int h, const PictureBox& source, int sx, int sy);
    // Copies (sx, sy, sw, sh) of the source to (x, y, w, h) here, stretched with this box's mode.
    void stretchBlt(int x, int y, int w, int h, const PictureBox& source, int sx, int sy, int sw, int sh);
    void stretchBlt(int x, int y, int w, int h, const QImage& source, int sx, int sy, int sw, int sh);

    // Repaints the box from its kept image: drawing that was not kept goes.
    void refresh();

    // The keyboard's pointer, for a box that is used by pointing: the box becomes a Tab stop, and the
    // arrow keys move a point over its inside (a pixel at a time, ten with Shift), shown as a small
    // cross while the box has the focus. Space presses the left button there; Enter lets it go (and
    // presses it first when it is not held). The box raises MouseDown, MouseMove while the button is
    // held, MouseUp and Click exactly as for the mouse at that point.
    void setKeyboardPointer(bool on);
    bool keyboardPointer() const { return keyPointer_; }
    // The point, in the box's scale.
    double pointerX() const;
    double pointerY() const;
    void setPointer(double x, double y);
    bool pointerHeld() const { return held_; }

    // Made a Tab stop without the pointer, the box takes Space and Enter as a click.
    bool userKeyAction(int keyCode, int shiftState) override;
    bool takesEnter() const override { return tabStop() || Control::takesEnter(); }

protected:
    void applyColors() override;
    // Measured from inside the border, as the drawing is.
    QPoint mouseOrigin() const override;
    bool clicksOnRelease() const override { return true; }

private:
    friend class PictureSurface;
    PictureBox(Container* container, const QString& name, int index, class PictureSurface* surface);
    void releasePointer();
    void insideResized();
    void rebuildKept();
    void shown();
    void fitToPicture();
    Canvas& target(); // where drawing goes now
    void syncFont() const;
    void copy(const QRect& to, const QImage& source, const QRect& from, StretchMode mode);

    class PictureSurface* surface_;
    mutable Canvas canvas_; // what shows
    QImage kept_;           // the kept image while keeping is off
    pictures::Picture picture_;
    StretchMode stretchMode_ = StretchMode::ColorOnColor;
    bool autoRedraw_ = false;
    bool autoSize_ = false;
    bool keyPointer_ = false, held_ = false;
    QPoint pointer_; // in pixels of the inside
    int border_ = 1;
    QSize shownSize_;
};

} // namespace platform::forms
