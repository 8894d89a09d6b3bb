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
// Until every process this one can see (but itself) has been at rest for `quiet`, at most one
// clock tick of work among them: what a program started before, or the display, still does
// would otherwise be timed with the next start. (Not /proc/stat: on a virtual machine it also
// counts work outside ours.) False when they do not come to rest within the timeout.
bool waitUntilAllAtRest(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

}  // namespace korobo::bench
