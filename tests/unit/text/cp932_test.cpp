#include "text/cp932.h"

#include <gtest/gtest.h>

using namespace korobo;

TEST(Cp932, EncodesAndDecodesJapanese) {
  const auto bytes = toCp932(QStringLiteral("たろう"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, QByteArray::fromHex("82bd82eb82a4"));
  EXPECT_EQ(*fromCp932(QByteArray::fromHex("837c8360")), QStringLiteral("ポチ"));
  EXPECT_EQ(*toCp932(QStringLiteral("\u3000")), QByteArray::fromHex("8140"));
}

TEST(Cp932, MatchesWindowsOnControlCodesAndTheWaveDash) {
  EXPECT_EQ(*toCp932(QStringLiteral("\x1a\x1c\x7f")), QByteArray("\x1a\x1c\x7f"));
  // Linux input methods produce U+301C for the wave dash.
  EXPECT_EQ(*toCp932(QStringLiteral("\u301C")), QByteArray::fromHex("8160"));
  EXPECT_EQ(*toCp932(QStringLiteral("ｱ")), QByteArray::fromHex("b1"));
}

TEST(Cp932, RefusesWhatItCannotConvert) {
  EXPECT_FALSE(toCp932(QStringLiteral("😀")));
  EXPECT_FALSE(fromCp932(QByteArray::fromHex("82")));  // lead byte without a trail byte
  EXPECT_EQ(fromCp932Lossy(QByteArray::fromHex("41" "82")), QStringLiteral("A\uFFFD"));
}
