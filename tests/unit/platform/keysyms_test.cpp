#include "platform/x11/keysyms.h"

#include <gtest/gtest.h>

#include <set>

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

// The whole key list: a key added at its end is walked as one at its start.
TEST(KeysymMappingTest, EveryNamedKeyHasAKeysymOfItsOwn) {
  std::set<unsigned long> seen;
  for (NamedKey k : kNamedKeys) {
    const unsigned long sym = keysymForNamedKey(k);
    EXPECT_NE(sym, 0u) << static_cast<int>(k);
    EXPECT_TRUE(seen.insert(sym).second) << static_cast<int>(k) << " shares 0x" << std::hex << sym;
  }
  EXPECT_EQ(keysymForNamedKey(NamedKey::None), 0u);
  const std::pair<NamedKey, unsigned long> cases[] = {
      {NamedKey::Down, 0xff54},     {NamedKey::F4, 0xffc1},    {NamedKey::Alt, 0xffe9},
      {NamedKey::PageDown, 0xff56}, {NamedKey::Enter, 0xff0d}, {NamedKey::Home, 0xff50},
      {NamedKey::Control, 0xffe3},  {NamedKey::F12, 0xffc9},   {NamedKey::Escape, 0xff1b},
  };
  for (const auto& [key, sym] : cases) EXPECT_EQ(keysymForNamedKey(key), sym) << int(key);
}

// Modifiers are held through the keys they go with; every other named key is typed.
TEST(KeysymMappingTest, OnlyAltControlAndShiftAreModifiers) {
  const std::set<NamedKey> modifiers = {NamedKey::Alt, NamedKey::Control, NamedKey::Shift};
  for (const NamedKey key : kNamedKeys)
    EXPECT_EQ(isModifier(key), modifiers.contains(key)) << static_cast<int>(key);
  EXPECT_FALSE(isModifier(NamedKey::None));
}

}  // namespace
}  // namespace korobo
