// Whole-process timing of typing into the stand-in host on a display of our own:
//  - the X11 back end: activate once, then N single keys, each sent with wait-until-processed;
//  - xdotool: one `xdotool key Down` process per key, then the wait until the host has them all.
// Prints keys per second of each and their ratio.
//   keys_bench [N]   (default 500)

#include "host_folder.h"
#include "process_control.h"
#include "x_session.h"

#include "platform/desktop/desktop_host_control.h"
#include "remote/key_notation.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace korobo;
using namespace korobo::e2e;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kXdotool = "/usr/bin/xdotool";

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 500;
  if (n <= 0) return 2;

  XSession session(/*windowManager=*/true);
  if (!session.ok()) {
    std::fprintf(stderr, "display: %s\n", session.error().c_str());
    return 1;
  }
  HostFolder folder;
  if (!folder.addHost()) {
    std::fprintf(stderr, "the stand-in host is not built\n");
    return 1;
  }
  DesktopHostControl host;
  if (!host.start(folder.file(QStringLiteral("Mimitto20.EXE"))) ||
      !folder.waitForHostLog(QStringLiteral("ready"))) {
    std::fprintf(stderr, "the stand-in host did not come up\n");
    return 1;
  }
  if (!host.activate(QStringLiteral("Mimi"))) {
    std::fprintf(stderr, "activation failed\n");
    return 1;
  }

  const auto down = parseKeyString(u"{DOWN}");
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    if (!host.sendKeys(*down)) {
      std::fprintf(stderr, "sendKeys failed at key %d\n", i);
      return 1;
    }
  }
  const double ours = secondsSince(start);
  const QString line = QStringLiteral("key Down");
  if (folder.hostLog().count(line) != n) {
    std::fprintf(stderr, "the host logged %lld of %d keys when sendKeys returned\n",
                 static_cast<long long>(folder.hostLog().count(line)), n);
    return 1;
  }
  std::printf("x11 back end: %d keys in %.3f s: %.0f keys/s, %.3f ms per key (processed)\n", n,
              ours, n / ours, 1000 * ours / n);

  if (::access(kXdotool, X_OK) != 0) {
    std::printf("xdotool: not installed, no comparison\n");
    return 0;
  }
  const auto xstart = Clock::now();
  for (int i = 0; i < n; ++i) {
    ChildProcess xdotool(kXdotool, {"key", "Down"}, /*dropSystemTime=*/false);
    if (!xdotool.started() || xdotool.waitForExit(10s) != 0) {
      std::fprintf(stderr, "xdotool failed at key %d\n", i);
      return 1;
    }
  }
  // xdotool does not wait for the target: the time ends when the host has logged them all.
  if (!folder.waitForHostLog(line, 2 * n, 60s)) {
    std::fprintf(stderr, "the host logged only %lld of %d xdotool keys\n",
                 static_cast<long long>(folder.hostLog().count(line) - n), n);
    return 1;
  }
  const double theirs = secondsSince(xstart);
  std::printf("xdotool:      %d keys in %.3f s: %.0f keys/s, %.3f ms per key\n", n, theirs,
              n / theirs, 1000 * theirs / n);
  std::printf("ratio: the x11 back end is %.1f times as fast\n", theirs / ours);
  return 0;
}
