#include "platform/x11/xlib_keyboard.h"

#include "platform/x11/key_player.h"
#include "platform/x11/xlib_error_trap.h"
#include "platform/x11/xlib_keymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <optional>

namespace korobo::xlib {

namespace {

bool capsLocked(Display* display) {
  XkbStateRec state{};
  return XkbGetState(display, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask);
}

std::vector<unsigned char> heldModifiers(Display* display) {
  std::vector<unsigned char> held;
  char down[32] = {};
  XQueryKeymap(display, down);
  XModifierKeymap* modifiers = XGetModifierMapping(display);
  if (!modifiers) return held;
  for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
    const KeyCode code = modifiers->modifiermap[i];
    if (code != 0 && (down[code / 8] & (1 << (code % 8)))) held.push_back(code);
  }
  XFreeModifiermap(modifiers);
  return held;
}

// The display's repeat delay, through XKB; nothing when it cannot be read.
std::optional<std::chrono::milliseconds> repeatDelay(Display* display) {
  XkbDescPtr xkb = XkbAllocKeyboard();
  if (!xkb) return std::nullopt;
  std::optional<std::chrono::milliseconds> delay;
  if (XkbGetControls(display, XkbRepeatKeysMask, xkb) == Success && xkb->ctrls)
    delay = std::chrono::milliseconds(xkb->ctrls->repeat_delay);
  XkbFreeKeyboard(xkb, XkbAllControlsMask, True);
  return delay;
}

}  // namespace

std::expected<void, std::string> Keyboard::type(const std::vector<Stroke>& strokes,
                                                const std::function<void()>& waitProcessed,
                                                const RoundTrip& pace) {
  Display* display = x_.display();
  if (!display) return std::unexpected<std::string>("画面に接続できません");
  if (!x_.hasXTest())
    return std::unexpected<std::string>("キー入力の拡張機能 (XTest) がありません");

  ErrorTrap trap(display);
  // Read for characters only (a round trip), and afresh for every sequence, so that a layout
  // changed meanwhile is the one typed on.
  std::optional<Keymap> keymap;
  if (std::ranges::any_of(strokes,
                          [](const Stroke& s) { return s.kind == Stroke::Kind::Character; }))
    keymap = Keymap::read(display);
  KeyboardState keyboard;
  keyboard.keymap = keymap ? &*keymap : nullptr;
  keyboard.namedKey = [display](KeySymbol sym) { return XKeysymToKeycode(display, sym); };
  keyboard.capsLocked = capsLocked(display);
  keyboard.heldModifiers = heldModifiers(display);
  TypingRules rules;
  rules.roundTripEveryKey = static_cast<bool>(pace);
  const auto steps = planTyping(strokes, keyboard, rules);
  if (!steps) return std::unexpected(steps.error());
  playTyping(display, *steps, waitProcessed, pace,
             keyHoldBound(pace ? repeatDelay(display) : std::nullopt));
  if (trap.failed())
    return std::unexpected<std::string>("キー入力がウィンドウシステムに拒否されました");
  return {};
}

}  // namespace korobo::xlib
