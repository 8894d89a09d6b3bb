#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace korobo {

// Follows a process that was started here until it ends, and keeps how it ended. Holds a
// pidfd, so that a recycled process id can never be taken for it; where the kernel has no pidfd,
// the id is watched instead. A process that is our child is reaped once it has ended; any other
// is only watched.
class ProcessWatch {
 public:
  ProcessWatch() = default;
  ProcessWatch(pid_t pid, int pidfd, int errorOutput = -1)
      : pid_(pid), pidfd_(pidfd), errorOutput_(errorOutput) {}
  ~ProcessWatch();
  ProcessWatch(ProcessWatch&& other) noexcept;
  ProcessWatch& operator=(ProcessWatch&& other) noexcept;
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  // A pidfd for the process, or -1 where the kernel gives none (or it has gone already).
  static int open(pid_t pid);

  pid_t pid() const { return pid_; }
  bool running() const;

  // Once ended (a child of ours only): its exit code, or 128 + the signal that ended it.
  std::optional<int> exitStatus() const;
  // Waits for a child of ours that is about to end (one whose exec failed) and reaps it, so that
  // no zombie is left; its status as exitStatus gives it.
  std::optional<int> reap();
  // The last lines of what it wrote to its error output (when that was kept), at most maxLines.
  std::string errorTail(int maxLines) const;

 private:
  pid_t pid_ = 0;
  int pidfd_ = -1;
  int errorOutput_ = -1;  // a memfd the process writes its error output to
  mutable std::optional<int> status_;
};

}  // namespace korobo
