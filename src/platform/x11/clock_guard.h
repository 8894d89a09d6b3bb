#pragma once

#include "common/result.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>

namespace korobo {

// Keeps a shift of the host's clock from outliving Korobo: a process of its own that puts the
// control file back to "+0" when Korobo ends however it ends (a SIGKILL too: the pipe it waits
// on closes), when it is told to end itself, or when the bound has passed, whichever comes first.
class ClockGuard {
 public:
  ClockGuard() = default;
  // Starts the guard for the control file. It writes through the temporary beside it.
  static Result<ClockGuard> start(const std::filesystem::path& controlFile,
                                  std::chrono::milliseconds bound);
  // Lets the guard put the file back and end, and reaps it.
  ~ClockGuard();
  ClockGuard(ClockGuard&& other) noexcept;
  ClockGuard& operator=(ClockGuard&& other) noexcept;
  ClockGuard(const ClockGuard&) = delete;
  ClockGuard& operator=(const ClockGuard&) = delete;

  bool active() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

 private:
  ClockGuard(pid_t pid, int pipe) : pid_(pid), pipe_(pipe) {}
  void end();

  pid_t pid_ = -1;
  int pipe_ = -1;  // our end; the guard waits for it to close
};

}  // namespace korobo
