#pragma once

#include <QString>

#include <vector>

namespace korobo {

enum class NamedKey {
  None,  // the event carries a character instead
  Alt,
  Control,
  Shift,
  Enter,
  Tab,
  Escape,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct KeyEvent {
  enum class Type { Press, Release };
  Type type = Type::Press;
  NamedKey key = NamedKey::None;
  char32_t character = 0;  // used when key is NamedKey::None

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Keys ready to be typed: the events in order, and the text they came from (for reports and
// recording fakes). A literal sequence types its text character by character.
struct KeySequence {
  std::vector<KeyEvent> events;
  QString source;
  bool literal = false;
};

}  // namespace korobo
