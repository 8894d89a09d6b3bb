/*
 * Tests boundedBoxValue and caloriesBoxValue, which turn the text of an input box into a field
 * value. Each takes the leading number, rounds halves to even, and turns negatives into 0. A
 * bounded value is held to its bound. Calories above 32000 become 9999 instead of being held, and
 * the comparison happens in single precision.
 */
#include "snack/snack_rules.h"

#include <gtest/gtest.h>

namespace korobo::test {
namespace {

// text is what the box holds, bound the largest allowed value, and value the expected result.
struct BoundedCase {
  const char16_t* text;
  int bound;
  int value;
};

class BoundedBoxValue : public ::testing::TestWithParam<BoundedCase> {};

// "19.5" rounds to the even 20, which equals the bound; "-0.4" rounds to zero.
TEST_P(BoundedBoxValue, LeadingNumberRoundedAndHeldToItsBound) {
  const auto& c = GetParam();
  EXPECT_EQ(boundedBoxValue(QStringView(c.text), c.bound), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BoundedBoxValue,
    ::testing::Values(BoundedCase{u"7", 20, 7}, BoundedCase{u" 5", 20, 5},
                      BoundedCase{u"", 20, 0},        // deleted text
                      BoundedCase{u"abc", 20, 0},     // no number
                      BoundedCase{u"12abc", 20, 12},  // the leading number only
                      BoundedCase{u" 1 2", 20, 12},   // blanks inside are skipped
                      BoundedCase{u"25", 20, 20}, BoundedCase{u"20", 20, 20},
                      BoundedCase{u"35", 30, 30}, BoundedCase{u"30", 30, 30},
                      BoundedCase{u"2.5", 20, 2},  // halves to even
                      BoundedCase{u"3.5", 20, 4}, BoundedCase{u"19.5", 20, 20},
                      BoundedCase{u"-3", 20, 0},  // unsigned field
                      BoundedCase{u"-0.4", 20, 0},
                      BoundedCase{u"99999999999999999999999", 20, 20},  // no overflow
                      BoundedCase{u"無限", 20, 0}));

// Has no bound field, because the calories bound and its over-bound value are fixed.
struct CaloriesCase {
  const char16_t* text;
  int value;
};

class CaloriesBoxValue : public ::testing::TestWithParam<CaloriesCase> {};

// 32000.5 is exact in a float and above 32000, so it gives 9999; 32000.0009 becomes exactly 32000
// as a float and passes.
TEST_P(CaloriesBoxValue, SinglePrecisionWithTheOverBoundValue) {
  const auto& c = GetParam();
  EXPECT_EQ(caloriesBoxValue(QStringView(c.text)), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CaloriesBoxValue,
    ::testing::Values(CaloriesCase{u"120", 120}, CaloriesCase{u"32000", 32000},
                      CaloriesCase{u"32001", 9999},  // above the bound: 9999, not 32000
                      CaloriesCase{u"40000", 9999}, CaloriesCase{u"32000.5", 9999},
                      CaloriesCase{u"32000.0009", 32000},  // single precision cannot tell
                      CaloriesCase{u"2.5", 2}, CaloriesCase{u"3.5", 4}, CaloriesCase{u"", 0},
                      CaloriesCase{u"abc", 0}, CaloriesCase{u"-50", 0},  // no negative calories
                      CaloriesCase{u"1e9", 1},  // the leading number ends at e
                      CaloriesCase{u"99999999999999999999999", 9999}));

}  // namespace
}  // namespace korobo::test
