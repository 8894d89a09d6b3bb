#pragma once

#include <sys/types.h>

namespace korobo {

// Follows a process that was started detached (not our child) until it ends. Holds a pidfd, so
// that a recycled process id can never be taken for it; where the kernel has no pidfd, the id is
// watched instead.
class ProcessWatch {
 public:
  ProcessWatch() = default;
  ProcessWatch(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
  ~ProcessWatch();
  ProcessWatch(ProcessWatch&& other) noexcept;
  ProcessWatch& operator=(ProcessWatch&& other) noexcept;
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  // A pidfd for the process, or -1 where the kernel gives none (or it has gone already).
  static int open(pid_t pid);

  pid_t pid() const { return pid_; }
  bool running() const;

 private:
  pid_t pid_ = 0;
  int pidfd_ = -1;
};

}  // namespace korobo
