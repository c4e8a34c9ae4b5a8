// A machine where lcms2 cannot be loaded: a picture's own colour profile is one that cannot be read, so
// its colours are taken as they are, as for any profile that cannot be read; nothing fails. This program
// is built with lcms2 named by a path that is not there.

#include "platform/pictures/colour.h"
#include "platform/pictures/core/colour.h"
#include "tests/pictures/colour_profiles.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

using namespace platform::pictures;

namespace {

std::vector<std::uint8_t> asBytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Display P3 as its table alone, without the matrix and curves beside it: a profile Qt cannot read.
std::string tableAlone() {
    const std::string table = colour_profiles::displayP3AsTable();
    cmsHPROFILE profile = cmsOpenProfileFromMem(table.data(), cmsUInt32Number(table.size()));
    for (const cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag,
                                      cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag})
        cmsWriteTag(profile, tag, nullptr); // removed
    return colour_profiles::bytesOf(profile);
}

TEST(LcmsLibraryMissing, AColourProfileIsOneThatCannotBeReadAndTheColoursStayAsTheyAre) {
    const std::string profiles[] = {colour_profiles::displayP3(), colour_profiles::displayP3AsTable()};
    for (const std::string& profile : profiles) {
        // The rows of a JPEG or bitmap keep their values.
        EXPECT_FALSE(core::ToSrgb::fromProfile(asBytes(profile)));
    }
    // A picture whose profile Qt cannot read is left as it is.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 60));
    const std::string table = tableAlone();
    const QImage shown = inSrgb(picture, QByteArray(table.data(), qsizetype(table.size())));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixel(1, 2), qRgb(200, 120, 60));
}

} // namespace
