/*
 * Checks the Windows version text made from a packed number, given directly or taken from the
 * system. The system's number is shared by the process, so the test that changes it sets it back.
 */
#include "common/windows_version.h"
#include "platform/system/version.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(WindowsVersion, FormatsMajorAndMinorWithTwoDecimals) {
    // The low byte is the major part and the next one the minor: 0x0A04 gives 4 and 10, so "4.10",
    // while 0x0504 pads 5 to "4.05".
    const struct {
        quint32 number;
        const char* text;
    } cases[] = {
        {0x0004, "4.00"}, {0x0A04, "4.10"}, {0x0A03, "3.10"},     {0x5F03, "3.95"},
        {0x0504, "4.05"}, {0x0006, "6.00"}, {0xABCD0A04, "4.10"}, // only the two low bytes count
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::WindowsVersion(c.number), QString::fromLatin1(c.text)) << c.number;
}

TEST(WindowsVersion, AsksTheSystemWhichTestsCanSet) {
    EXPECT_EQ(common::WindowsVersion(), u"4.00"_s);
    platform::system::setSystemVersionNumberForTests(0x0A03);
    EXPECT_EQ(common::WindowsVersion(), u"3.10"_s);
    EXPECT_LT(common::WindowsVersion().toDouble(), 4);
    platform::system::setSystemVersionNumberForTests(4);
    EXPECT_EQ(common::WindowsVersion(), u"4.00"_s);
}

} // namespace
