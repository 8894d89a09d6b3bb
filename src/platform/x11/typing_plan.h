#pragma once

// What typing a key sequence takes, decided before any key is sent: the keys to press and
// release, the spare keys to map, and where to wait for the target. No X connection here, so
// every rule can be read and tested from the steps alone; key_player.h sends them.

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/xlib_keymap.h"

namespace korobo::xlib {

struct Stroke {
  enum class Kind { Modifier, Key, Character };
  Kind kind = Kind::Key;
  bool press = true;
  unsigned long keysym = 0;
};

struct TypingStep {
  enum class Kind {
    Press,
    Release,
    // Give a spare key a character, and a second on its Shift level, until PutBack.
    Map,
    PutBack,
    // Wait until the target has made every character sent so far.
    WaitProcessed,
    // Wait until the target and its input method have dealt with the last key event.
    InputMethodRoundTrip,
    // The same right after a key's press, but over once that key has been down for the hold
    // bound (keyHoldBound): X repeats a key held past its repeat delay, and a busy host takes
    // seconds for a round trip. The full round trip follows the key's release.
    HeldKeyRoundTrip,
    // Caps Lock (or Shift Lock) off while the keys go, and back on after them.
    CapsLockOff,
    CapsLockOn,
  };
  Kind kind = Kind::Press;
  unsigned char code = 0;
  KeySymbol plain = 0;
  KeySymbol shifted = 0;

  friend bool operator==(const TypingStep&, const TypingStep&) = default;
};

struct TypingRules {
  // Through an XIM input method, Wine hands every key to it and takes it back later: keys sent
  // faster than that arrive out of order or without their modifiers. One key event at a time
  // then, each followed by a round trip.
  bool roundTripEveryKey = false;
  // Characters of the text that no key carries go on this many of the lowest spare keys for the
  // whole text, two to a key: every change of the keymap makes each X client read it again, and
  // Wine lost text with many keys of no Windows key mapped at once. More go one at a time.
  std::size_t spareKeysForText = 2;
  // A text that needs AltGr or level 5 waits after this many characters even when its level
  // does not change: Wine reads ahead once a program has 200 messages queued (a timer's message
  // counts 100), and eight characters of up to five messages each stay clear of that.
  int charactersPerWait = 8;
};

// The keyboard as the typing finds it.
struct KeyboardState {
  // Null when the strokes hold no character (reading it is a round trip) or it cannot be read.
  const Keymap* keymap = nullptr;
  // The key of a named key or modifier (Return, Control_L...); 0 when the keyboard has none.
  std::function<unsigned char(KeySymbol)> namedKey;
  bool capsLocked = false;
  // Modifier keys still held, from the click that started the command.
  std::vector<unsigned char> heldModifiers;
};

// The steps that type the strokes. A modifier still held is released first (a held Shift turns
// Ctrl+9 into Ctrl+Shift+9) and Caps Lock is off while they go. Every key pressed is released,
// every key mapped is put back and Caps Lock is as it was by the last step. A failure (a key the
// keyboard lacks) carries its text, UTF-8, and comes before anything is sent.
std::expected<std::vector<TypingStep>, std::string> planTyping(const std::vector<Stroke>& strokes,
                                                               const KeyboardState& keyboard,
                                                               const TypingRules& rules = {});

// How long a key may stay down while a round trip waits: a fixed short time, shorter still on a
// display whose repeat delay (XKB's, when it can be read) is short, well under that delay.
std::chrono::milliseconds keyHoldBound(std::optional<std::chrono::milliseconds> repeatDelay);

// The rules, each on its own, for the tests and the comments above.

// The characters of the text, in order: those typed while no modifier of the notation is held
// (the others are shortcuts).
std::vector<KeySymbol> textCharacters(const std::vector<Stroke>& strokes);

// Whether the text has a character typed with AltGr or level 5: only then does Wine's carried
// state matter, and only then does typing wait on the target.
bool needsLevelsBeyondShift(const std::vector<KeySymbol>& text, const Keymap& keymap);

// The characters of the text that no key carries, each once, in order.
std::vector<KeySymbol> withoutAKey(const std::vector<KeySymbol>& text, const Keymap& keymap);

}  // namespace korobo::xlib
