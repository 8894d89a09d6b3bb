#pragma once

#include "platform/host_control.h"

#include <optional>

namespace korobo {

class InputMethod {
 public:
  virtual ~InputMethod() = default;
  // Switches the input method on for the window; no window means no effect.
  virtual void openFor(std::optional<WindowId> window) = 0;
};

}  // namespace korobo
