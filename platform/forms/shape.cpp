/*
 * Draws a rectangle, an oval or one of their square and rounded variants as a control. Shape holds
 * the properties, and its ShapeWidget reads them afresh through a reference at each paint. The
 * setters therefore just store the value and ask for a repaint, without checking it.
 */
#include "platform/forms/shape.h"

#include <QPainter>
#include <algorithm>

namespace platform::forms {

class ShapeWidget : public QWidget {
public:
    ShapeWidget(QWidget* parent, Shape& s) : QWidget(parent), shape(s) {
        // Clicks pass through to whatever lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int bw = std::max(1, shape.borderWidth_);
        // A pen is centred on its path, so half its width is taken off each side to keep the
        // border inside the widget.
        QRectF r = QRectF(rect()).adjusted(bw / 2.0, bw / 2.0, -bw / 2.0, -bw / 2.0);
        const bool square = shape.kind_ == ShapeKind::Square || shape.kind_ == ShapeKind::Circle ||
                            shape.kind_ == ShapeKind::RoundedSquare;
        if (square) {
            // The largest centred square: a 100 by 60 widget with border 4 leaves 96 by 56, so a
            // circle is 56 across, from x 22 to 78.
            const double side = std::min(r.width(), r.height());
            r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        }
        // Style 0 draws no border, though the inset stays; values other than 0, 2 and 3 give a
        // solid line.
        if (shape.borderStyle_ == 0)
            p.setPen(Qt::NoPen);
        else
            p.setPen(QPen(toQColor(shape.borderColor_), bw,
                          shape.borderStyle_ == 2   ? Qt::DashLine
                          : shape.borderStyle_ == 3 ? Qt::DotLine
                                                    : Qt::SolidLine));
        // Only style 0 fills the shape.
        p.setBrush(shape.fillStyle_ == 0 ? QBrush(toQColor(shape.fillColor_)) : QBrush(Qt::NoBrush));
        const double radius = std::min(r.width(), r.height()) / 6;
        switch (shape.kind_) {
        case ShapeKind::Oval:
        case ShapeKind::Circle:
            p.drawEllipse(r);
            break;
        case ShapeKind::RoundedRectangle:
        case ShapeKind::RoundedSquare:
            p.drawRoundedRect(r, radius, radius);
            break;
        default:
            p.drawRect(r);
            break;
        }
    }

private:
    Shape& shape;
};

Shape::Shape(Container* c, const QString& name, int index)
    : Control(c, name, index, new ShapeWidget(c->containerWidget(), *this)) {
    setDefaultColors(syscolor::WindowText, syscolor::WindowBackground);
}

void Shape::setShape(ShapeKind k) {
    kind_ = k;
    qtWidget()->update();
}
void Shape::setBorderColor(Color c) {
    borderColor_ = c;
    qtWidget()->update();
}
void Shape::setBorderWidth(int w) {
    borderWidth_ = w;
    qtWidget()->update();
}
void Shape::setBorderStyle(int s) {
    borderStyle_ = s;
    qtWidget()->update();
}
void Shape::setFillStyle(int s) {
    fillStyle_ = s;
    qtWidget()->update();
}
void Shape::setFillColor(Color c) {
    fillColor_ = c;
    qtWidget()->update();
}

} // namespace platform::forms
