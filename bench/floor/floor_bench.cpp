// The four measures of korobo against their floors, each anchor measured in the same run, printed
// as one table (`make bench`):
//   - start-up to the mapped window with a 1000-friend book and memo file, and with one friend,
//     against the plainest window showing Japanese, one label in the application font (medians,
//     runs alternated), and the instructions executed to the map (callgrind); with the host
//     launched at start as every user has it (the stand-in, already running, hands over and
//     exits) and with a host that exits at once; each time also taken by a minimal launcher of
//     its own (map_launch), the yardstick that the bench's own timing has to agree with;
//   - the save of 1000 friends with memos, against a durable plain write of the same bytes of
//     both files (medians, alternated);
//   - one key sent to the stand-in host and waited on until processed, against one
//     `xdotool key` per key and against a bare _NET_WM_PING round trip to the same window;
//   - korobo's resident size at rest with 1000 friends, against the Japanese bare window.
//   - Return to Tab and one key's round trip with the Win32 stand-in under Wine, against the Qt
//     stand-in (no goal: what Wine adds, for the record).
// Everything with a display runs on an Xvfb of its own, without a window manager but for the
// hosts' rows.
//   floor_bench [--runs N] [--keys N] [--xdotool-keys N] [--only startup|save|keys|rss|hosts]

#include "book_fixture.h"
#include "floor_table.h"
#include "host_drive.h"
#include "keys_measure.h"
#include "map_watch.h"
#include "save_measure.h"
#include "stats.h"
#include "system_time_right.h"
#include "window_launch.h"

#include "host_folder.h"
#include "wine_prefix.h"
#include "x_input.h"
#include "x_session.h"

#include "friends/friends_book.h"
#include "friends/memo_file.h"
#include "platform/desktop/desktop_host_control.h"
#include "process_control.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace korobo;
using namespace korobo::bench;

namespace {

constexpr const char* kKoroboTitle = "Korobo Ver1.1";
constexpr const char* kAnchorTitle = "japanese window";
constexpr const char* kAnchorName = "plainest Japanese window";

struct Options {
  int runs = 21;
  int keys = 500;
  int xdotoolKeys = 100;
  std::string only;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--runs") o.runs = std::atoi(argv[i + 1]);
    if (flag == "--keys") o.keys = std::atoi(argv[i + 1]);
    if (flag == "--xdotool-keys") o.xdotoolKeys = std::atoi(argv[i + 1]);
    if (flag == "--only") o.only = argv[i + 1];
  }
  return o;
}

struct WindowFigures {
  std::optional<double> koroboMs, anchorMs, koroboMiB, anchorMiB;
  std::optional<double> koroboInstructions, anchorInstructions;
  // The same start-ups timed by map_launch.
  std::optional<double> outsideKoroboMs, outsideAnchorMs;
};

std::filesystem::path benchProgram(const char* name) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// One start of korobo and one of the anchor by the minimal launcher: their times, in that order.
std::optional<std::pair<double, double>> launchFromOutside(const std::filesystem::path& korobo,
                                                           const std::filesystem::path& anchor) {
  e2e::ChildProcess launcher(benchProgram("map_launch"),
                             {"1", kKoroboTitle, korobo.string(), kAnchorTitle, anchor.string()},
                             /*dropSystemTime=*/true);
  const auto status = launcher.waitForExit(std::chrono::minutes(1));
  std::istringstream times(launcher.output());
  double k = 0, a = 0;
  if (status != 0 || !(times >> k >> a)) return std::nullopt;
  return std::pair{k, a};
}

// Start-up, korobo and the anchor taking turns, by time and by instructions. Each round also has
// the minimal launcher start both, so that the two timings see the same machine.
void measureStartup(MapWatch& watch, const std::filesystem::path& korobo,
                    const std::filesystem::path& anchor, int runs, WindowFigures& out) {
  std::vector<double> k, a, outsideK, outsideA;
  for (int i = 0; i < runs; ++i) {
    const auto kl = launchWindow(watch, korobo, kKoroboTitle, false);
    const auto al = launchWindow(watch, anchor, kAnchorTitle, false);
    const auto outside = launchFromOutside(korobo, anchor);
    if (!kl || !al || !outside) {
      std::fprintf(stderr, "start-up: a window did not come\n");
      return;
    }
    k.push_back(kl->msToMap);
    a.push_back(al->msToMap);
    outsideK.push_back(outside->first);
    outsideA.push_back(outside->second);
  }
  out.koroboMs = median(k);
  out.anchorMs = median(a);
  out.outsideKoroboMs = median(outsideK);
  out.outsideAnchorMs = median(outsideA);
  out.koroboInstructions = instructionsToMap(watch, korobo, kKoroboTitle);
  out.anchorInstructions = instructionsToMap(watch, anchor, kAnchorTitle);
  if (!out.koroboInstructions || !out.anchorInstructions)
    std::fprintf(stderr, "start-up: no instruction count (valgrind not installed?)\n");
}

// Start-up and resident size with the folder's book as it is.
WindowFigures measureWindows(const e2e::HostFolder& folder, const std::filesystem::path& anchor,
                             const Options& o) {
  WindowFigures out;
  MapWatch watch;
  if (!watch.ok()) return out;
  const auto korobo = folder.file(QStringLiteral("korobo"));
  if (o.only.empty() || o.only == "startup") measureStartup(watch, korobo, anchor, o.runs, out);
  if (o.only.empty() || o.only == "rss") {
    std::vector<double> k, a;
    for (int i = 0; i < 3; ++i) {
      const auto kl = launchWindow(watch, korobo, kKoroboTitle, true);
      const auto al = launchWindow(watch, anchor, kAnchorTitle, true);
      if (!kl || !al || !kl->idleRssMiB || !al->idleRssMiB) {
        std::fprintf(stderr, "rss: a window did not come to rest\n");
        return out;
      }
      k.push_back(*kl->idleRssMiB);
      a.push_back(*al->idleRssMiB);
    }
    out.koroboMiB = median(k);
    out.anchorMiB = median(a);
  }
  return out;
}

struct HostFigures {
  std::optional<double> qtReturnMs, wineReturnMs, qtKeyMs, wineKeyMs;
  std::string why;  // what kept the Wine host from being measured
};

// Korobo driving each stand-in host, as its users have them (with openbox): Return on a friend
// until the host's mail window has the 20-character address, and one key's round trip.
HostFigures measureHosts(int runs, int keys) {
  HostFigures out;
  ::unsetenv("WINEPREFIX");
  e2e::XSession session(/*windowManager=*/true);
  if (!session.ok()) {
    out.why = session.error();
    return out;
  }
  e2e::XInput input;
  const auto drive = [&](e2e::HostFolder& folder, std::optional<double>& returnMs,
                         std::optional<double>& keyMs) {
    addFriends(folder);
    closeTheHostAtExit(folder);
    Run run{input, folder, nullptr, 0};
    run.startAndFirstCommand();
    returnMs = median(returnToTab(run, runs));
    if (const auto k = measureKeys(folder, keys, 0)) keyMs = k->koroboMs;
    run.end();
  };
  {
    e2e::HostFolder folder;
    if (folder.addHost() && folder.addKorobo()) drive(folder, out.qtReturnMs, out.qtKeyMs);
  }
  if (auto reason = e2e::wineUnavailable()) {
    out.why = *reason;
    return out;
  }
  e2e::WinePrefix prefix;
  if (!prefix.ok()) {
    out.why = prefix.error();
    return out;
  }
  e2e::HostFolder folder(prefix);
  if (!folder.addWin32Host() || !folder.addKorobo()) {
    out.why = "the Win32 stand-in is not built";
    return out;
  }
  drive(folder, out.wineReturnMs, out.wineKeyMs);
  return out;
}

std::optional<double> millions(std::optional<double> count) {
  if (!count) return std::nullopt;
  return *count / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  const auto anchor = benchProgram("japanese_window");
  if (!dropSystemTimeRight()) {
    std::fprintf(stderr, "could not give up the right to set the clock\n");
    return 1;
  }
  const bool all = o.only.empty();

  std::optional<SaveTimes> save;
  if (all || o.only == "save") save = measureSave(o.runs * 3);

  WindowFigures windows, oneFriend, noLaunch;
  std::optional<KeyTimes> keys;
  if (all || (o.only != "save" && o.only != "hosts")) {
    e2e::XSession session(/*windowManager=*/false);
    if (!session.ok()) {
      std::fprintf(stderr, "no display: %s\n", session.error().c_str());
      return 1;
    }
    e2e::HostFolder folder;
    if (!folder.addHost() || !folder.addKorobo()) {
      std::fprintf(stderr, "korobo or the stand-in host is not built\n");
      return 1;
    }
    folder.write(kFriendsBookName, thousandFriendsBook());
    folder.write(kMemoFileName, thousandFriendsMemos());
    // The host runs from the start, as it does for a user: every korobo start then meets it.
    DesktopHostControl host;
    if (!host.start(folder.file(QStringLiteral("Mimitto20.EXE"))) ||
        !folder.waitForHostLog(QStringLiteral("ready"))) {
      std::fprintf(stderr, "the stand-in host did not come up\n");
      return 1;
    }
    if (all || o.only == "startup" || o.only == "rss") windows = measureWindows(folder, anchor, o);
    // The fixed cost: the same start with a book of one friend.
    if (all || o.only == "startup") {
      folder.write(kFriendsBookName, oneFriendBook());
      folder.write(kMemoFileName, oneFriendMemos());
      MapWatch watch;
      if (watch.ok())
        measureStartup(watch, folder.file(QStringLiteral("korobo")), anchor, o.runs, oneFriend);
      folder.write(kFriendsBookName, thousandFriendsBook());
      folder.write(kMemoFileName, thousandFriendsMemos());
      // Korobo's own start, with no second program starting beside it.
      e2e::HostFolder quiet;
      std::error_code ec;
      std::filesystem::copy_file(benchProgram("quiet_host"),
                                 quiet.file(QStringLiteral("Mimitto20.EXE")), ec);
      if (ec || !quiet.addKorobo()) {
        std::fprintf(stderr, "quiet_host or korobo is not built\n");
        return 1;
      }
      quiet.write(kFriendsBookName, thousandFriendsBook());
      quiet.write(kMemoFileName, thousandFriendsMemos());
      if (watch.ok())
        measureStartup(watch, quiet.file(QStringLiteral("korobo")), anchor, o.runs, noLaunch);
    }
    if (all || o.only == "keys") keys = measureKeys(folder, o.keys, o.xdotoolKeys);
  }

  std::optional<HostFigures> hosts;
  if (all || o.only == "hosts") hosts = measureHosts(o.runs, o.keys / 5);

  std::vector<FloorRow> rows;
  if (all || o.only == "startup") {
    const auto startupRows = [&rows](const char* label, const WindowFigures& f) {
      const std::string l = label;
      rows.push_back({"start-up to mapped window, " + l, f.koroboMs, f.anchorMs, "ms", kAnchorName,
                      1.3, false, ""});
      rows.push_back({"  the same by map_launch", f.outsideKoroboMs, f.outsideAnchorMs, "ms",
                      kAnchorName, 1.3, false, ""});
      rows.push_back({"start-up instructions, " + l, millions(f.koroboInstructions),
                      millions(f.anchorInstructions), "M", kAnchorName, 1.15, false, ""});
      // The bench's timing against the minimal launcher's, on the same program.
      rows.push_back({"  anchor timed by the bench, " + l, f.anchorMs, f.outsideAnchorMs, "ms",
                      "anchor timed by map_launch", 0, false, ""});
    };
    startupRows("1000, host launched", windows);
    startupRows("1000, no host launch", noLaunch);
    startupRows("1, host launched", oneFriend);
  }
  if (all || o.only == "save")
    rows.push_back({"save of 1000 friends with memos",
                    save ? std::optional(save->koroboMs) : std::nullopt,
                    save ? std::optional(save->anchorMs) : std::nullopt, "ms",
                    "write+fsync+rename both, fsync dir", 3.0, false, ""});
  if (all || o.only == "keys") {
    const bool xdotool = keys && keys->xdotoolMs;
    rows.push_back({"one key processed, vs xdotool",
                    keys ? std::optional(keys->koroboMs) : std::nullopt,
                    xdotool ? keys->xdotoolMs : std::nullopt, "ms", "one `xdotool key` per key",
                    25.0, true, keys && !xdotool ? "(xdotool not installed)" : ""});
    char floor[64] = "";
    if (keys) std::snprintf(floor, sizeof floor, "(bare XTest key + ping: %.2f ms)", keys->floorMs);
    rows.push_back({"one key processed, vs ping",
                    keys ? std::optional(keys->koroboMs) : std::nullopt,
                    keys ? std::optional(keys->pingMs) : std::nullopt, "ms",
                    "bare _NET_WM_PING round trip", 2.0, false, floor});
  }
  if (hosts) {
    rows.push_back({"Return to Tab, Wine host", hosts->wineReturnMs, hosts->qtReturnMs, "ms",
                    "Qt stand-in host", 0, false, hosts->why});
    rows.push_back({"one key processed, Wine host", hosts->wineKeyMs, hosts->qtKeyMs, "ms",
                    "Qt stand-in host", 0, false, hosts->why});
  }
  if (all || o.only == "rss")
    rows.push_back({"RSS at rest, 1000 friends", windows.koroboMiB, windows.anchorMiB, "MiB",
                    kAnchorName, 1.3, false, ""});
  printFloorTable(rows);
  return 0;
}
