#include "platform/x11/key_player.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <map>
#include <memory>

namespace korobo::xlib {

namespace {

// A key given a keysym (and a second on its Shift level) for a while; its old keysyms come back
// on every exit path.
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

}  // namespace

void playTyping(Display* display, const std::vector<TypingStep>& steps,
                const std::function<void()>& waitProcessed, const RoundTrip& roundTrip,
                std::chrono::milliseconds holdBound) {
  using Clock = std::chrono::steady_clock;
  std::map<unsigned char, std::unique_ptr<TemporaryMapping>> mapped;
  Clock::time_point lastPress{};
  for (const TypingStep& step : steps) {
    switch (step.kind) {
      case TypingStep::Kind::Press:
      case TypingStep::Kind::Release:
        XTestFakeKeyEvent(display, step.code, step.kind == TypingStep::Kind::Press, CurrentTime);
        if (step.kind == TypingStep::Kind::Press) {
          // The server has the press once it is flushed: the key is down from then on.
          XFlush(display);
          lastPress = Clock::now();
        }
        break;
      case TypingStep::Kind::Map:
        mapped.erase(step.code);
        mapped[step.code] =
            std::make_unique<TemporaryMapping>(display, step.code, step.plain, step.shifted);
        break;
      case TypingStep::Kind::PutBack:
        mapped.erase(step.code);
        break;
      case TypingStep::Kind::WaitProcessed:
        // Two pings: Wine answers the first as it reads the key, but makes the character when
        // the program takes the key from its queue; the program answers the second only at its
        // next look at the queue, after that.
        XFlush(display);
        waitProcessed();
        waitProcessed();
        break;
      case TypingStep::Kind::CapsLockOff:
      case TypingStep::Kind::CapsLockOn:
        XkbLockModifiers(display, XkbUseCoreKbd, LockMask,
                         step.kind == TypingStep::Kind::CapsLockOn ? LockMask : 0);
        XSync(display, False);
        break;
      case TypingStep::Kind::InputMethodRoundTrip:
        if (!roundTrip) break;
        XFlush(display);
        roundTrip(Clock::time_point::max());
        break;
      case TypingStep::Kind::HeldKeyRoundTrip:
        if (!roundTrip) break;
        XFlush(display);
        roundTrip(lastPress + holdBound);
        break;
    }
  }
  XFlush(display);
}

}  // namespace korobo::xlib
