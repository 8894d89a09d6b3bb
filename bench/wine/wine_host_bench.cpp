// The Win32 stand-in host under Wine, timed on a display of our own: making a new prefix, the
// start of the host until its window has painted (cold: no Wine process running in the prefix;
// warm: another host of the prefix running), a second start until it has found the first, and
// key round trips (the ping alone, {DOWN}, and ^9 until sendKeys returns and until the host's
// log shows the command).
//   wine_host_bench [RUNS]   (default 5)

#include "host_folder.h"
#include "wait.h"
#include "wine_prefix.h"
#include "x_session.h"

#include "platform/desktop/desktop_host_control.h"
#include "remote/key_notation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace korobo;
using namespace korobo::e2e;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "wine_host_bench: %s\n", what);
  std::exit(1);
}

// Starts the host of folder and waits until its log shows `line` `count` times.
double startUntil(DesktopHostControl& host, const HostFolder& folder, const QString& line,
                  int count) {
  const auto start = Clock::now();
  if (!host.start(folder.file(QStringLiteral("Mimitto20.EXE")))) fail("start failed");
  if (!folder.waitForHostLog(line, count, 120s)) fail("the host did not come up");
  return msSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (auto reason = wineUnavailable()) fail(reason->c_str());
  if (win32HostExecutable().empty()) fail("the Win32 stand-in host is not built");
  ::unsetenv("WINEPREFIX");
  XSession session(true);
  if (!session.ok()) fail(session.error().c_str());

  WinePrefix prefix;
  if (!prefix.ok()) fail(prefix.error().c_str());
  std::printf("new prefix (wineboot -i, wineserver -w): %lld ms\n",
              static_cast<long long>(prefix.creationTime().count()));

  std::vector<double> cold, warm, second, pingOnly, downKey, sendReturn, logged;
  int loggedAtReturn = 0, roundTrips = 0;
  for (int run = 0; run < runs; ++run) {
    HostFolder first(prefix), other(prefix);
    if (!first.addWin32Host() || !other.addWin32Host()) fail("cannot copy the host");
    DesktopHostControl host;
    cold.push_back(startUntil(host, first, QStringLiteral("ready"), 1));
    warm.push_back(startUntil(host, other, QStringLiteral("ready"), 1));
    second.push_back(startUntil(host, first, QStringLiteral("already-running"), 1));

    if (!host.activate(QStringLiteral("Mimi"))) fail("activation failed");
    // No keys: only the wait for the host's answer to a ping.
    const auto none = *parseKeyString(QString());
    for (int i = 0; i < 10; ++i) {
      const auto start = Clock::now();
      if (!host.sendKeys(none)) fail("sendKeys failed");
      pingOnly.push_back(msSince(start));
    }
    const auto down = *parseKeyString(QStringLiteral("{DOWN}"));
    for (int i = 0; i < 10; ++i) {
      const auto start = Clock::now();
      if (!host.sendKeys(down)) fail("sendKeys failed");
      downKey.push_back(msSince(start));
    }
    const auto bath = *parseKeyString(QStringLiteral("^9"));
    for (int i = 1; i <= 10; ++i) {
      const auto start = Clock::now();
      if (!host.sendKeys(bath)) fail("sendKeys failed");
      sendReturn.push_back(msSince(start));
      // Which host has the focus depends on who came forward last; either one logs.
      auto count = [&] {
        return first.hostLog().count(QStringLiteral("command bath")) +
               other.hostLog().count(QStringLiteral("command bath"));
      };
      loggedAtReturn += count() >= i;
      ++roundTrips;
      if (!waitUntil([&] { return count() >= i; }, 10s)) fail("the command did not arrive");
      logged.push_back(msSince(start));
    }
    prefix.endProcesses();
  }
  std::printf("host window painted, cold prefix (median of %d): %.0f ms\n", runs, median(cold));
  std::printf("host window painted, warm prefix (median of %d): %.0f ms\n", runs, median(warm));
  std::printf("second start until it logs already-running (median of %d): %.0f ms\n", runs,
              median(second));
  std::printf("sendKeys without keys (the ping alone): %.1f ms (median)\n", median(pingOnly));
  std::printf("{DOWN}: sendKeys returned after %.1f ms (median)\n", median(downKey));
  std::printf(
      "^9: sendKeys returned after %.1f ms, command logged after %.1f ms (medians);"
      " logged already when sendKeys returned: %d of %d\n",
      median(sendReturn), median(logged), loggedAtReturn, roundTrips);
  return 0;
}
