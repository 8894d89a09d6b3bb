/*
 * Tests numberText, which pads a non-negative number with a blank; leadingNumber, which reads the
 * number at a text's start; and roundHalfEven.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

using namespace korobo;

// A blank stands where a minus would be, so 5 and -12 both start with one sign column.
TEST(NumberText, BlankTakesThePlaceOfTheSign) {
  EXPECT_EQ(numberText(5), QStringLiteral(" 5"));
  EXPECT_EQ(numberText(0), QStringLiteral(" 0"));
  EXPECT_EQ(numberText(65535), QStringLiteral(" 65535"));
  EXPECT_EQ(numberText(-12), QStringLiteral("-12"));
}

// Blanks and tabs anywhere are skipped, one decimal point is read, and reading stops at the next
// other character: "1.2.3" gives 1.2.
TEST(NumberText, LeadingNumber) {
  const struct {
    const char16_t* text;
    double value;
  } cases[] = {
      {u" 1500", 1500}, {u"", 0},      {u"abc", 0},    {u"  12abc", 12},
      {u"1 2", 12},     {u"2.5", 2.5}, {u"-7", -7},    {u" .437", 0.437},
      {u"1.2.3", 1.2},  {u"無限", 0},  {u"\t 30", 30}, {u"40000", 40000},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(leadingNumber(QStringView(c.text)), c.value)
        << QString::fromUtf16(c.text).toStdString();
}

// Ties go to the even neighbour: -2.5 gives -2 and 0.5 gives 0.
TEST(NumberText, RoundsHalvesToEven) {
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(3.5), 4);
  EXPECT_EQ(roundHalfEven(-2.5), -2);
  EXPECT_EQ(roundHalfEven(2.4999), 2);
  EXPECT_EQ(roundHalfEven(0.5), 0);
}
