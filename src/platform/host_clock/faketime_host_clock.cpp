#include "platform/host_clock/faketime_host_clock.h"

#include "platform/file_replace.h"
#include "platform/files.h"
#include "platform/host_clock/control_file.h"
#include "platform/process/process_launch.h"

#include <QDateTime>

#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace korobo {

namespace fs = std::filesystem;

namespace {

// libfaketime reads the file again once the wall clock's second has changed since it last read
// it (a cache of "0" seconds), so a running host follows a move within a second.
constexpr const char* kCacheSeconds = "0";
constexpr double kFollowSeconds = 1.2;

constexpr const char* kLibraryName = "libfaketime.so.1";
constexpr const char* kBridgeName = "libkorobo_time64.so";
// Marks a start as Korobo's, naming the clock it was meant to read.
constexpr const char* kStartMark = "KOROBO_HOST_CLOCK";
// The names libfaketime sees for a process of Wine's (it goes by the name the process was
// started by): Debian's 32- and 64-bit loaders, and the preloaders of other builds. The shell
// script `wine` is run as "sh", and the server as "wineserver*": neither is among them.
constexpr const char* kWineLoaders = "wine,wine64,wine-preloader,wine64-preloader";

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

// Whether the system is Debian or one of its derivatives (its os-release says so): only there
// are the package names of the hints right.
bool debianLike(const fs::path& root) {
  std::string text = readAll(root / "etc/os-release");
  if (text.empty()) text = readAll(root / "usr/lib/os-release");
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (key != "ID" && key != "ID_LIKE") continue;
    std::string value = line.substr(eq + 1);
    std::erase(value, '"');
    std::erase(value, '\'');
    std::istringstream words(value);
    for (std::string word; words >> word;)
      if (word == "debian") return true;
  }
  return false;
}

QString missingLibraryText(bool windows32, bool debian) {
  QString text = windows32
                     ? QStringLiteral(
                           "Mimittoは 32 ビットの Windows プログラムなので、日付だけを進める"
                           "には 32 ビット版の libfaketime が必要です。\n")
                     : QStringLiteral("Mimittoの日付だけを進めるには libfaketime が必要です。\n");
  if (!debian)
    return text +
           (windows32 ? QStringLiteral("お使いのディストリビューションの 32 ビット版の libfaketime "
                                       "パッケージをインストールしてください。")
                      : QStringLiteral("お使いのディストリビューションの libfaketime "
                                       "パッケージをインストールしてください。"));
  return text + QStringLiteral("Debian では次のようにしてインストールしてください:\n") +
         (windows32 ? QStringLiteral("sudo apt-get install libfaketime:i386")
                    : QStringLiteral("sudo apt-get install libfaketime"));
}

// Points link at target, replacing whatever was there in one step.
bool placeLink(const fs::path& target, const fs::path& link) {
  std::error_code ec;
  if (fs::read_symlink(link, ec) == target) return true;
  fs::create_directories(link.parent_path(), ec);
  const fs::path temporary = link.string() + "." + std::to_string(::getpid());
  fs::remove(temporary, ec);
  fs::create_symlink(target, temporary, ec);
  if (ec) return false;
  fs::rename(temporary, link, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

// The bridge's bytes at path, replaced whole unless they are there already.
bool placeBytes(std::span<const unsigned char> bytes, const fs::path& path) {
  std::error_code ec;
  if (fs::is_regular_file(fs::symlink_status(path, ec)) &&
      fs::file_size(path, ec) == bytes.size()) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> there(bytes.size());
    in.read(reinterpret_cast<char*>(there.data()), static_cast<std::streamsize>(there.size()));
    if (in && std::ranges::equal(there, bytes)) return true;
  }
  fs::create_directories(path.parent_path(), ec);
  return writeFileAtomically(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size())))
      .has_value();
}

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
  lockFd_ = ::open(controlLockFile(controlFile_).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                   0600);
  if (lockFd_ < 0) {
    folderError_ = fileErrorText(QStringLiteral("作成"), controlLockFile(controlFile_), errno);
    return;
  }
  (void)putBack(/*clearTemporaries=*/true);  // a failure shows at ready(), where it is looked for
}

FaketimeHostClock::~FaketimeHostClock() {
  if (guard_.active()) guard_.finish();  // the guard puts the file back as it ends
  if (lockFd_ >= 0) ::close(lockFd_);
}

Result<> FaketimeHostClock::write(long long offsetSeconds) {
  // Appended, not "+" + …: GCC 12 at -O3 warns (wrongly) of an overlap in that form.
  std::string text(1, '+');
  text += std::to_string(offsetSeconds);
  text += '\n';
  const std::string path = controlFile_.string();
  // Another Korobo of the same hosts may write at the same time: a temporary of our own.
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
  if (!replaceControlFile(temporary.c_str(), path.c_str(), text.c_str()))
    return fail(fileErrorText(QStringLiteral("書き込み"), controlFile_, errno));
  return {};
}

Result<> FaketimeHostClock::putBack(bool clearTemporaries) {
  if (folderError_) return fail(*folderError_);
  while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return {};  // a shift is in force; its end puts the file back
    if (errno != EINTR)
      return fail(fileErrorText(QStringLiteral("ロック"), controlLockFile(controlFile_), errno));
  }
  if (clearTemporaries) {
    const std::string prefix = controlFile_.filename().string() + ".";
    const std::string lock = controlLockFile(controlFile_).filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(setup_.runtimeFolder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix) && name != lock) fs::remove(entry.path(), ec);
    }
  }
  auto written = write(0);
  ::flock(lockFd_, LOCK_UN);
  return written;
}

std::optional<fs::path> FaketimeHostClock::library(LibraryKind kind) const {
  const auto& chosen = kind == LibraryKind::I386 ? setup_.library32 : setup_.library64;
  if (chosen) {
    if (libraryKind(*chosen) == kind) return *chosen;
    return std::nullopt;
  }
  return findLibrary(setup_.systemRoot, kLibraryName, kind);
}

Result<> FaketimeHostClock::ready(const fs::path& hostExecutable) {
  if (folderError_) return fail(*folderError_);
  const bool windows32 = isWindows32Executable(hostExecutable);
  if (!library(windows32 ? LibraryKind::I386 : LibraryKind::X86_64))
    return fail(missingLibraryText(windows32, debianLike(setup_.systemRoot)));
  // Without it libfaketime would fall back to a ~/.faketimerc of the user's.
  std::error_code ec;
  if (!fs::exists(controlFile_, ec)) KOROBO_TRY(putBack());
  return {};
}

Result<> FaketimeHostClock::shiftDays(int days) {
  if (folderError_) return fail(*folderError_);
  if (days == 0) {
    guard_.finish();  // it puts the file back as it ends, unless another shift is in force
    return putBack();
  }
  // Calendar days with the time of day kept, as a change of the system date would do.
  const QDateTime now = QDateTime::currentDateTime();
  const long long offset = now.secsTo(QDateTime(now.date().addDays(days), now.time()));
  // The guard first: from the moment the file is ahead, Korobo's end puts it back.
  if (!guard_.active()) {
    const fs::path lockFile = controlLockFile(controlFile_);
    const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return fail(fileErrorText(QStringLiteral("ロック"), lockFile, errno));
    // Waits only while another Korobo puts the file back.
    while (::flock(lock, LOCK_SH) != 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(lock);
      return fail(fileErrorText(QStringLiteral("ロック"), lockFile, err));
    }
    auto guard = ClockGuard::start(controlFile_, lock, setup_.shiftLease);
    if (!guard) return passUp(std::move(guard));
    guard_ = std::move(*guard);
  } else {
    guard_.renew();
  }
  auto ahead = write(offset);
  if (!ahead) guard_.finish();
  return ahead;
}

bool FaketimeHostClock::keepShift() { return guard_.renew(); }

double FaketimeHostClock::followSeconds() const { return kFollowSeconds; }

std::optional<std::string> FaketimeHostClock::preloadEntry(LibraryKind hostKind,
                                                           const fs::path& hostLibrary) {
  // Only processes of the host's own kind load libfaketime; the others of the start chain load
  // their C library, which they have loaded anyway. A 32-bit host is started through 64-bit
  // processes (Wine's shell script): a 64-bit libfaketime there makes a semaphore and hands it on
  // in FAKETIME_SHARED, and the 32-bit libfaketime of the host then waits on it for ever.
  const std::string base =
      (setup_.runtimeFolder / (hostKind == LibraryKind::I386 ? "preload-i386" : "preload"))
          .string();
  // The loader splits LD_PRELOAD at blanks and colons.
  if (base.find_first_of(" \t:") != std::string::npos) return std::nullopt;
  // A 32-bit host also preloads the bridge from its 64-bit-time clock calls to libfaketime's.
  const bool bridged = hostKind == LibraryKind::I386 && !setup_.time64Bridge.empty();
  bool any = false;
  const auto valueKinds = libValueKinds(setup_.systemRoot);
  for (const auto& [value, kind] : valueKinds) {
    auto target = kind == hostKind ? std::optional(hostLibrary) : std::nullopt;
    const auto cLibrary = findCLibrary(setup_.systemRoot, kind, valueKinds);
    if (!target) target = cLibrary;
    if (!target) continue;
    const fs::path folder = fs::path(base) / value;
    if (!placeLink(*target, folder / kLibraryName)) return std::nullopt;
    if (bridged && !(kind == hostKind ? placeBytes(setup_.time64Bridge, folder / kBridgeName)
                                      : placeLink(*cLibrary, folder / kBridgeName)))
      return std::nullopt;
    any = true;
  }
  if (!any) return std::nullopt;
  std::string entry = base + "/$LIB/" + kLibraryName;
  if (bridged) entry += " " + base + "/$LIB/" + kBridgeName;
  return entry;
}

bool FaketimeHostClock::prepare(LaunchPlan& plan) {
  if (folderError_) return false;
  plan.environment.emplace_back(kStartMark, controlFile_.string());
  const LibraryKind hostKind = plan.windows32 ? LibraryKind::I386 : LibraryKind::X86_64;
  // Looked for once: the search reads the loader's configuration.
  const auto hostLibrary = library(hostKind);
  if (!hostLibrary) return false;
  std::error_code ec;
  if (!fs::exists(controlFile_, ec) && !putBack()) return false;
  auto preload = preloadEntry(hostKind, *hostLibrary);
  if (!preload) return false;
  if (const char* theirs = std::getenv("LD_PRELOAD"); theirs && *theirs)
    *preload += std::string(" ") + theirs;
  plan.environment.emplace_back("LD_PRELOAD", *preload);
  plan.environment.emplace_back("FAKETIME_TIMESTAMP_FILE", controlFile_.string());
  // Opening and reading the file at every reading of the clock costs the idle host dearly; a
  // second old is soon enough (the call-back waits that long after a move).
  plan.environment.emplace_back("FAKETIME_CACHE_DURATION", kCacheSeconds);
  // GetTickCount, timers and waits run on as they would with the system date changed.
  plan.environment.emplace_back("FAKETIME_DONT_FAKE_MONOTONIC", "1");
  // The host alone. Wine's server publishes the time to every program of the prefix (when the
  // host is the first Wine program it starts the server); a browser the host opens for a link
  // is none of its business.
  plan.environment.emplace_back("FAKETIME_ONLY_CMDS", plan.wine ? std::string(kWineLoaders)
                                                                : plan.program.filename().string());
  // A fixed time of the user's would win over the file; the others conflict with ours
  // (libfaketime refuses to run with both lists of programs).
  for (const char* name :
       {"FAKETIME", "FAKETIME_SKIP_CMDS", "FAKETIME_SHARED", "FAKETIME_NO_CACHE"})
    plan.unset.emplace_back(name);
  return true;
}

HostClockUse FaketimeHostClock::clockUse(pid_t pid) const {
  const fs::path proc = fs::path("/proc") / std::to_string(pid);
  std::string environment(1, '\0');
  environment += readAll(proc / "environ");
  const auto has = [&](const char* name) {
    std::string entry(1, '\0');
    entry += name;
    entry += '=';
    entry += controlFile_.string();
    entry += '\0';
    return environment.find(entry) != std::string::npos;
  };
  if (has("FAKETIME_TIMESTAMP_FILE") &&
      readAll(proc / "maps").find("/libfaketime.so") != std::string::npos)
    return HostClockUse::Follows;
  return has(kStartMark) ? HostClockUse::StartedWithout : HostClockUse::StartedElsewhere;
}

void FaketimeHostClock::forgetStart(pid_t pid) const {
  const std::string id = std::to_string(pid);
  ::sem_unlink(("/faketime_sem_" + id).c_str());
  ::shm_unlink(("/faketime_shm_" + id).c_str());
}

}  // namespace korobo
