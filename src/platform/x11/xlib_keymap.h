#pragma once

// The keyboard mapping as a table, and where a keysym is typed on it. Plain C++ (see
// xlib_connection.h for why).

#include <optional>
#include <vector>

struct _XDisplay;

namespace korobo::xlib {

using KeySymbol = unsigned long;

struct KeyPlace {
  unsigned char code = 0;
  bool shifted = false;

  friend bool operator==(const KeyPlace&, const KeyPlace&) = default;
};

// Keysyms per keycode from minCode on, perCode levels each: level 0 plain, level 1 with Shift.
class Keymap {
 public:
  Keymap(int minCode, int perCode, std::vector<KeySymbol> syms);
  static Keymap read(_XDisplay* display);  // the server's core keymap as it is now

  KeySymbol at(int code, int level) const;

  // The key a real keyboard types the keysym with, on either level. Of several keys that carry
  // it, the lowest keycode wins: the main block comes first in every X keymap, and the extra
  // copies after it (the keypad's parentheses, for one) are keys that Wine maps to no Windows
  // key. A capital letter may sit only as the lower case of a letter key; Shift gives it then.
  std::optional<KeyPlace> find(KeySymbol wanted) const;

  // A key with nothing on it, lowest first; the last key when every key is in use. Wine reads
  // a character from a low key given a keysym for the moment, but takes the highest ones for
  // keys of no Windows key (VK_NONAME, no character).
  unsigned char spare() const;
  std::vector<KeySymbol> symsOf(int code) const;
  int perCode() const { return per_; }

 private:
  int min_ = 8;
  int max_ = 7;
  int per_ = 0;
  std::vector<KeySymbol> syms_;
};

}  // namespace korobo::xlib
