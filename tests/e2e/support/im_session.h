#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace korobo::e2e {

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

}  // namespace korobo::e2e
