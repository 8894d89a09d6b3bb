#pragma once

#include <chrono>
#include <functional>

namespace korobo::e2e {

using namespace std::chrono_literals;

// A timeout of the harness on this machine: times KOROBO_E2E_TIME_SCALE (a whole number, 1 when
// unset), for machines that run everything several times slower (make check-32bit's emulated
// one). Only what the harness waits for grows; nothing Korobo itself waits for changes.
std::chrono::milliseconds onThisMachine(std::chrono::milliseconds timeout);

// Looks at the condition every few milliseconds until it holds or the time is up; never a fixed
// sleep. Returns whether it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

}  // namespace korobo::e2e
