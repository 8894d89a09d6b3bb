#pragma once

#include <QObject>

namespace korobo {

// For a handler that blocks the user-interface thread: the mouse and keyboard input that queued up
// meanwhile is dropped when the guard ends, so that a click made during the wait does not act
// (for example start the same command again) once the handler has returned. Input arriving after
// that is handled as usual. Does nothing without an application object.
class StaleInputGuard {
 public:
  StaleInputGuard() = default;
  ~StaleInputGuard();
  StaleInputGuard(const StaleInputGuard&) = delete;
  StaleInputGuard& operator=(const StaleInputGuard&) = delete;
};

// True for the events a user makes with the mouse, the keyboard or a touch screen.
bool isUserInputEvent(const QEvent& event);

}  // namespace korobo
