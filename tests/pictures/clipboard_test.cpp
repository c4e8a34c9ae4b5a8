/*
 * Puts bitmaps and text on the clipboard and checks what the bitmap calls report and read back.
 * Both tests use the application's one clipboard, so each makes the application first and then
 * sets its own starting state.
 */
#include "platform/pictures/clipboard.h"
#include "tests/pictures/gui_application.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace platform::pictures;

TEST(Clipboard, HoldsOneBitmapUntilEmptied) {
    ensureGuiApplication();
    clearClipboard();
    EXPECT_FALSE(clipboardHoldsBitmap());
    EXPECT_TRUE(clipboardBitmap().isNull());

    QImage picture(7, 5, QImage::Format_ARGB32);
    picture.fill(qRgb(12, 34, 56));
    // The far corner of the 7 x 5 picture has its own colour, so a flipped copy fails.
    picture.setPixel(6, 4, qRgb(200, 0, 0));
    putBitmapOnClipboard(picture);
    ASSERT_TRUE(clipboardHoldsBitmap());
    const Picture back = clipboardBitmap();
    EXPECT_EQ(back.kind, Picture::Kind::Bitmap);
    ASSERT_EQ(back.image.size(), QSize(7, 5));
    EXPECT_EQ(back.image.pixel(0, 0), qRgb(12, 34, 56));
    EXPECT_EQ(back.image.pixel(6, 4), qRgb(200, 0, 0));

    // A second bitmap replaces the first.
    QImage other(3, 3, QImage::Format_ARGB32);
    other.fill(qRgb(1, 2, 3));
    putBitmapOnClipboard(other);
    EXPECT_EQ(clipboardBitmap().image.size(), QSize(3, 3));

    clearClipboard();
    EXPECT_FALSE(clipboardHoldsBitmap());
}

TEST(Clipboard, TextIsNoBitmap) {
    ensureGuiApplication();
    // The clipboard is not empty here, so the answer must come from the kind of its content.
    QGuiApplication::clipboard()->setText(u"not a picture"_s);
    EXPECT_FALSE(clipboardHoldsBitmap());
    EXPECT_TRUE(clipboardBitmap().isNull());
}
