#include "im_session.h"

#include "process_control.h"
#include "wait.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>

namespace korobo::e2e {

namespace {

// Runs a program to its end and hands back its output, trimmed; nothing when it failed.
std::optional<std::string> run(const std::vector<std::string>& argv) {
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

// A D-Bus session of the test's own, its address in DBUS_SESSION_BUS_ADDRESS; 0 on failure.
pid_t startSessionBus() {
  int address[2];
  if (::pipe2(address, O_CLOEXEC) != 0) return 0;
  const pid_t bus =
      spawnProcess({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"},
                   {.output = address[1], .keepStderr = true});
  ::close(address[1]);
  std::string line;
  char c;
  while (::read(address[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(address[0]);
  if (bus <= 0 || line.empty()) {
    if (bus > 0) endProcess(bus);
    return 0;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", line.c_str(), 1);
  return bus;
}

std::filesystem::path makeHome() {
  char pattern[] = "/tmp/korobo-e2e-im-XXXXXX";
  if (!::mkdtemp(pattern)) return {};
  return pattern;
}

}  // namespace

InputMethodSession::InputMethodSession(bool shareInputState) {
  oldBus_ = environmentValue("DBUS_SESSION_BUS_ADDRESS");
  oldModifiers_ = environmentValue("XMODIFIERS");
  oldConfig_ = environmentValue("XDG_CONFIG_HOME");
  oldQtModule_ = environmentValue("QT_IM_MODULE");
  home_ = makeHome();
  if (home_.empty()) {
    error_ = "no folder for the input method's settings";
    return;
  }
  const auto config = home_ / "fcitx5";
  std::filesystem::create_directories(config);
  // One group: the keyboard and Anthy, as a Japanese desktop has them.
  std::ofstream(config / "profile") << "[Groups/0]\nName=Default\nDefault Layout=us\n"
                                       "DefaultIM=anthy\n\n[Groups/0/Items/0]\nName=keyboard-us\n"
                                       "Layout=\n\n[Groups/0/Items/1]\nName=anthy\nLayout=\n\n"
                                       "[GroupOrder]\n0=Default\n";
  std::ofstream(config / "config")
      << "[Behavior]\nShareInputState=" << (shareInputState ? "All" : "No") << "\n";

  bus_ = startSessionBus();
  if (bus_ <= 0) {
    error_ = "dbus-daemon did not start";
    return;
  }
  ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
  fcitx_ = spawnProcess({"/usr/bin/fcitx5", "--disable=notificationitem,kimpanel,clipboard"},
                        {.keepStderr = false});
  ::setenv("XMODIFIERS", "@im=fcitx", 1);
  // Qt programs (the Qt stand-in host, Korobo) through fcitx5's own Qt module, as on a desktop.
  ::setenv("QT_IM_MODULE", "fcitx", 1);
  // Ready once it owns its name (asked without activating a second one by the bus).
  const auto owned = [] {
    const auto out = run({"/usr/bin/dbus-send", "--session", "--print-reply=literal",
                          "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.NameHasOwner", "string:org.fcitx.Fcitx5"});
    return out && out->find("true") != std::string::npos;
  };
  if (fcitx_ <= 0 || !waitUntil(owned, 20s) || !state()) error_ = "fcitx5 did not start";
}

InputMethodSession::~InputMethodSession() {
  if (fcitx_ > 0) endProcess(fcitx_);
  if (bus_ > 0) endProcess(bus_);
  restoreEnvironment("DBUS_SESSION_BUS_ADDRESS", oldBus_);
  restoreEnvironment("XMODIFIERS", oldModifiers_);
  restoreEnvironment("QT_IM_MODULE", oldQtModule_);
  restoreEnvironment("XDG_CONFIG_HOME", oldConfig_);
  std::error_code ec;
  if (!home_.empty()) std::filesystem::remove_all(home_, ec);
}

std::optional<std::string> InputMethodSession::call(const std::string& method,
                                                    const std::string& replyType) {
  const auto out =
      run({"/usr/bin/dbus-send", "--session", "--print-reply=literal", "--dest=org.fcitx.Fcitx5",
           "/controller", "org.fcitx.Fcitx.Controller1." + method});
  if (!out) return std::nullopt;
  if (replyType.empty()) return std::string();
  // "   int32 2"
  const auto at = out->find(replyType);
  if (at == std::string::npos) return std::nullopt;
  return out->substr(at + replyType.size() + 1);
}

std::optional<int> InputMethodSession::state() {
  const auto value = call("State", "int32");
  if (!value) return std::nullopt;
  return std::atoi(value->c_str());
}

bool InputMethodSession::setOn(bool on) {
  return call(on ? "Activate" : "Deactivate", "").has_value() &&
         waitUntil([&] { return state() == (on ? 2 : 1); }, 5s);
}

IBusSession::IBusSession() {
  oldBus_ = environmentValue("DBUS_SESSION_BUS_ADDRESS");
  oldModifiers_ = environmentValue("XMODIFIERS");
  oldConfig_ = environmentValue("XDG_CONFIG_HOME");
  oldCache_ = environmentValue("XDG_CACHE_HOME");
  home_ = makeHome();
  if (home_.empty()) {
    error_ = "no folder for the input method's settings";
    return;
  }
  // ibus-daemon writes its address under the config folder, its engine registry under the cache.
  ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
  bus_ = startSessionBus();
  if (bus_ <= 0) {
    error_ = "dbus-daemon did not start";
    return;
  }
  // Anthy's engine is a Python program started through "python3" on the PATH: Debian's.
  const auto oldPath = environmentValue("PATH");
  ::setenv("PATH", "/usr/bin:/bin", 1);
  daemon_ = spawnProcess({"/usr/bin/ibus-daemon", "--xim", "--panel=disable",
                          "--emoji-extension=disable", "--config=disable", "--cache=refresh"},
                         {.keepStderr = false});
  restoreEnvironment("PATH", oldPath);
  ::setenv("XMODIFIERS", "@im=ibus", 1);
  // Ready once it answers on its bus; then the user's engines, the keyboard's first.
  if (daemon_ <= 0 || !waitUntil([&] { return ibus({"list-engine"}).has_value(); }, 20s)) {
    error_ = "ibus-daemon did not start";
    return;
  }
  // The first start of Anthy's engine (Python) may outlast the tool's own wait.
  if (!setEngine("anthy", 30s)) error_ = "ibus has no Anthy";
}

IBusSession::~IBusSession() {
  if (daemon_ > 0) endProcess(daemon_);
  if (bus_ > 0) endProcess(bus_);
  restoreEnvironment("DBUS_SESSION_BUS_ADDRESS", oldBus_);
  restoreEnvironment("XMODIFIERS", oldModifiers_);
  restoreEnvironment("XDG_CONFIG_HOME", oldConfig_);
  restoreEnvironment("XDG_CACHE_HOME", oldCache_);
  std::error_code ec;
  if (!home_.empty()) std::filesystem::remove_all(home_, ec);
}

std::optional<std::string> IBusSession::ibus(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/usr/bin/ibus"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return run(argv);
}

std::optional<std::string> IBusSession::engine() { return ibus({"engine"}); }

bool IBusSession::setEngine(const std::string& name, std::chrono::milliseconds timeout) {
  (void)ibus({"engine", name});
  return waitUntil([&] { return engine() == name; }, timeout);
}

}  // namespace korobo::e2e
