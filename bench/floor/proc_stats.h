#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace korobo::bench {

// Resident set size of a process (VmRSS), in MiB.
std::optional<double> residentMiB(pid_t pid);
// User + system CPU time of a process so far, in clock ticks.
std::optional<long long> cpuTicks(pid_t pid);
// Until the process has used no CPU time for `quiet` (looked at every few milliseconds); false
// when it does not come to rest within the timeout or has ended.
bool waitUntilIdle(pid_t pid, std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

}  // namespace korobo::bench
