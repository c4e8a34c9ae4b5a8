// picsmith-batch on inputs that are no pictures, or claim far more than they hold: each is refused for what
// it is, from its header or its kind, within a small address space; and the others are made all the same.

#include "platform/pictures/area_average.h"
#include "platform/pictures/picture_rows.h"
#include "platform/pictures/writers.h"
#include "tests/pictures/batch_runner.h"
#include "tests/pictures/bitmap_bytes.h"
#include "tests/pictures/gui_application.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::pictures;

namespace {

// Enough for the tool and any picture it should make here; far less than the files below claim.
constexpr int addressSpaceMegabytes = 400;
constexpr qint64 threeGigabytes = 3LL << 30;

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, qint64 size = -1) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    // The rest a hole: the file is as large as it says, at no cost to the disk.
    if (size >= 0) {
        ASSERT_TRUE(f.resize(size));
    }
}

// A real JPEG of a few hundred bytes whose frame header is changed to claim `width` x `height`.
QByteArray jpegClaiming(int width, int height) {
    ensureGuiApplication();
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    EXPECT_GT(frame, 0);
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    return bytes;
}

// A run-length bitmap of 16384 x 8192 whose stream ends at once: a kilobyte that decodes to 512 MB.
QByteArray runLengthBomb() {
    return bmpFile(infoHeader(16384, 8192, 8, 1), QByteArray(256 * 4, '\0'), QByteArray("\0\1", 2));
}

QByteArray iconBytesOf(const QString& picture) {
    ensureGuiApplication();
    const auto rows = openPictureRows(picture, 256);
    return encodeIco(areaAverage(*rows, QSize(32, 32), std::nullopt));
}

class HostileInputs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saveBmp(QImage(QStringLiteral(VASTO_TEST_DATA "/pic_source.png")), path("good.bmp"));
        saveBmp(QImage(QStringLiteral(VASTO_TEST_DATA "/pic_source.png")).mirrored(), path("good2.bmp"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
        ASSERT_TRUE(QDir().mkpath(path("folder")));
        writeFile(path("zeros.bin"), {}, threeGigabytes);
        writeFile(path("huge.jpg"), "\xFF\xD8\xFF\xE0", threeGigabytes);
        writeFile(path("wide.bmp"), bmpFile(infoHeader(20000, 10, 24, 0), {}, {}));
        writeFile(path("claims.jpg"), jpegClaiming(16384, 8192));
        writeFile(path("bomb.bmp"), runLengthBomb());
        // A GIF whose first frame is followed by gigabytes: only the frame is read.
        QByteArray gif = fileBytes(QStringLiteral(VASTO_TEST_DATA "/pic_transparent.gif"));
        writeFile(path("tail.gif"), gif.left(gif.size() - 1), threeGigabytes);
        writeFile(path("layers.psd"), QByteArray("8BPS\0\1", 6) + QByteArray(40, '\0'));
        writeFile(path("photo.heic"), QByteArray("\0\0\0\x18"
                                                 "ftypheic",
                                                 12) +
                                          QByteArray(40, '\0'));
    }
    QString path(const char* name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(HostileInputs, InfoTellsEachInputOnALineOfItsOwnFromItsHeader) {
    const QString tooLarge = QStringLiteral("too large: ");
    const std::pair<QString, QString> cases[] = {
        {path("good.bmp"), "BMP 40 x 30"},
        {"/dev/zero", "a device, not a file"},
        {path("pipe"), "a named pipe, not a file"},
        {path("folder"), "a folder, not a file"},
        {path("zeros.bin"), "not a picture (Invalid picture)"},
        {path("huge.jpg"), tooLarge + "3072 MB, and a JPEG file is read up to 513 MB"},
        {path("wide.bmp"), tooLarge + "20000 x 10 pixels (at most 16384 on a side and 128 megapixels)"},
        {path("claims.jpg"), "JPEG 16384 x 8192"},
        {path("bomb.bmp"), "RLE 16384 x 8192"},
        {path("tail.gif"), "GIF 40 x 30"},
        {path("layers.psd"), "unsupported format (PSD)"},
        {path("photo.heic"), "not a picture (Invalid picture)"},
        {path("good2.bmp"), "BMP 40 x 30"},
    };
    QStringList args{"info"}, expected;
    for (const auto& [file, told] : cases) {
        args << file;
        expected << file + ": " + told;
    }
    const Outcome r = batchWithin(addressSpaceMegabytes, args);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts), expected);
    EXPECT_EQ(r.err, "");
}

TEST_F(HostileInputs, FolderModeMakesEveryOtherIconWhateverStopsOne) {
    const QString out = path("icons");
    ASSERT_TRUE(QDir().mkpath(out));
    // (A folder given here means its pictures: this one has none.)
    const QString bad[] = {"/dev/zero",      path("pipe"),     path("folder"),   path("zeros.bin"),
                           path("huge.jpg"), path("wide.bmp"), path("bomb.bmp"), path("layers.psd")};
    // The JPEG that claims 16384 x 8192 is decoded a row at a time at an eighth of its size, in little
    // memory; its end marker comes early, and what it lacks is grey, as in the windows.
    const QString made[] = {path("good.bmp"), path("tail.gif"), path("claims.jpg"), path("good2.bmp")};
    QStringList args{"icon", "--out", out, made[0]};
    for (const QString& b : bad)
        args << b;
    args << made[1] << made[2] << made[3];
    const Outcome r = batchWithin(addressSpaceMegabytes, args);
    EXPECT_EQ(r.status, 1);
    QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(lines.takeLast(), "picsmith-batch: 7 of 11 pictures failed");
    lines.sort();
    QStringList expected{
        "picsmith-batch: /dev/zero: a device, not a file",
        "picsmith-batch: " + path("pipe") + ": a named pipe, not a file",
        "picsmith-batch: " + path("zeros.bin") + ": not a picture (Invalid picture)",
        "picsmith-batch: " + path("huge.jpg") + ": too large: 3072 MB, and a JPEG file is read up to 513 MB",
        "picsmith-batch: " + path("wide.bmp") +
            ": too large: 20000 x 10 pixels (at most 16384 on a side and 128 megapixels)",
        "picsmith-batch: " + path("bomb.bmp") + ": not enough memory",
        "picsmith-batch: " + path("layers.psd") + ": unsupported format (PSD)",
    };
    expected.sort();
    EXPECT_EQ(lines, expected);
    for (const QString& picture : made) {
        SCOPED_TRACE(picture.toStdString());
        EXPECT_EQ(fileBytes(out + "/" + QFileInfo(picture).completeBaseName() + ".ico"),
                  iconBytesOf(picture));
    }
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 4);

    // JPEGs and bitmaps alone are the tool's own to make, without Qt: what stops one is told just the same.
    const QString own = path("own");
    ASSERT_TRUE(QDir().mkpath(own));
    const Outcome alone =
        batchWithin(addressSpaceMegabytes, {"icon", "--out", own, path("good.bmp"), path("huge.jpg"),
                                            path("wide.bmp"), path("claims.jpg"), path("good2.bmp")});
    EXPECT_EQ(alone.status, 1);
    lines = alone.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << alone.err.toStdString();
    EXPECT_EQ(lines.takeLast(), "picsmith-batch: 2 of 5 pictures failed");
    lines.sort();
    EXPECT_EQ(
        lines,
        QStringList({"picsmith-batch: " + path("huge.jpg") +
                         ": too large: 3072 MB, and a JPEG file is read up to 513 MB",
                     "picsmith-batch: " + path("wide.bmp") +
                         ": too large: 20000 x 10 pixels (at most 16384 on a side and 128 megapixels)"}));
    for (const char* picture : {"good", "claims", "good2"})
        EXPECT_EQ(fileBytes(own + "/" + picture + ".ico"), fileBytes(out + "/" + picture + ".ico"))
            << picture;
    EXPECT_EQ(QDir(own).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(HostileInputs, OnePictureThatCannotBeHadIsToldAsWhatStoppedIt) {
    struct Case {
        QStringList args;
        QString told;
    };
    const QString icon = path("out.ico"), vti = path("OUT.VTI");
    const Case cases[] = {
        {{"icon", path("bomb.bmp"), icon}, path("bomb.bmp") + ": not enough memory"},
        {{"icon", path("pipe"), icon}, path("pipe") + ": a named pipe, not a file"},
        {{"vti", "/dev/zero", vti, "--size", "8x8"}, "/dev/zero: a device, not a file"},
        {{"vti", path("huge.jpg"), vti, "--size", "8x8"},
         path("huge.jpg") + ": too large: 3072 MB, and a JPEG file is read up to 513 MB"},
        {{"vti", path("bomb.bmp"), vti, "--size", "8x8"}, path("bomb.bmp") + ": not enough memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = batchWithin(addressSpaceMegabytes, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.trimmed(), "picsmith-batch: " + c.told);
        EXPECT_FALSE(QFile::exists(icon) || QFile::exists(vti));
    }
    // What the tail follows is read as the picture it is.
    const Outcome r = batchWithin(addressSpaceMegabytes, {"icon", path("tail.gif"), icon});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(fileBytes(icon), iconBytesOf(QStringLiteral(VASTO_TEST_DATA "/pic_transparent.gif")));
}
