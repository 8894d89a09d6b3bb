#include "platform/host_clock/time64_bridge.h"

#ifdef KOROBO_TIME64_BRIDGE
// From time64_bridge_blob.S, which takes in the library built for i386.
extern "C" const unsigned char korobo_time64_bridge_i386[];
extern "C" const unsigned char korobo_time64_bridge_i386_end[];
#endif

namespace korobo {

std::span<const unsigned char> time64BridgeI386() {
#ifdef KOROBO_TIME64_BRIDGE
  return {korobo_time64_bridge_i386, korobo_time64_bridge_i386_end};
#else
  return {};
#endif
}

}  // namespace korobo
