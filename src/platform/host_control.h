#pragma once

#include "common/result.h"
#include "platform/key_sequence.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace korobo {

using WindowId = std::uint64_t;

// Whether the host that runs reads the host clock, and if not, why not.
enum class HostClockUse {
  Follows,           // Korobo started it to read the clock
  StartedWithout,    // Korobo started it at a time it could not make it read the clock
  StartedElsewhere,  // Korobo did not start it
};

// Drives another program the way a user at the keyboard would.
class HostControl {
 public:
  virtual ~HostControl() = default;

  // Starts the executable at an absolute path, detached, and follows the started process; does
  // not wait for it.
  virtual Result<> start(const std::filesystem::path& executable) = 0;

  // Whether a window qualifies for activate(titlePrefix) now.
  virtual bool hasWindow(const QString& titlePrefix) = 0;

  // Whether a process started here is still running and shows no window of its own yet (a
  // single-instance host started again ends soon; a first one is still coming up).
  virtual bool startInFlight() = 0;

  // Waits until no start is in flight any more, at most timeout. A start still in flight then
  // no longer counts as such.
  virtual void settleStarts(std::chrono::milliseconds timeout) = 0;

  // Waits until a window qualifies for activate(titlePrefix), at most timeout; gives up early
  // when no process started here runs any more.
  virtual bool waitForWindow(const QString& titlePrefix, std::chrono::milliseconds timeout) = 0;

  // Brings the top-level window whose title equals titlePrefix, or else begins with it, to the
  // front with the keyboard focus, and names it. Fails when no window qualifies or the focus does
  // not move.
  virtual Result<WindowId> activate(const QString& titlePrefix) = 0;

  // Gives the window (named by waitForNewWindowTitled, say) the keyboard focus and waits until
  // it has it, bounded: a window manager may hand a new window the focus only some time after it
  // shows it. False when the focus did not arrive.
  virtual bool activateWindow(WindowId window) = 0;

  // Why the last start ended in an error before it showed a window (its exit status and the last
  // lines of its error output), once; nothing when no start did.
  virtual std::optional<QString> takeStartFailure() = 0;

  // Types the keys into this program's own focused window, and never into another program's,
  // should one take the focus meanwhile. False when the keyboard focus is not in one of our
  // windows (nothing is typed).
  virtual bool sendKeysToOwnWindow(const KeySequence& keys) = 0;

  // Whether no window qualifies for activate(titlePrefix) any more and the process behind the
  // window activated last has ended.
  virtual bool hostGone(const QString& titlePrefix) = 0;

  // Types the keys into the focused window and returns once they have been processed.
  virtual Result<> sendKeys(const KeySequence& keys) = 0;

  // A top-level window whose title is exactly the given text.
  virtual std::optional<WindowId> findWindow(const QString& exactTitle) = 0;

  // Every top-level window whose title is exactly the given text.
  virtual std::vector<WindowId> windowsTitled(const QString& exactTitle) = 0;

  // Waits until a top-level window with exactly this title shows that is none of before, at
  // most timeout, and names it.
  virtual std::optional<WindowId> waitForNewWindowTitled(const QString& exactTitle,
                                                         const std::vector<WindowId>& before,
                                                         std::chrono::milliseconds timeout) = 0;

  // Whether the host behind the window that activate(titlePrefix) would take reads the host
  // clock (Korobo started it so); Follows when no window qualifies, as the next start will.
  virtual HostClockUse hostClockUse(const QString& titlePrefix) = 0;

  // Called at least once a second while any wait of the calls above runs (a start, a window, the
  // focus, a ping, the input method), from now until replaced; an empty one ends the calls.
  virtual void setWhileWaiting(std::function<void()> tick) = 0;

  // Whether the host behind the window that activate(titlePrefix) would take runs in a Japanese
  // locale (false: Wine gives it another code page, and its CP932 texts show garbled); nothing
  // when no window qualifies, its program does not run under Wine, or its locale cannot be told.
  virtual std::optional<bool> hostInJapanese(const QString& titlePrefix) = 0;
};

}  // namespace korobo
