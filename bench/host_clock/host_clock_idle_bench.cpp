// The CPU time an idle host uses with and without Korobo's control of its clock, side by side:
// the stand-in hosts (the Qt one, and the Win32 one under Wine with every process of its prefix)
// started without libfaketime, with it reading the control file at every reading of the clock
// (FAKETIME_NO_CACHE=1, as Korobo had it before), and as Korobo starts them now (the file at most
// a second old). Each start is left to settle, then its CPU time is taken over a fixed interval;
// the settings take turns, round after round, so that a busy machine weighs on all of them alike.
//   host_clock_idle_bench [SECONDS] [ROUNDS]   (default 30 s, 3 rounds)

#include "host_folder.h"
#include "proc_stats.h"
#include "wine_prefix.h"
#include "x_session.h"

#include "platform/host_clock/faketime_host_clock.h"
#include "platform/process/process_launch.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korobo;
using namespace korobo::e2e;

namespace {

enum class Setting { Without, EveryReading, Korobo };
constexpr Setting kSettings[] = {Setting::Without, Setting::EveryReading, Setting::Korobo};

const char* name(Setting s) {
  switch (s) {
    case Setting::Without:
      return "without libfaketime";
    case Setting::EveryReading:
      return "FAKETIME_NO_CACHE=1 (before)";
    case Setting::Korobo:
      return "Korobo now (cache 0: <= 1 s)";
  }
  return "";
}

[[noreturn]] void stop(const std::string& what) {
  std::fprintf(stderr, "host_clock_idle_bench: %s\n", what.c_str());
  std::exit(1);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The plan of a start with the setting: Korobo's own preparation, or the one it had before.
LaunchPlan planFor(const std::filesystem::path& executable, Setting setting,
                   FaketimeHostClock& clock,
                   const std::vector<std::pair<std::string, std::string>>& extra) {
  auto plan = planLaunch(
      executable,
      [](const std::string& n) -> std::optional<std::string> {
        if (const char* v = std::getenv(n.c_str())) return std::string(v);
        return std::nullopt;
      },
      defaultWineLocations());
  if (!plan) stop(plan.error().message.toStdString());
  for (const auto& e : extra) plan->environment.push_back(e);
  if (setting == Setting::Without) return *plan;
  if (!clock.prepare(*plan)) stop("libfaketime is not installed for this host");
  if (setting == Setting::EveryReading) {
    std::erase_if(plan->environment, [](const auto& e) {
      return e.first == "FAKETIME_CACHE_DURATION" || e.first == "FAKETIME_ONLY_CMDS";
    });
    plan->environment.emplace_back("FAKETIME_NO_CACHE", "1");
    plan->environment.emplace_back("FAKETIME_SKIP_CMDS", "wineserver,wineserver32,wineserver64");
  }
  return *plan;
}

// CPU seconds the processes used over the interval, counting those alive at both ends.
// A process that has just ended may fail the read of its stat file.
std::optional<long long> ticks(pid_t pid) {
  try {
    return bench::cpuTicks(pid);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

double cpuOver(const std::function<std::vector<pid_t>()>& processes,
               std::chrono::seconds interval) {
  std::map<pid_t, long long> before;
  for (const pid_t pid : processes())
    if (auto t = ticks(pid)) before[pid] = *t;
  std::this_thread::sleep_for(interval);
  long long used = 0;
  for (const auto& [pid, t] : before)
    if (auto now = ticks(pid)) used += *now - t;
  return static_cast<double>(used) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void report(const char* host, const std::map<Setting, std::vector<double>>& results,
            std::chrono::seconds interval) {
  std::printf("\n%s, CPU seconds over %lld s (median of %zu; every round)\n", host,
              static_cast<long long>(interval.count()), results.begin()->second.size());
  const double base = median(results.at(Setting::Without));
  for (const Setting s : kSettings) {
    const auto& r = results.at(s);
    const double m = median(r);
    std::string all;
    for (const double v : r) all += " " + std::to_string(v).substr(0, 5);
    std::printf("  %-32s %7.3f s  %+6.1f %%  [%s ]\n", name(s), m,
                base > 0 ? (m - base) / base * 100.0 : 0.0, all.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto interval = std::chrono::seconds(argc > 1 ? std::max(5, std::atoi(argv[1])) : 30);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Wine's processes outlive the shell script that started them: they are handed to us.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  ::unsetenv("WINEPREFIX");
  XSession session(true);
  if (!session.ok()) stop(session.error());
  test::TempFolder runtime;
  FaketimeSetup setup;
  setup.runtimeFolder = runtime.path() / "korobo";
  const auto reapAll = [] {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  };

  // The Qt stand-in: one process.
  {
    HostFolder folder;
    if (!folder.addHost()) stop("cannot copy the Qt stand-in host");
    FaketimeHostClock clock(folder.path(), setup);
    std::map<Setting, std::vector<double>> results;
    for (int round = 0; round < rounds; ++round) {
      for (const Setting s : kSettings) {
        const int ready = folder.hostLog().count(QStringLiteral("ready"));
        auto host =
            launchDetached(planFor(folder.file(QStringLiteral("Mimitto20.EXE")), s, clock, {}));
        if (!host) stop(host.error().message.toStdString());
        if (!folder.waitForHostLog(QStringLiteral("ready"), ready + 1, 60s))
          stop("the Qt host did not come up");
        std::this_thread::sleep_for(3s);
        const pid_t pid = host->pid();
        results[s].push_back(cpuOver([pid] { return std::vector<pid_t>{pid}; }, interval));
        ::kill(pid, SIGTERM);
        while (host->running()) std::this_thread::sleep_for(10ms);
        clock.forgetStart(pid);
      }
    }
    report("Qt stand-in (hostsim)", results, interval);
  }

  // The Win32 stand-in under Wine: every process of the prefix, which the host starts each time.
  if (auto reason = wineUnavailable()) {
    std::printf("\nWin32 stand-in: skipped (%s)\n", reason->c_str());
    return 0;
  }
  if (win32HostExecutable().empty()) {
    std::printf("\nWin32 stand-in: skipped (not built)\n");
    return 0;
  }
  WinePrefix prefix;
  if (!prefix.ok()) stop(prefix.error());
  HostFolder folder(prefix);
  if (!folder.addWin32Host()) stop("cannot copy the Win32 stand-in host");
  FaketimeHostClock clock(folder.path(), setup);
  std::map<Setting, std::vector<double>> results;
  for (int round = 0; round < rounds; ++round) {
    for (const Setting s : kSettings) {
      if (!prefix.endProcesses()) stop("the prefix's processes did not end");
      reapAll();
      const int ready = folder.hostLog().count(QStringLiteral("ready"));
      auto host = launchDetached(
          planFor(folder.file(QStringLiteral("Mimitto20.EXE")), s, clock, prefix.environment()));
      if (!host) stop(host.error().message.toStdString());
      if (!folder.waitForHostLog(QStringLiteral("ready"), ready + 1, 120s))
        stop("the Win32 host did not come up");
      // Wine's helpers start and settle for a while after the window.
      std::this_thread::sleep_for(10s);
      results[s].push_back(cpuOver([&] { return prefix.processes(); }, interval));
      const pid_t first = host->pid();
      prefix.endProcesses();
      reapAll();
      clock.forgetStart(first);
    }
  }
  report("Win32 stand-in under Wine (all processes of the prefix)", results, interval);
  return 0;
}
