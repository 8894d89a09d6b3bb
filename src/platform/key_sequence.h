#pragma once

#include "platform/named_keys.h"

#include <QString>

#include <vector>

namespace korobo {

// The keys typed by name rather than as a character: the rows of named_keys.h.
enum class NamedKey {
  None,  // the event carries a character instead
#define KOROBO_NAMED_KEY_ENUM(name, ...) name,
  KOROBO_NAMED_KEYS(KOROBO_NAMED_KEY_ENUM)
#undef KOROBO_NAMED_KEY_ENUM
};

// Every named key, in the list's order.
inline constexpr NamedKey kNamedKeys[] = {
#define KOROBO_NAMED_KEY_ITEM(name, ...) NamedKey::name,
    KOROBO_NAMED_KEYS(KOROBO_NAMED_KEY_ITEM)
#undef KOROBO_NAMED_KEY_ITEM
};

// Whether the key is a modifier (the notation's +, ^ and %), held rather than typed.
constexpr bool isModifier(NamedKey key) {
#define KOROBO_NAMED_KEY_IS(name, ...) key == NamedKey::name ||
  return KOROBO_MODIFIER_KEYS(KOROBO_NAMED_KEY_IS) false;
#undef KOROBO_NAMED_KEY_IS
}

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
