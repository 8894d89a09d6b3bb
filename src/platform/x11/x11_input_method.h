#pragma once

#include "platform/input_method.h"

namespace korobo {

// The input method through its session-bus service: fcitx5 (org.fcitx.Fcitx5, its Controller1),
// else fcitx 4 (org.fcitx.Fcitx). Both act on the input context that has the focus, which Wine
// gives each of its windows through XIM. Where neither runs (no input method, or ibus, whose
// engine is global and has no on/off of a context), nothing happens and nothing is reported.
// Returns once the running input method (fcitx5, fcitx 4) has answered a call on the session
// bus, that is, once its event loop has come round; at once when none runs.
void syncInputMethod();

class X11InputMethod : public InputMethod {
 public:
  std::optional<bool> isOn() override;
  bool setOn(bool on) override;
  void openFor(std::optional<WindowId> window) override;
};

}  // namespace korobo
