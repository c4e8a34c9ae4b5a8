// What a picture the desktop gave is worth as the placement window's snapshot.

#include "platform/system/desktop_snapshot.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using platform::system::checkSnapshot;
using platform::system::PlainDesktop;

// A picture of that size in one colour, with a red mark of 2 x 2 pixels at `mark`.
QImage desktopPicture(QSize size, QPoint mark, QRgb colour = qRgb(0, 0, 0)) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            picture.setPixel(mark + QPoint(dx, dy), qRgb(255, 0, 0));
    return picture;
}

TEST(DesktopSnapshot, APictureOfOneColourIsAFailedSnapshot) {
    for (QRgb colour : {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 128, 128)}) {
        QImage black(1280, 800, QImage::Format_RGB32);
        black.fill(colour);
        const auto shot = checkSnapshot(black, {1280, 800});
        EXPECT_EQ(shot.failure, u"the picture the desktop gave is of one colour only"_s);
        ASSERT_EQ(shot.image.size(), QSize(1280, 800)) << "a plain background of the desktop's size";
        EXPECT_EQ(shot.image.pixel(640, 400), PlainDesktop);
    }
    // Alpha alone makes no second colour.
    QImage alpha(4, 4, QImage::Format_ARGB32);
    alpha.fill(qRgba(10, 20, 30, 255));
    alpha.setPixel(3, 3, qRgba(10, 20, 30, 0));
    EXPECT_FALSE(checkSnapshot(alpha, {4, 4}).failure.isEmpty());
    EXPECT_FALSE(checkSnapshot(QImage(), {4, 4}).failure.isEmpty());
}

// On an X11 desktop the X screen itself was read: one colour is a plain background without windows.
TEST(DesktopSnapshot, OnAnX11DesktopAPictureOfOneColourIsTheDesktop) {
    QImage plain(1024, 768, QImage::Format_RGB32);
    plain.fill(qRgb(58, 110, 165));
    const auto shot = checkSnapshot(plain, {1024, 768}, platform::system::OneColour::IsADesktop);
    EXPECT_EQ(shot.failure, QString());
    EXPECT_EQ(shot.image.pixel(512, 384), qRgb(58, 110, 165));
    EXPECT_FALSE(checkSnapshot(QImage(), {4, 4}, platform::system::OneColour::IsADesktop).failure.isEmpty())
        << "no picture at all is still a failure";
}

TEST(DesktopSnapshot, APictureOfTheDesktopIsKeptPixelForPixel) {
    const QImage picture = desktopPicture({1280, 800}, {1278, 798});
    const auto shot = checkSnapshot(picture, {1280, 800});
    EXPECT_TRUE(shot.failure.isEmpty());
    EXPECT_EQ(shot.image, picture);
    // One pixel of another colour is enough to be a desktop.
    QImage nearlyPlain(64, 64, QImage::Format_RGB32);
    nearlyPlain.fill(qRgb(0, 0, 0));
    nearlyPlain.setPixel(63, 63, qRgb(0, 0, 1));
    EXPECT_TRUE(checkSnapshot(nearlyPlain, {64, 64}).failure.isEmpty());
}

// A screen of 3840 x 2160 at a scale factor of 2 gives the windows 1920 x 1080 to measure in.
TEST(DesktopSnapshot, APictureOfMorePixelsInTheSameProportionsIsScaledToTheDesktop) {
    QImage picture = desktopPicture({3840, 2160}, {3000, 1000});
    picture.setDevicePixelRatio(2);
    const auto shot = checkSnapshot(picture, {1920, 1080});
    EXPECT_TRUE(shot.failure.isEmpty());
    ASSERT_EQ(shot.image.size(), QSize(1920, 1080));
    EXPECT_EQ(shot.image.devicePixelRatio(), 1.0);
    EXPECT_EQ(shot.image.pixel(1500, 500), qRgb(255, 0, 0)) << "the mark at the same place on the desktop";
    EXPECT_EQ(shot.image.pixel(1498, 500), qRgb(0, 0, 0));
}

TEST(DesktopSnapshot, APictureOfOtherProportionsLiesAtTheOriginOnThePlainBackground) {
    const auto shot = checkSnapshot(desktopPicture({1000, 800}, {998, 0}), {2000, 800});
    EXPECT_TRUE(shot.failure.isEmpty());
    ASSERT_EQ(shot.image.size(), QSize(2000, 800));
    EXPECT_EQ(shot.image.pixel(998, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shot.image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shot.image.pixel(1500, 400), PlainDesktop);
}

} // namespace
