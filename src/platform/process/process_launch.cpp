#include "platform/process/process_launch.h"

#include "platform/files.h"

#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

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

bool localeAvailable(const char* name) {
  const locale_t locale = ::newlocale(LC_CTYPE_MASK | LC_MESSAGES_MASK, name, locale_t(0));
  if (!locale) return false;
  ::freelocale(locale);
  return true;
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
                              const std::vector<fs::path>& wine32Markers,
                              const std::function<bool(const char*)>& hasLocale) {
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
  // Wine reads the locale's name itself, so the host's code page is 932 even without it; but
  // its files are then named in ASCII on the Unix side, so that it cannot find おともだち帳, and
  // what the input method composes never reaches it.
  if (!hasLocale(kHostLocale))
    return fail(QStringLiteral("%1 を日本語で動かすための %2 ロケールがありません"
                               "（おともだち帳を読めず、日本語も入力できません）。\n"
                               "Debian では次のようにして作成してください:\n"
                               "sudo sed -i 's/^# *%2/%2/' /etc/locale.gen && sudo locale-gen\n"
                               "（または sudo dpkg-reconfigure locales で %2 を選んでください）")
                    .arg(name, QString::fromLatin1(kHostLocale)));
  plan.arguments = {plan.program.string(), executable.string()};
  plan.windows32 = kind.machine == kMachineI386;
  plan.wine = true;
  plan.environment.emplace_back("WINEDEBUG", "-all");
  // In the host's environment only: Korobo and the user's other programs keep their own. Wine
  // takes the ANSI code page from LC_CTYPE and the host's user interface language from
  // LC_MESSAGES; LC_ALL overrides both (and any LC_* the user set), LANG and LC_CTYPE say the
  // same for whatever reads those alone, and LANGUAGE (the user's list of message languages,
  // which outranks the locale for translated texts) names Japanese too.
  plan.environment.emplace_back("LANG", kHostLocale);
  plan.environment.emplace_back("LC_ALL", kHostLocale);
  plan.environment.emplace_back("LC_CTYPE", kHostLocale);
  plan.environment.emplace_back("LANGUAGE", "ja");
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

// The spawn's own settings and file actions, released however the launch ends.
struct SpawnSetup {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

Result<ProcessWatch> launchDetached(const LaunchPlan& plan) {
  const QString name = toQString(plan.program.filename());
  // Everything the child needs is built before the spawn.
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

  // Our own child, in a session of its own: we learn how it ended, and reap it then. Spawned,
  // not forked: a copy of Korobo's whole address space, made and thrown away again at the
  // exec, was most of what starting the host cost Korobo's own start. posix_spawn reports a
  // failed exec as its result and reaps that child itself.
  SpawnSetup setup;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &all);
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, 0, 1);
  posix_spawn_file_actions_adddup2(&setup.actions, errorOutput >= 0 ? errorOutput : 0, 2);
  // Nothing else of ours leaks into the host.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  // A folder it cannot enter is not fatal: the program finds its files by its own path.
  if (!folder.empty() && ::access(folder.c_str(), X_OK) == 0)
    posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str());
  pid_t child = -1;
  const int spawnError = ::posix_spawn(&child, program.c_str(), &setup.actions, &setup.attributes,
                                       argv.data(), envp.data());
  if (spawnError != 0) {
    if (errorOutput >= 0) ::close(errorOutput);
    return fail(launchError(name, spawnError));
  }
  return ProcessWatch(child, ProcessWatch::open(child), errorOutput);
}

}  // namespace korobo
