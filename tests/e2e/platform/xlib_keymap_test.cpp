#include "platform/x11/xlib_keymap.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <map>

namespace {
constexpr unsigned long NoSymbol = 0;
}

namespace korobo::xlib {
namespace {

// A keymap shaped like Xvfb's evdev one: the main block first, then extra keys that repeat some
// of its characters on their plain level (the keypad's parentheses).
Keymap evdevLike() {
  const std::map<int, std::vector<KeySymbol>> keys = {
      {18, {XK_9, XK_parenleft}},
      {19, {XK_0, XK_parenright}},
      {38, {XK_a, XK_A}},
      {40, {XK_d, NoSymbol}},
      {60, {XK_period, XK_greater}},
      {91, {XK_KP_Decimal, NoSymbol}},
      {187, {XK_parenleft, NoSymbol}},
      {188, {XK_parenright, NoSymbol}},
      {200, {XK_eacute, NoSymbol}},
  };
  constexpr int kMin = 8, kMax = 255, kPer = 4;
  std::vector<KeySymbol> syms((kMax - kMin + 1) * kPer, NoSymbol);
  for (const auto& [code, levels] : keys)
    for (size_t level = 0; level < levels.size(); ++level)
      syms[static_cast<size_t>((code - kMin) * kPer) + level] = levels[level];
  return Keymap(kMin, kPer, std::move(syms));
}

TEST(XlibKeymapTest, CharactersAreTypedWhereARealKeyboardHasThem) {
  const Keymap keymap = evdevLike();
  const struct {
    KeySymbol sym;
    std::optional<KeyPlace> place;
  } cases[] = {
      {XK_parenleft, KeyPlace{18, true}},   // Shift+9, not the keypad's key
      {XK_parenright, KeyPlace{19, true}},  //
      {XK_9, KeyPlace{18, false}},          //
      {XK_A, KeyPlace{38, true}},           //
      {XK_D, KeyPlace{40, true}},           // a letter key that lists only its lower case
      {XK_greater, KeyPlace{60, true}},     //
      {XK_eacute, KeyPlace{200, false}},    // only on an extra key: that key
      {XK_ssharp, std::nullopt},            // nowhere: a spare key is needed
  };
  for (const auto& c : cases) EXPECT_EQ(keymap.find(c.sym), c.place) << std::hex << c.sym;
}

TEST(XlibKeymapTest, SpareKeyIsTheLowestEmptyOne) {
  const Keymap keymap = evdevLike();
  EXPECT_EQ(keymap.spare(), 8);
  EXPECT_EQ(keymap.symsOf(18), (std::vector<KeySymbol>{XK_9, XK_parenleft, NoSymbol, NoSymbol}));
}

}  // namespace
}  // namespace korobo::xlib
