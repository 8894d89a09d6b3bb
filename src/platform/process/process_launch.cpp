#include "platform/process/process_launch.h"

#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <linux/close_range.h>
#include <sys/mman.h>
#include <sys/syscall.h>

extern char** environ;

namespace korobo {

namespace fs = std::filesystem;

std::vector<fs::path> defaultWine32Markers() {
  // Debian's wine32 loader, and the 32-bit unix side of newer layouts (distribution, WineHQ).
  return {"/usr/lib/wine/wine",
          "/usr/lib/i386-linux-gnu/wine/i386-unix",
          "/usr/lib32/wine/i386-unix",
          "/opt/wine-stable/lib/wine/i386-unix",
          "/opt/wine-staging/lib/wine/i386-unix",
          "/opt/wine-devel/lib/wine/i386-unix"};
}

std::vector<fs::path> defaultWineLocations() {
  return {"/usr/bin/wine", "/usr/local/bin/wine", "/opt/wine-stable/bin/wine",
          "/opt/wine-staging/bin/wine", "/opt/wine-devel/bin/wine"};
}

namespace {

// What the head of a file says it is: a Windows executable ("MZ"), and then the machine of its
// PE header when it has one.
struct ImageKind {
  bool windows = false;
  std::optional<std::uint16_t> machine;
};

ImageKind imageKind(const fs::path& file) {
  ImageKind kind;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kind;
  char mz[2] = {};
  unsigned char offset[4] = {};
  unsigned char header[6] = {};
  kind.windows = ::pread(fd, mz, 2, 0) == 2 && mz[0] == 'M' && mz[1] == 'Z';
  if (kind.windows && ::pread(fd, offset, 4, 0x3c) == 4) {
    const off_t at = offset[0] | offset[1] << 8 | offset[2] << 16 | offset[3] << 24;
    if (::pread(fd, header, 6, at) == 6 && std::memcmp(header, "PE\0\0", 4) == 0)
      kind.machine = static_cast<std::uint16_t>(header[4] | header[5] << 8);
  }
  ::close(fd);
  return kind;
}

constexpr std::uint16_t kMachineI386 = 0x14c;

std::optional<fs::path> prefixHolding(const fs::path& executable) {
  std::error_code ec;
  for (fs::path folder = executable.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if (fs::is_directory(folder / "drive_c", ec)) return folder;
    if (folder == folder.root_path()) break;
  }
  return std::nullopt;
}

}  // namespace

bool isWindows32Executable(const fs::path& file) {
  const ImageKind kind = imageKind(file);
  return kind.windows && kind.machine == kMachineI386;
}

Result<LaunchPlan> planLaunch(const fs::path& executable, const EnvironmentLookup& environment,
                              const std::vector<fs::path>& wineLocations,
                              const std::vector<fs::path>& wine32Markers) {
  const QString name = toQString(executable.filename());
  if (!executable.is_absolute())
    return fail(QStringLiteral("%1 を起動できません（場所がわかりません）").arg(name));
  std::error_code ec;
  if (!fs::is_regular_file(executable, ec))
    return fail(QStringLiteral("%1 が見つかりません").arg(name));

  LaunchPlan plan;
  plan.workingFolder = executable.parent_path();
  const ImageKind kind = imageKind(executable);
  if (!kind.windows) {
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
  if (kind.machine == kMachineI386) {
    const bool wine32 = std::any_of(wine32Markers.begin(), wine32Markers.end(),
                                    [&](const fs::path& p) { return fs::exists(p, ec); });
    // Without it wine prints its hint to nobody and the host never appears.
    if (!wine32)
      return fail(QStringLiteral("%1 は 32 ビットの Windows プログラムですが、32 ビット版の Wine "
                                 "がインストールされていません。\n"
                                 "Debian では次のようにしてインストールしてください:\n"
                                 "sudo dpkg --add-architecture i386 && sudo apt-get update && "
                                 "sudo apt-get install wine32:i386")
                      .arg(name));
  }
  plan.arguments = {plan.program.string(), executable.string()};
  plan.windows32 = kind.machine == kMachineI386;
  plan.wine = true;
  plan.environment.emplace_back("WINEDEBUG", "-all");
  if (!environment("WINEPREFIX")) {
    if (auto prefix = prefixHolding(executable))
      plan.environment.emplace_back("WINEPREFIX", prefix->string());
  }
  return plan;
}

namespace {

QString launchError(const QString& name, int err) {
  return QStringLiteral("%1 を起動できません: %2")
      .arg(name, QString::fromLocal8Bit(std::strerror(err)));
}

// Reads exactly size bytes; false on end of file or error.
bool readFully(int fd, void* data, std::size_t size) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Result<ProcessWatch> launchDetached(const LaunchPlan& plan) {
  const QString name = toQString(plan.program.filename());
  // Everything the child needs is built before fork: it may not allocate afterwards.
  std::vector<std::string> envStrings;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    const std::string key = entry.substr(0, eq);
    bool replaced = std::find(plan.unset.begin(), plan.unset.end(), key) != plan.unset.end();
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

  // The error output goes to a file in memory, not a pipe: Wine's background processes keep
  // inherited pipes open for seconds, and nobody has to read it unless the start fails.
  const int errorOutput = ::memfd_create("korobo-host-stderr", MFD_CLOEXEC);
  // report: an exec errno from the child, or end of file once it has run.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    const int err = errno;
    if (errorOutput >= 0) ::close(errorOutput);
    return fail(launchError(name, err));
  }

  // Our own child, in a session of its own: we learn how it ended, and reap it then.
  const pid_t child = ::fork();
  if (child < 0) {
    const int err = errno;
    for (int fd : {report[0], report[1], errorOutput})
      if (fd >= 0) ::close(fd);
    return fail(launchError(name, err));
  }
  if (child == 0) {
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(errorOutput >= 0 ? errorOutput : null, 2);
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
  ProcessWatch watch(child, ProcessWatch::open(child), errorOutput);
  int childErrno = 0;
  const bool execFailed = readFully(report[0], &childErrno, sizeof childErrno);
  ::close(report[0]);
  if (execFailed) {
    // The child ends right after its report; a look that came before that would leave it a
    // zombie for Korobo's whole life.
    (void)watch.reap();
    return fail(launchError(name, childErrno));
  }
  return watch;
}

}  // namespace korobo
