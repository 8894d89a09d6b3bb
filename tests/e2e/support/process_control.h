#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korobo::e2e {

using namespace std::chrono_literals;

// How the harness starts every process of its own: stdin from /dev/null, a process group of its
// own (no keyboard signals from the test's terminal), this process's environment with
// `environment` set on top.
struct SpawnOptions {
  std::vector<std::pair<std::string, std::string>> environment = {};
  int output = -1;          // stdout, and stderr unless keepStderr, go there; -1: /dev/null
  bool keepStderr = false;  // stderr stays the test's own
  int inherit = -1;         // a descriptor the program is handed (Xvfb's -displayfd)
};

// An environment variable of this process, and putting back a value read so (unset: nothing).
std::optional<std::string> environmentValue(const char* name);
void restoreEnvironment(const char* name, const std::optional<std::string>& value);

// An ordinary user to run programs as, by its ids.
struct RunAs {
  uid_t uid = 0;
  gid_t gid = 0;
};

// The ordinary user the real program runs as: "nobody" when this process is root; nothing when
// this process is an ordinary user itself (programs then run as it, and so without privileges).
std::optional<RunAs> ordinaryUser();

// The command line that runs what follows as that user, without any capability (setpriv).
std::vector<std::string> asUser(const RunAs& user);

// Hands the folder and everything in it to the user (lchown), so that a program running as the
// user can write there.
bool handTo(const std::filesystem::path& folder, const RunAs& user);

// The pid of the started program (argv[0] is its path), or -1.
pid_t spawnProcess(const std::vector<std::string>& argv, const SpawnOptions& options = {});

// Starts a program as a child with the environment of this process; output goes to the test's
// own output. With dropSystemTime the child runs without CAP_SYS_TIME (through setpriv when
// this process could hand it on), so that it can never set the clock.
class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               bool dropSystemTime);
  // Runs it as the user, with the environment set on top of ours.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const RunAs& user, std::vector<std::pair<std::string, std::string>> environment);
  ~ChildProcess();  // ends it (TERM, then KILL) and reaps it
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit status (128 + signal for a signal) once it has ended within the timeout.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = 10s);
  // Everything it wrote on stdout so far (stdout is captured; stderr is not).
  std::string output();

 private:
  void start(const std::vector<std::string>& argv,
             std::vector<std::pair<std::string, std::string>> environment);

  pid_t pid_ = 0;
  int outFd_ = -1;
  std::string out_;
  std::optional<int> status_;
};

// True when this process holds CAP_SYS_TIME in its bounding set, so that a child could get it.
bool systemTimeCapabilityInBoundingSet();
// True when this process itself may set the clock.
bool holdsSystemTimeCapability();

// The processes whose executable lies inside folder.
std::vector<pid_t> processesIn(const std::filesystem::path& folder);
// Waits until the process has ended (reaping it when it is our child, as orphans are: the
// e2e main makes this process their subreaper).
bool waitForProcessExit(pid_t pid, std::chrono::milliseconds timeout = 10s);
// The exit status (128 + signal for a signal) of a child of ours once it has ended within the
// timeout; it is reaped then.
std::optional<int> waitForChildStatus(pid_t pid, std::chrono::milliseconds timeout);
// TERM, a short wait, KILL, to the process and, when it leads a group (as every program
// spawnProcess starts does), to the whole group; reaps what of it is our child.
void endProcess(pid_t pid);
// The running (not ended) members of a process group.
std::vector<pid_t> processesOfGroup(pid_t group);
// Children of this process that still run, the ended ones reaped: a test that started programs
// ends with none (orphans are handed to the e2e main).
std::vector<pid_t> childrenLeft();
// "<pid> <command line>", for a message.
std::string describeProcess(pid_t pid);

}  // namespace korobo::e2e
