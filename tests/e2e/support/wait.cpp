/*
 * Scales harness timeouts by a whole factor read once from the environment, and polls a condition
 * every 5 ms against a steady-clock deadline until it holds or the scaled time runs out.
 */
#include "wait.h"

#include <cstdlib>
#include <thread>

namespace korobo::e2e {

std::chrono::milliseconds onThisMachine(std::chrono::milliseconds timeout) {
  static const int scale = [] {
    const char* value = std::getenv("KOROBO_E2E_TIME_SCALE");
    const int n = value ? std::atoi(value) : 1;
    // Unset, zero, negative or unparsable values give 1; "3" turns a 10 s wait into 30 s.
    return n >= 1 ? n : 1;
  }();
  return timeout * scale;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + onThisMachine(timeout);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
}

}  // namespace korobo::e2e
