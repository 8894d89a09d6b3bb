// A photo of the stand-in host's window, frame included, saved as BMP: korobo's capture against
// `xwd -frame` of the same window piped into ImageMagick's conversion to BMP. Needs x11-apps and
// imagemagick (installed by run_capture_bench.sh only). Prints the median of each and the ratio.
//   capture_bench [RUNS]   (default 20)

#include "host_folder.h"
#include "qt_app.h"
#include "x_session.h"

#include "album/photo_capture.h"
#include "platform/desktop/desktop_platform.h"
#include "remote/host_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace korobo;
using namespace korobo::e2e;
using Stopwatch = std::chrono::steady_clock;

namespace {

// Takes the vector by value so the sort leaves the caller's figures in run order; for an even
// count it returns the upper of the two middle values, e.g. with 20 runs it returns index 10, the
// eleventh smallest.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds with their fraction, read from the steady clock so that a change of the wall clock
// during a run cannot shift a figure.
double msSince(Stopwatch::time_point start) {
  return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  XSession session;
  if (!session.ok()) {
    std::fprintf(stderr, "no display: %s\n", session.error().c_str());
    return 1;
  }
  QtApp app;
  HostFolder folder;
  if (!folder.addHost()) {
    std::fprintf(stderr, "the stand-in host is not built\n");
    return 1;
  }
  DesktopPlatform backEnds(folder.path());
  Platform& platform = backEnds.platform();
  HostCommands host(platform);
  // The window is looked up only after the host has logged "ready"; any of these failures ends the
  // program with status 1 and no message.
  if (!host.startHost() || !folder.waitForHostLog(QStringLiteral("ready"))) return 1;
  const auto window = platform.host.findWindow(QStringLiteral("Mimitto2001"));
  if (!window) return 1;

  std::vector<double> ours, xwd;
  QSize size;
  for (int i = 0; i < runs; ++i) {
    const auto start = Stopwatch::now();
    // The time is pushed before the result is checked, and `size` keeps the last run's picture
    // size for the report.
    auto picture = takePicture(platform, host);
    ours.push_back(msSince(start));
    if (!picture) {
      std::fprintf(stderr, "capture failed: %s\n", qPrintable(picture.error().message));
      return 1;
    }
    size = picture->size();
  }
  // The window id goes in as a decimal number, and every run writes over the same xwd.bmp; since
  // std::system starts a shell each time, that start-up counts in the xwd figure.
  const std::string command = "xwd -silent -frame -id " + std::to_string(*window) +
                              " | /usr/bin/convert xwd:- bmp:" + folder.path().string() +
                              "/xwd.bmp";
  for (int i = 0; i < runs; ++i) {
    const auto start = Stopwatch::now();
    if (std::system(command.c_str()) != 0) return 1;
    xwd.push_back(msSince(start));
  }
  // A ratio below 1 means korobo was faster: 30 ms against 60 ms prints 0.50.
  const double a = median(ours), b = median(xwd);
  std::printf("photo of a %dx%d window with its frame, saved as BMP, median of %d runs\n",
              size.width(), size.height(), runs);
  std::printf("  korobo (activate, grab, clipboard, BMP): %.1f ms\n", a);
  std::printf("  xwd -frame | convert to BMP:             %.1f ms\n", b);
  std::printf("  ratio: %.2f\n", a / b);
  return 0;
}
