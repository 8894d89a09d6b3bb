#pragma once

#include "platform/input_method.h"
#include "platform/input_method/ibus_bus.h"
#include "platform/input_method/input_method_choice.h"
#include "platform/x11/xlib_connection.h"

#include <QString>

#include <chrono>
#include <optional>
#include <string>

namespace korobo {

// The input method the focused window's program uses (the XIM server its XMODIFIERS names, else
// the display's first; chooseInputMethod), through its own service: fcitx5 (org.fcitx.Fcitx5,
// its Controller1) or fcitx 4 (org.fcitx.Fcitx), both acting on the input context that has the
// focus, which Wine gives each of its windows through XIM; or ibus, whose engine is global: off
// is the keyboard engine of the X layout in use, on is the input method engine last seen on
// (else the first that ibus lists as active). Where none runs, nothing happens and nothing is
// reported.
// The running input method's event loop (fcitx5, else fcitx 4), looked up once for a whole typing:
// the lookup is a call on the bus of its own, and typing waits on this after every key event.
class InputMethodSync {
 public:
  InputMethodSync();
  // Returns once that input method has answered a call on the session bus, that is, once its
  // event loop has come round, or after timeout; at once when none runs.
  void wait(std::chrono::milliseconds timeout) const;

 private:
  int service_ = -1;
};

class SessionBusInputMethod : public InputMethod {
 public:
  explicit SessionBusInputMethod(xlib::Connection& connection) : x_(connection) {}

  std::optional<bool> isOn() override;
  bool setOn(bool on) override;
  void openFor(std::optional<WindowId> window) override;

 private:
  bool setIBusOn(IBusBus& ibus, bool on);
  // The input method of the focused window's program, and ibus's bus when that is ibus.
  InputMethodKind chosen(std::optional<IBusBus>& ibus);
  // XMODIFIERS of the program behind the focused window: its environment where it can be read
  // (a host started outside Korobo has its own), else the one Korobo gives the programs it
  // starts, its own.
  std::optional<std::string> focusedModifiers();

  xlib::Connection& x_;
  // The ibus input method engine last seen on, to switch back to.
  QString ibusEngineOn_;
};

}  // namespace korobo
