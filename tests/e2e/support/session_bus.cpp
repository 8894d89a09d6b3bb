/*
 * Runs programs to their end while capturing stdout, and starts a private dbus-daemon whose
 * address goes into DBUS_SESSION_BUS_ADDRESS for programs started afterwards. Both read a pipe
 * through readUntil, which polls against a deadline. SessionBus puts the previous address back
 * when it ends, and hasOwner asks the daemon through dbus-send.
 */
#include "session_bus.h"

#include "process_control.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace korobo::e2e {

namespace {

// Reads what the descriptor gives until its end, or until `stop` says the text is complete;
// false when the deadline came first.
bool readUntil(int fd, std::string& text, std::chrono::steady_clock::time_point deadline,
               bool (*stop)(const std::string&) = nullptr) {
  // Each poll waits only for the time left before the deadline. A wakeup with no events loops back
  // to the deadline check.
  std::array<char, 512> buffer;
  for (;;) {
    if (stop && stop(text)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    if (p.revents == 0) continue;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    // End of file and read errors both count as complete input, not as a timeout.
    if (n <= 0) return true;
    text.append(buffer.data(), static_cast<size_t>(n));
  }
}

}  // namespace

// Gives nothing on a spawn failure, a hang or a nonzero exit. Otherwise it gives stdout without
// trailing newlines and spaces; for example, "done\n" becomes "done".
std::optional<std::string> runToEnd(const std::vector<std::string>& argv,
                                    std::chrono::milliseconds timeout) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = spawnProcess(argv, {.output = out[1]});
  ::close(out[1]);
  std::string text;
  // End of file comes only when every holder of stdout has closed it. A background child that
  // keeps a copy, as "sleep 600 &" does, keeps the pipe open until the deadline.
  const bool ended = pid > 0 && readUntil(out[0], text, std::chrono::steady_clock::now() + timeout);
  ::close(out[0]);
  if (pid <= 0) return std::nullopt;
  // One that hangs is ended with what it started, and counts as failed.
  const auto status = ended ? waitForChildStatus(pid, 5s) : std::nullopt;
  if (!status) endProcess(pid);
  if (!status || *status != 0) return std::nullopt;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

SessionBus::SessionBus() {
  oldAddress_ = environmentValue("DBUS_SESSION_BUS_ADDRESS");
  int address[2];
  if (::pipe2(address, O_CLOEXEC) != 0) return;
  daemon_ = spawnProcess({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"},
                         {.output = address[1], .keepStderr = true});
  ::close(address[1]);
  std::string line;
  // dbus-daemon keeps running and holds the pipe open, so the first newline, which ends the
  // address, stops the read.
  if (daemon_ > 0)
    readUntil(address[0], line, std::chrono::steady_clock::now() + 20s,
              [](const std::string& text) { return text.find('\n') != std::string::npos; });
  ::close(address[0]);
  line = line.substr(0, line.find('\n'));
  // With no address within 20s, the daemon is ended and daemon_ goes back to 0.
  if (daemon_ > 0 && line.empty()) {
    endProcess(daemon_);
    daemon_ = 0;
  }
  if (daemon_ > 0) ::setenv("DBUS_SESSION_BUS_ADDRESS", line.c_str(), 1);
}

SessionBus::~SessionBus() {
  if (daemon_ > 0) endProcess(daemon_);
  restoreEnvironment("DBUS_SESSION_BUS_ADDRESS", oldAddress_);
}

bool SessionBus::hasOwner(const std::string& name) const {
  const auto out = runToEnd({"/usr/bin/dbus-send", "--session", "--print-reply=literal",
                             "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus.NameHasOwner", "string:" + name});
  // NameHasOwner does not activate the service. The literal reply "boolean true" holds "true",
  // while a failed call gives nothing and so false.
  return out && out->find("true") != std::string::npos;
}

}  // namespace korobo::e2e
