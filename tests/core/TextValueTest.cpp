/*
 * Checks two conversions by table: TextValue, which reads the number at the start of a text while
 * skipping spaces, tabs and newlines between its characters, and WholeNumber, which rounds a
 * double to the nearest 32-bit integer. Each parameterised table pairs an input with its expected
 * result, and the plain tests cover infinities, NaN and texts thousands of characters long.
 * EXPECT_DOUBLE_EQ compares within a few units in the last place, so results need not be
 * bit-identical.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/WholeNumber.h"
#include "settings/TextValue.h"

namespace orb {
namespace {

// A text and the value TextValue must give for it.
struct TextCase {
    const char* text;
    double expected;
};

class TextValueTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextValueTable, ReadsTheNumberAtTheStart) {
    const TextCase& c = GetParam();
    // The text is printed in brackets so that leading or trailing whitespace shows in a failure
    // message.
    EXPECT_DOUBLE_EQ(TextValue(c.text), c.expected) << "text: [" << c.text << "]";
}

// The cases set the rules: a carriage return or comma stops reading ("\r5" gives 0, "12,5" gives
// 12), a second sign or a lone point gives 0, a trailing "e" or "e+" without digits is ignored,
// and hex or full-width digits are not read.
INSTANTIATE_TEST_SUITE_P(Cases, TextValueTable,
                         ::testing::Values(TextCase{"500", 500}, TextCase{"12.5px", 12.5}, TextCase{"abc", 0},
                                           TextCase{"", 0}, TextCase{"3 75", 375}, TextCase{" 3\t7\n5 ", 375},
                                           TextCase{"1e2", 100}, TextCase{"1E2", 100}, TextCase{"-5", -5},
                                           TextCase{"+7", 7}, TextCase{".5", 0.5}, TextCase{"5.", 5},
                                           TextCase{"1.2.3", 1.2}, TextCase{"1e", 1}, TextCase{"1e+", 1},
                                           TextCase{"2e-1", 0.2}, TextCase{"1 e 2", 100}, TextCase{"--5", 0},
                                           TextCase{"-", 0}, TextCase{".", 0}, TextCase{"-.5x", -0.5},
                                           TextCase{"0x10", 0}, TextCase{"12,5", 12}, TextCase{"\r5", 0},
                                           TextCase{"007", 7}, TextCase{"１００", 0}, TextCase{"1e-400", 0},
                                           // Plain digits up to 15, and past that, read alike; the
                                           // two of twenty digits lie past what 64 bits hold and
                                           // must not wrap round to 0 or 500.
                                           TextCase{"0", 0}, TextCase{"999999999999999", 999999999999999.0},
                                           TextCase{"1234567890123456", 1234567890123456.0},
                                           TextCase{"12345678901234567890", 12345678901234567890.0},
                                           TextCase{"18446744073709551616", 18446744073709551616.0},
                                           TextCase{"18446744073709552116", 18446744073709552116.0}));

// An exponent beyond double's range, even one of twenty digits, saturates to a signed infinity
// rather than failing.
TEST(TextValue, HugeExponentGivesInfinityNotACrash) {
    EXPECT_EQ(TextValue("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(TextValue("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(TextValue("1e99999999999999999999"), std::numeric_limits<double>::infinity());
}

// Five thousand nines overflow to infinity, while five thousand leading zeros before "42" still
// give 42.
TEST(TextValue, VeryLongTextsAreRead) {
    std::string digits(5000, '9');
    EXPECT_TRUE(std::isinf(TextValue(digits)));
    std::string zeros(5000, '0');
    EXPECT_EQ(TextValue(zeros + "42"), 42);
}

// A double and the int32 WholeNumber must round it to.
struct RoundCase {
    double x;
    std::int32_t expected;
};

class WholeNumberTable : public ::testing::TestWithParam<RoundCase> {};

TEST_P(WholeNumberTable, RoundsHalvesToEven) {
    EXPECT_EQ(WholeNumber(GetParam().x), GetParam().expected) << "x = " << GetParam().x;
}

// Halves go to the even neighbour (2.5 to 2, 41.5 to 42, -2.5 to -2), and values past the int32
// range clamp to 2147483647 or -2147483648. The minimum is written -2147483647 - 1 to avoid an
// out-of-range literal.
INSTANTIATE_TEST_SUITE_P(Cases, WholeNumberTable,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2}, RoundCase{40.5, 40},
                                           RoundCase{41.5, 42}, RoundCase{-0.5, 0}, RoundCase{-1.5, -2},
                                           RoundCase{-2.5, -2}, RoundCase{387.5, 388}, RoundCase{62.5, 62},
                                           RoundCase{78.125, 78}, RoundCase{70.3125, 70},
                                           RoundCase{0.49999999999999994, 0}, RoundCase{2.4, 2}, RoundCase{2.6, 3},
                                           RoundCase{-2.6, -3}, RoundCase{2147483646.5, 2147483646},
                                           RoundCase{2147483647.0, 2147483647}, RoundCase{2147483647.6, 2147483647},
                                           RoundCase{-2147483648.0, -2147483647 - 1},
                                           RoundCase{-2147483648.7, -2147483647 - 1}, RoundCase{1e300, 2147483647},
                                           RoundCase{-1e300, -2147483647 - 1}));

// Infinities clamp like any out-of-range value and NaN gives 0, so every double has a result.
TEST(WholeNumber, NonFiniteValuesAreTotal) {
    EXPECT_EQ(WholeNumber(std::numeric_limits<double>::infinity()), 2147483647);
    EXPECT_EQ(WholeNumber(-std::numeric_limits<double>::infinity()), -2147483647 - 1);
    EXPECT_EQ(WholeNumber(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace orb
