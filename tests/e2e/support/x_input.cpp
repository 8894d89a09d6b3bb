#include "x_input.h"

#include "platform/x11/xlib_connection.h"
#include "platform/x11/xlib_error_trap.h"
#include "wait.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace korobo::e2e {

XInput::XInput() : x_(std::make_unique<xlib::Connection>()) {}

XInput::~XInput() = default;

bool XInput::ok() const { return x_->isOpen(); }

std::optional<unsigned long> XInput::waitForWindow(const std::string& title,
                                                   std::chrono::milliseconds timeout) {
  std::optional<unsigned long> found;
  waitUntil(
      [&] {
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
  xlib::ErrorTrap trap(d);
  int rootX = 0, rootY = 0;
  Window child = 0;
  if (!XTranslateCoordinates(d, window, x_->root(), x, y, &rootX, &rootY, &child)) return false;
  XTestFakeMotionEvent(d, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(d, static_cast<unsigned int>(button), True, CurrentTime);
  XTestFakeButtonEvent(d, static_cast<unsigned int>(button), False, CurrentTime);
  return !trap.failed();
}

bool XInput::doubleClickAt(unsigned long window, int x, int y) {
  return clickAt(window, x, y) && clickAt(window, x, y);
}

bool XInput::hasFocus(unsigned long window) { return x_->focusIsOn(window); }

}  // namespace korobo::e2e
