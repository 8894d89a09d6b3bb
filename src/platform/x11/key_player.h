#pragma once

// Sends the steps of a typing plan through XTest. Plain C++ (see xlib_connection.h for why).

#include <functional>
#include <vector>

#include "platform/x11/typing_plan.h"

struct _XDisplay;

namespace korobo::xlib {

// Plays the steps in order: waitProcessed is the wait for one ping of the target, roundTrip the
// input method's round trip (none: that step is skipped). A key mapped by a step and not put
// back by a later one is put back before this returns.
void playTyping(_XDisplay* display, const std::vector<TypingStep>& steps,
                const std::function<void()>& waitProcessed, const std::function<void()>& roundTrip);

}  // namespace korobo::xlib
