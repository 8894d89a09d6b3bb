#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace korobo::e2e {

class SessionBus;

// Which window manager runs on the display: openbox, or GNOME's mutter as an X11 window manager
// (it focuses a new window some milliseconds after it manages it; openbox does both at once).
enum class WindowManager { Absent, Openbox, Mutter };

// A display of the test's own: Xvfb on a free display number (-displayfd), 1280x1024x24, and
// optionally a window manager, waited for until it announces itself (mutter with a session bus
// of its own, which it needs). For its lifetime DISPLAY and XDG_RUNTIME_DIR of this process point
// at it, so that programs started here use it. The destructor ends and reaps everything it
// started and puts the variables back.
class XSession {
 public:
  explicit XSession(bool windowManager = true)
      : XSession(windowManager ? WindowManager::Openbox : WindowManager::Absent) {}
  explicit XSession(WindowManager windowManager);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // False when Xvfb or the window manager did not come up; error() says why.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }
  bool hasWindowManager() const { return windowManager_ != 0; }

 private:
  bool startServer();
  bool startWindowManager(WindowManager which);

  std::string display_;
  std::string error_;
  pid_t server_ = 0;
  pid_t windowManager_ = 0;
  std::unique_ptr<SessionBus> bus_;  // mutter's
  std::filesystem::path runtimeDir_;
  std::optional<std::string> oldDisplay_;
  std::optional<std::string> oldRuntimeDir_;
};

}  // namespace korobo::e2e
