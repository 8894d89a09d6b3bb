#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korobo::e2e {

using namespace std::chrono_literals;

class SessionBus;

// A Japanese desktop's input method on the test's display: a D-Bus session of its own and fcitx5
// with Anthy in it, XMODIFIERS=@im=fcitx for every program started afterwards (Korobo, and the
// host through it). Create it after the XSession; it ends both and puts the environment back.
class InputMethodSession {
 public:
  // shareInputState: fcitx5's option that gives every window one on/off state.
  explicit InputMethodSession(bool shareInputState = false);
  ~InputMethodSession();
  InputMethodSession(const InputMethodSession&) = delete;
  InputMethodSession& operator=(const InputMethodSession&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // fcitx5's state of the focused input context: 0 none, 1 off, 2 on (its Controller1.State).
  std::optional<int> state();
  // Switches the focused input context on or off, as the user's hot key would.
  bool setOn(bool on);

 private:
  std::optional<std::string> call(const std::string& method, const std::string& replyType);

  std::string error_;
  std::filesystem::path home_;
  std::unique_ptr<SessionBus> bus_;
  pid_t fcitx_ = 0;
  std::optional<std::string> oldModifiers_, oldConfig_, oldQtModule_;
};

// ibus on the test's display, as a desktop that uses it has it: a D-Bus session of its own,
// ibus-daemon with its XIM server, Anthy as the global engine, XMODIFIERS=@im=ibus for programs
// started afterwards. Create it after the XSession; it ends both and puts the environment back.
// OnTheSameBus joins the bus of an InputMethodSession made before it, as GNOME starts ibus beside
// a user's fcitx5, and names ibus in XMODIFIERS and QT_IM_MODULE, as GNOME's session does.
class IBusSession {
 public:
  enum class Bus { OwnBus, OnTheSameBus };
  explicit IBusSession(Bus bus = Bus::OwnBus);
  ~IBusSession();
  IBusSession(const IBusSession&) = delete;
  IBusSession& operator=(const IBusSession&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // ibus's global engine, as its own command line tool tells it; nothing when none is set.
  std::optional<std::string> engine();
  bool setEngine(const std::string& name, std::chrono::milliseconds timeout = 5s);

 private:
  std::optional<std::string> ibus(const std::vector<std::string>& arguments);

  std::string error_;
  std::filesystem::path home_;
  std::unique_ptr<SessionBus> bus_;
  pid_t daemon_ = 0;
  std::optional<std::string> oldModifiers_, oldConfig_, oldCache_, oldQtModule_;
};

}  // namespace korobo::e2e
