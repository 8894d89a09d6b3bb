#pragma once

// Keymaps shaped like Xvfb's evdev one, for the tests of where keys are typed: the main block
// first, then extra keys; Shift on 50, AltGr on 108.

#include "platform/x11/xlib_keymap.h"

#include <X11/keysym.h>

#include <map>
#include <vector>

namespace korobo::xlib::test {

// X's modifier bits (X.h's names clash with GoogleTest's).
constexpr ModMask kShift = 1 << 0, kLock = 1 << 1;
constexpr ModMask kAltGr = 1 << 7;   // Mod5: ISO_Level3_Shift, as Debian's keymaps bind it
constexpr ModMask kLevel5 = 1 << 5;  // Mod3
constexpr KeySymbol kNone = 0;
constexpr unsigned char kShiftKey = 50, kAltGrKey = 108;

inline std::vector<KeyLevel> two(KeySymbol plain, KeySymbol shifted) {
  return {{plain, 0}, {shifted, kShift}};
}
inline std::vector<KeyLevel> four(KeySymbol plain, KeySymbol shifted, KeySymbol altGr,
                                  KeySymbol altGrShifted) {
  return {{plain, 0}, {shifted, kShift}, {altGr, kAltGr}, {altGrShifted, kShift | kAltGr}};
}

// A keymap of the active group, keycodes 8 to 255: the keys given, Shift and AltGr; every
// other key is empty (a spare one).
inline Keymap keymapOf(const std::map<int, std::vector<KeyLevel>>& keys,
                       std::vector<ModifierKey> modifiers = {{kShift, kShiftKey},
                                                             {kAltGr, kAltGrKey}}) {
  std::vector<std::vector<KeyLevel>> table(248);
  for (const auto& [code, levels] : keys) table[static_cast<std::size_t>(code - 8)] = levels;
  table[kShiftKey - 8] = {{XK_Shift_L, 0}};
  table[kAltGrKey - 8] = {{XK_ISO_Level3_Shift, 0}};
  return Keymap(8, std::move(table), std::move(modifiers));
}

}  // namespace korobo::xlib::test
