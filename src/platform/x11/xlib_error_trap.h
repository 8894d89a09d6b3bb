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

  // Syncs with the server and tells whether any request since the trap was set failed.
  bool failed();
  int lastErrorCode() const;

 private:
  _XDisplay* display_;
  void (*previous_)();
  int errorsBefore_;
};

}  // namespace korobo::xlib
