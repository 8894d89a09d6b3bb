#include "platform/process/process_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace korobo {

ProcessEnd ProcessEnd::fromWaitStatus(int status) {
  // An exit code above 128 is still an exit code (a Windows program's ExitProcess(-1) gives
  // 255): only a process a signal ended was ended by one.
  if (WIFSIGNALED(status)) return {.code = 0, .signal = WTERMSIG(status)};
  return {.code = WIFEXITED(status) ? WEXITSTATUS(status) : 0, .signal = 0};
}

int ProcessWatch::open(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) return static_cast<int>(fd);
#endif
  return -1;
}

ProcessWatch::~ProcessWatch() {
  if (pidfd_ >= 0) ::close(pidfd_);
  if (errorOutput_ >= 0) ::close(errorOutput_);
}

ProcessWatch::ProcessWatch(ProcessWatch&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      pidfd_(std::exchange(other.pidfd_, -1)),
      errorOutput_(std::exchange(other.errorOutput_, -1)),
      status_(std::exchange(other.status_, std::nullopt)) {}

ProcessWatch& ProcessWatch::operator=(ProcessWatch&& other) noexcept {
  if (this != &other) {
    if (pidfd_ >= 0) ::close(pidfd_);
    if (errorOutput_ >= 0) ::close(errorOutput_);
    pid_ = std::exchange(other.pid_, 0);
    pidfd_ = std::exchange(other.pidfd_, -1);
    errorOutput_ = std::exchange(other.errorOutput_, -1);
    status_ = std::exchange(other.status_, std::nullopt);
  }
  return *this;
}

bool ProcessWatch::running() const {
  if (pid_ <= 0 || status_) return false;
  // Our own child: reaped here, which keeps how it ended (no zombie is left behind).
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (r == pid_) {
    status_ = ProcessEnd::fromWaitStatus(status);
    return false;
  }
  if (r == 0) return true;
  if (pidfd_ >= 0) {
    // A pidfd becomes readable when the process has ended.
    pollfd fd{pidfd_, POLLIN, 0};
    return ::poll(&fd, 1, 0) == 0;
  }
  return ::kill(pid_, 0) == 0 || errno == EPERM;
}

std::optional<ProcessEnd> ProcessWatch::howEnded() const {
  (void)running();  // reaps a child that has ended; the status is kept either way
  return status_;
}

std::optional<ProcessEnd> ProcessWatch::reap() {
  if (pid_ <= 0 || status_) return status_;
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r == pid_) status_ = ProcessEnd::fromWaitStatus(status);
  return status_;
}

std::string ProcessWatch::errorTail(int maxLines) const {
  if (errorOutput_ < 0) return {};
  struct stat st {};
  if (::fstat(errorOutput_, &st) != 0 || st.st_size <= 0) return {};
  // The tail only: a chatty program may have written a lot.
  constexpr off_t kTail = 4096;
  const off_t from = st.st_size > kTail ? st.st_size - kTail : 0;
  std::string text(static_cast<std::size_t>(st.st_size - from), '\0');
  const ssize_t n = ::pread(errorOutput_, text.data(), text.size(), from);
  if (n <= 0) return {};
  text.resize(static_cast<std::size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Back over maxLines line ends at most: what follows the last one passed is the tail.
  std::size_t start = text.size();
  for (int lines = 0; lines < maxLines; ++lines) {
    const std::size_t nl = start == 0 ? std::string::npos : text.rfind('\n', start - 1);
    if (nl == std::string::npos) return text;
    start = nl;
  }
  return text.substr(start + 1);
}

}  // namespace korobo
