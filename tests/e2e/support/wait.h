#pragma once

#include <chrono>
#include <functional>

namespace korobo::e2e {

using namespace std::chrono_literals;

// Looks at the condition every few milliseconds until it holds or the time is up; never a fixed
// sleep. Returns whether it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

}  // namespace korobo::e2e
