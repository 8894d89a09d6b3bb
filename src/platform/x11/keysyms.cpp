#include "platform/x11/keysyms.h"

#include <X11/keysym.h>

namespace korobo {

unsigned long keysymForNamedKey(NamedKey key) {
  switch (key) {
    case NamedKey::None:
      return 0;
    case NamedKey::Alt:
      return XK_Alt_L;
    case NamedKey::Control:
      return XK_Control_L;
    case NamedKey::Shift:
      return XK_Shift_L;
    case NamedKey::Enter:
      return XK_Return;
    case NamedKey::Tab:
      return XK_Tab;
    case NamedKey::Escape:
      return XK_Escape;
    case NamedKey::Backspace:
      return XK_BackSpace;
    case NamedKey::Delete:
      return XK_Delete;
    case NamedKey::Insert:
      return XK_Insert;
    case NamedKey::Home:
      return XK_Home;
    case NamedKey::End:
      return XK_End;
    case NamedKey::PageUp:
      return XK_Prior;
    case NamedKey::PageDown:
      return XK_Next;
    case NamedKey::Up:
      return XK_Up;
    case NamedKey::Down:
      return XK_Down;
    case NamedKey::Left:
      return XK_Left;
    case NamedKey::Right:
      return XK_Right;
    case NamedKey::F1:
      return XK_F1;
    case NamedKey::F2:
      return XK_F2;
    case NamedKey::F3:
      return XK_F3;
    case NamedKey::F4:
      return XK_F4;
    case NamedKey::F5:
      return XK_F5;
    case NamedKey::F6:
      return XK_F6;
    case NamedKey::F7:
      return XK_F7;
    case NamedKey::F8:
      return XK_F8;
    case NamedKey::F9:
      return XK_F9;
    case NamedKey::F10:
      return XK_F10;
    case NamedKey::F11:
      return XK_F11;
    case NamedKey::F12:
      return XK_F12;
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
