#pragma once

#include "platform/input_method.h"
#include "platform/input_method/ibus_bus.h"
#include "platform/x11/xlib_connection.h"

#include <QString>

#include <chrono>

namespace korobo {

// The input method through its session-bus service: fcitx5 (org.fcitx.Fcitx5, its Controller1),
// else fcitx 4 (org.fcitx.Fcitx). Both act on the input context that has the focus, which Wine
// gives each of its windows through XIM. Else ibus, whose engine is global: off is the keyboard
// engine of the X layout in use, on is the input method engine last seen on (else the first
// that ibus lists as active). Where none runs, nothing happens and nothing is reported.
// Returns once the running input method (fcitx5, fcitx 4) has answered a call on the session
// bus, that is, once its event loop has come round, or after timeout; at once when none runs.
void syncInputMethod(std::chrono::milliseconds timeout);

class SessionBusInputMethod : public InputMethod {
 public:
  explicit SessionBusInputMethod(xlib::Connection& connection) : x_(connection) {}

  std::optional<bool> isOn() override;
  bool setOn(bool on) override;
  void openFor(std::optional<WindowId> window) override;

 private:
  bool setIBusOn(IBusBus& ibus, bool on);

  xlib::Connection& x_;
  // The ibus input method engine last seen on, to switch back to.
  QString ibusEngineOn_;
};

}  // namespace korobo
