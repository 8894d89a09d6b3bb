/*
 * Starts, watches and ends the harness's processes. spawnProcess is the single starting point:
 * posix_spawn with a process group of its own, stdin from /dev/null and a merged environment.
 * ChildProcess and the bus and input method sessions build on it. Waiting and ending rely on
 * polling waitpid with WNOHANG together with reads of /proc (stat, status, exe, cmdline), because
 * a process may be our child, an orphan handed to us, or neither. Capability checks read the masks
 * in /proc/self/status, and the setpriv command lines drop CAP_SYS_TIME or every privilege before
 * the program runs.
 */
#include "process_control.h"

#include "wait.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace korobo::e2e {

namespace fs = std::filesystem;

namespace {

// Bit 25 of a Linux capability mask is CAP_SYS_TIME.
constexpr int kCapSysTime = 25;
const char* const kSetpriv = "/usr/bin/setpriv";

// Finds the line that starts with field and ":" in /proc/self/status and parses the rest as
// hexadecimal; stoull skips the leading tab. For example, "CapEff:\t0000000002000000" gives 1 <<
// 25. The result is nothing when the line is absent.
std::optional<unsigned long long> capabilityMask(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stoull(line.substr(prefix.size()), nullptr, 16);
  }
  return std::nullopt;
}

// The state letter follows the command name in parentheses, as in "42 (sh) Z ...". rfind finds the
// last ')' because the name may hold one itself, and the state sits two characters after it. A
// missing stat file means the process is gone.
bool isZombieOrGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string content;
  std::getline(stat, content);
  const auto close = content.rfind(')');
  return close != std::string::npos && close + 2 < content.size() && content[close + 2] == 'Z';
}

// Reaps pid when it is our child; true once it has ended.
bool reapIfEnded(pid_t pid, int* status = nullptr) {
  int st = 0;
  const pid_t r = ::waitpid(pid, &st, WNOHANG);
  if (r == pid) {
    // The exit code, or 128 plus the signal; for example, SIGKILL (9) gives 137.
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return true;
  }
  // ECHILD means the process is not our child, or has already been reaped. It then counts as ended
  // when it is a zombie, its /proc entry is gone, or kill with signal 0 fails.
  if (r < 0 && errno == ECHILD) return isZombieOrGone(pid) || ::kill(pid, 0) != 0;
  return false;
}

// The fields of /proc/<pid>/stat the harness looks at.
struct ProcessStat {
  char state = 0;
  pid_t parent = 0;
  pid_t group = 0;
};

// Reads the state, the parent pid and the group id that follow the ')' of the command name. It
// gives nothing when the file is missing or malformed.
std::optional<ProcessStat> statOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string content;
  if (!std::getline(in, content)) return std::nullopt;
  const auto close = content.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  ProcessStat stat;
  long parent = 0, group = 0;
  if (std::sscanf(content.c_str() + close + 1, " %c %ld %ld", &stat.state, &parent, &group) != 3)
    return std::nullopt;
  stat.parent = static_cast<pid_t>(parent);
  stat.group = static_cast<pid_t>(group);
  return stat;
}

// Reaps the ended members of the group that are our children (orphans are: the e2e main makes
// this process their subreaper); true once no member runs any more.
bool groupEnded(pid_t group) {
  // waitpid with -group reaps any ended child of ours in that group, one per call, until none is
  // left.
  while (::waitpid(-group, nullptr, WNOHANG) > 0) {
  }
  return processesOfGroup(group).empty();
}

}  // namespace

// When the mask cannot be read, the capability counts as present, so the caller takes the setpriv
// path.
bool systemTimeCapabilityInBoundingSet() {
  const auto mask = capabilityMask("CapBnd");
  return !mask || (*mask >> kCapSysTime) & 1;
}

std::optional<std::string> environmentValue(const char* name) {
  if (const char* value = std::getenv(name)) return std::string(value);
  return std::nullopt;
}

// With no value the variable is unset rather than set to an empty string.
void restoreEnvironment(const char* name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

// Only a root process gets a user. A "nobody" that is missing or mapped to uid 0 gives nothing.
std::optional<RunAs> ordinaryUser() {
  if (::getuid() != 0) return std::nullopt;
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody || nobody->pw_uid == 0) return std::nullopt;
  return RunAs{nobody->pw_uid, nobody->pw_gid};
}

// The setpriv options set the real and effective ids, drop the supplementary groups, and empty the
// inheritable and bounding capability sets. "--" ends setpriv's options so that the program's own
// options pass through.
std::vector<std::string> asUser(const RunAs& user) {
  return {kSetpriv,
          "--reuid=" + std::to_string(user.uid),
          "--regid=" + std::to_string(user.gid),
          "--clear-groups",
          "--inh-caps=-all",
          "--bounding-set=-all",
          "--"};
}

// lchown changes a symbolic link itself rather than its target. Each entry is tried even after a
// failure, because the call comes before "&& all". The result is false when any lchown failed or
// the walk stopped on an error.
bool handTo(const fs::path& folder, const RunAs& user) {
  bool all = ::lchown(folder.c_str(), user.uid, user.gid) == 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    all = ::lchown(it->path().c_str(), user.uid, user.gid) == 0 && all;
  return all && !ec;
}

// Entries of environ whose key appears in options.environment are dropped, and the overrides are
// appended. For example, PATH=/usr/bin with the override {"PATH", "/bin"} leaves only PATH=/bin.
pid_t spawnProcess(const std::vector<std::string>& argv, const SpawnOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& [k, v] : options.environment) replaced = replaced || k == key;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [k, v] : options.environment) env.push_back(k + "=" + v);
  // envp and raw point into the strings of env and args, which stay alive until posix_spawn
  // returns. argv is copied because data() on the copies gives the non-const char* that
  // posix_spawn takes.
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);

  // Spawned, not forked: a copy of this process's address space, thrown away again at the exec,
  // would be timed with every start a bench times.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in order: /dev/null opens as fd 0, the chosen output becomes fd
  // 1, and then fd 1 is copied to fd 2, so stderr follows whatever stdout became.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDWR, 0);
  // Without an output descriptor, fd 0 (the /dev/null just opened) is copied to stdout.
  posix_spawn_file_actions_adddup2(&actions, options.output >= 0 ? options.output : 0, 1);
  if (!options.keepStderr) posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The same descriptor twice: handed over, its close-on-exec cleared.
  if (options.inherit >= 0)
    posix_spawn_file_actions_adddup2(&actions, options.inherit, options.inherit);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group id of 0 makes the child's own pid its group id, which lets endProcess signal the whole
  // group.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  // raw[0] is used as a path with no PATH search. On failure the pid is reported as -1.
  if (::posix_spawn(&pid, raw[0], &actions, &attributes, raw.data(), envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool holdsSystemTimeCapability() {
  const auto mask = capabilityMask("CapEff");
  return !mask || (*mask >> kCapSysTime) & 1;
}

// When a command cannot be built, pid_ stays 0 and started() is false.
ChildProcess::ChildProcess(const fs::path& program, const std::vector<std::string>& arguments,
                           bool dropSystemTime) {
  std::vector<std::string> argv;
  // When CAP_SYS_TIME is not in this process's bounding set, no child can gain it, and the program
  // runs directly.
  if (dropSystemTime && systemTimeCapabilityInBoundingSet()) {
    // Without setpriv the child could inherit the right to set the clock: refuse to start.
    if (::access(kSetpriv, X_OK) != 0) return;
    // setpriv removes CAP_SYS_TIME from the bounding and inheritable sets before exec'ing the
    // program.
    argv = {kSetpriv, "--bounding-set=-sys_time", "--inh-caps=-sys_time", "--"};
  }
  argv.push_back(program.string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  start(argv, {});
}

ChildProcess::ChildProcess(const fs::path& program, const std::vector<std::string>& arguments,
                           const RunAs& user,
                           std::vector<std::pair<std::string, std::string>> environment) {
  // Without setpriv the process is not started, rather than run with this process's ids.
  if (::access(kSetpriv, X_OK) != 0) return;
  std::vector<std::string> argv = asUser(user);
  argv.push_back(program.string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  start(argv, std::move(environment));
}

// The pipe is close-on-exec. The copy that spawnProcess makes onto the child's stdout is not, so
// only the child holds the write end. The parent closes its own write end so that reads see end of
// file once the child and its descendants close stdout.
void ChildProcess::start(const std::vector<std::string>& argv,
                         std::vector<std::pair<std::string, std::string>> environment) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  const pid_t pid = spawnProcess(
      argv, {.environment = std::move(environment), .output = out[1], .keepStderr = true});
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return;
  }
  pid_ = pid;
  outFd_ = out[0];
  ::fcntl(outFd_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  // Once status_ is set the child has been reaped, and its pid may belong to another process, so
  // it is not signalled.
  if (pid_ > 0 && !status_) endProcess(pid_);
  if (outFd_ >= 0) ::close(outFd_);
}

// Reads until read returns 0 (end of file) or -1 (nothing buffered on the non-blocking pipe). Each
// chunk is appended to out_, and all text so far is returned.
std::string ChildProcess::output() {
  if (outFd_ >= 0) {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(outFd_, buf, sizeof buf);
      if (n <= 0) break;
      out_.append(buf, static_cast<size_t>(n));
    }
  }
  return out_;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
  // With no child, the result is the empty status_.
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + onThisMachine(timeout);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      // The pipe is drained after reaping so that out_ holds the child's last writes.
      output();
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    // Wake on output or every few milliseconds to look at the child again.
    pollfd fd{outFd_, POLLIN, 0};
    ::poll(&fd, outFd_ >= 0 ? 1 : 0, 5);
    output();
  }
}

// Compares the directory of each /proc/<pid>/exe target with the canonical folder, so it matches
// only programs directly in the folder, not in its subfolders. Entries whose exe link cannot be
// read are skipped.
std::vector<pid_t> processesIn(const fs::path& folder) {
  std::vector<pid_t> found;
  std::error_code ec;
  const fs::path canonicalFolder = fs::weakly_canonical(folder, ec);
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code linkError;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
    if (linkError) continue;
    if (exe.parent_path() == canonicalFolder) found.push_back(std::stoi(name));
  }
  return found;
}

bool waitForProcessExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + onThisMachine(timeout);
  for (;;) {
    if (reapIfEnded(pid)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
}

// Zombies are left out, so a group whose members have all ended but are not yet reaped counts as
// empty.
std::vector<pid_t> processesOfGroup(pid_t group) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto stat = statOf(std::stoi(name));
    if (stat && stat->group == group && stat->state != 'Z') found.push_back(std::stoi(name));
  }
  return found;
}

std::vector<pid_t> childrenLeft() {
  // Ended ones are reaped first: only those still running count.
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  std::vector<pid_t> found;
  const pid_t self = ::getpid();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto stat = statOf(std::stoi(name));
    if (stat && stat->parent == self && stat->state != 'Z') found.push_back(std::stoi(name));
  }
  return found;
}

// /proc/<pid>/cmdline separates the arguments with NUL bytes, which become spaces. An unreadable
// file gives just "<pid> ".
std::string describeProcess(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::replace(line.begin(), line.end(), '\0', ' ');
  return std::to_string(pid) + " " + line;
}

// Unlike waitForExit, the timeout is used as given. A waitpid error, such as the pid not being our
// child, ends the wait at once.
std::optional<int> waitForChildStatus(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
}

void endProcess(pid_t pid) {
  if (pid <= 0) return;
  // spawnProcess makes each program the leader of a group of its own: what it started (ibus's
  // engines, the accessibility bus's dbus-daemon) ends with it.
  const bool leader = ::getpgid(pid) == pid;
  // A negative pid makes kill signal every member of the group.
  const auto signal = [&](int number) { ::kill(leader ? -pid : pid, number); };
  const auto ended = [&](std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // For a leader, the process must be reaped or gone and every member of its group must have
      // ended.
      const bool done = reapIfEnded(pid) && (!leader || groupEnded(pid));
      if (done) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
  };
  signal(SIGTERM);
  if (ended(3s)) return;
  signal(SIGKILL);
  // After KILL the result of the wait is not checked; whatever still runs is left as it is.
  ended(3s);
}

}  // namespace korobo::e2e
