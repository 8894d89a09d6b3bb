#pragma once

#include "common/result.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>

namespace korobo {

// Keeps a shift of the host's clock from outliving Korobo: a process of its own that puts the
// control file back to "+0" when Korobo ends however it ends (a SIGKILL too: the socket it waits
// on closes), when it is told to end itself, or when Korobo has not renewed the shift for a lease
// (Korobo hangs), whichever comes first.
//
// The guard holds a shared lock on the control file's lock file for as long as it lives, and
// puts the file back only when it can then take the lock for itself: a shift of another Korobo
// of the same host folder, guarded the same way, is left in force.
class ClockGuard {
 public:
  ClockGuard() = default;
  // Starts the guard for the control file; lockFd is a descriptor of the lock file of its own
  // opening, locked shared, which the guard takes over (it is closed here). The guard writes
  // through a temporary beside the file.
  static Result<ClockGuard> start(const std::filesystem::path& controlFile, int lockFd,
                                  std::chrono::milliseconds lease);
  // Lets the guard put the file back and end, and reaps it.
  ~ClockGuard();
  ClockGuard(ClockGuard&& other) noexcept;
  ClockGuard& operator=(ClockGuard&& other) noexcept;
  ClockGuard(const ClockGuard&) = delete;
  ClockGuard& operator=(const ClockGuard&) = delete;

  bool active() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Korobo is alive and answering: the shift lasts another lease from now. False when the guard
  // has ended already (its lease ran out, or it was told to end) or none was started.
  bool renew() const;

  // Ends the shift: the guard puts the file back unless another shift is in force, ends, and is
  // reaped.
  void finish();

 private:
  ClockGuard(pid_t pid, int socket) : pid_(pid), socket_(socket) {}

  pid_t pid_ = -1;
  int socket_ = -1;  // our end; the guard waits on the other
};

// The lock file beside a control file: every shift holds it shared; putting the file back takes it
// for itself.
std::filesystem::path controlLockFile(const std::filesystem::path& controlFile);

}  // namespace korobo
