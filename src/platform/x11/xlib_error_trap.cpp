#include "platform/x11/xlib_error_trap.h"

#include <X11/Xlib.h>

namespace korobo::xlib {

namespace {

// Errors of every display this process opened with the trap active; the handler never exits.
int errorCount = 0;
int lastCode = 0;

int recordError(Display*, XErrorEvent* event) {
  ++errorCount;
  lastCode = event->error_code;
  return 0;
}

using Handler = int (*)(Display*, XErrorEvent*);

}  // namespace

ErrorTrap::ErrorTrap(_XDisplay* display)
    : display_(display),
      previous_(reinterpret_cast<void (*)()>(XSetErrorHandler(recordError))),
      errorsBefore_(errorCount) {}

ErrorTrap::~ErrorTrap() {
  if (display_) XSync(display_, False);
  XSetErrorHandler(reinterpret_cast<Handler>(previous_));
}

bool ErrorTrap::failed() {
  if (display_) XSync(display_, False);
  return errorCount != errorsBefore_;
}

int ErrorTrap::lastErrorCode() const { return lastCode; }

}  // namespace korobo::xlib
