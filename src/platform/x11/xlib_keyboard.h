#pragma once

// Types keys with XTest. Plain C++ (see xlib_connection.h for why).

#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "platform/x11/key_player.h"
#include "platform/x11/typing_plan.h"
#include "platform/x11/xlib_connection.h"

namespace korobo::xlib {

class Keyboard {
 public:
  explicit Keyboard(Connection& connection) : x_(connection) {}

  // Types the strokes in order on the keymap of this moment, by the plan of typing_plan.h:
  // waitProcessed waits for one ping of the target; with a pace, it is called after every key
  // event, to wait until the target and its input method have taken it, and is over by the time
  // it is given when a key is down (a key held past the display's repeat delay repeats). Caps
  // Lock is off and no modifier is held while it types. A failure carries its text (UTF-8); a
  // sequence the keyboard cannot type fails before any key is sent.
  std::expected<void, std::string> type(const std::vector<Stroke>& strokes,
                                        const std::function<void()>& waitProcessed,
                                        const RoundTrip& pace = {});

 private:
  Connection& x_;
};

}  // namespace korobo::xlib
