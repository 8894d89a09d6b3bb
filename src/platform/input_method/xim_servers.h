#pragma once

// The XIM servers of the display (fcitx, ibus's ibus-x11...), reached through their own X event
// loops. Plain C++, no Qt.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace korobo::xlib {

class Connection;

// The names of the XIM servers the root window lists ("@server=fcitx" is "fcitx") whose
// selection still has an owner, in the list's order.
std::vector<std::string> ximServerNames(Connection& x);

class XimServers {
 public:
  // Reads the servers the root window lists; a window of ours (never shown) takes their answers.
  explicit XimServers(Connection& x);
  ~XimServers();
  XimServers(const XimServers&) = delete;
  XimServers& operator=(const XimServers&) = delete;

  // Whether an XIM server runs on this display: one listed whose selection still has an owner.
  bool any() const { return !servers_.empty(); }

  // A round trip through each server's event loop: a selection request that it answers only
  // after the X events before it, among them the keys a program handed it. A server that
  // handles a key before reading the next event (ibus-x11 does) has sent that key back by then.
  // False when one did not answer in time.
  bool roundTrip(std::chrono::milliseconds timeout);
  // The same in two halves, so that another wait can run between them: ask sends the requests,
  // answered waits for every answer (true when nothing was asked).
  void ask();
  bool answered(std::chrono::milliseconds timeout);

 private:
  Connection& x_;
  std::vector<unsigned long> servers_;
  unsigned long window_ = 0;
  bool asked_ = false;
  std::size_t owed_ = 0;
};

}  // namespace korobo::xlib
