#pragma once

// Plain C++: Xlib stays out of the files that include Qt.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace korobo::xlib {
class Connection;
}

namespace korobo::bench {

// Sees top-level windows mapped on $DISPLAY as it happens (MapNotify on the root window), so
// that a start-up is timed to the map itself rather than to the next poll. Meant for a display
// without a window manager, where a program's top-level window is a child of the root.
class MapWatch {
 public:
  MapWatch();
  ~MapWatch();
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  bool ok() const;
  // Forgets what happened so far.
  void drain();

  struct Mapped {
    unsigned long window = 0;
    std::chrono::steady_clock::time_point at;
  };
  // The next map of a top-level window with exactly this title (UTF-8).
  std::optional<Mapped> waitForMap(const std::string& title, std::chrono::milliseconds timeout);
  // Until the window is unmapped or destroyed.
  bool waitForGone(unsigned long window, std::chrono::milliseconds timeout);

 private:
  template <class Matches>
  bool waitForEvent(std::chrono::milliseconds timeout, Matches matches);

  std::unique_ptr<xlib::Connection> x_;
};

}  // namespace korobo::bench
