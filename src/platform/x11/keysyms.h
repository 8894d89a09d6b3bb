#pragma once

#include "platform/key_sequence.h"

namespace korobo {

// X keysyms of the keys a key sequence names; 0 when there is none.
unsigned long keysymForNamedKey(NamedKey key);
// Latin-1 characters are their own keysym, the rest of Unicode 0x01000000 + code point; line
// feed, carriage return, tab and backspace are their keys. Other control characters have none.
unsigned long keysymForCharacter(char32_t character);

}  // namespace korobo
