#pragma once

#include <optional>

namespace korobo::e2e {
class HostFolder;
}

namespace korobo::bench {

struct KeyTimes {
  double koroboMs = 0;              // one key sent and processed by the host (median)
  std::optional<double> xdotoolMs;  // one `xdotool key` per key, until the host has them
  double pingMs = 0;                // a bare _NET_WM_PING round trip to that window (median)
  double floorMs = 0;               // a bare XTest key, then such a ping (median)
};

// Against the stand-in host running from the folder (its window is activated here): `keys`
// single Down keys through the X11 back end, each waited on until processed, interleaved with as
// many bare pings and bare keys; then `xdotoolKeys` keys by xdotool when it is installed.
std::optional<KeyTimes> measureKeys(const e2e::HostFolder& folder, int keys, int xdotoolKeys);

}  // namespace korobo::bench
