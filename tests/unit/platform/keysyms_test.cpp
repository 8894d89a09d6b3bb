#include "platform/x11/keysyms.h"

#include <gtest/gtest.h>

namespace korobo {
namespace {

TEST(KeysymMappingTest, CharactersMapToTheirKeysyms) {
  const std::pair<char32_t, unsigned long> cases[] = {
      {U'a', 0x61},           // Latin-1: the code itself
      {U'%', 0x25},           //
      {U'~', 0x7e},           //
      {U'é', 0xe9},           //
      {U'\n', 0xff0d},        // Return
      {U'\r', 0xff0d},        //
      {U'\t', 0xff09},        // Tab
      {U'\b', 0xff08},        // BackSpace
      {U'あ', 0x1003042},     // beyond Latin-1: 0x01000000 + code point
      {U'€', 0x10020ac},      //
      {U'😀', 0x101f600},      //
      {U'\x01', 0},           // other control characters: none
      {U'\x7f', 0},           //
      {U'\x85', 0},           //
      {char32_t(0xd800), 0},  // a lone surrogate
  };
  for (const auto& [c, sym] : cases)
    EXPECT_EQ(keysymForCharacter(c), sym) << "U+" << std::hex << static_cast<unsigned>(c);
}

TEST(KeysymMappingTest, EveryNamedKeyHasAKeysym) {
  for (int k = static_cast<int>(NamedKey::Alt); k <= static_cast<int>(NamedKey::F12); ++k)
    EXPECT_NE(keysymForNamedKey(static_cast<NamedKey>(k)), 0u) << k;
  EXPECT_EQ(keysymForNamedKey(NamedKey::None), 0u);
  EXPECT_EQ(keysymForNamedKey(NamedKey::Down), 0xff54u);
  EXPECT_EQ(keysymForNamedKey(NamedKey::F4), 0xffc1u);
  EXPECT_EQ(keysymForNamedKey(NamedKey::Alt), 0xffe9u);
  EXPECT_EQ(keysymForNamedKey(NamedKey::PageDown), 0xff56u);
}

}  // namespace
}  // namespace korobo
