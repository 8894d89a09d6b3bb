/*
 * Sets up a Japanese input method for a test: a temporary settings folder, a D-Bus session, and
 * either fcitx5 with an Anthy profile or ibus-daemon with Anthy as its engine. Each constructor
 * records its first failure in error_ and returns early. Each destructor ends the daemon, then the
 * bus, puts the saved variables back and deletes the folder, so it also copes with a half-built
 * object. fcitx5 is asked through dbus-send on its Controller1 interface, and ibus through its own
 * command line tool. Both go through runToEnd and are polled with waitUntil until they give the
 * expected answer.
 */
#include "im_session.h"

#include "process_control.h"
#include "session_bus.h"
#include "wait.h"

#include <cstdlib>
#include <fstream>

namespace korobo::e2e {

InputMethodSession::InputMethodSession(bool shareInputState) {
  // The old values are saved before anything is set, so that the destructor can put them back even
  // when construction stops early.
  oldModifiers_ = environmentValue("XMODIFIERS");
  oldConfig_ = environmentValue("XDG_CONFIG_HOME");
  oldQtModule_ = environmentValue("QT_IM_MODULE");
  // mkdtemp rewrites the six X's in place, so the pattern must be a writable array rather than a
  // string literal.
  char pattern[] = "/tmp/korobo-e2e-im-XXXXXX";
  if (!::mkdtemp(pattern)) {
    error_ = "no folder for the input method's settings";
    return;
  }
  home_ = pattern;
  const auto config = home_ / "fcitx5";
  std::filesystem::create_directories(config);
  // One group: the keyboard and Anthy, as a Japanese desktop has them.
  std::ofstream(config / "profile") << "[Groups/0]\nName=Default\nDefault Layout=us\n"
                                       "DefaultIM=anthy\n\n[Groups/0/Items/0]\nName=keyboard-us\n"
                                       "Layout=\n\n[Groups/0/Items/1]\nName=anthy\nLayout=\n\n"
                                       "[GroupOrder]\n0=Default\n";
  // For example, shareInputState true writes "ShareInputState=All" and false writes
  // "ShareInputState=No".
  std::ofstream(config / "config")
      << "[Behavior]\nShareInputState=" << (shareInputState ? "All" : "No") << "\n";

  // The bus comes first because spawnProcess copies this process's environment at the call, and
  // that environment must already hold the bus's address for fcitx5 to join it.
  bus_ = std::make_unique<SessionBus>();
  if (!bus_->ok()) {
    error_ = "dbus-daemon did not start";
    return;
  }
  ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
  // XDG_CONFIG_HOME is set just before this call so that fcitx5 reads the profile written above.
  // XMODIFIERS is set only afterwards, because it is meant for the programs started later.
  fcitx_ = spawnProcess({"/usr/bin/fcitx5", "--disable=notificationitem,kimpanel,clipboard"},
                        {.keepStderr = false});
  ::setenv("XMODIFIERS", "@im=fcitx", 1);
  // Qt programs (the Qt stand-in host, Korobo) through fcitx5's own Qt module, as on a desktop.
  ::setenv("QT_IM_MODULE", "fcitx", 1);
  // Ready once it owns its name (asked without activating a second one by the bus).
  const auto owned = [this] { return bus_->hasOwner("org.fcitx.Fcitx5"); };
  // The checks run in order: the spawn, then the name being owned within 20s, then a State reply.
  // A State of 0 is still a reply, so it counts as started.
  if (fcitx_ <= 0 || !waitUntil(owned, 20s) || !state()) error_ = "fcitx5 did not start";
}

// fcitx5 is ended before the bus it is connected to.
InputMethodSession::~InputMethodSession() {
  if (fcitx_ > 0) endProcess(fcitx_);
  bus_.reset();
  restoreEnvironment("XMODIFIERS", oldModifiers_);
  restoreEnvironment("QT_IM_MODULE", oldQtModule_);
  restoreEnvironment("XDG_CONFIG_HOME", oldConfig_);
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!home_.empty()) std::filesystem::remove_all(home_, ec);
}

// Returns nothing when dbus-send fails, and an empty string when no reply type is asked for.
// Otherwise it returns the text after the first occurrence of replyType and one separator. For
// example, the reply "   int32 2" with "int32" is found at 3, and substr(3+5+1) gives "2".
std::optional<std::string> InputMethodSession::call(const std::string& method,
                                                    const std::string& replyType) {
  const auto out =
      runToEnd({"/usr/bin/dbus-send", "--session", "--print-reply=literal",
                "--dest=org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1." + method});
  if (!out) return std::nullopt;
  if (replyType.empty()) return std::string();
  // "   int32 2"
  const auto at = out->find(replyType);
  if (at == std::string::npos) return std::nullopt;
  return out->substr(at + replyType.size() + 1);
}

std::optional<int> InputMethodSession::state() {
  // A number that does not parse becomes 0 through atoi.
  const auto value = call("State", "int32");
  if (!value) return std::nullopt;
  return std::atoi(value->c_str());
}

bool InputMethodSession::setOn(bool on) {
  // When the call fails, the && skips the wait. Otherwise it polls for 5s until State reads 2 for
  // on or 1 for off.
  return call(on ? "Activate" : "Deactivate", "").has_value() &&
         waitUntil([&] { return state() == (on ? 2 : 1); }, 5s);
}

IBusSession::IBusSession(Bus bus) {
  oldModifiers_ = environmentValue("XMODIFIERS");
  oldQtModule_ = environmentValue("QT_IM_MODULE");
  oldConfig_ = environmentValue("XDG_CONFIG_HOME");
  oldCache_ = environmentValue("XDG_CACHE_HOME");
  char pattern[] = "/tmp/korobo-e2e-ibus-XXXXXX";
  if (!::mkdtemp(pattern)) {
    error_ = "no folder for the input method's settings";
    return;
  }
  home_ = pattern;
  // ibus-daemon writes its address under the config folder, its engine registry under the cache.
  ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
  // With OnTheSameBus, bus_ stays null, ibus joins whatever DBUS_SESSION_BUS_ADDRESS already
  // names, and the destructor's reset does nothing.
  if (bus == Bus::OwnBus) {
    bus_ = std::make_unique<SessionBus>();
    if (!bus_->ok()) {
      error_ = "dbus-daemon did not start";
      return;
    }
  } else {
    ::setenv("QT_IM_MODULE", "ibus", 1);
  }
  // Anthy's engine is a Python program started through "python3" on the PATH: Debian's.
  const auto oldPath = environmentValue("PATH");
  ::setenv("PATH", "/usr/bin:/bin", 1);
  // PATH is narrowed only around this call, because spawnProcess copies the environment right
  // here. It is put back at once, or unset if it had no value.
  daemon_ = spawnProcess({"/usr/bin/ibus-daemon", "--xim", "--panel=disable",
                          "--emoji-extension=disable", "--config=disable", "--cache=refresh"},
                         {.keepStderr = false});
  restoreEnvironment("PATH", oldPath);
  ::setenv("XMODIFIERS", "@im=ibus", 1);
  // The daemon counts as ready when "ibus list-engine" first exits with status 0 within 20s.
  if (daemon_ <= 0 || !waitUntil([&] { return ibus({"list-engine"}).has_value(); }, 20s)) {
    error_ = "ibus-daemon did not start";
    return;
  }
  // The first start of Anthy's engine (Python) may outlast the tool's own wait.
  if (!setEngine("anthy", 30s)) error_ = "ibus has no Anthy";
}

// The daemon and its process group are ended before the bus; only then is the environment put
// back.
IBusSession::~IBusSession() {
  if (daemon_ > 0) endProcess(daemon_);
  bus_.reset();
  restoreEnvironment("XMODIFIERS", oldModifiers_);
  restoreEnvironment("QT_IM_MODULE", oldQtModule_);
  restoreEnvironment("XDG_CONFIG_HOME", oldConfig_);
  restoreEnvironment("XDG_CACHE_HOME", oldCache_);
  std::error_code ec;
  if (!home_.empty()) std::filesystem::remove_all(home_, ec);
}

// Prepends the tool's path. The result is nothing on a nonzero exit or a hang, and otherwise
// stdout with trailing newlines and spaces removed by runToEnd.
std::optional<std::string> IBusSession::ibus(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/usr/bin/ibus"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runToEnd(argv);
}

// Thanks to that trimming, the result compares equal to a bare engine name.
std::optional<std::string> IBusSession::engine() { return ibus({"engine"}); }

// The exit status of the set command is ignored. Success is judged only by polling engine() until
// it equals name within the timeout, so a slow engine start still counts.
bool IBusSession::setEngine(const std::string& name, std::chrono::milliseconds timeout) {
  (void)ibus({"engine", name});
  return waitUntil([&] { return engine() == name; }, timeout);
}

}  // namespace korobo::e2e
