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
  EXPECT_EQ(fromCp932Lossy(QByteArray::fromHex("41"
                                               "82")),
            QStringLiteral("A\uFFFD"));
}

// What the memo matching relies on to skip the round trip for a text the file already holds:
// every character a CP932 byte or byte pair reads as is written back to bytes that read as it.
TEST(Cp932, EveryCharacterItReadsIsWrittenBackToTheSameCharacter) {
  int characters = 0;
  const auto check = [&](QByteArrayView bytes) {
    const auto text = fromCp932(bytes);
    if (!text) return;
    ++characters;
    const auto written = toCp932(*text);
    ASSERT_TRUE(written) << bytes.toByteArray().toHex().toStdString();
    EXPECT_EQ(fromCp932(*written), *text) << bytes.toByteArray().toHex().toStdString();
  };
  for (int b = 0; b < 0x100; ++b) check(QByteArray(1, static_cast<char>(b)));
  for (int lead = 0x81; lead < 0x100; ++lead)
    for (int trail = 0x40; trail < 0x100; ++trail) {
      const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
      check(QByteArrayView(pair, 2));
    }
  EXPECT_GT(characters, 7000);  // the whole table was walked, not an empty decoder
}
