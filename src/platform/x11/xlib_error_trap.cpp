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

// Errors come back in request order, ahead of the reply or event that tells how far the server
// has got. Once it has answered the last request sent, every error up to it has been read and
// handled: a sync would only cost a round trip.
void syncIfOutstanding(Display* display) {
  if (LastKnownRequestProcessed(display) != NextRequest(display) - 1) XSync(display, False);
}

}  // namespace

ErrorTrap::ErrorTrap(_XDisplay* display)
    : display_(display),
      previous_(reinterpret_cast<void (*)()>(XSetErrorHandler(recordError))),
      errorsBefore_(errorCount) {}

ErrorTrap::~ErrorTrap() {
  if (display_) syncIfOutstanding(display_);
  XSetErrorHandler(reinterpret_cast<Handler>(previous_));
}

bool ErrorTrap::failed() {
  if (display_) syncIfOutstanding(display_);
  return errorCount != errorsBefore_;
}

bool ErrorTrap::failedSoFar() const { return errorCount != errorsBefore_; }

int ErrorTrap::lastErrorCode() const { return lastCode; }

}  // namespace korobo::xlib
