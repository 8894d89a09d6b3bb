/*
 * Builds and tears down a private Wine prefix by running Wine's tools as child processes, with
 * output appended to a log in the prefix's base folder. wineUnavailable checks the installation
 * once per process. The constructor boots the prefix, then waits for its server to finish.
 * processes() finds the prefix's programs by the WINEPREFIX in their environment. The destructor
 * calls endProcesses(), then removeServerFolder() (which still reads a file inside the prefix),
 * then deletes the whole base folder; that order matters.
 */
#include "wine_prefix.h"

#include "process_control.h"
#include "wait.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace korobo::e2e {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kWine = "/usr/bin/wine";
const char* const kWineserver = "/usr/bin/wineserver";

// Where 64-bit Wine keeps its loader in the packagings we know.
const char* const kWine64Loaders[] = {"/usr/lib/wine/wine64",         "/usr/bin/wine64",
                                      "/usr/lib64/wine/wine64",       "/opt/wine-stable/bin/wine64",
                                      "/opt/wine-staging/bin/wine64", "/opt/wine-devel/bin/wine64"};

bool executable(const char* path) { return ::access(path, X_OK) == 0; }

// Starts argv with our environment plus `extra`; its output goes to outputFile (appended).
pid_t spawn(const std::vector<std::string>& arguments,
            std::vector<std::pair<std::string, std::string>> extra, const fs::path& outputFile) {
  // O_CLOEXEC keeps the log out of every other child; only spawnProcess's output argument passes
  // it on, and it is closed here once the spawn has returned.
  const int log = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0) return -1;
  const pid_t pid = spawnProcess(arguments, {.environment = std::move(extra), .output = log});
  ::close(log);
  return pid;
}

// Polls without blocking. It gives the exit code, or 128 plus the signal number (SIGKILL gives
// 137). It gives nothing when waitpid fails or the scaled timeout passes, and it leaves the
// process running then.
std::optional<int> waitForStatus(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + onThisMachine(timeout);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return std::nullopt;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
}

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Walks back count+1 newlines, since a trailing newline ends the last line: for "x\na\nb\nc\n" and
// count 3 the newlines at 7, 5, 3 and 1 are found, giving "a\nb\nc\n". It gives the whole text
// when fewer are found.
std::string lastLines(const std::string& text, int count) {
  size_t at = text.size();
  for (int i = 0; i <= count && at != std::string::npos && at > 0; ++i)
    at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

// Zombie children of ours that were Wine processes (their name: an .exe, or wine...). Short-lived
// ones of the prefix (wineboot's helpers) are orphaned to this process and never seen alive.
std::vector<pid_t> wineZombieChildren() {
  std::vector<pid_t> found;
  const pid_t self = ::getpid();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readText(entry.path() / "stat");
    // The name in /proc/<pid>/stat sits in parentheses and may itself contain ')'. Searching from
    // the right for the last ')' keeps the fields after it aligned. The +4 check needs room for "
    // S P" before parsing the state and parent pid.
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
      continue;
    std::string comm = stat.substr(open + 1, close - open - 1);
    char state = 0;
    long parent = 0;
    if (std::sscanf(stat.c_str() + close + 2, "%c %ld", &state, &parent) != 2) continue;
    for (char& c : comm) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool wine = comm.rfind("wine", 0) == 0 ||
                      (comm.size() > 4 && comm.compare(comm.size() - 4, 4, ".exe") == 0);
    if (state == 'Z' && parent == self && wine) found.push_back(std::stoi(name));
  }
  return found;
}

}  // namespace

std::optional<std::string> wineUnavailable() {
  // Computed on the first call only; later calls, and every WinePrefix, get the same cached
  // answer. It checks the wine binary, then a 64-bit loader, then wineserver, then whether `wine
  // --version` actually runs.
  static const std::optional<std::string> reason = []() -> std::optional<std::string> {
    if (!executable(kWine))
      return std::string("Wine is not installed (no /usr/bin/wine; Debian packages wine, wine64)");
    bool wine64 = false;
    for (const char* loader : kWine64Loaders) wine64 = wine64 || executable(loader);
    if (!wine64) return std::string("no 64-bit Wine (Debian package wine64)");
    if (!executable(kWineserver)) return std::string("no /usr/bin/wineserver");
    char pattern[] = "/tmp/korobo-e2e-wine-version-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) return std::string("cannot make a temporary file");
    ::close(fd);
    const pid_t pid = spawn({kWine, "--version"}, {{"WINEDEBUG", "-all"}}, pattern);
    const auto status = pid > 0 ? waitForStatus(pid, 30s) : std::nullopt;
    // A hung `wine --version` is killed and reaped for up to 5 s so that no child is left behind.
    if (pid > 0 && !status) {
      ::kill(pid, SIGKILL);
      waitForStatus(pid, 5s);
    }
    const std::string version = readText(pattern);
    ::unlink(pattern);
    // A zero exit is not enough: the output must start with "wine-", otherwise the last three
    // lines of what it printed become the reason.
    if (!status || *status != 0 || version.rfind("wine-", 0) != 0)
      return "/usr/bin/wine --version does not run: " + lastLines(version, 3);
    return std::nullopt;
  }();
  return reason;
}

WinePrefix::WinePrefix(std::optional<RunAs> owner) : owner_(owner) {
  // Each early return leaves a message in error_, so ok() is false. Before mkdtemp succeeds base_
  // stays empty and the destructor does nothing; after that, it removes the folder.
  if (auto reason = wineUnavailable()) {
    error_ = *reason;
    return;
  }
  if (!std::getenv("DISPLAY")) {
    error_ = "no DISPLAY: a Wine prefix is made on the test's own display (an XSession)";
    return;
  }
  char pattern[] = "/tmp/korobo-e2e-wine-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) {
    error_ = "cannot make a temporary folder";
    return;
  }
  base_ = made;
  prefix_ = base_ / "prefix";
  if (owner_ && ::chown(base_.c_str(), owner_->uid, owner_->gid) != 0) {
    error_ = "cannot hand the prefix's folder to its owner";
    return;
  }
  const auto start = Clock::now();
  const auto booted = run({kWine, "wineboot", "-i"}, 300s);
  // wineboot returns while the prefix's services still run; they end on their own.
  const auto settled = run({kWineserver, "-w"}, 120s);
  // Covers both wineboot and the wait for the server, whether they succeeded or not.
  creationTime_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  std::error_code ec;
  // "(timed out)" is added when wineboot gave no status. The prefix also counts as failed when
  // drive_c was not created, even after a zero exit.
  if (!booted || *booted != 0 || !settled || !fs::is_directory(drive_c(), ec)) {
    error_ = std::string("wineboot -i failed") + (booted ? "" : " (timed out)") + ": " +
             lastLines(readText(base_ / "wine.log"), 5);
  }
}

WinePrefix::~WinePrefix() {
  if (base_.empty()) return;
  endProcesses();
  removeServerFolder();
  std::error_code ec;
  fs::remove_all(base_, ec);
}

std::vector<std::pair<std::string, std::string>> WinePrefix::environment() const {
  std::vector<std::pair<std::string, std::string>> values = {
      {"WINEPREFIX", prefix_.string()},
      {"WINEDEBUG", "-all"},
      // No Mono or Gecko installer dialog, no menu entries in our home.
      {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"},
      {"WINEARCH", "win64"}};
  // The owner's home is the prefix's folder: ours is not the owner's to write.
  if (owner_) values.emplace_back("HOME", base_.string());
  return values;
}

// Without an owner the command is the arguments unchanged; with one, asUser's prefix comes first.
std::vector<std::string> WinePrefix::wineCommand(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = owner_ ? asUser(*owner_) : std::vector<std::string>{};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

std::optional<int> WinePrefix::run(const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds timeout) const {
  const pid_t pid = spawn(wineCommand(arguments), environment(), base_ / "wine.log");
  if (pid <= 0) return std::nullopt;
  if (auto status = waitForStatus(pid, timeout)) return status;
  ::kill(-pid, SIGKILL);
  waitForStatus(pid, 5s);
  return std::nullopt;
}

std::vector<pid_t> WinePrefix::processes() const {
  std::vector<pid_t> found;
  if (prefix_.empty()) return found;
  const std::string marker = "WINEPREFIX=" + prefix_.string();
  std::error_code ec;
  // Processes whose environ cannot be read yield no variables and are skipped. The match is exact,
  // so a prefix whose path only starts with this one's does not count.
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    std::string variable;
    while (std::getline(environ, variable, '\0')) {
      if (variable == marker) {
        found.push_back(std::stoi(name));
        break;
      }
    }
  }
  return found;
}

bool WinePrefix::endProcesses() {
  if (prefix_.empty()) return true;
  // Up to three rounds, because killing the server can leave new processes behind. A round ends
  // when its listed pids have gone or been ended one by one; the loop stops early once none is
  // found.
  for (int round = 0; round < 3; ++round) {
    const auto pids = processes();
    if (pids.empty()) break;
    run({kWineserver, "-k"}, 30s);
    run({kWineserver, "-w"}, 30s);
    // Reaped here: they were orphaned to this process.
    for (const pid_t pid : pids)
      if (!waitForProcessExit(pid, 5s)) endProcess(pid);
  }
  // Zombie Wine helpers parented to this process are reaped last. They never carry the prefix's
  // environment in a readable form, so processes() cannot see them.
  for (const pid_t pid : wineZombieChildren()) ::waitpid(pid, nullptr, WNOHANG);
  return processes().empty() && wineZombieChildren().empty();
}

void WinePrefix::removeServerFolder() const {
  // This Wine keeps its server socket in a folder of its own under /tmp, named in the prefix.
  std::string name = readText(prefix_ / "wineserver");
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  // The name must start with "wine-" and contain no '/', so remove_all can only reach a direct
  // child of the temporary root.
  if (name.rfind("wine-", 0) != 0 || name.find('/') != std::string::npos) return;
  const char* tmp = std::getenv("TMPDIR");
  std::error_code ec;
  // TMPDIR is tried first, then /tmp. When TMPDIR is unset or empty both are /tmp, and the second
  // check finds nothing left to remove.
  for (const fs::path& root : {fs::path(tmp && *tmp ? tmp : "/tmp"), fs::path("/tmp")})
    if (fs::is_directory(root / name, ec)) fs::remove_all(root / name, ec);
}

}  // namespace korobo::e2e
