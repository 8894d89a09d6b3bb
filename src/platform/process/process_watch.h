#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace korobo {

// How a process ended: the code it exited with, or the signal that ended it.
struct ProcessEnd {
  int code = 0;    // its exit code (0 to 255), when it exited
  int signal = 0;  // the signal that ended it; 0 when it exited by itself

  // From what waitpid gives.
  static ProcessEnd fromWaitStatus(int status);
  bool succeeded() const { return signal == 0 && code == 0; }
  bool operator==(const ProcessEnd&) const = default;
};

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

  // Once ended (a child of ours only): how it ended.
  std::optional<ProcessEnd> howEnded() const;
  // Waits for a child of ours that is about to end (one whose exec failed) and reaps it, so that
  // no zombie is left; how it ended, as howEnded gives it.
  std::optional<ProcessEnd> reap();
  // The last lines of what it wrote to its error output (when that was kept), at most maxLines.
  std::string errorTail(int maxLines) const;

 private:
  pid_t pid_ = 0;
  int pidfd_ = -1;
  int errorOutput_ = -1;  // a memfd the process writes its error output to
  mutable std::optional<ProcessEnd> status_;
};

}  // namespace korobo
