#pragma once

#include "platform/host_clock.h"
#include "platform/x11/clock_guard.h"
#include "platform/x11/process_launch.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace korobo {

// Where the host's clock is kept and what it takes; the defaults are Debian's.
struct FaketimeSetup {
  // Korobo's private runtime folder (mode 0700); empty: $XDG_RUNTIME_DIR/korobo, else
  // /tmp/korobo-<uid>.
  std::filesystem::path runtimeFolder;
  // What the started host preloads; $LIB picks the library of each process's own kind, so that
  // a 32-bit Wine under a 64-bit shell loads the right one.
  std::string preload = "/usr/$LIB/faketime/libfaketime.so.1";
  std::filesystem::path library64 = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
  std::filesystem::path library32 = "/usr/lib/i386-linux-gnu/faketime/libfaketime.so.1";
  // How long a shift may last when Korobo hangs; Korobo's end ends it at once.
  std::chrono::milliseconds shiftBound{90000};
};

// The host's clock by Debian's libfaketime: a host started by Korobo preloads it and reads its
// offset from a control file in Korobo's private runtime folder at every reading of the wall
// clock (no cache), so that it follows a change at once. Only the wall clock moves (the
// monotonic clocks stay, as they would for a change of the system date), and Wine's server,
// which publishes the time to every program of the prefix, is left out.
class FaketimeHostClock : public HostClock {
 public:
  // The clock of the hosts of programFolder (one control file per host folder), put back in
  // step at once: a Korobo that died during a call-back may have left it ahead.
  explicit FaketimeHostClock(const std::filesystem::path& programFolder, FaketimeSetup setup = {});
  // Back in step.
  ~FaketimeHostClock() override;
  FaketimeHostClock(const FaketimeHostClock&) = delete;
  FaketimeHostClock& operator=(const FaketimeHostClock&) = delete;

  Result<> ready(const std::filesystem::path& hostExecutable) override;
  Result<> shiftDays(int days) override;

  // Makes the planned start read this clock, when it can (the library of its kind is there);
  // whether it does.
  bool prepare(LaunchPlan& plan);
  // Whether the process reads this clock: started with its control file, the library loaded.
  bool follows(pid_t pid) const;
  // Removes the shared objects libfaketime made for a start of ours that has ended: their
  // maker was the start's first program (Wine's shell script), which never ran its cleanup.
  void forgetStart(pid_t pid) const;

  const std::filesystem::path& controlFile() const { return controlFile_; }
  // The guard of the shift in force, if any (for tests).
  pid_t guardPid() const { return guard_.pid(); }

 private:
  Result<> write(long long offsetSeconds);

  FaketimeSetup setup_;
  std::optional<QString> folderError_;
  std::filesystem::path controlFile_;
  ClockGuard guard_;
};

}  // namespace korobo
