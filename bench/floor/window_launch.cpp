#include "window_launch.h"

#include "proc_stats.h"
#include "process_control.h"

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace korobo::bench {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::optional<Launch> launchWindow(MapWatch& watch, const std::filesystem::path& program,
                                   const std::string& title, bool idleRss) {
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
  std::filesystem::remove(out);
  return count;
}

}  // namespace korobo::bench
