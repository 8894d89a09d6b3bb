#include "platform/x11/keysyms.h"

#include <X11/keysym.h>

namespace korobo {

unsigned long keysymForNamedKey(NamedKey key) {
  switch (key) {
    case NamedKey::None:
      return 0;
#define KOROBO_KEYSYM_CASE(name, keysym, ...) \
  case NamedKey::name:                        \
    return XK_##keysym;
      KOROBO_NAMED_KEYS(KOROBO_KEYSYM_CASE)
#undef KOROBO_KEYSYM_CASE
  }
  return 0;
}

unsigned long keysymForCharacter(char32_t c) {
  switch (c) {
    case U'\n':
    case U'\r':
      return XK_Return;
    case U'\t':
      return XK_Tab;
    case U'\b':
      return XK_BackSpace;
    default:
      break;
  }
  if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return c;
  if (c < 0x100 || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return 0;
  return 0x01000000UL + c;
}

}  // namespace korobo
