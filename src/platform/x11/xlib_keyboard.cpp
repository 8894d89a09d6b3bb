#include "platform/x11/xlib_keyboard.h"

#include "platform/x11/xlib_error_trap.h"
#include "platform/x11/xlib_keymap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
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

// A key given a keysym for a moment; its old keysyms come back on every exit path.
class TemporaryMapping {
 public:
  TemporaryMapping(Display* display, const Keymap& keymap, KeyCode code, KeySym sym)
      : display_(display), code_(code), original_(keymap.symsOf(code)) {
    std::vector<KeySym> syms(original_.size(), NoSymbol);
    if (syms.size() >= 2) syms[0] = syms[1] = sym;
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

struct DownCharacter {
  unsigned long keysym = 0;
  KeyCode code = 0;
  bool addedShift = false;
};

}  // namespace

std::expected<void, std::string> Keyboard::type(const std::vector<Stroke>& strokes,
                                                const std::function<void()>& waitProcessed) {
  Display* display = x_.display();
  if (!display) return std::unexpected<std::string>("画面に接続できません");
  if (!x_.hasXTest())
    return std::unexpected<std::string>("キー入力の拡張機能 (XTest) がありません");

  ErrorTrap trap(display);
  // Read when a character is to be placed, not for named keys alone: it is a round trip.
  std::optional<Keymap> keymap;
  const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);

  std::vector<DownCharacter> downCharacters;
  std::unique_ptr<TemporaryMapping> mapping;
  // Declared last so that it releases the keys before the mapping is put back.
  PressedKeys keys(display);
  int ctrlOrAltHeld = 0;
  int shiftHeld = 0;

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

  for (const Stroke& stroke : strokes) {
    switch (stroke.kind) {
      case Stroke::Kind::Modifier:
      case Stroke::Kind::Key: {
        const KeyCode code = XKeysymToKeycode(display, stroke.keysym);
        if (code == 0) return std::unexpected<std::string>("このキーはキーボードにありません");
        if (stroke.press)
          keys.press(code);
        else
          keys.release(code);
        if (stroke.kind == Stroke::Kind::Modifier) {
          const int step = stroke.press ? 1 : -1;
          if (stroke.keysym == XK_Shift_L)
            shiftHeld += step;
          else
            ctrlOrAltHeld += step;
        }
        break;
      }
      case Stroke::Kind::Character: {
        if (!stroke.press) {
          const auto it =
              std::find_if(downCharacters.rbegin(), downCharacters.rend(),
                           [&](const DownCharacter& d) { return d.keysym == stroke.keysym; });
          if (it == downCharacters.rend()) break;
          keys.release(it->code);
          if (it->addedShift) keys.release(shiftCode);
          downCharacters.erase(std::next(it).base());
          if (mapping && downCharacters.empty()) putBack();
          break;
        }
        if (!keymap) {
          keymap = Keymap::read(display);
          if (keymap->perCode() < 2)
            return std::unexpected<std::string>("キーボードの配列を読めません");
        }
        KeySym sym = stroke.keysym;
        // A shortcut names the key, not the case: "%(FM)" is Alt+F, not Alt+Shift+F.
        if (ctrlOrAltHeld > 0 && sym >= XK_A && sym <= XK_Z) sym += XK_a - XK_A;
        auto place = keymap->find(sym);
        if (!place) {
          // One spare key at a time: let the target read the previous one first.
          if (mapping) putBack();
          const KeyCode spare = keymap->spare();
          mapping = std::make_unique<TemporaryMapping>(display, *keymap, spare, sym);
          place = KeyPlace{spare, false};
        }
        const bool addShift = place->shifted && shiftHeld == 0 && shiftCode != 0;
        if (addShift) keys.press(shiftCode);
        keys.press(place->code);
        downCharacters.push_back({stroke.keysym, place->code, addShift});
        break;
      }
    }
  }
  XFlush(display);
  if (mapping) putBack();
  if (trap.failed())
    return std::unexpected<std::string>("キー入力がウィンドウシステムに拒否されました");
  return {};
}

}  // namespace korobo::xlib
