/*
 * Watches the root window's children on its own X connection and hands the events to one loop.
 * waitForEvent gives each queued event to a predicate, and otherwise sleeps in poll on the
 * connection's socket until the deadline. waitForMap and waitForGone are predicates over it. The
 * events the loop reads are gone afterwards, whether or not they matched, so drain is called
 * before the start to be timed.
 */
#include "map_watch.h"

#include "platform/x11/xlib_connection.h"

#include <X11/Xlib.h>

#include <poll.h>

namespace korobo::bench {

using Clock = std::chrono::steady_clock;

MapWatch::MapWatch() : x_(std::make_unique<xlib::Connection>()) {
  if (!x_->isOpen()) return;
  XSelectInput(x_->display(), x_->root(), SubstructureNotifyMask);
  // The selection must reach the server before anything is timed, or a map right after
  // construction could be missed.
  XSync(x_->display(), False);
}

MapWatch::~MapWatch() = default;

bool MapWatch::ok() const { return x_->isOpen(); }

void MapWatch::drain() {
  // The sync first puts the events the server has already generated into the queue, so that they
  // are thrown away too.
  XSync(x_->display(), False);
  while (XPending(x_->display()) > 0) {
    XEvent event;
    XNextEvent(x_->display(), &event);
  }
}

template <class Matches>
bool MapWatch::waitForEvent(std::chrono::milliseconds timeout, Matches matches) {
  Display* d = x_->display();
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (matches(event)) return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Queued events are looked at before the deadline is checked, so a match that arrives just at
    // the timeout still counts.
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
}

std::optional<MapWatch::Mapped> MapWatch::waitForMap(const std::string& title,
                                                     std::chrono::milliseconds timeout) {
  std::optional<Mapped> found;
  waitForEvent(timeout, [&](const XEvent& event) {
    if (event.type != MapNotify || event.xmap.event != x_->root()) return false;
    const auto at = Clock::now();  // before the title is asked for
    if (x_->title(event.xmap.window) != title) return false;
    found = Mapped{event.xmap.window, at};
    return true;
  });
  return found;
}

bool MapWatch::waitForGone(unsigned long window, std::chrono::milliseconds timeout) {
  return waitForEvent(timeout, [&](const XEvent& event) {
    return (event.type == UnmapNotify && event.xunmap.window == window) ||
           (event.type == DestroyNotify && event.xdestroywindow.window == window);
  });
}

}  // namespace korobo::bench
