#include "platform/x11/xlib_keymap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <utility>

namespace korobo::xlib {

Keymap::Keymap(int minCode, int perCode, std::vector<KeySymbol> syms)
    : min_(minCode), per_(perCode), syms_(std::move(syms)) {
  max_ = per_ > 0 ? min_ + static_cast<int>(syms_.size()) / per_ - 1 : min_ - 1;
}

Keymap Keymap::read(Display* display) {
  int min = 8, max = 255, per = 0;
  XDisplayKeycodes(display, &min, &max);
  std::vector<KeySymbol> syms;
  KeySym* table = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &per);
  if (table) {
    syms.assign(table, table + (max - min + 1) * per);
    XFree(table);
  }
  return Keymap(min, per, std::move(syms));
}

KeySymbol Keymap::at(int code, int level) const {
  if (level < 0 || level >= per_ || code < min_ || code > max_) return NoSymbol;
  return syms_[static_cast<size_t>((code - min_) * per_ + level)];
}

std::optional<KeyPlace> Keymap::find(KeySymbol wanted) const {
  if (wanted == NoSymbol) return std::nullopt;
  for (int code = min_; code <= max_; ++code)
    for (int level = 0; level < 2; ++level)
      if (at(code, level) == wanted) return KeyPlace{static_cast<unsigned char>(code), level == 1};
  KeySym lower = 0, upper = 0;
  XConvertCase(wanted, &lower, &upper);
  if (wanted == upper && lower != upper)
    for (int code = min_; code <= max_; ++code)
      if (at(code, 0) == lower && at(code, 1) == NoSymbol)
        return KeyPlace{static_cast<unsigned char>(code), true};
  return std::nullopt;
}

unsigned char Keymap::spare() const {
  for (int code = min_; code <= max_; ++code) {
    bool empty = true;
    for (int level = 0; level < per_ && empty; ++level) empty = at(code, level) == NoSymbol;
    if (empty) return static_cast<unsigned char>(code);
  }
  return static_cast<unsigned char>(max_);
}

std::vector<KeySymbol> Keymap::symsOf(int code) const {
  std::vector<KeySymbol> out;
  for (int level = 0; level < per_; ++level) out.push_back(at(code, level));
  return out;
}

}  // namespace korobo::xlib
