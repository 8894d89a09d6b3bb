#include "platform/host_clock/clock_guard.h"

#include "platform/files.h"
#include "platform/host_clock/control_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include <linux/close_range.h>

namespace korobo {

namespace {

long long monotonicMs() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The signals that tell a process to end.
sigset_t endSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&set, sig);
  return set;
}

// Closes every descriptor but the kept ones (-1 entries keep nothing).
void closeAllBut(int (&keep)[3]) {
  std::sort(std::begin(keep), std::end(keep));
  unsigned from = 3;
  for (const int fd : keep) {
    if (fd < static_cast<int>(from)) continue;
    if (fd > static_cast<int>(from))
      ::syscall(SYS_close_range, from, static_cast<unsigned>(fd - 1), 0U);
    from = static_cast<unsigned>(fd) + 1;
  }
  ::syscall(SYS_close_range, from, ~0U, 0U);
}

// The guard's whole life, after fork: system calls only (the parent may have had threads).
[[noreturn]] void guard(int socket, int lockFd, const char* temporary, const char* path,
                        long long leaseMs) {
  // Not in Korobo's process group: a signal to the group that kills Korobo leaves the guard.
  ::setsid();
  ::prctl(PR_SET_NAME, "korobo-clock", 0, 0, 0);
  // Told to end (a logout, a terminal closed): put the clock back first, then end. The signals
  // came blocked from the parent, so that none is lost before this point.
  const sigset_t ending = endSignals();
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
    ::sigaction(sig, &standard, nullptr);  // an ignored signal would never be seen
  ::sigprocmask(SIG_SETMASK, &ending, nullptr);
  const int signalFd = ::signalfd(-1, &ending, SFD_CLOEXEC);
  // Only these stay open: the guard must not hold anything of Korobo's.
  int keep[3] = {socket, lockFd, signalFd};
  closeAllBut(keep);

  long long deadline = monotonicMs() + leaseMs;
  for (;;) {
    const long long left = deadline - monotonicMs();
    if (left <= 0) break;
    pollfd fds[2] = {{socket, POLLIN, 0}, {signalFd, POLLIN, 0}};
    const int n = ::poll(fds, signalFd >= 0 ? 2 : 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (signalFd >= 0 && fds[1].revents != 0)) break;
    if (n == 0 || fds[0].revents == 0) continue;
    char renewals[64];
    const ssize_t got = ::read(socket, renewals, sizeof renewals);
    if (got > 0) {
      deadline = monotonicMs() + leaseMs;
      continue;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    break;  // Korobo's end closed
  }
  // Ours alone now (the shared lock turns exclusive): no other shift is in force. Otherwise the
  // last guard to end puts the file back.
  if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) replaceControlFile(temporary, path, "+0\n");
  ::_exit(0);
}

}  // namespace

std::filesystem::path controlLockFile(const std::filesystem::path& controlFile) {
  return controlFile.string() + ".lock";
}

Result<ClockGuard> ClockGuard::start(const std::filesystem::path& controlFile, int lockFd,
                                     std::chrono::milliseconds lease) {
  // Everything the guard needs is made before fork: it may not allocate afterwards.
  const std::string path = controlFile.string();
  const std::string temporary = path + ".guard";
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    const int err = errno;
    ::close(lockFd);
    return fail(fileErrorText(QStringLiteral("時計の見張り"), controlFile, err));
  }
  const sigset_t ending = endSignals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  const pid_t pid = ::fork();
  if (pid != 0) ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) {
    const int err = errno;
    for (int fd : {ends[0], ends[1], lockFd}) ::close(fd);
    return fail(fileErrorText(QStringLiteral("時計の見張り"), controlFile, err));
  }
  if (pid == 0) {
    ::close(ends[1]);
    guard(ends[0], lockFd, temporary.c_str(), path.c_str(), lease.count());
  }
  ::close(ends[0]);
  ::close(lockFd);  // the guard holds the lock now
  return ClockGuard(pid, ends[1]);
}

ClockGuard::~ClockGuard() { finish(); }

ClockGuard::ClockGuard(ClockGuard&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), socket_(std::exchange(other.socket_, -1)) {}

ClockGuard& ClockGuard::operator=(ClockGuard&& other) noexcept {
  if (this != &other) {
    finish();
    pid_ = std::exchange(other.pid_, -1);
    socket_ = std::exchange(other.socket_, -1);
  }
  return *this;
}

bool ClockGuard::renew() const {
  if (socket_ < 0) return false;
  const char renewal = 'r';
  // A guard that has ended already gives EPIPE, never a signal. A full socket (renewals it has
  // not read yet) means it is still there.
  const ssize_t sent = ::send(socket_, &renewal, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  return sent == 1 || errno == EAGAIN || errno == EINTR;
}

void ClockGuard::finish() {
  if (socket_ >= 0) ::close(std::exchange(socket_, -1));
  if (pid_ > 0) {
    // It ends as soon as it has seen the socket close and written the file: a short wait.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
}

}  // namespace korobo
