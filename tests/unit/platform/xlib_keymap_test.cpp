#include "platform/x11/xlib_keymap.h"

#include "support/test_keymaps.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <map>

namespace korobo::xlib {
namespace {

using namespace test;
constexpr ModMask ShiftMask = kShift, LockMask = kLock;

// A few keys of the layouts the users have: us, de and fr (the keypad's parenthesis is an
// extra key of Xvfb's, which Wine maps to no Windows key).
const Keymap us = keymapOf({
    {18, two(XK_9, XK_parenleft)},
    {38, two(XK_a, XK_A)},
    {40, {{XK_d, 0}}},  // a letter key that lists only its lower case
    {187, {{XK_parenleft, 0}}},
    {200, {{XK_eacute, 0}}},
});
const Keymap de = keymapOf({
    {20, four(XK_ssharp, XK_question, XK_backslash, XK_questiondown)},
    {24, four(XK_q, XK_Q, XK_at, XK_Greek_OMEGA)},
    {49, four(XK_dead_circumflex, XK_degree, 0x1002032, 0x1002033)},
    {51, four(XK_numbersign, XK_apostrophe, XK_acute, XK_dead_breve)},
});
const Keymap fr = keymapOf({
    {18, four(XK_ccedilla, XK_9, XK_asciicircum, XK_plusminus)},
    {24, four(XK_a, XK_A, XK_ae, XK_AE)},
    {41, four(XK_f, XK_F, kNone, kNone)},
});

const Keymap jp = keymapOf({
    {94, four(XK_less, XK_greater, XK_bar, XK_brokenbar)},
    {132, two(XK_backslash, XK_bar)},
});

TEST(XlibKeymapTest, ACharacterIsTypedOnTheLevelThatCarriesItWithItsModifiers) {
  const struct {
    const char* layout;
    const Keymap& keymap;
    KeySymbol sym;
    std::optional<KeyPlace> place;
  } cases[] = {
      {"us", us, XK_9, KeyPlace{18, 0}},
      {"us", us, XK_parenleft, KeyPlace{18, ShiftMask}},  // Shift+9, not the keypad's key
      {"us", us, XK_A, KeyPlace{38, ShiftMask}},
      {"us", us, XK_D, KeyPlace{40, ShiftMask}},  // the capital of a key listing only its lower
      {"us", us, XK_eacute, KeyPlace{200, 0}},    // only on an extra key: that key
      {"us", us, XK_ssharp, std::nullopt},        // nowhere: a spare key is needed
      {"de", de, XK_at, KeyPlace{24, kAltGr}},    // AltGr+Q
      {"de", de, XK_backslash, KeyPlace{20, kAltGr}},
      {"de", de, XK_apostrophe, KeyPlace{51, ShiftMask}},
      {"de", de, XK_Q, KeyPlace{24, ShiftMask}},
      // The dead circumflex is never the plain one; de has no key for it.
      {"de", de, XK_asciicircum, std::nullopt},
      {"fr", fr, XK_9, KeyPlace{18, ShiftMask}},
      {"fr", fr, XK_asciicircum, KeyPlace{18, kAltGr}},
      // On jp106 the bar is Shift+yen; the pc105 key left of Z has it on AltGr, and comes first.
      {"jp", jp, XK_bar, KeyPlace{132, ShiftMask}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.keymap.find(c.sym), c.place) << c.layout << " " << std::hex << c.sym;
}

TEST(XlibKeymapTest, ALevelIsUsedOnlyWhenItsModifiersHaveAKey) {
  std::vector<KeyLevel> eight = four(XK_x, XK_X, XK_guillemotright, XK_greater);
  eight.push_back({XK_Greek_xi, kLevel5});
  eight.push_back({XK_eacute, LockMask});  // a level only Lock selects
  const std::map<int, std::vector<KeyLevel>> keys = {{53, eight}};
  const Keymap withoutLevel5 = keymapOf(keys);
  const Keymap withLevel5 = keymapOf(keys, {{ShiftMask, 50}, {kAltGr, 108}, {kLevel5, 92}});
  EXPECT_EQ(withoutLevel5.find(XK_Greek_xi), std::nullopt);
  EXPECT_EQ(withLevel5.find(XK_Greek_xi), (KeyPlace{53, kLevel5}));
  EXPECT_EQ(withLevel5.modifierKey(kLevel5), 92);
  EXPECT_EQ(withLevel5.find(XK_eacute), std::nullopt);
  EXPECT_EQ(withLevel5.find(XK_greater), (KeyPlace{53, ShiftMask | kAltGr}));
}

TEST(XlibKeymapTest, AShortcutNamesTheKeyThatCarriesTheCharacterAtAnyLevel) {
  const struct {
    const char* layout;
    const Keymap& keymap;
    KeySymbol sym;
    std::optional<unsigned char> code;
  } cases[] = {
      {"us", us, XK_9, 18}, {"us", us, XK_a, 38},           {"us", us, XK_A, 38},
      {"fr", fr, XK_9, 18},  // the key Windows calls VK_9 on fr: ç, with 9 on its Shift level
      {"fr", fr, XK_F, 41}, {"de", de, XK_h, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.keymap.keyCarrying(c.sym), c.code) << c.layout << " " << std::hex << c.sym;
}

TEST(XlibKeymapTest, SpareKeyIsTheLowestEmptyKeyThatIsNoModifier) {
  EXPECT_EQ(us.spare(), 8);
  const Keymap shiftOnEight = keymapOf({}, {{ShiftMask, 8}});
  EXPECT_EQ(shiftOnEight.spare(), 9);
}

TEST(XlibKeymapTest, SpareKeysAreEveryEmptyKeyThatIsNoModifierLowestFirst) {
  std::map<int, std::vector<KeyLevel>> full;
  for (int code = 8; code <= 255; ++code)
    if (code != 9 && code != 200 && code != 255) full[code] = two(XK_a, XK_A);
  full[9] = {{kNone, 0}, {kNone, ShiftMask}};  // levels, but nothing on them
  const Keymap three = keymapOf(full, {{ShiftMask, 50}, {kAltGr, 108}, {kLevel5, 255}});
  EXPECT_EQ(three.spares(), (std::vector<unsigned char>{9, 200}));
  EXPECT_EQ(three.spare(), 9);

  for (int code : {9, 200}) full[code] = two(XK_a, XK_A);
  const Keymap none = keymapOf(full, {{ShiftMask, 50}, {kAltGr, 108}, {kLevel5, 255}});
  EXPECT_TRUE(none.spares().empty());
  EXPECT_EQ(none.spare(), 255);  // the last key when every key is in use
}

}  // namespace
}  // namespace korobo::xlib
