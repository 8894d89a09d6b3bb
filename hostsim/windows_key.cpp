/*
 * Maps a key to the Windows virtual key using the keysyms the X server has for its keycode.
 * keysymsOf reads them over Qt's XCB connection. windowsKey prefers a digit at any level, then a
 * letter, and otherwise keeps Qt's key.
 */
#include "windows_key.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace hostsim {

int windowsKey(int qtKey, const std::vector<std::uint32_t>& keysymsOfTheKey) {
  // Digits first: on fr the digit keys carry accented letters on their plain level.
  for (const std::uint32_t sym : keysymsOfTheKey)
    if (sym >= '0' && sym <= '9') return static_cast<int>(sym);  // Qt::Key_0..9 are ASCII
  for (const std::uint32_t sym : keysymsOfTheKey) {
    // A lowercase keysym becomes its uppercase, which is both the virtual key and the Qt key for
    // that letter.
    if (sym >= 'a' && sym <= 'z') return static_cast<int>(sym - 'a' + 'A');
    if (sym >= 'A' && sym <= 'Z') return static_cast<int>(sym);
  }
  return qtKey;
}

std::vector<std::uint32_t> keysymsOf(std::uint32_t keycode) {
  std::vector<std::uint32_t> syms;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  // X keycodes lie from 8 to 255. Without an X11 connection the list is empty, and windowsKey then
  // returns Qt's key.
  if (!c || keycode < 8 || keycode > 255) return syms;
  const auto cookie = xcb_get_keyboard_mapping(c, static_cast<xcb_keycode_t>(keycode), 1);
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(c, cookie, nullptr);
  if (!reply) return syms;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
  // Exactly one keycode was asked for, so the reply holds keysyms_per_keycode entries.
  syms.assign(keysyms, keysyms + reply->keysyms_per_keycode);
  std::free(reply);
  return syms;
}

}  // namespace hostsim
