#pragma once

#include "platform/host_control.h"

#include <optional>

namespace korobo {

// The desktop's input method (fcitx5, fcitx 4, ibus), acting on the input context that has the
// focus, which is the window that has the keyboard focus.
class InputMethod {
 public:
  virtual ~InputMethod() = default;
  // Whether the focused context's input method is on; nothing when no input method runs.
  virtual std::optional<bool> isOn() = 0;
  // Switches it on or off; false when no input method runs (nothing is reported then).
  virtual bool setOn(bool on) = 0;
  // Switches the input method on for the window once it has the focus; no window, no effect.
  virtual void openFor(std::optional<WindowId> window) = 0;
};

}  // namespace korobo
