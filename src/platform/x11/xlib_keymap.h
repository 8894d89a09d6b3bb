#pragma once

// The keyboard as the user has it, as a table, and where a character is typed on it. Plain C++
// (see xlib_connection.h for why).

#include <optional>
#include <vector>

struct _XDisplay;

namespace korobo::xlib {

using KeySymbol = unsigned long;
using ModMask = unsigned int;  // X modifier bits (ShiftMask, Mod5Mask...)

// One level of a key in the active group: its keysym and the modifiers that select it.
struct KeyLevel {
  KeySymbol sym = 0;
  ModMask mods = 0;
};

// A key of the keymap and the modifiers to hold while it is pressed.
struct KeyPlace {
  unsigned char code = 0;
  ModMask mods = 0;

  friend bool operator==(const KeyPlace&, const KeyPlace&) = default;
};

// A modifier bit and the key that sets it (Shift_L, ISO_Level3_Shift (AltGr), ISO_Level5_Shift).
struct ModifierKey {
  ModMask bit = 0;
  unsigned char code = 0;
};

// The keys of the active group, each with its levels and what selects them, and the keys that
// set the level modifiers. Read afresh before every sequence, so that a layout changed while
// the program runs (setxkbmap, a group switch) is the one typed on.
class Keymap {
 public:
  // keys[i] is keycode minCode + i.
  Keymap(int minCode, std::vector<std::vector<KeyLevel>> keys,
         std::vector<ModifierKey> modifierKeys);
  // Through XKB: the effective group, each key's type; nullopt without XKB.
  static std::optional<Keymap> read(_XDisplay* display);

  // Where a character is typed exactly: a level carrying the keysym whose modifiers all have a
  // key here (levels that need Lock, Ctrl, Alt or Num Lock are never used), so never a dead
  // key for a plain character. Plain and Shift levels before AltGr and level 5 ones; then the
  // lowest keycode: the main block comes first in every X keymap, and the extra copies after it
  // (the keypad's parentheses, for one) are keys that Wine maps to no Windows key. A capital
  // letter whose key lists only its lower case is that key with Shift.
  std::optional<KeyPlace> find(KeySymbol wanted) const;

  // The key a shortcut names: the one carrying the character at any level (a letter in either
  // case), which is the key Windows gives that virtual key (on fr, the key with 9 on its Shift
  // level is VK_9). Pressed with no modifier of its own.
  std::optional<unsigned char> keyCarrying(KeySymbol wanted) const;

  // The key that sets a modifier bit; nothing when the keymap has none.
  std::optional<unsigned char> modifierKey(ModMask bit) const;

  // A key with nothing on it and no modifier, lowest first; the last key when every key is in
  // use. Wine reads a character from a low key given a keysym for the moment, but takes the
  // highest ones for keys of no Windows key (VK_NONAME, no character).
  unsigned char spare() const;
  // Every key with nothing on it and no modifier, lowest first.
  std::vector<unsigned char> spares() const;

  const std::vector<KeyLevel>& levelsOf(int code) const;

 private:
  bool pressable(ModMask mods) const;

  int min_ = 8;
  std::vector<std::vector<KeyLevel>> keys_;
  std::vector<ModifierKey> modifierKeys_;
};

}  // namespace korobo::xlib
