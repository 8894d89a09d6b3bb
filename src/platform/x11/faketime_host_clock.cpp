#include "platform/x11/faketime_host_clock.h"

#include "platform/files.h"
#include "platform/x11/control_file.h"

#include <QDateTime>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace korobo {

namespace fs = std::filesystem;

namespace {

// Stable across runs and builds, unlike std::hash: the host started by an earlier Korobo must
// find the same file.
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

fs::path defaultRuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    return fs::path(runtime) / "korobo";
  return fs::path("/tmp") / ("korobo-" + std::to_string(::getuid()));
}

// A folder only we may enter: made with mode 0700, or one of ours whose mode is made so. A
// folder of someone else's (say, planted under /tmp) is refused.
std::optional<QString> makePrivateFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fileErrorText(QStringLiteral("フォルダの作成"), folder, errno);
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0)
    return fileErrorText(QStringLiteral("フォルダの確認"), folder, errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return QStringLiteral("%1 はころぼ専用のフォルダではありません").arg(toQString(folder));
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    return fileErrorText(QStringLiteral("フォルダの設定"), folder, errno);
  return std::nullopt;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* kSkippedPrograms = "wineserver,wineserver32,wineserver64";

}  // namespace

FaketimeHostClock::FaketimeHostClock(const fs::path& programFolder, FaketimeSetup setup)
    : setup_(std::move(setup)) {
  if (setup_.runtimeFolder.empty()) setup_.runtimeFolder = defaultRuntimeFolder();
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(programFolder, ec);
  char name[40];
  std::snprintf(name, sizeof name, "host-clock-%016llx",
                static_cast<unsigned long long>(fnv1a((ec ? programFolder : folder).string())));
  controlFile_ = setup_.runtimeFolder / name;
  folderError_ = makePrivateFolder(setup_.runtimeFolder);
  if (folderError_) return;
  // Temporaries a crash may have left; then back in step.
  ::unlink((controlFile_.string() + ".tmp").c_str());
  ::unlink((controlFile_.string() + ".guard").c_str());
  (void)write(0);  // a failure shows at ready(), where the file is looked for
}

FaketimeHostClock::~FaketimeHostClock() {
  if (guard_.active()) (void)write(0);  // the guard writes it too as it ends
}

Result<> FaketimeHostClock::write(long long offsetSeconds) {
  const std::string text = "+" + std::to_string(offsetSeconds) + "\n";
  const std::string path = controlFile_.string();
  if (!replaceControlFile((path + ".tmp").c_str(), path.c_str(), text.c_str()))
    return fail(fileErrorText(QStringLiteral("書き込み"), controlFile_, errno));
  return {};
}

Result<> FaketimeHostClock::ready(const fs::path& hostExecutable) {
  if (folderError_) return fail(*folderError_);
  const bool windows32 = isWindows32Executable(hostExecutable);
  if (!fs::exists(windows32 ? setup_.library32 : setup_.library64)) {
    if (windows32)
      return fail(
          QStringLiteral("Mimittoは 32 ビットの Windows プログラムなので、日付だけを進めるには "
                         "32 ビット版の libfaketime が必要です。\n"
                         "Debian では次のようにしてインストールしてください:\n"
                         "sudo apt-get install libfaketime:i386"));
    return fail(
        QStringLiteral("Mimittoの日付だけを進めるには libfaketime が必要です。\n"
                       "Debian では次のようにしてインストールしてください:\n"
                       "sudo apt-get install libfaketime"));
  }
  // Without it libfaketime would fall back to a ~/.faketimerc of the user's.
  std::error_code ec;
  if (!fs::exists(controlFile_, ec)) KOROBO_TRY(write(0));
  return {};
}

Result<> FaketimeHostClock::shiftDays(int days) {
  if (folderError_) return fail(*folderError_);
  if (days == 0) {
    auto back = write(0);
    guard_ = ClockGuard();  // it ends, having put the file back as well
    return back;
  }
  // Calendar days with the time of day kept, as a change of the system date would do.
  const QDateTime now = QDateTime::currentDateTime();
  const long long offset = now.secsTo(QDateTime(now.date().addDays(days), now.time()));
  // The guard first: from the moment the file is ahead, Korobo's end puts it back.
  if (!guard_.active()) {
    auto guard = ClockGuard::start(controlFile_, setup_.shiftBound);
    if (!guard) return passUp(std::move(guard));
    guard_ = std::move(*guard);
  }
  auto ahead = write(offset);
  if (!ahead) guard_ = ClockGuard();
  return ahead;
}

bool FaketimeHostClock::prepare(LaunchPlan& plan) {
  if (folderError_ || !fs::exists(plan.windows32 ? setup_.library32 : setup_.library64))
    return false;
  std::error_code ec;
  if (!fs::exists(controlFile_, ec) && !write(0)) return false;
  std::string preload = setup_.preload;
  if (const char* theirs = std::getenv("LD_PRELOAD"); theirs && *theirs)
    preload += std::string(" ") + theirs;
  plan.environment.emplace_back("LD_PRELOAD", preload);
  plan.environment.emplace_back("FAKETIME_TIMESTAMP_FILE", controlFile_.string());
  // Read at every call, so that the host follows a change at once.
  plan.environment.emplace_back("FAKETIME_NO_CACHE", "1");
  // GetTickCount, timers and waits run on as they would with the system date changed.
  plan.environment.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC", "1");
  // The wineserver publishes the time to every program of the prefix; when the host is the
  // first Wine program it starts the server, which must keep the real clock.
  plan.environment.emplace_back("FAKETIME_SKIP_CMDS", kSkippedPrograms);
  // A fixed time of the user's would win over the file; the others conflict with ours.
  for (const char* name : {"FAKETIME", "FAKETIME_ONLY_CMDS", "FAKETIME_SHARED"})
    plan.unset.emplace_back(name);
  return true;
}

bool FaketimeHostClock::follows(pid_t pid) const {
  const fs::path proc = fs::path("/proc") / std::to_string(pid);
  const std::string environment = std::string(1, '\0') + readAll(proc / "environ");
  const std::string ours = std::string(1, '\0') +
                           "FAKETIME_TIMESTAMP_FILE=" + controlFile_.string() +
                           std::string(1, '\0');
  if (environment.find(ours) == std::string::npos) return false;
  return readAll(proc / "maps").find("/libfaketime.so") != std::string::npos;
}

void FaketimeHostClock::forgetStart(pid_t pid) const {
  const std::string id = std::to_string(pid);
  ::sem_unlink(("/faketime_sem_" + id).c_str());
  ::shm_unlink(("/faketime_shm_" + id).c_str());
}

}  // namespace korobo
