#include "platform/forms/val.h"

#include <QString>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ValCase {
    const char* text;
    double value;
};

class ValTest : public ::testing::TestWithParam<ValCase> {};

TEST_P(ValTest, ReadsTheNumberATextBeginsWith) {
    EXPECT_DOUBLE_EQ(platform::forms::val(QString::fromUtf8(GetParam().text)), GetParam().value)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ValTest,
                         ::testing::Values(
                             // A number and what follows it.
                             ValCase{"3", 3}, ValCase{"3 icons", 3}, ValCase{"12abc", 12}, ValCase{"4.", 4},
                             // Blanks are skipped wherever they stand, inside the number too.
                             ValCase{"  42", 42}, ValCase{"1 2 3", 123}, ValCase{"\t7\n", 7},
                             // No number first: 0.
                             ValCase{"", 0}, ValCase{"icons", 0}, ValCase{"-", 0}, ValCase{".", 0},
                             ValCase{"x3", 0},
                             // Signs, the decimal point (one only) and the exponent.
                             ValCase{"-2", -2}, ValCase{"+5", 5}, ValCase{".5", 0.5}, ValCase{"1.25.3", 1.25},
                             ValCase{"1e3", 1000}, ValCase{"2D2", 200}, ValCase{"5E-1", 0.5},
                             ValCase{"3e", 3}, ValCase{"3e+", 3}, ValCase{"3 e 2", 300},
                             // Hexadecimal and octal, typed by their size as the classic toolkit does.
                             ValCase{"&H10", 16}, ValCase{"&hff", 255}, ValCase{"&HFFFF", -1},
                             ValCase{"&H10000", 65536}, ValCase{"&HFFFFFFFF", -1}, ValCase{"&O17", 15},
                             ValCase{"&O8", 0}, ValCase{"&H", 0}, ValCase{"&Hzz", 0}));

} // namespace
