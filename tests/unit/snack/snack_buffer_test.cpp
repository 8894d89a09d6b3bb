/*
 * Checks the fixed 2049-byte image of a snack file: a load copies at most that many bytes and
 * zeroes the rest, offsets outside 0 to 2048 are ignored on read and write, calories are a signed
 * 16-bit little-endian value at 885 and 886, and refilled() returns a changed copy while the
 * source stays as it was.
 */
#include "snack/snack_buffer.h"

#include "unit/snack/snack_fixture.h"

#include <gtest/gtest.h>

namespace korobo::test {
namespace {

TEST(SnackBuffer, HoldsTheFirst2049BytesOfAFile) {
  const QByteArray file = snackFile({.length = 3000});
  SnackBuffer buf;
  buf.load(file);
  ASSERT_EQ(buf.bytes().size(), 2049);
  EXPECT_EQ(buf.bytes(), QByteArrayView(file).first(2049));
  EXPECT_EQ(buf.at(2048), static_cast<std::uint8_t>(opaqueByte(2048)));
}

TEST(SnackBuffer, OffsetsAFileDoesNotReachReadAsZero) {
  SnackBuffer buf;
  buf.load(snackFile({.length = 2049}));
  // The second, shorter load must clear what the 2049-byte file left beyond its 904 bytes.
  buf.load(snackFile({.kind = 3, .length = 904}));
  EXPECT_EQ(buf.at(880), 3);
  EXPECT_EQ(buf.at(903), 1);
  EXPECT_EQ(buf.at(904), 0);  // not left over from the longer file
  EXPECT_EQ(buf.at(2048), 0);
}

TEST(SnackBuffer, OutsideOffsetsAreNeverReadOrWritten) {
  SnackBuffer buf;
  buf.set(-1, 9);
  buf.set(2049, 9);
  EXPECT_EQ(buf.at(-1), 0);
  EXPECT_EQ(buf.at(2049), 0);
  EXPECT_EQ(buf, SnackBuffer());
}

struct CaloriesCase {
  std::uint8_t low, high;
  int value;
};

class SnackBufferCalories : public ::testing::TestWithParam<CaloriesCase> {};

TEST_P(SnackBufferCalories, ReadAsSigned16BitLittleEndian) {
  const auto& c = GetParam();
  SnackBuffer buf;
  buf.load(snackFile({.caloriesLow = c.low, .caloriesHigh = c.high}));
  // For example low 0x9C and high 0xFF make 0xFF9C, which as signed 16 bits is -100.
  EXPECT_EQ(buf.calories(), c.value);
}

INSTANTIATE_TEST_SUITE_P(Values, SnackBufferCalories,
                         ::testing::Values(CaloriesCase{0x00, 0x7D, 32000},
                                           CaloriesCase{0x0F, 0x27, 9999},
                                           CaloriesCase{0xFF, 0x7F, 32767},
                                           CaloriesCase{0x00, 0x80, -32768},
                                           CaloriesCase{0x9C, 0xFF, -100}));

TEST(SnackBuffer, StoresCaloriesAsLowAndHighByte) {
  SnackBuffer buf;
  // 9999 is 0x270F, so 885 gets the low byte 0x0F and 886 the high byte 0x27.
  buf.setCalories(9999);
  EXPECT_EQ(buf.at(885), 0x0F);
  EXPECT_EQ(buf.at(886), 0x27);
  buf.setCalories(32000);
  EXPECT_EQ(buf.at(885), 0x00);
  EXPECT_EQ(buf.at(886), 0x7D);
}

TEST(SnackBuffer, RefilledImageChangesOnlyCountAndClearedSpan) {
  SnackBuffer buf;
  buf.load(snackFile({.count = 255, .countCompanion = 255}));
  // refilled() sets the count at 881 to 20 and zeroes 882 and 889 to 902; every other byte must
  // match the source.
  const SnackBuffer image = buf.refilled();
  for (qsizetype i = 0; i < 2049; ++i) {
    SCOPED_TRACE(i);
    if (i == 881)
      EXPECT_EQ(image.at(i), 20);
    else if (i == 882 || (i >= 889 && i <= 902))
      EXPECT_EQ(image.at(i), 0);
    else
      EXPECT_EQ(image.at(i), buf.at(i));
  }
  EXPECT_EQ(buf.at(881), 255);  // the source stays as it was
}

}  // namespace
}  // namespace korobo::test
