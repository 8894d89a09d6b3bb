/*
 * Finds XIM servers through the root window's XIM_SERVERS list, keeping only those whose selection
 * still has an owner. XimServers uses one hidden InputOnly window to ping every such server with a
 * selection request. It then counts the SelectionNotify answers sent back to that window, so ask()
 * must come before answered(). Answers a timed-out wait did not collect are carried in owed_ and
 * added to the next wait's count.
 */
#include "platform/input_method/xim_servers.h"

#include "platform/x11/xlib_connection.h"
#include "platform/x11/xlib_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <string_view>

namespace korobo::xlib {

namespace {

// The atoms of the servers listed that still have an owner.
std::vector<unsigned long> ownedServers(Connection& x) {
  // Any X error raised while reading the list or asking for owners clears the whole result, so
  // callers see either every owned server or none.
  std::vector<unsigned long> servers;
  Display* d = x.display();
  if (!d) return servers;
  // XIM servers list themselves in the root window's XIM_SERVERS (atoms "@server=<name>").
  const auto listed = x.property(x.root(), x.atom("XIM_SERVERS"), XA_ATOM, 64);
  ErrorTrap trap(d);
  if (listed)
    for (const long atom : listed->items32)
      // A server that has gone leaves its name behind.
      if (atom != None && XGetSelectionOwner(d, static_cast<Atom>(atom)) != None)
        servers.push_back(static_cast<unsigned long>(atom));
  if (trap.failed()) servers.clear();
  return servers;
}

}  // namespace

// Atom names lacking the "@server=" prefix are skipped; the rest lose the prefix, leaving only the
// server's name.
std::vector<std::string> ximServerNames(Connection& x) {
  std::vector<std::string> names;
  const std::string_view prefix = "@server=";
  for (const unsigned long atom : ownedServers(x)) {
    ErrorTrap trap(x.display());
    char* name = XGetAtomName(x.display(), static_cast<Atom>(atom));
    if (!name) continue;
    std::string_view text(name);
    if (text.starts_with(prefix)) names.emplace_back(text.substr(prefix.size()));
    XFree(name);
  }
  return names;
}

// The window is only created when some server is owned; an X error while creating it empties
// servers_, which makes ask() do nothing.
XimServers::XimServers(Connection& x) : x_(x), servers_(ownedServers(x)) {
  Display* d = x_.display();
  if (!d) return;
  ErrorTrap trap(d);
  if (!servers_.empty())
    window_ = XCreateWindow(d, x_.root(), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, 0, nullptr);
  if (trap.failed()) servers_.clear();
}

XimServers::~XimServers() {
  if (window_ && x_.display()) {
    ErrorTrap trap(x_.display());
    XDestroyWindow(x_.display(), window_);
    XFlush(x_.display());
  }
}

bool XimServers::roundTrip(std::chrono::milliseconds timeout) {
  ask();
  return answered(timeout);
}

void XimServers::ask() {
  Display* d = x_.display();
  if (!d || servers_.empty() || !window_) return;
  ErrorTrap trap(d);
  const Atom transport = x_.atom("TRANSPORT");
  const Atom property = x_.atom("KOROBO_XIM_ROUND_TRIP");
  for (const Atom server : servers_)
    XConvertSelection(d, server, transport, property, window_, CurrentTime);
  XFlush(d);
  asked_ = true;
}

bool XimServers::answered(std::chrono::milliseconds timeout) {
  Display* d = x_.display();
  if (!d || !asked_) return true;
  asked_ = false;
  ErrorTrap trap(d);
  const Atom property = x_.atom("KOROBO_XIM_ROUND_TRIP");
  // Answers still owed from a wait that ended early come first.
  const std::size_t wanted = servers_.size() + owed_;
  std::size_t answers = 0;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (answers < wanted) {
    XEvent event;
    // Only the answers to this window: other events stay for whoever waits for them.
    while (answers < wanted && XCheckTypedWindowEvent(d, window_, SelectionNotify, &event))
      ++answers;
    if (answers == wanted) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      owed_ = wanted - answers;
      return false;
    }
    x_.waiting();
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(std::min(left, Connection::kWaitSlice).count()));
    // Reads whatever poll found on the socket into Xlib's queue, so the next
    // XCheckTypedWindowEvent can see it.
    XEventsQueued(d, QueuedAfterReading);
  }
  owed_ = 0;
  XDeleteProperty(d, window_, property);
  return true;
}

}  // namespace korobo::xlib
