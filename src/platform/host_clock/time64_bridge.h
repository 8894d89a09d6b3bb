#pragma once

#include <span>

namespace korobo {

// The 32-bit shared library (time64_bridge.c) a 32-bit host preloads beside libfaketime, carried
// inside the program; empty when it was built without a 32-bit C compiler (gcc -m32).
std::span<const unsigned char> time64BridgeI386();

}  // namespace korobo
