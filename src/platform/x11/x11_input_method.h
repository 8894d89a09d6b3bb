#pragma once

#include "platform/input_method.h"

namespace korobo {

// X11 has no way to switch another program's input method on from outside: an input method
// (ibus, fcitx) is per client and per input context, reachable only from inside that client.
// So this accepts the window and does nothing more.
class X11InputMethod : public InputMethod {
 public:
  void openFor(std::optional<WindowId> window) override;
};

}  // namespace korobo
