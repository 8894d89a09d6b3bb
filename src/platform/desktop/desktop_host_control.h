#pragma once

#include "platform/host_control.h"
#include "platform/process/process_watch.h"
#include "platform/x11/xlib_connection.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace korobo {

class FaketimeHostClock;

// Host control on X11: detached start, activation through the window manager (or focus when
// there is none), typing through XTest and waiting for the target's answer to a ping. With a
// host clock, every start reads it.
class DesktopHostControl : public HostControl {
 public:
  explicit DesktopHostControl(FaketimeHostClock* clock = nullptr);
  ~DesktopHostControl() override;

  Result<> start(const std::filesystem::path& executable) override;
  bool hasWindow(const QString& titlePrefix) override;
  bool startInFlight() override;
  void settleStarts(std::chrono::milliseconds timeout) override;
  bool waitForWindow(const QString& titlePrefix, std::chrono::milliseconds timeout) override;
  Result<WindowId> activate(const QString& titlePrefix) override;
  bool activateWindow(WindowId window) override;
  std::optional<QString> takeStartFailure() override;
  bool sendKeysToOwnWindow(const KeySequence& keys) override;
  bool hostGone(const QString& titlePrefix) override;
  Result<> sendKeys(const KeySequence& keys) override;
  std::optional<WindowId> findWindow(const QString& exactTitle) override;
  void setWhileWaiting(std::function<void()> tick) override;
  std::vector<WindowId> windowsTitled(const QString& exactTitle) override;
  std::optional<WindowId> waitForNewWindowTitled(const QString& exactTitle,
                                                 const std::vector<WindowId>& before,
                                                 std::chrono::milliseconds timeout) override;
  HostClockUse hostClockUse(const QString& titlePrefix) override;
  std::optional<bool> hostInJapanese(const QString& titlePrefix) override;

  // The display connection, shared with the capture back end.
  xlib::Connection& connection() { return *connection_; }

 private:
  struct Start {
    ProcessWatch process;
    bool settled = false;
    bool clocked = false;  // started to read the host clock
  };
  // Whether the keyboard focus is in one of this process's own windows.
  bool focusIsOurs();
  // The window activate(titlePrefix) takes: the exact title first, else the first it begins.
  std::optional<xlib::TopLevel> windowByTitle(const QString& titlePrefix);
  // The X server time an activation request carries: the server's time now, else the user's
  // last key or click in one of our windows; 0 when neither is known.
  unsigned long activationTime();
  // Forgets starts that have ended (keeping why one ended in an error before it showed a
  // window); marks those that show a window of their own as settled.
  void updateStarts();

  FaketimeHostClock* clock_;
  std::unique_ptr<xlib::Connection> connection_;
  std::vector<Start> starts_;
  std::optional<QString> startFailure_;
  // The process behind the window activated last, watched until it ends.
  ProcessWatch activatedOwner_;
  // Windows that let a ping go unanswered: they are not kept waiting on again.
  std::unordered_set<unsigned long> silent_;
};

}  // namespace korobo
