#include "window_launch.h"

#include "proc_stats.h"
#include "process_control.h"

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

}  // namespace korobo::bench
