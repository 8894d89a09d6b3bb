/*
 * Times single Down keys sent to the host window through the desktop back end, next to bare pings
 * and bare key-then-ping round trips to the same focused window, then optionally the same key sent
 * by starting xdotool once per key. The three kinds take turns in rounds, and any failing step
 * gives nothing. The host's log is counted before and after to check that the host received every
 * key.
 */
#include "keys_measure.h"

#include "bare_ping.h"
#include "host_folder.h"
#include "process_control.h"
#include "stats.h"

#include "platform/desktop/desktop_host_control.h"
#include "platform/x11/xlib_connection.h"
#include "remote/key_notation.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace korobo::bench {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr int kRounds = 5;  // keys and pings take turns, so that both see the same load

}  // namespace

std::optional<KeyTimes> measureKeys(const e2e::HostFolder& folder, int keys, int xdotoolKeys) {
  const QString line = QStringLiteral("key Down");
  const auto logged = [&] { return static_cast<int>(folder.hostLog().count(line)); };
  DesktopHostControl host;
  if (!host.activate(QStringLiteral("Mimi"))) {
    std::fprintf(stderr, "keys: the host window could not be activated\n");
    return std::nullopt;
  }
  xlib::Connection x;
  // The client focused after activation is the one that is pinged and sent bare keys.
  const auto target = x.focusedClient();
  BarePing bare;
  if (!bare.ok() || !target || !target->answersPing) {
    std::fprintf(stderr, "keys: the focused host window does not answer pings\n");
    return std::nullopt;
  }
  const auto down = parseKeyString(u"{DOWN}");
  if (!down) return std::nullopt;

  const int before = logged();
  std::vector<double> keyTimes, pingTimes, floorTimes;
  // Rounded up: keys = 12 gives (12 + 4) / 5 = 3 per round, so 15 of each kind are sent; keys = 0
  // sends none, and each median is then 0.
  const int perRound = (keys + kRounds - 1) / kRounds;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < perRound; ++i) {
      const auto start = Clock::now();
      if (!host.sendKeys(*down)) return std::nullopt;
      keyTimes.push_back(msSince(start));
    }
    for (int i = 0; i < perRound; ++i) {
      const auto ping = bare.ping(target->window, 3s);
      if (!ping) return std::nullopt;
      pingTimes.push_back(*ping);
    }
    for (int i = 0; i < perRound; ++i) {
      const auto floor = bare.keyThenPing(target->window, 3s);
      if (!floor) return std::nullopt;
      floorTimes.push_back(*floor);
    }
  }
  // The bare keys of keyThenPing are also expected in the log, so it must gain one line for each
  // of both kinds.
  const int sent = static_cast<int>(keyTimes.size() + floorTimes.size());
  if (logged() - before != sent) {
    std::fprintf(stderr, "keys: the host had %d of %d keys when the last one returned\n",
                 logged() - before, sent);
    return std::nullopt;
  }
  KeyTimes times{median(keyTimes), std::nullopt, median(pingTimes), median(floorTimes)};

  // Without xdotool, or when none are asked for, xdotoolMs stays empty.
  if (::access(kXdotool, X_OK) != 0 || xdotoolKeys <= 0) return times;
  const int already = logged();
  const auto start = Clock::now();
  for (int i = 0; i < xdotoolKeys; ++i) {
    e2e::ChildProcess xdotool(kXdotool, {"key", "Down"}, /*dropSystemTime=*/false);
    if (!xdotool.started() || xdotool.waitForExit(10s) != 0) return std::nullopt;
  }
  // xdotool does not wait for the target: the time ends when the host has them all.
  if (!folder.waitForHostLog(line, already + xdotoolKeys, 60s)) return std::nullopt;
  // A mean over the whole wait, not a median: 20 keys in 400 ms give 20 ms.
  times.xdotoolMs = msSince(start) / xdotoolKeys;
  return times;
}

}  // namespace korobo::bench
