// Korobo driving each stand-in host, timed on a display of our own with openbox: from the click on
// お風呂 to the host's command, from Return on a friend to the Tab that ends the address in the
// host's mail window, and from Korobo's start to the first command executed when お風呂 is
// clicked as soon as Korobo shows (under Wine on a cold prefix, nothing of Wine running, and on a
// warm one, its server still up from the run before). The Qt stand-in and the Win32 one under
// Wine run in the same invocation, so that their figures can be set side by side.
//   host_latency_bench [RUNS]              (default 10)
//   host_latency_bench --layouts [RUNS] [ROUNDS]
//                                          Return to Tab under us, jp106, de and fr (Wine host),
//                                          RUNS Returns per layout in each of ROUNDS rounds
//                                          (default 5 and 3)
//   host_latency_bench --input-methods [RUNS] [ROUNDS]
//                                          Return to Tab under us (Wine host) with no input
//                                          method, with fcitx5 running and off for the host,
//                                          and with it on in the host's window

#include "host_drive.h"
#include "host_folder.h"
#include "im_session.h"
#include "process_control.h"
#include "wait.h"
#include "window_probe.h"
#include "wine_prefix.h"
#include "x_input.h"
#include "x_session.h"

#include "friends/friends_book.h"
#include "platform/desktop/desktop_host_control.h"
#include "remote/key_notation.h"
#include "support/book_fixture.h"
#include "windows/twips.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace korobo;
using namespace korobo::e2e;
using namespace korobo::bench;

namespace {

struct Figures {
  std::vector<double> startToCommand;  // cold, then warm (Wine) or the one start (Qt)
  std::vector<double> click;
  std::vector<double> returnToTab;
};

Figures measure(XInput& input, HostFolder& folder, WinePrefix* prefix, int runs) {
  Figures f;
  closeTheHostAtExit(folder);
  Run run{input, folder, nullptr, 0};
  if (prefix) {
    prefix->endProcesses();
    f.startToCommand.push_back(run.startAndFirstCommand());  // cold
    run.end();
    waitLog(folder, QStringLiteral("exit"), 1);
  }
  f.startToCommand.push_back(run.startAndFirstCommand());  // warm (Wine) or the start (Qt)

  for (int i = 0; i < runs; ++i) {
    const int before = static_cast<int>(folder.hostLog().count(QStringLiteral("command bath")));
    const auto start = Clock::now();
    if (!click(input, run.window, kBath)) die("no click");
    if (!waitLog(folder, QStringLiteral("command bath"), before + 1)) die("no bath");
    f.click.push_back(msSince(start));
  }

  f.returnToTab = returnToTab(run, runs);
  run.end();
  return f;
}

}  // namespace

// Every printable ASCII character (94) and a letter.
QByteArray everyPrintableCharacter() {
  QByteArray address = "a";
  for (char c = 0x20; c < 0x7f; ++c) address += c;
  return address;
}

// The Returns of one case: Korobo and the Win32 stand-in started afresh in a folder of the prefix
// whose second friend has the address; `started` runs once both are up. Every address that
// arrived is checked, so that a fast but wrong typing cannot pass for a fast one.
std::vector<double> returnsToTab(XInput& input, WinePrefix& prefix, const QByteArray& address,
                                 int runs, const std::function<void()>& started) {
  HostFolder folder(prefix);
  if (!folder.addWin32Host() || !folder.addKorobo()) die("the Win32 stand-in is not built");
  folder.write(kFriendsBookName,
               writeBook({test::bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                                           "taro@example.jp", 300),
                          test::bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"),
                                           address, 12)}));
  closeTheHostAtExit(folder);
  Run run{input, folder, nullptr, 0};
  run.startAndFirstCommand();
  if (started) started();
  const auto times = returnToTab(run, runs);
  const QString prefixOfLine = QStringLiteral("mail-window address=");
  for (const auto& line : folder.hostLog().filter(prefixOfLine))
    if (line.mid(prefixOfLine.size()) != QString::fromLatin1(address))
      die("a wrong address: " + line.toStdString());
  run.end();
  return times;
}

// Cases that take turns round by round, in an order that rotates, so that a machine that drifts
// weighs on each of them alike (and none always runs first, on a freshly settled machine, or
// last). The figures are the median of every Return of a case, its ratio to the first case's,
// and the median of its per-round ratios, from which the drift between rounds cancels out.
void takeTurns(const char* what, const std::vector<std::string>& names, int rounds,
               const std::function<std::vector<double>(std::size_t)>& measure) {
  const std::size_t n = names.size();
  std::vector<std::vector<double>> times(n), roundRatios(n);
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> roundMedians(n);
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(round)) % n;
      const auto some = measure(i);
      times[i].insert(times[i].end(), some.begin(), some.end());
      roundMedians[i] = median(some);
    }
    std::printf("round %d:", round + 1);
    for (std::size_t i = 0; i < n; ++i) {
      roundRatios[i].push_back(roundMedians[i] / roundMedians[0]);
      std::printf(" %s %.1f", names[i].c_str(), roundMedians[i]);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("%-12s %10s %8s %14s\n", what, "median ms", ("to " + names[0]).c_str(),
              "round by round");
  const double first = median(times[0]);
  for (std::size_t i = 0; i < n; ++i)
    std::printf("%-12s %10.1f %8.2f %14.2f\n", names[i].c_str(), median(times[i]),
                median(times[i]) / first, median(roundRatios[i]));
}

// Return to Tab for the address of every printable character on the Win32 host under Wine, the
// keyboard set before Korobo and the host start, against us.
int layouts(int runs, int rounds) {
  if (auto reason = wineUnavailable()) die(*reason);
  ::unsetenv("WINEPREFIX");
  XSession session(true);
  if (!session.ok()) die(session.error());
  XInput input;
  WinePrefix prefix;
  if (!prefix.ok()) die(prefix.error());
  const QByteArray address = everyPrintableCharacter();
  const std::vector<std::string> names = {"us", "jp106", "de", "fr"};
  const std::vector<std::vector<std::string>> setxkbmap = {{"-layout", "us"},
                                                           {"-model", "jp106", "-layout", "jp"},
                                                           {"-layout", "de"},
                                                           {"-layout", "fr"}};
  std::printf(
      "host_latency_bench --layouts: Return to Tab, %zu characters, medians of %d Returns in %d "
      "rounds, ms\n",
      static_cast<std::size_t>(address.size()), runs, rounds);
  takeTurns("layout", names, rounds, [&](std::size_t i) {
    if (!input.setLayout(setxkbmap[i])) die("setxkbmap failed");
    return returnsToTab(input, prefix, address, runs, {});
  });
  return 0;
}

// The same address with an input method on the display, where every key waits for the host and
// the input method: none, fcitx5 running and off for the host, fcitx5 on in the host's window
// (Korobo switches it off for the address).
int inputMethods(int runs, int rounds) {
  if (auto reason = wineUnavailable()) die(*reason);
  ::unsetenv("WINEPREFIX");
  ::unsetenv("XMODIFIERS");
  XSession session(true);
  if (!session.ok()) die(session.error());
  XInput input;
  if (!input.setLayout({"-layout", "us"})) die("setxkbmap failed");
  WinePrefix prefix;
  if (!prefix.ok()) die(prefix.error());
  const QByteArray address = everyPrintableCharacter();
  enum class Im { None, FcitxOff, FcitxOn };
  const Im cases[] = {Im::None, Im::FcitxOff, Im::FcitxOn};
  std::printf(
      "host_latency_bench --input-methods: Return to Tab, %zu characters, us, medians of %d "
      "Returns in %d rounds, ms\n",
      static_cast<std::size_t>(address.size()), runs, rounds);
  takeTurns("input method", {"none", "fcitx5 off", "fcitx5 on"}, rounds, [&](std::size_t i) {
    std::unique_ptr<InputMethodSession> im;
    if (cases[i] != Im::None) {
      // One on/off state for every window, so that "on in the host" holds for its mail window.
      im = std::make_unique<InputMethodSession>(cases[i] == Im::FcitxOn);
      if (!im->ok()) die(im->error());
    }
    return returnsToTab(input, prefix, address, runs, [&] {
      if (cases[i] != Im::FcitxOn) return;
      DesktopHostControl keyboard;
      if (!keyboard.activate(QStringLiteral("Mimitto2001"))) die("the host is not activated");
      if (!waitUntil([&] { return im->state() >= 1; }) || !im->setOn(true))
        die("fcitx5 is not on in the host");
    });
  });
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--input-methods")
    return inputMethods(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5,
                        argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
  if (argc > 1 && std::string(argv[1]) == "--layouts")
    return layouts(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5,
                   argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  if (auto reason = wineUnavailable()) die(*reason);
  if (win32HostExecutable().empty()) die("the Win32 stand-in host is not built");
  ::unsetenv("WINEPREFIX");
  XSession session(true);
  if (!session.ok()) die(session.error());
  XInput input;

  Figures qt;
  {
    HostFolder folder;
    if (!folder.addHost() || !folder.addKorobo()) die("korobo or the Qt stand-in is not built");
    addFriends(folder);
    qt = measure(input, folder, nullptr, runs);
  }
  Figures wine;
  {
    WinePrefix prefix;
    if (!prefix.ok()) die(prefix.error());
    HostFolder folder(prefix);
    if (!folder.addWin32Host() || !folder.addKorobo()) die("the Win32 stand-in is not built");
    addFriends(folder);
    wine = measure(input, folder, &prefix, runs);
  }

  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("host_latency_bench: medians of %d runs, ms (openbox, Xvfb)\n", runs);
  std::printf("%-36s %10s %12s %8s\n", "measure", "Qt host", "Wine host", "ratio");
  const auto row = [](const char* name, double a, double b) {
    std::printf("%-36s %10.1f %12.1f %8.2f\n", name, a, b, a > 0 ? b / a : 0.0);
  };
  row("click to command", median(qt.click), median(wine.click));
  row("Return to Tab of the mail window", median(qt.returnToTab), median(wine.returnToTab));
  std::printf("%-36s %10.1f %12.1f\n", "start to first command, cold", qt.startToCommand[0],
              wine.startToCommand[0]);
  std::printf("%-36s %10s %12.1f\n", "start to first command, warm", "-", wine.startToCommand[1]);
  return 0;
}
