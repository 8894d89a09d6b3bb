#pragma once

// Catches X errors for the lifetime of a scope instead of letting Xlib's default handler end the
// process. Plain C++, no Qt.

struct _XDisplay;

namespace korobo::xlib {

class ErrorTrap {
 public:
  explicit ErrorTrap(_XDisplay* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Tells whether any request since the trap was set failed, syncing with the server when a
  // request has not been answered yet.
  bool failed();
  // Whether an error has been read since the trap was set, without asking the server: errors
  // of requests still on their way are not counted yet.
  bool failedSoFar() const;
  int lastErrorCode() const;

 private:
  _XDisplay* display_;
  void (*previous_)();
  int errorsBefore_;
};

}  // namespace korobo::xlib
