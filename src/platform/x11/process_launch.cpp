#include "platform/x11/process_launch.h"

#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <linux/close_range.h>
#include <sys/syscall.h>

extern char** environ;

namespace korobo {

namespace fs = std::filesystem;

std::vector<fs::path> defaultWineLocations() {
  return {"/usr/bin/wine", "/usr/local/bin/wine", "/opt/wine-stable/bin/wine",
          "/opt/wine-staging/bin/wine", "/opt/wine-devel/bin/wine"};
}

namespace {

bool startsWithMz(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[2] = {};
  const ssize_t n = ::read(fd, head, 2);
  ::close(fd);
  return n == 2 && head[0] == 'M' && head[1] == 'Z';
}

std::optional<fs::path> prefixHolding(const fs::path& executable) {
  std::error_code ec;
  for (fs::path folder = executable.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if (fs::is_directory(folder / "drive_c", ec)) return folder;
    if (folder == folder.root_path()) break;
  }
  return std::nullopt;
}

}  // namespace

Result<LaunchPlan> planLaunch(const fs::path& executable, const EnvironmentLookup& environment,
                              const std::vector<fs::path>& wineLocations) {
  const QString name = toQString(executable.filename());
  if (!executable.is_absolute())
    return fail(QStringLiteral("%1 を起動できません（場所がわかりません）").arg(name));
  std::error_code ec;
  if (!fs::is_regular_file(executable, ec))
    return fail(QStringLiteral("%1 が見つかりません").arg(name));

  LaunchPlan plan;
  plan.workingFolder = executable.parent_path();
  if (!startsWithMz(executable)) {
    plan.program = executable;
    plan.arguments = {executable.string()};
    return plan;
  }
  for (const fs::path& wine : wineLocations) {
    if (::access(wine.c_str(), X_OK) == 0 && fs::is_regular_file(wine, ec)) {
      plan.program = wine;
      break;
    }
  }
  if (plan.program.empty())
    return fail(
        QStringLiteral("%1 は Windows のプログラムですが、wine がインストールされていません")
            .arg(name));
  plan.arguments = {plan.program.string(), executable.string()};
  plan.environment.emplace_back("WINEDEBUG", "-all");
  if (!environment("WINEPREFIX")) {
    if (auto prefix = prefixHolding(executable))
      plan.environment.emplace_back("WINEPREFIX", prefix->string());
  }
  return plan;
}

Result<> launchDetached(const LaunchPlan& plan) {
  const QString name = toQString(plan.program.filename());
  // Everything the child needs is built before fork: it may not allocate afterwards.
  std::vector<std::string> envStrings;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    const std::string key = entry.substr(0, eq);
    bool replaced = false;
    for (const auto& [k, v] : plan.environment) replaced = replaced || k == key;
    if (!replaced) envStrings.push_back(entry);
  }
  for (const auto& [k, v] : plan.environment) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings = plan.arguments;
  std::vector<char*> argv;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string program = plan.program.string();
  const std::string folder = plan.workingFolder.string();

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0)
    return fail(QStringLiteral("%1 を起動できません: %2")
                    .arg(name, QString::fromLocal8Bit(std::strerror(errno))));

  const pid_t middle = ::fork();
  if (middle < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return fail(QStringLiteral("%1 を起動できません: %2")
                    .arg(name, QString::fromLocal8Bit(std::strerror(err))));
  }
  if (middle == 0) {
    // Middle child: a new session, then the program in a grandchild that init (or a
    // subreaper) adopts, so that nobody has to reap it.
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      if (null > 2) ::close(null);
    }
    // Nothing else of ours leaks into the host (the report pipe closes on exec as well).
    ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
      // Not fatal: the program finds its files by its own path.
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    const int err = errno;
    [[maybe_unused]] ssize_t w = ::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int childErrno = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &childErrno, sizeof childErrno);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return fail(QStringLiteral("%1 を起動できません").arg(name));
  if (n == static_cast<ssize_t>(sizeof childErrno))
    return fail(QStringLiteral("%1 を起動できません: %2")
                    .arg(name, QString::fromLocal8Bit(std::strerror(childErrno))));
  return {};
}

}  // namespace korobo
