#include "platform/x11/xlib_keyboard.h"

#include "platform/x11/xlib_error_trap.h"
#include "platform/x11/xlib_keymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace korobo::xlib {

namespace {

// Every key pressed through it is released when it goes out of scope, in reverse order.
class PressedKeys {
 public:
  explicit PressedKeys(Display* display) : display_(display) {}
  ~PressedKeys() {
    for (auto it = down_.rbegin(); it != down_.rend(); ++it)
      XTestFakeKeyEvent(display_, *it, False, CurrentTime);
    XFlush(display_);
  }
  PressedKeys(const PressedKeys&) = delete;
  PressedKeys& operator=(const PressedKeys&) = delete;

  void press(KeyCode code) {
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    down_.push_back(code);
  }
  void release(KeyCode code) {
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    const auto it = std::find(down_.rbegin(), down_.rend(), code);
    if (it != down_.rend()) down_.erase(std::next(it).base());
  }

 private:
  Display* display_;
  std::vector<KeyCode> down_;
};

// A key given a keysym for a moment (or two, the second on its Shift level); its old keysyms
// come back on every exit path.
class TemporaryMapping {
 public:
  TemporaryMapping(Display* display, KeyCode code, KeySym plain, KeySym shifted)
      : display_(display), code_(code) {
    int per = 0;
    if (KeySym* old = XGetKeyboardMapping(display_, code_, 1, &per)) {
      original_.assign(old, old + per);
      XFree(old);
    }
    if (original_.size() < 2) original_.resize(2, NoSymbol);
    std::vector<KeySym> syms(original_.size(), NoSymbol);
    syms[0] = plain;
    syms[1] = shifted;
    XChangeKeyboardMapping(display_, code_, static_cast<int>(syms.size()), syms.data(), 1);
    XSync(display_, False);
  }
  ~TemporaryMapping() {
    XChangeKeyboardMapping(display_, code_, static_cast<int>(original_.size()), original_.data(),
                           1);
    XSync(display_, False);
  }
  TemporaryMapping(const TemporaryMapping&) = delete;
  TemporaryMapping& operator=(const TemporaryMapping&) = delete;

 private:
  Display* display_;
  KeyCode code_;
  std::vector<KeySym> original_;
};

// The user's keyboard as the typing needs it: Caps Lock (or Shift Lock) off while it lasts and
// back on afterwards; a modifier still held from the click that started the command released
// (it would change every key: a held Shift turns Ctrl+9 into Ctrl+Shift+9).
class NeutralKeyboard {
 public:
  explicit NeutralKeyboard(Display* display) : display_(display) {
    XkbStateRec state{};
    if (XkbGetState(display_, XkbUseCoreKbd, &state) == Success)
      locked_ = state.locked_mods & LockMask;
    if (locked_) XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, 0);
    releaseHeldModifiers();
    XSync(display_, False);
  }
  ~NeutralKeyboard() {
    if (locked_) XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, LockMask);
    XSync(display_, False);
  }
  NeutralKeyboard(const NeutralKeyboard&) = delete;
  NeutralKeyboard& operator=(const NeutralKeyboard&) = delete;

 private:
  void releaseHeldModifiers() {
    char down[32] = {};
    XQueryKeymap(display_, down);
    XModifierKeymap* modifiers = XGetModifierMapping(display_);
    if (!modifiers) return;
    for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
      const KeyCode code = modifiers->modifiermap[i];
      // Lock keys are toggles: their lock is handled above, and releasing one is harmless.
      if (code != 0 && (down[code / 8] & (1 << (code % 8))))
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
    }
    XFreeModifiermap(modifiers);
  }

  Display* display_;
  bool locked_ = false;
};

struct DownCharacter {
  unsigned long keysym = 0;
  KeyCode code = 0;
  std::vector<ModifierKey> addedModifiers;
};

// The modifier bits Wine keeps from the last key event it read and applies to the next
// character it makes (AltGr, level 5, Alt...); Shift, Lock and Control it takes from the
// key's own message.
constexpr ModMask kCarriedBits = Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

// The characters of the text, in order: those typed while no modifier of the notation is held
// (the others are shortcuts).
std::vector<KeySymbol> textCharacters(const std::vector<Stroke>& strokes) {
  std::vector<KeySymbol> text;
  int notationModifiersHeld = 0;
  for (const Stroke& stroke : strokes) {
    if (stroke.kind == Stroke::Kind::Modifier) notationModifiersHeld += stroke.press ? 1 : -1;
    if (stroke.kind == Stroke::Kind::Character && stroke.press && notationModifiersHeld == 0)
      text.push_back(stroke.keysym);
  }
  return text;
}

// Whether a character of the text is typed with AltGr or level 5.
bool needsLevelsBeyondShift(const std::vector<KeySymbol>& text, const Keymap& keymap) {
  return std::ranges::any_of(text, [&](KeySymbol sym) {
    const auto place = keymap.find(sym);
    return place && (place->mods & ~ShiftMask);
  });
}

// The characters of the text that no key carries, each once, in order.
std::vector<KeySymbol> withoutAKey(const std::vector<KeySymbol>& text, const Keymap& keymap) {
  std::vector<KeySymbol> found;
  for (const KeySymbol sym : text)
    if (!keymap.find(sym) && std::ranges::find(found, sym) == found.end()) found.push_back(sym);
  return found;
}

}  // namespace

std::expected<void, std::string> Keyboard::type(const std::vector<Stroke>& strokes,
                                                const std::function<void()>& waitProcessed,
                                                const std::function<void()>& paceEvent) {
  Display* display = x_.display();
  if (!display) return std::unexpected<std::string>("画面に接続できません");
  if (!x_.hasXTest())
    return std::unexpected<std::string>("キー入力の拡張機能 (XTest) がありません");

  ErrorTrap trap(display);
  const NeutralKeyboard neutral(display);
  // Read when a character is to be placed, not for named keys alone: it is a round trip. Read
  // afresh for every sequence, so that a layout changed meanwhile is the one typed on.
  std::optional<Keymap> keymap;

  std::vector<DownCharacter> downCharacters;
  // Characters of the text that no key carries are put on spare keys before the first key and
  // back after the last, two to a key (the second with Shift): each change of the keymap makes
  // every X client, Wine's processes and the window manager among them, read it again.
  std::vector<std::unique_ptr<TemporaryMapping>> spareMappings;
  std::map<KeySymbol, KeyPlace> onSpareKeys;
  // A shortcut's character that no key carries, or one past what those spare keys hold, goes on
  // the next spare key for the moment.
  std::unique_ptr<TemporaryMapping> mapping;
  // Declared last so that it releases the keys before the mapping is put back.
  PressedKeys keys(display);
  int notationModifiersHeld = 0;

  // A spare key's mapping is put back only once the target has made its character. Wine answers
  // the first wait's ping as it reads the key, but makes the character when the program takes
  // the key from its queue, and then with the keymap of that moment; the program answers the
  // second ping only at its next look at the queue, after that.
  auto putBack = [&] {
    XFlush(display);
    waitProcessed();
    waitProcessed();
    mapping.reset();
  };

  // Wine makes a character from the AltGr (or level 5) state of the last key event it has
  // read, not of the key's own, so a key read ahead of the program lends its state to the ones
  // before it. When the text needs such a level, each change of that state waits until the
  // program has made every character before it. Two pings tell that only while the program's
  // queue is short: Wine reads the display once the queue is empty, or at every message once a
  // program has taken 200 without waiting (a timer's message counts 100). Hence a wait after
  // every few characters as well: eight, at up to five messages each, stay clear of it with a
  // timer among them. In between, the keys go together.
  const std::vector<KeySymbol> text = textCharacters(strokes);
  const bool levelsWait =
      std::ranges::any_of(strokes,
                          [](const Stroke& s) { return s.kind == Stroke::Kind::Character; }) &&
      (keymap = Keymap::read(display)) && needsLevelsBeyondShift(text, *keymap);
  std::vector<unsigned char> spareKeys;
  if (keymap) {
    spareKeys = keymap->spares();
    const auto missing = withoutAKey(text, *keymap);
    // Only the lowest few, and one more kept for the characters mapped one at a time: Wine gives
    // a key of no Windows key a virtual key from a short list, and with many such keys at once
    // it lost characters (and the rest of the text with them).
    constexpr std::size_t kSpareKeysForText = 2;
    for (std::size_t i = 0;
         i < missing.size() && i / 2 < kSpareKeysForText && i / 2 + 1 < spareKeys.size(); i += 2) {
      const KeyCode code = spareKeys[i / 2];
      const KeySymbol shifted = i + 1 < missing.size() ? missing[i + 1] : missing[i];
      spareMappings.push_back(
          std::make_unique<TemporaryMapping>(display, code, missing[i], shifted));
      onSpareKeys[missing[i]] = KeyPlace{code, 0};
      if (shifted != missing[i]) onSpareKeys[shifted] = KeyPlace{code, ShiftMask};
    }
  }
  constexpr int kCharactersPerWait = 8;
  int charactersSinceWait = 0;

  // After every key event: `levelChanged` when it pressed or released a carried modifier,
  // `endsCharacter` after the last release of a character or a named key.
  auto pace = [&](bool levelChanged, bool endsCharacter) {
    const bool wait =
        levelsWait &&
        (levelChanged || (endsCharacter && ++charactersSinceWait >= kCharactersPerWait));
    if (wait) charactersSinceWait = 0;
    if (!paceEvent && !wait) return;
    XFlush(display);
    if (paceEvent) paceEvent();
    if (wait) {
      waitProcessed();
      waitProcessed();
    }
  };

  // Where a character of the text is typed: its own key, or the spare key it was put on.
  auto textPlace = [&](KeySymbol sym) -> std::optional<KeyPlace> {
    if (auto place = keymap->find(sym)) return place;
    if (const auto it = onSpareKeys.find(sym); it != onSpareKeys.end()) return it->second;
    return std::nullopt;
  };
  // AltGr (level 5) kept down from one character of the text to the next that needs it too:
  // the state Wine carries does not change between them, so they need no wait.
  std::vector<ModifierKey> heldForNext;

  for (std::size_t index = 0; index < strokes.size(); ++index) {
    const Stroke& stroke = strokes[index];
    switch (stroke.kind) {
      case Stroke::Kind::Modifier:
      case Stroke::Kind::Key: {
        const KeyCode code = XKeysymToKeycode(display, stroke.keysym);
        if (code == 0) return std::unexpected<std::string>("このキーはキーボードにありません");
        if (stroke.press)
          keys.press(code);
        else
          keys.release(code);
        // A notation's modifier may be Alt, whose state Wine carries too.
        pace(stroke.kind == Stroke::Kind::Modifier, !stroke.press);
        if (stroke.kind == Stroke::Kind::Modifier) notationModifiersHeld += stroke.press ? 1 : -1;
        break;
      }
      case Stroke::Kind::Character: {
        if (!stroke.press) {
          const auto it =
              std::find_if(downCharacters.rbegin(), downCharacters.rend(),
                           [&](const DownCharacter& d) { return d.keysym == stroke.keysym; });
          if (it == downCharacters.rend()) break;
          ModMask keep = 0;
          if (const std::size_t n = index + 1; n < strokes.size() && notationModifiersHeld == 0 &&
                                               strokes[n].kind == Stroke::Kind::Character &&
                                               strokes[n].press && downCharacters.size() == 1)
            if (const auto next = textPlace(strokes[n].keysym)) {
              ModMask carried = 0;
              for (const ModifierKey& m : it->addedModifiers) carried |= m.bit & kCarriedBits;
              if (carried != 0 && carried == (next->mods & kCarriedBits)) keep = carried;
            }
          keys.release(it->code);
          bool levelChanged = false;
          for (auto m = it->addedModifiers.rbegin(); m != it->addedModifiers.rend(); ++m) {
            if (m->bit & keep) {
              heldForNext.push_back(*m);
              continue;
            }
            pace(levelChanged, false);
            keys.release(m->code);
            levelChanged = m->bit & kCarriedBits;
          }
          downCharacters.erase(std::next(it).base());
          if (mapping && downCharacters.empty()) putBack();
          pace(levelChanged, true);
          break;
        }
        if (!keymap) {
          keymap = Keymap::read(display);
          if (!keymap) return std::unexpected<std::string>("キーボードの配列を読めません");
        }
        // A shortcut names a Windows key, not a character: "^9" is Ctrl and the key that
        // carries 9 at any level, "%(FM)" Alt+F, never with a Shift of our own.
        const bool shortcut = notationModifiersHeld > 0;
        std::optional<KeyPlace> place;
        if (shortcut) {
          if (const auto code = keymap->keyCarrying(stroke.keysym)) place = KeyPlace{*code, 0};
        } else {
          place = textPlace(stroke.keysym);
        }
        if (!place) {
          // One spare key at a time: let the target read the previous one first.
          if (mapping) putBack();
          const KeyCode spare = spareKeys.size() > spareMappings.size()
                                    ? spareKeys[spareMappings.size()]
                                    : keymap->spare();
          mapping =
              std::make_unique<TemporaryMapping>(display, spare, stroke.keysym, stroke.keysym);
          place = KeyPlace{spare, 0};
        }
        DownCharacter down{stroke.keysym, place->code, {}};
        for (const ModifierKey& held : heldForNext) {
          if (place->mods & held.bit) {
            down.addedModifiers.push_back(held);
          } else {
            keys.release(held.code);
            pace(held.bit & kCarriedBits, false);
          }
        }
        heldForNext.clear();
        for (ModMask bit = 1; bit != 0 && bit <= place->mods; bit <<= 1) {
          if (!(place->mods & bit)) continue;
          if (std::ranges::any_of(down.addedModifiers,
                                  [&](const ModifierKey& m) { return m.bit == bit; }))
            continue;
          const auto modifier = keymap->modifierKey(bit);
          if (!modifier) return std::unexpected<std::string>("このキーはキーボードにありません");
          keys.press(*modifier);
          down.addedModifiers.push_back({bit, *modifier});
          pace(bit & kCarriedBits, false);
        }
        keys.press(place->code);
        downCharacters.push_back(std::move(down));
        pace(false, false);
        break;
      }
    }
  }
  XFlush(display);
  if (mapping || !spareMappings.empty()) {
    putBack();
    spareMappings.clear();
  }
  if (trap.failed())
    return std::unexpected<std::string>("キー入力がウィンドウシステムに拒否されました");
  return {};
}

}  // namespace korobo::xlib
