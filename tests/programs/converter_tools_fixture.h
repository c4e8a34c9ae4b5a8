#pragma once
// The converter's tools over its main window: pictures whose every pixel tells where it lies, picture
// files of an exact length, and the mouse inside a picture box's border.

#include "platform/forms/picture_box.h"
#include "tests/programs/converter_fixture.h"

namespace programs_test {

// The messages that the main window and both tools give.
inline const QString NoImage = u"Clipboard DOES NOT contain an Image"_s;
inline const QString TooBigFile = u"This file is too big for this form\r\nTry and cut it's size down!"_s;

// A picture whose pixel (x, y) has a colour of its own.
inline QImage patterned(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 0x80 | (x >> 8) << 4 | (y >> 8)));
    return image;
}

class ToolsTest : public ConverterTest {
protected:
    void SetUp() override {
        data.files().writeAtomic(u"C:\\VASTO\\Picsmith.hlp"_s, "<html></html>");
        start();
    }

    // A bitmap file padded at its end to exactly `length` bytes.
    void makeBmpOfLength(const QString& windowsPath, const QImage& image, qint64 length) {
        QByteArray bytes = platform::pictures::encodeBmp(image);
        ASSERT_LE(bytes.size(), length);
        bytes.append(QByteArray(length - bytes.size(), '\0'));
        makeFile(windowsPath, bytes);
    }

    // The mouse over a picture box at (x, y) of its drawing, which starts inside the border.
    QPointF at(const forms::PictureBox& box, double x, double y) const {
        const double border = (box.width() - box.insideWidth()) / 2;
        return {x + border, y + border};
    }
    void press(forms::PictureBox& box, double x, double y) {
        const QPointF p = at(box, x, y);
        user.mouseDown(box, forms::mouse::Left, p.x(), p.y());
    }
    void moveTo(forms::PictureBox& box, double x, double y) {
        const QPointF p = at(box, x, y);
        user.mouseMove(box, forms::mouse::Left, p.x(), p.y());
    }
    void release(forms::PictureBox& box, double x, double y) {
        const QPointF p = at(box, x, y);
        user.mouseUp(box, forms::mouse::Left, p.x(), p.y());
    }
    // Press, move and release: a rectangle dragged from one corner to the other.
    void drag(forms::PictureBox& box, double x1, double y1, double x2, double y2) {
        press(box, x1, y1);
        moveTo(box, (x1 + x2) / 2, (y1 + y2) / 2);
        moveTo(box, x2, y2);
        release(box, x2, y2);
    }
};

} // namespace programs_test
