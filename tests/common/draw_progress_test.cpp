// The percentage bar, checked on the kept image's pixels of a box like the finishing window's.

#include "common/draw_progress.h"

#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"

#include "tests/harness/scripted_desktop.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace platform::forms;

namespace {

constexpr Color White = rgb(255, 255, 255);
constexpr Color Red = rgb(255, 0, 0);

QRect redBounds(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (fromQColor(QColor(img.pixel(x, y))) == Red) r |= QRect(x, y, 1, 1);
    return r;
}

class DrawProgressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }

    harness::ScriptedDesktop desktop;
    Form form{desktop};
    PictureBox pic{&form, u"pic"_s};

    void SetUp() override {
        pic.setBounds(0, 0, 3975, 345); // the finishing window's bar, in twips
        pic.setAutoRedraw(true);
    }

    // The red letters of text as the box's font draws them, cut to their bounds.
    QImage letters(const QString& text) {
        PictureBox ref(&form, u"ref"_s);
        ref.setBorderStyle(0);
        ref.setBounds(0, 0, 3000, 900);
        ref.setAutoRedraw(true);
        ref.setBackColor(White);
        ref.setForeColor(Red);
        ref.print(text);
        const QImage img = ref.image();
        return img.copy(redBounds(img));
    }

    // Checks the whole bar: every pixel left of barWidth is the inverse of a plain drawing of the
    // text in red on white, every pixel right of it that drawing; the text is centred.
    void expectBar(int barWidth, const QString& text) {
        const QImage img = pic.image();
        ASSERT_FALSE(img.isNull());
        QImage plain = img.copy();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const Color p = fromQColor(QColor(img.pixel(x, y)));
                ASSERT_TRUE(p == Red || p == White) << "pixel " << x << "," << y << " is " << p;
                if (x < barWidth) plain.setPixel(x, y, toQColor(p == Red ? White : Red).rgb());
            }
        const QRect bounds = redBounds(plain);
        const QImage want = letters(text);
        ASSERT_EQ(plain.copy(bounds), want) << "the letters read " << text.toStdString();
        // Centred to within the rounding of its measures.
        EXPECT_LE(std::abs(bounds.center().x() * 2 - img.width()), 4) << bounds.center().x();
        EXPECT_LE(std::abs(bounds.center().y() * 2 - img.height()), 6) << bounds.center().y();
    }
};

TEST_F(DrawProgressTest, PercentAndBarForEachFraction) {
    const int width = pic.image().width();
    ASSERT_EQ(width, int(pic.insideWidth() / TwipsPerPixel));
    struct Case {
        float fraction;
        bool exactEnds;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, false, "1%"},    {0.0f, true, "0%"},   {0.004f, false, "1%"}, {0.004f, true, "0%"},
        {0.5f, false, "50%"},   {0.5f, true, "50%"},  {0.25f, true, "25%"},  {0.995f, false, "99%"},
        {0.995f, true, "100%"}, {1.0f, false, "99%"}, {1.0f, true, "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fraction << (c.exactEnds ? " exact" : ""));
        common::DrawProgress(pic, c.fraction, c.exactEnds);
        // The bar ends at the fraction of the width, in whole pixels from the left.
        expectBar(int(std::floor(width * double(c.fraction) + 1e-6)), QString::fromLatin1(c.text));
    }
}

TEST_F(DrawProgressTest, EndsOfTheBar) {
    const int width = pic.image().width();
    const int height = pic.image().height();

    common::DrawProgress(pic, 0.995f, false);
    const QImage nearly = pic.image();
    EXPECT_EQ(fromQColor(QColor(nearly.pixel(0, 0))), Red);
    EXPECT_EQ(fromQColor(QColor(nearly.pixel(width - 1, 0))), White) << "the last column stays white";
    EXPECT_EQ(fromQColor(QColor(nearly.pixel(width - 3, 0))), Red);

    // Exactly at the end: red all over but for the white letters.
    common::DrawProgress(pic, 1.0f, true);
    const QImage full = pic.image();
    EXPECT_EQ(fromQColor(QColor(full.pixel(width - 1, height - 1))), Red);
    int white = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            white += fromQColor(QColor(full.pixel(x, y))) == White;
    EXPECT_GT(white, 10);
    EXPECT_LT(white, width * height / 10);
}

TEST_F(DrawProgressTest, ASmallerFractionAfterALargerShowsOnlyTheSmallerBar) {
    common::DrawProgress(pic, 0.75f, true);
    common::DrawProgress(pic, 0.25f, true);
    const QImage again = pic.image();
    common::DrawProgress(pic, 0.25f, true); // drawn on its own after a clear
    EXPECT_EQ(again, pic.image());
    EXPECT_EQ(fromQColor(QColor(again.pixel(again.width() / 2 + 40, 1))), White);
}

TEST_F(DrawProgressTest, LeavesTheBoxRedOnWhite) {
    pic.setBackColor(rgb(0, 0, 255));
    common::DrawProgress(pic, 0.0f, true);
    EXPECT_EQ(pic.foreColor(), Red);
    EXPECT_EQ(pic.backColor(), White);
    EXPECT_EQ(fromQColor(QColor(pic.image().pixel(0, 0))), White) << "no bar at 0";
}

} // namespace
