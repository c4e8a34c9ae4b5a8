// The sample pictures that scripts/run gives a new user, written by vasto-samples and read back by
// the picture loader: one of each format, one too big for an icon.

#include "platform/pictures/loader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace platform::pictures;

namespace {

// Runs the sample writer as a separate process and gives back its exit code. A program that does
// not start, takes longer than 60 seconds or crashes gives -1, so a caller that asserts 0 catches
// those cases along with an error the tool reports itself.
int samples(const QString& folder) {
    QProcess p;
    p.start(QStringLiteral(VASTO_BUILD_DIR "/tools/vasto-samples"), {folder});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return -1;
    return p.exitCode();
}

TEST(Samples, OneOfEachFormatAndOneTooBigForAnIcon) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Pictures"_s);
    ASSERT_EQ(samples(folder), 0);
    const struct {
        const char* name;
        PictureFormat format;
    } expected[] = {{"sunset.bmp", PictureFormat::Bmp},    {"flower.dib", PictureFormat::Bmp},
                    {"tiles.rle", PictureFormat::Rle},     {"balloon.gif", PictureFormat::Gif},
                    {"house.jpg", PictureFormat::Jpeg},    {"panorama.jif", PictureFormat::Jpeg},
                    {"landscape.wmf", PictureFormat::Wmf}, {"smiley.ico", PictureFormat::Ico},
                    {"arrow.cur", PictureFormat::Cur},     {"badge.png", PictureFormat::Png},
                    {"garden.webp", PictureFormat::Webp},  {"sunrise.tif", PictureFormat::Tiff},
                    {"street.heic", PictureFormat::Heif},  {"balloons.avif", PictureFormat::Avif},
                    {"star.svg", PictureFormat::Svg}};
    // The count must match exactly: a sample added to the tool without a row here fails, and so
    // does a row whose file is not written.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), int(std::size(expected)));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const QString path = QDir(folder).filePath(QString::fromLatin1(e.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The format is judged from the bytes alone, so names such as flower.dib and panorama.jif
        // are held to what they contain.
        EXPECT_EQ(detectFormat(f.readAll()), e.format);
        const Picture p = loadPicture(path);
        EXPECT_FALSE(p.isNull());
        // The oversized sample must exceed 220 in both directions, so a long thin strip would not
        // do.
        if (QByteArray(e.name) == "panorama.jif") {
            EXPECT_GT(p.width(), 220);
            EXPECT_GT(p.height(), 220);
        }
    }
    // The GIF and the run-length bitmap keep their exact colours.
    const QImage balloon = loadPicture(QDir(folder).filePath(u"balloon.gif"_s)).image;
    // Equality with qRgb also requires alpha 255, so these points must be opaque as well as of the
    // right colour.
    EXPECT_EQ(balloon.pixel(2, 2), qRgb(128, 192, 255));
    EXPECT_EQ(balloon.pixel(32, 30), qRgb(255, 0, 0));
    const QImage tiles = loadPicture(QDir(folder).filePath(u"tiles.rle"_s)).image;
    EXPECT_EQ(tiles.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(tiles.pixel(5, 5), qRgb(192, 0, 0));
    EXPECT_EQ(tiles.pixel(25, 5), qRgb(0, 0, 192));
    EXPECT_EQ(tiles.pixel(5, 45), qRgb(255, 192, 0));
    const QImage landscape = loadPicture(QDir(folder).filePath(u"landscape.wmf"_s)).image;
    EXPECT_EQ(landscape.pixel(2, 2), qRgb(160, 208, 255));
    // Today's logo has its shape: nothing in its corners, its face opaque; the drawn one draws itself.
    const QImage badge = loadPicture(QDir(folder).filePath(u"badge.png"_s)).image;
    EXPECT_EQ(qAlpha(badge.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(badge.pixel(24, 40)), 255);
    const Picture star = loadPicture(QDir(folder).filePath(u"star.svg"_s));
    // Fatal when absent, because the next line calls it.
    ASSERT_TRUE(star.render);
    EXPECT_EQ(star.render(QSize(256, 256)).size(), QSize(256, 256));
}

TEST(Samples, AFileAlreadyThereIsLeftAsItIs) {
    QTemporaryDir dir;
    QFile mine(dir.filePath(u"sunset.bmp"_s));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("my own");
    // Closing puts the bytes on disk before the other process looks at the folder, and lets the
    // same QFile be opened again for reading below.
    mine.close();
    ASSERT_EQ(samples(dir.path()), 0);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "my own");
    // Shows that the tool went on to write the other samples, rather than stopping at the file it
    // found.
    EXPECT_TRUE(QFile::exists(dir.filePath(u"house.jpg"_s)));
}

} // namespace
