#pragma once
// The converter's tools opened on a fresh converter: pictures whose every pixel tells where it lies,
// picture files of an exact length, and the mouse inside a picture box's border.

#include "converter/converter.h"
#include "platform/forms/picture_box.h"
#include "platform/pictures/writers.h"
#include "platform/settings/store.h"
#include "tests/harness/data_folder.h"
#include "tests/harness/scripted_desktop.h"
#include "tests/harness/scripted_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace programs_test {

using namespace Qt::StringLiterals;

namespace forms = platform::forms;

// A picture whose pixel (x, y) has a colour of its own.
inline QImage patterned(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 0x80 | (x >> 8) << 4 | (y >> 8)));
    return image;
}

class ToolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }
    ToolsTest() : app(desktop, data.files(), store) {}

    // A file in the data folder's drives, its folders made as needed.
    void makeFile(const QString& windowsPath, const QByteArray& bytes) {
        const QString host = data.hostPath(windowsPath);
        QDir().mkpath(QFileInfo(host).absolutePath());
        QFile f(host);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << host.toStdString();
        f.write(bytes);
    }
    // A bitmap file, padded at its end to `length` bytes when that is given.
    void makeBmp(const QString& windowsPath, const QImage& image, qint64 length = 0) {
        QByteArray bytes = platform::pictures::encodeBmp(image);
        ASSERT_LE(bytes.size(), length ? length : bytes.size());
        if (length) bytes.append(QByteArray(length - bytes.size(), '\0'));
        makeFile(windowsPath, bytes);
    }
    void setSetting(const converter::Setting& s, const QString& value) {
        store.write(s.app, s.section, s.key, value);
    }
    QString setting(const converter::Setting& s) const {
        return store.read(s.app, s.section, s.key, u"absent"_s);
    }

    // The mouse over a picture box at (x, y) of its drawing, which starts inside the border.
    QPointF at(const forms::PictureBox& box, double x, double y) const {
        const double border = (box.width() - box.insideWidth()) / 2;
        return {x + border, y + border};
    }
    void press(forms::PictureBox& box, double x, double y, int button = forms::mouse::Left) {
        const QPointF p = at(box, x, y);
        user.mouseDown(box, button, p.x(), p.y());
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

    harness::TempDataFolder data;
    harness::ScriptedDesktop desktop{u"Picsmith"_s};
    harness::ScriptedUser user;
    platform::settings::Store store{data.settingsPath()};
    converter::Converter app;
};

} // namespace programs_test
