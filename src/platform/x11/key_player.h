#pragma once

// Sends the steps of a typing plan through XTest. Plain C++ (see xlib_connection.h for why).

#include <chrono>
#include <functional>
#include <vector>

#include "platform/x11/typing_plan.h"

struct _XDisplay;

namespace korobo::xlib {

// The input method's round trip, over at `until` at the latest (time_point::max(): in full).
using RoundTrip = std::function<void(std::chrono::steady_clock::time_point until)>;

// Plays the steps in order: waitProcessed is the wait for one ping of the target, roundTrip the
// input method's round trip (none: that step is skipped); a round trip after a key's press ends
// once the key has been down for holdBound. A key mapped by a step and not put back by a later
// one is put back before this returns.
void playTyping(_XDisplay* display, const std::vector<TypingStep>& steps,
                const std::function<void()>& waitProcessed, const RoundTrip& roundTrip,
                std::chrono::milliseconds holdBound);

}  // namespace korobo::xlib
