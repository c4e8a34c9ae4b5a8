#include "platform/forms/line.h"

#include <QPainter>
#include <algorithm>

namespace platform::forms {

class LineWidget : public QWidget {
public:
    LineWidget(QWidget* parent, Line& l) : QWidget(parent), line(l) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(toQColor(line.color_), std::max(1, line.width_), Qt::SolidLine, Qt::FlatCap));
        const QPoint origin = pos() - line.clientOrigin();
        auto at = [&](int x, int y) {
            return QPointF(line.toPixels(x) - origin.x(), line.toPixels(y) - origin.y());
        };
        p.drawLine(at(line.x1_, line.y1_), at(line.x2_, line.y2_));
    }

private:
    Line& line;
};

Line::Line(Container* c, const QString& name, int index)
    : Control(c, name, index, new LineWidget(c->containerWidget(), *this)) {}

void Line::setPoints(int ax, int ay, int bx, int by) {
    x1_ = ax;
    y1_ = ay;
    x2_ = bx;
    y2_ = by;
    place();
}

void Line::setBorderColor(Color c) {
    color_ = c;
    qtWidget()->update();
}

void Line::setBorderWidth(int w) {
    width_ = w;
    place();
}

// The widget covers the line and its pen.
void Line::place() {
    const int pad = std::max(1, width_);
    const QPoint origin = clientOrigin();
    const QPoint a = QPoint(toPixels(x1_), toPixels(y1_)) + origin,
                 b = QPoint(toPixels(x2_), toPixels(y2_)) + origin;
    const QRect box = QRect(a, b).normalized().adjusted(-pad, -pad, pad, pad);
    qtWidget()->setGeometry(box);
    qtWidget()->update();
}

} // namespace platform::forms
