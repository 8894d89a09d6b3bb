#include "session_bus.h"

#include "process_control.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace korobo::e2e {

std::optional<std::string> runToEnd(const std::vector<std::string>& argv) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = spawnProcess(argv, {.output = out[1]});
  ::close(out[1]);
  std::string text;
  std::array<char, 512> buffer;
  ssize_t n;
  while ((n = ::read(out[0], buffer.data(), buffer.size())) > 0) text.append(buffer.data(), n);
  ::close(out[0]);
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return std::nullopt;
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
  char c;
  while (::read(address[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(address[0]);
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
  return out && out->find("true") != std::string::npos;
}

}  // namespace korobo::e2e
