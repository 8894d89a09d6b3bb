#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace korobo::e2e {

using namespace std::chrono_literals;

// A D-Bus session bus of the test's own (dbus-daemon --session), so that what the test starts
// on it (an input method, the accessibility bus) never meets the desktop's. While it lives,
// DBUS_SESSION_BUS_ADDRESS names it for every program started afterwards; its end ends the
// daemon and puts the variable back.
class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool ok() const { return daemon_ > 0; }
  // Whether a program on the bus owns the name (asked without having the bus start one).
  bool hasOwner(const std::string& name) const;

 private:
  pid_t daemon_ = 0;
  std::optional<std::string> oldAddress_;
};

// Runs a program to its end and hands back its output, trimmed; nothing when it failed or did
// not end within the timeout (it is ended then).
std::optional<std::string> runToEnd(const std::vector<std::string>& argv,
                                    std::chrono::milliseconds timeout = 30s);

}  // namespace korobo::e2e
