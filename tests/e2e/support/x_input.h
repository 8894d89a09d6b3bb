#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korobo::xlib {
class Connection;
}

namespace korobo::e2e {

using namespace std::chrono_literals;

// Mouse and window lookups on the test's display through a connection of its own.
// Plain C++: Xlib stays out of the tests' Qt code.
class XInput {
 public:
  XInput();
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  bool ok() const;

  // A shown top-level window with exactly this title (UTF-8), waited for.
  std::optional<unsigned long> waitForWindow(const std::string& title,
                                             std::chrono::milliseconds timeout = 10s);
  // Until no shown top-level window has this title.
  bool waitForWindowGone(const std::string& title, std::chrono::milliseconds timeout = 10s);

  // A click at a position in the window's client area (pixels from its top left).
  bool clickAt(unsigned long window, int x, int y, int button = 1);
  bool doubleClickAt(unsigned long window, int x, int y);

  // Brings the window to the front with the focus, as a click on it would under a window manager;
  // a click goes to whatever lies at the point, which may be another window (the host's).
  bool activate(unsigned long window);

  // Whether the point of the window's client area (pixels from its top left) shows that window,
  // not another one stacked over it.
  bool showsAt(unsigned long window, int x, int y);

  // Whether the keyboard focus is on the window or inside it.
  bool hasFocus(unsigned long window);

  // Whether the window manager stacks upper above lower (_NET_CLIENT_LIST_STACKING); false
  // when either is not in its list.
  bool isAbove(unsigned long upper, unsigned long lower);

  // The keyboard as a user sets it: setxkbmap with these arguments on this display (waits until
  // the server has the new keymap), Caps Lock through its key.
  bool setLayout(const std::vector<std::string>& setxkbmapArguments);
  bool setCapsLock(bool on);
  bool capsLockOn();
  // Keycodes the server holds pressed now, and a key held down or let go through XTest.
  std::vector<int> pressedKeys();
  bool holdKey(const std::string& keysymName, bool down);
  // Every key's keysyms, as the server has them now (a spare key given one shows here).
  std::vector<unsigned long> keySymbols();

 private:
  std::unique_ptr<xlib::Connection> x_;
};

}  // namespace korobo::e2e
