// A machine where libheif cannot be loaded: HEIC, HEIF and AVIF pictures are refused as pictures that
// cannot be read, with a message saying why, and every other picture reads as before. This program is
// built with libheif named by a path that is not there.

#include "platform/core/error.h"
#include "platform/pictures/heif_writer.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_file.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace platform::pictures;

namespace {

const QString Samples = QStringLiteral(VASTO_BUILD_DIR "/share/vasto-tile/samples/");

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The number and text a call fails with, or "" when it does not fail.
std::string failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::PlatformError& e) {
        return std::to_string(e.number()) + " " + e.text().toStdString();
    }
    return "";
}

TEST(HeifLibraryMissing, HeifAndAvifPicturesAreRefusedSayingWhy) {
    const std::string why =
        "481 HEIC, HEIF and AVIF pictures cannot be read: " VASTO_HEIF_LIBRARY " cannot be loaded (";
    const struct {
        const char* name;
        PictureFormat format;
    } samples[] = {{"street.heic", PictureFormat::Heif}, {"balloons.avif", PictureFormat::Avif}};
    for (const auto& [name, format] : samples) {
        SCOPED_TRACE(name);
        const QString path = Samples + QLatin1String(name);
        const QByteArray bytes = bytesOf(path);
        ASSERT_FALSE(bytes.isEmpty()) << "the sample pictures are made with the build";
        // Still known for what it is: the file is taken as such a picture, and refused as it is read.
        EXPECT_EQ(detectFormat(bytes), format);
        const struct {
            const char* what;
            std::function<void()> read;
        } reads[] = {
            {"loadPicture", [&] { loadPicture(path); }},
            {"loadPictureData", [&] { loadPictureData(bytes); }},
            {"headerSize", [&] { PictureFile::open(path, FormatSet::WithTodays).headerSize(); }},
            {"load", [&] { PictureFile::open(path, FormatSet::WithTodays).load(); }},
            {"loadPicture again", [&] { loadPicture(path); }},
        };
        for (const auto& r : reads) {
            const std::string failure = failureOf(r.read);
            EXPECT_EQ(failure.substr(0, why.size()), why) << r.what << ": " << failure;
        }
    }
}

TEST(HeifLibraryMissing, MakingAHeifIsRefusedToo) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    EXPECT_EQ(failureOf([&] { encodeHeif(image, heif_compression_HEVC); }).substr(0, 4), "481 ");
}

TEST(HeifLibraryMissing, OtherPicturesReadAsBefore) {
    for (const char* name : {"badge.png", "house.jpg", "garden.webp", "sunset.bmp"}) {
        SCOPED_TRACE(name);
        const Picture picture = loadPicture(Samples + QLatin1String(name));
        EXPECT_FALSE(picture.image.isNull());
        EXPECT_GT(picture.image.width(), 0);
    }
}

} // namespace
