#pragma once

// Plain C++: Xlib stays out of the files that include Qt.

#include <chrono>
#include <memory>
#include <optional>

namespace korobo::xlib {
class Connection;
}

namespace korobo::bench {

// The floors of the key row, on $DISPLAY through a connection of their own that listens on the
// root window for the whole run (no selecting and syncing around each wait):
//   - a bare _NET_WM_PING round trip to a window;
//   - one Down key pressed and released by XTest, then such a ping: what any XTest typist that
//     waits for the target pays at least.
class BarePing {
 public:
  BarePing();
  ~BarePing();
  BarePing(const BarePing&) = delete;
  BarePing& operator=(const BarePing&) = delete;

  bool ok() const;
  // Milliseconds until the window's answer came back; nothing when it did not within timeout.
  std::optional<double> ping(unsigned long window, std::chrono::milliseconds timeout);
  std::optional<double> keyThenPing(unsigned long window, std::chrono::milliseconds timeout);

 private:
  bool send(unsigned long window);
  bool waitForAnswer(unsigned long window, std::chrono::steady_clock::time_point deadline);

  std::unique_ptr<xlib::Connection> x_;
  long serial_ = 0;
};

}  // namespace korobo::bench
