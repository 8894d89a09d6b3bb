/*
 * Checks that countdownText gives at most five characters: a sign column (a space or a minus),
 * then the start of the plain decimal text, with no leading zero before the point.
 */
#include "remote/call_back.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <limits>

using namespace korobo;

TEST(CountdownText, FirstFiveCharactersOfTheDecimalText) {
  const struct {
    double seconds;
    const char16_t* text;
  } cases[] = {
      {19.984375, u" 19.9"}, {20.0, u" 20"},       {10.0, u" 10"},      {10.05, u" 10.0"},
      {9.5, u" 9.5"},        {9.996, u" 9.99"},    {1.0, u" 1"},        {0.4375, u" .437"},
      {0.5, u" .5"},         {0.01, u" .01"},      {0.0, u" 0"},        {-0.0, u" 0"},
      {-0.25, u"-.25"},      {-0.4375, u"-.437"},  {-1.5, u"-1.5"},     {-19.5, u"-19.5"},
      {-123.25, u"-123."},   {123456.0, u" 1234"}, {0.00001, u" .000"},  // never an exponent
  };
  // The digits are cut, not rounded: 9.996 gives " 9.99", not " 10.0". Negative zero shows as "
  // 0".
  for (const auto& c : cases)
    EXPECT_EQ(countdownText(c.seconds), QString::fromUtf16(c.text)) << c.seconds;
}

TEST(CountdownText, NeverLongerThanFiveCharacters) {
  // Steps of 0.013 cover many fractions on both sides of zero, and the two extremes check the
  // largest magnitudes.
  for (double s = -25.0; s <= 25.0; s += 0.013) EXPECT_LE(countdownText(s).size(), 5) << s;
  EXPECT_LE(countdownText(std::numeric_limits<double>::max()).size(), 5);
  EXPECT_LE(countdownText(-std::numeric_limits<double>::max()).size(), 5);
  // NaN gives an empty string.
  EXPECT_EQ(countdownText(std::numeric_limits<double>::quiet_NaN()), QString());
}
