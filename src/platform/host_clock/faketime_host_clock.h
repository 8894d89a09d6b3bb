#pragma once

#include "platform/host_clock.h"
#include "platform/host_clock/clock_guard.h"
#include "platform/host_clock/library_search.h"
#include "platform/host_clock/time64_bridge.h"
#include "platform/host_control.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>

namespace korobo {

struct LaunchPlan;

// Where the host's clock is kept and what it takes.
struct FaketimeSetup {
  // Korobo's private runtime folder (mode 0700); empty: $XDG_RUNTIME_DIR/korobo, else
  // /tmp/korobo-<uid>.
  std::filesystem::path runtimeFolder;
  // The system whose loader folders are searched for libfaketime and whose os-release names the
  // distribution.
  std::filesystem::path systemRoot = "/";
  // The libfaketime of each kind, when not the one found where the loader looks.
  std::optional<std::filesystem::path> library64;
  std::optional<std::filesystem::path> library32;
  // The library a 32-bit host preloads beside libfaketime, for the clock calls of a 64-bit
  // time_t; empty: none.
  std::span<const unsigned char> time64Bridge = time64BridgeI386();
  // How long a shift lasts without being renewed (Korobo hangs); Korobo's end ends it at once.
  std::chrono::milliseconds shiftLease{60000};
};

// The host's clock by libfaketime: a host started by Korobo preloads it and reads its offset from
// a control file in Korobo's private runtime folder, at most a second old, so that it follows a
// change within a second. Only the wall clock moves (the monotonic clocks stay, as they would for
// a change of the system date), and only the host's own program reads it: Wine's server, which
// publishes the time to every program of the prefix, and the programs the host starts that are
// not Wine's (a browser for a mail's link) keep the real clock.
class FaketimeHostClock : public HostClock {
 public:
  // The clock of the hosts of programFolder (one control file per host folder), put back in
  // step at once unless another Korobo of them has a shift in force: a Korobo that died during a
  // call-back may have left it ahead.
  explicit FaketimeHostClock(const std::filesystem::path& programFolder, FaketimeSetup setup = {});
  // Back in step, unless another Korobo's shift is in force.
  ~FaketimeHostClock() override;
  FaketimeHostClock(const FaketimeHostClock&) = delete;
  FaketimeHostClock& operator=(const FaketimeHostClock&) = delete;

  Result<> ready(const std::filesystem::path& hostExecutable) override;
  Result<> shiftDays(int days) override;
  bool keepShift() override;
  double followSeconds() const override;

  // Makes the planned start read this clock, when it can (the library of its kind is there);
  // whether it does. Either way the start is marked as Korobo's.
  bool prepare(LaunchPlan& plan);
  // Whether the process reads this clock: started with its control file, the library loaded.
  HostClockUse clockUse(pid_t pid) const;
  // Removes the shared objects libfaketime made for a start of ours that has ended: their
  // maker was the start's first program (Wine's shell script), which never ran its cleanup.
  void forgetStart(pid_t pid) const;

  // The libfaketime of that kind, where there is one.
  std::optional<std::filesystem::path> library(LibraryKind kind) const;

  const std::filesystem::path& controlFile() const { return controlFile_; }
  // The guard of the shift in force, if any (for tests).
  pid_t guardPid() const { return guard_.pid(); }

 private:
  Result<> write(long long offsetSeconds);
  // Writes "+0" unless a shift (ours or another Korobo's) is in force; clearTemporaries also
  // removes what writers that died left beside the file.
  Result<> putBack(bool clearTemporaries = false);
  // LD_PRELOAD's entry that loads, in every process, the library of its own kind: libfaketime,
  // or where there is none of that kind, its C library (loaded anyway), so that the loader has
  // nothing to complain about. Nothing when it cannot be made.
  std::optional<std::string> preloadEntry(LibraryKind hostKind,
                                          const std::filesystem::path& hostLibrary);

  FaketimeSetup setup_;
  std::optional<QString> folderError_;
  std::filesystem::path controlFile_;
  int lockFd_ = -1;  // the lock file, opened for putting the file back
  ClockGuard guard_;
};

}  // namespace korobo
