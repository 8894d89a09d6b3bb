#include "window_launch.h"

#include "proc_stats.h"
#include "process_control.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace korobo::bench {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A start is timed on a machine at rest: a host the last start launched may still be starting.
constexpr auto kQuietBeforeStart = 100ms;
constexpr auto kQuietTimeout = 10s;
int kept = 0;  // profiles kept so far

std::optional<Launch> launchWindow(MapWatch& watch, const std::filesystem::path& program,
                                   const std::string& title, bool idleRss) {
  waitUntilAllAtRest(kQuietBeforeStart, kQuietTimeout);
  watch.drain();
  Launch launch;
  std::optional<MapWatch::Mapped> mapped;
  {
    const auto start = Clock::now();
    e2e::ChildProcess child(program, {}, /*dropSystemTime=*/true);
    if (!child.started()) return std::nullopt;
    mapped = watch.waitForMap(title, 20s);
    if (!mapped) return std::nullopt;
    launch.msToMap = std::chrono::duration<double, std::milli>(mapped->at - start).count();
    if (idleRss) {
      // Shown is not settled: the first paint and whatever was put off until after the show
      // come first.
      if (!waitUntilIdle(child.pid(), 300ms, 10s)) return std::nullopt;
      launch.idleRssMiB = residentMiB(child.pid());
    }
  }  // ended and reaped here
  watch.waitForGone(mapped->window, 10s);
  return launch;
}

std::optional<double> instructionsToMap(MapWatch& watch, const std::filesystem::path& program,
                                        const std::string& title) {
  const std::filesystem::path valgrind = "/usr/bin/valgrind";
  if (!std::filesystem::exists(valgrind)) return std::nullopt;
  const auto out = std::filesystem::temp_directory_path() /
                   ("korobo-bench-callgrind-" + std::to_string(::getpid()));
  std::filesystem::remove(out);
  watch.drain();
  std::optional<MapWatch::Mapped> mapped;
  {
    e2e::ChildProcess child(
        valgrind,
        {"--tool=callgrind", "--callgrind-out-file=" + out.string(), "--dump-instr=no",
         "--dump-line=no", "--log-file=/dev/null", program.string()},
        /*dropSystemTime=*/true);
    if (!child.started()) return std::nullopt;
    mapped = watch.waitForMap(title, 180s);
    // Callgrind writes its count when the program ends, also by a signal.
    ::kill(child.pid(), SIGTERM);
    child.waitForExit(60s);
  }
  if (!mapped) return std::nullopt;
  watch.waitForGone(mapped->window, 10s);
  std::ifstream file(out);
  std::string line;
  std::optional<double> count;
  while (std::getline(file, line))
    if (line.starts_with("summary: ")) count = std::stod(line.substr(9));
  // For a look at where the instructions go (callgrind_annotate): KOROBO_BENCH_KEEP_PROFILES.
  if (const char* keep = std::getenv("KOROBO_BENCH_KEEP_PROFILES")) {
    std::error_code ec;
    std::filesystem::copy_file(out,
                               std::filesystem::path(keep) /
                                   (program.filename().string() + "-" + std::to_string(::getpid()) +
                                    "-" + std::to_string(++kept) + ".callgrind"),
                               ec);
  }
  std::filesystem::remove(out);
  return count;
}

}  // namespace korobo::bench
