/*
 * Drives and inspects the test's X display through one xlib::Connection owned for the object's
 * life. Window lookups poll the top-level list with waitUntil. Clicks and keys are injected with
 * XTest at root coordinates. Stacking and visibility come from the window manager's root property
 * and from coordinate translation. Keyboard state is read straight from the server. setLayout runs
 * setxkbmap as a child and waits for it.
 */
#include "x_input.h"

#include "platform/x11/xlib_connection.h"
#include "platform/x11/xlib_error_trap.h"
#include "wait.h"

#include "process_control.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace korobo::e2e {

XInput::XInput() : x_(std::make_unique<xlib::Connection>()) {}

XInput::~XInput() = default;

bool XInput::ok() const { return x_->isOpen(); }

std::optional<unsigned long> XInput::waitForWindow(const std::string& title,
                                                   std::chrono::milliseconds timeout) {
  std::optional<unsigned long> found;
  waitUntil(
      [&] {
        // Scans every top-level window on each poll, so with several windows of the same title the
        // last one listed wins.
        for (const auto& w : x_->topLevels())
          if (w.title == title) found = w.window;
        return found.has_value();
      },
      timeout);
  return found;
}

bool XInput::waitForWindowGone(const std::string& title, std::chrono::milliseconds timeout) {
  return waitUntil(
      [&] {
        for (const auto& w : x_->topLevels())
          if (w.title == title) return false;
        return true;
      },
      timeout);
}

bool XInput::clickAt(unsigned long window, int x, int y, int button) {
  Display* d = x_->display();
  if (!d) return false;
  // The trap catches X errors such as a window that has gone. A failed translation or a trapped
  // error makes the click report false.
  xlib::ErrorTrap trap(d);
  int rootX = 0, rootY = 0;
  Window child = 0;
  if (!XTranslateCoordinates(d, window, x_->root(), x, y, &rootX, &rootY, &child)) return false;
  // Screen -1 means the pointer's current screen. CurrentTime sends each event without delay, so
  // the press and release follow the motion at once.
  XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(d, static_cast<unsigned int>(button), True, CurrentTime);
  XTestFakeButtonEvent(d, static_cast<unsigned int>(button), False, CurrentTime);
  return !trap.failed();
}

bool XInput::doubleClickAt(unsigned long window, int x, int y) {
  // The second click runs only when the first succeeded.
  return clickAt(window, x, y) && clickAt(window, x, y);
}

bool XInput::showsAt(unsigned long window, int x, int y) {
  Display* d = x_->display();
  if (!d) return false;
  xlib::ErrorTrap trap(d);
  const Window root = x_->root();
  int rootX = 0, rootY = 0;
  Window top = 0;
  // The first translation maps the point to root coordinates. Translating root to root then
  // reports, in its child argument, the root child that contains that point.
  if (!XTranslateCoordinates(d, window, root, x, y, &rootX, &rootY, &top)) return false;
  // The root's child that the point falls in: the topmost one there.
  if (!XTranslateCoordinates(d, root, root, rootX, rootY, &rootX, &rootY, &top) || !top)
    return false;
  // The window's own one among them: its frame under a window manager.
  return x_->rootChildOf(window) == top && !trap.failed();
}

bool XInput::hasFocus(unsigned long window) { return x_->focusIsOn(window); }

bool XInput::activate(unsigned long window) { return x_->activate(window, 2s); }

bool XInput::isAbove(unsigned long upper, unsigned long lower) {
  // The property is read in one request of at most 4096 32-bit items; longer lists are cut there.
  const auto stacking =
      x_->property(x_->root(), x_->atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW, 4096);
  if (!stacking) return false;
  const std::vector<long>& stack = stacking->items32;  // bottom to top
  const auto up = std::find(stack.begin(), stack.end(), static_cast<long>(upper));
  const auto low = std::find(stack.begin(), stack.end(), static_cast<long>(lower));
  // The list runs bottom to top, so a later position is higher: with [a, b, c], isAbove(c, a) is
  // true and isAbove(a, c) is false.
  return up != stack.end() && low != stack.end() && up > low;
}

bool XInput::setLayout(const std::vector<std::string>& setxkbmapArguments) {
  Display* display = x_->display();
  if (!display) return false;
  std::vector<std::string> argv = {"/usr/bin/setxkbmap", "-display", DisplayString(display)};
  argv.insert(argv.end(), setxkbmapArguments.begin(), setxkbmapArguments.end());
  const pid_t pid = spawnProcess(argv, {.keepStderr = true});
  if (pid <= 0) return false;
  int status = 0;
  // Blocks without a timeout, retrying only when a signal interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The round trip makes this connection see the server state after the new keymap.
  XSync(display, False);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool XInput::capsLockOn() {
  Display* display = x_->display();
  XkbStateRec state{};
  return display && XkbGetState(display, XkbUseCoreKbd, &state) == Success &&
         (state.locked_mods & LockMask) != 0;
}

bool XInput::setCapsLock(bool on) {
  // Pressing Caps Lock toggles it, so the key is sent only when the state differs. The wait then
  // allows the server up to 2 s (scaled) to report the change.
  if (capsLockOn() == on) return true;
  if (!holdKey("Caps_Lock", true) || !holdKey("Caps_Lock", false)) return false;
  return waitUntil([&] { return capsLockOn() == on; }, 2s);
}

std::vector<int> XInput::pressedKeys() {
  std::vector<int> codes;
  Display* display = x_->display();
  if (!display) return codes;
  char down[32] = {};
  XQueryKeymap(display, down);
  // XQueryKeymap returns 256 bits, one per keycode, least significant bit first: keycode 38 is bit
  // 6 of byte 4.
  for (int code = 0; code < 256; ++code)
    if (down[code / 8] & (1 << (code % 8))) codes.push_back(code);
  return codes;
}

std::vector<unsigned long> XInput::keySymbols() {
  std::vector<unsigned long> syms;
  Display* display = x_->display();
  if (!display) return syms;
  int min = 0, max = 0, per = 0;
  XDisplayKeycodes(display, &min, &max);
  if (KeySym* all = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &per)) {
    // The flat array holds `per` keysyms for each keycode from min to max. The keysym in column j
    // of keycode k is at (k - min) * per + j.
    syms.assign(all, all + static_cast<std::ptrdiff_t>(max - min + 1) * per);
    XFree(all);
  }
  return syms;
}

bool XInput::holdKey(const std::string& keysymName, bool down) {
  Display* display = x_->display();
  if (!display) return false;
  // An unknown name gives NoSymbol, and a keysym on no key gives keycode 0; both end here with
  // false.
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysymName.c_str()));
  if (code == 0) return false;
  XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
  // Flushes and waits for the server, so the event has been processed when this returns.
  XSync(display, False);
  return true;
}

}  // namespace korobo::e2e
