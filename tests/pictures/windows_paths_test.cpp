/*
 * Saves pictures by Windows path through a Files object and loads them back, checking that both
 * ends meet at the same host file. Each test has a temporary folder of its own as drive C, and
 * looks into the host folder directly to see which names were really written. The last test makes
 * the same failing calls by Windows path and by host path, and expects one error number from both.
 */
#include "platform/files/files.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/writers.h"
#include "tests/harness/error_of.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using harness::errorOf;
namespace pictures = platform::pictures;

namespace {

// Drive C of a data folder of its own, with C:\VASTO\Pictures.
class PictureFolder : public ::testing::Test {
protected:
    PictureFolder() : files(data.path()) {
        files.makeFolder(u"C:\\VASTO"_s);
        files.makeFolder(u"C:\\VASTO\\Pictures"_s);
    }

    // The names in the host folder that C:\VASTO\Pictures is.
    QStringList hostNames() const {
        // Only the root goes through toHost; the rest is spelt as the constructor made it. The
        // names come back in their host spelling and sorted, so a test can compare the whole list.
        return QDir(files.toHost(u"C:\\"_s) + u"/VASTO/Pictures"_s).entryList(QDir::Files, QDir::Name);
    }

    // Must stay declared before files, which is built from its path and is destroyed first.
    QTemporaryDir data;
    platform::files::Files files;
};

QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST_F(PictureFolder, APictureSavedByWindowsPathLoadsByThatPathInAnyCaseAndRelatively) {
    pictures::saveBmp(filled(5, 3, qRgb(10, 20, 30)), files, u"C:\\VASTO\\Pictures\\Sky.bmp"_s);
    EXPECT_EQ(hostNames(), QStringList{u"Sky.bmp"_s});

    const QImage loaded = pictures::loadPicture(files, u"c:\\vasto\\PICTURES\\SKY.BMP"_s).image;
    ASSERT_EQ(loaded.size(), QSize(5, 3));
    EXPECT_EQ(loaded.pixel(4, 2), qRgb(10, 20, 30));

    // The relative path below now starts from C:\VASTO, so pictures\sky.bmp is the file saved
    // above.
    files.chDir(u"C:\\VASTO"_s);
    EXPECT_EQ(pictures::loadPicture(files, u"pictures\\sky.bmp"_s).image.size(), QSize(5, 3));
}

TEST_F(PictureFolder, SavingUnderANameOfAnotherCaseReplacesTheFileThatIsThere) {
    pictures::saveBmp(filled(5, 3, qRgb(10, 20, 30)), files, u"C:\\VASTO\\Pictures\\Sky.bmp"_s);
    // Size and colour differ from the first save, so the pixel read at the end tells which picture
    // the file holds, while the host name keeps its first spelling.
    pictures::saveBmp(filled(2, 2, qRgb(200, 0, 0)), files, u"C:\\VASTO\\PICTURES\\SKY.BMP"_s);
    EXPECT_EQ(hostNames(), QStringList{u"Sky.bmp"_s});
    EXPECT_EQ(pictures::loadPicture(files, u"C:\\VASTO\\Pictures\\Sky.bmp"_s).image.pixel(1, 1),
              qRgb(200, 0, 0));
}

TEST_F(PictureFolder, AnIconSavedByWindowsPathLoadsAsAnIcon) {
    pictures::saveIco(filled(32, 32, qRgb(0, 0, 255)), files, u"C:\\VASTO\\Pictures\\Blue.ico"_s);
    EXPECT_EQ(hostNames(), QStringList{u"Blue.ico"_s});
    const pictures::Picture icon = pictures::loadPicture(files, u"C:\\Vasto\\Pictures\\blue.ICO"_s);
    EXPECT_EQ(icon.kind, pictures::Picture::Kind::Icon);
    EXPECT_EQ(icon.image.pixel(16, 16), qRgb(0, 0, 255));
}

// Each failure has the number of the same call by host path, and a failed save leaves nothing behind.
TEST_F(PictureFolder, FailuresHaveTheirClassicNumbers) {
    struct Case {
        const char* what;
        QString path;
        // The error numbers expected; a saving of 0 means that no save is tried. Saving
        // nothing.bmp would succeed, and its file would fail the check for an empty folder.
        int loading, saving;
    };
    const Case cases[] = {
        {"no such file", u"C:\\VASTO\\Pictures\\nothing.bmp"_s, 53, 0},
        {"a folder", u"C:\\VASTO\\Pictures"_s, 75, 75},
        {"no such folder", u"C:\\VASTO\\Nowhere\\x.bmp"_s, 53, 75},
        {"not a Windows name", u"C:\\VASTO\\Pictures\\a|b.bmp"_s, 52, 52},
        {"a drive that is no letter", u"1:\\x.bmp"_s, 52, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { pictures::loadPicture(files, c.path); }), c.loading);
        // toHost is called inside the lambda, so that an error it raises itself is caught and
        // compared too.
        EXPECT_EQ(errorOf([&] { pictures::loadPicture(files.toHost(c.path)); }), c.loading);
        if (c.saving == 0) continue;
        EXPECT_EQ(errorOf([&] { pictures::saveBmp(filled(2, 2, qRgb(1, 2, 3)), files, c.path); }), c.saving);
        EXPECT_EQ(errorOf([&] { pictures::saveBmp(filled(2, 2, qRgb(1, 2, 3)), files.toHost(c.path)); }),
                  c.saving);
        EXPECT_EQ(errorOf([&] { pictures::saveIco(filled(32, 32, qRgb(1, 2, 3)), files, c.path); }),
                  c.saving);
    }
    EXPECT_TRUE(hostNames().isEmpty());
    // The path is a good one here, so the number comes from the null image.
    EXPECT_EQ(errorOf([&] { pictures::saveBmp(QImage(), files, u"C:\\VASTO\\Pictures\\empty.bmp"_s); }), 481);
    EXPECT_TRUE(hostNames().isEmpty());
}

} // namespace
