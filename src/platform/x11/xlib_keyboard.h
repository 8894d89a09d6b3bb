#pragma once

// Types keys with XTest. Plain C++ (see xlib_connection.h for why).

#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "platform/x11/xlib_connection.h"

namespace korobo::xlib {

struct Stroke {
  enum class Kind { Modifier, Key, Character };
  Kind kind = Kind::Key;
  bool press = true;
  unsigned long keysym = 0;
};

class Keyboard {
 public:
  explicit Keyboard(Connection& connection) : x_(connection) {}

  // Types the strokes in order. A character is found in the current keymap (with Shift where
  // its keysym sits on the shifted level); one that has no key is put on a spare key for the
  // moment it is typed. waitProcessed is called before a changed keymap is put back, so that
  // the target has read the key with the mapping it was typed with. Every key pressed here is
  // released before this returns, also on failure. A failure carries its text (UTF-8). With a
  // pace, it is called after every key event, to wait until the target has taken it (for a
  // target behind an input method). Text that needs AltGr or level 5 waits on waitProcessed
  // after every key event.
  std::expected<void, std::string> type(const std::vector<Stroke>& strokes,
                                        const std::function<void()>& waitProcessed,
                                        const std::function<void()>& pace = {});

 private:
  Connection& x_;
};

}  // namespace korobo::xlib
