#include "proc_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace korobo::bench {

std::optional<double> residentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // kB
  }
  return std::nullopt;
}

std::optional<long long> cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string content;
  if (!std::getline(stat, content)) return std::nullopt;
  // The command name may hold blanks: the fields are counted from the closing parenthesis.
  const auto close = content.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(content.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {  // field 3 is the state
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

namespace {

// User + system clock ticks of every process this one can see, but itself.
long long visibleProcessTicks() {
  long long sum = 0;
  const auto self = std::to_string(::getpid());
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name == self)
      continue;
    if (const auto ticks = cpuTicks(std::stoi(name))) sum += *ticks;
  }
  return sum;
}

// Until a tick count has moved by no more than `allowance` for `quiet` (looked at every 10 ms);
// false at the timeout or when the count can no longer be read.
template <class Ticks>
bool waitUntilSteady(Ticks ticks, long long allowance, std::chrono::milliseconds quiet,
                     std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  std::optional<long long> start = ticks();
  auto since = Clock::now();
  while (start && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::optional<long long> now = ticks();
    if (!now) return false;
    // A count that fell (a process ended and took its ticks along) starts the wait afresh too.
    if (*now - *start > allowance || *now < *start) {
      start = now;
      since = Clock::now();
    } else if (Clock::now() - since >= quiet) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool waitUntilAllAtRest(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  return waitUntilSteady([] { return std::optional(visibleProcessTicks()); }, 1, quiet, timeout);
}

bool waitUntilIdle(pid_t pid, std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  return waitUntilSteady([pid] { return cpuTicks(pid); }, 0, quiet, timeout);
}

}  // namespace korobo::bench
