// Korobo driving each stand-in host, timed on a display of our own with openbox: from the click on
// お風呂 to the host's command, from Return on a friend to the Tab that ends the address in the
// host's mail window, and from Korobo's start to the first command executed when お風呂 is
// clicked as soon as Korobo shows (under Wine on a cold prefix, nothing of Wine running, and on a
// warm one, its server still up from the run before). The Qt stand-in and the Win32 one under
// Wine run in the same invocation, so that their figures can be set side by side.
//   host_latency_bench [RUNS]              (default 10)
//   host_latency_bench --layouts [RUNS]    Return to Tab under us, jp106, de and fr (Wine host)

#include "host_folder.h"
#include "process_control.h"
#include "wait.h"
#include "window_probe.h"
#include "wine_prefix.h"
#include "x_input.h"
#include "x_session.h"

#include "friends/friends_book.h"
#include "platform/x11/x11_host_control.h"
#include "remote/key_notation.h"
#include "support/book_fixture.h"
#include "windows/twips.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using namespace korobo;
using namespace korobo::e2e;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMainWidth = 7200;
constexpr TwipsRect kBath{2880, 4200, 735, 375};
constexpr TwipsRect kSecondFriend{360, 660, 1000, 180};
constexpr TwipsRect kEnd{1320, 4320, 735, 495};
const std::string kMainTitle = "Korobo Ver1.1";

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "host_latency_bench: %s\n", what.c_str());
  std::exit(1);
}

// Waits, looking every millisecond, until the host's log holds line `count` times.
bool waitLog(const HostFolder& folder, const QString& line, int count) {
  const auto deadline = Clock::now() + 60s;
  while (Clock::now() < deadline) {
    if (folder.hostLog().count(line) >= count) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

int countPrefix(const HostFolder& folder, const QString& prefix) {
  return static_cast<int>(folder.hostLog().filter(prefix).size());
}

bool click(XInput& input, unsigned long window, const TwipsRect& control) {
  // The host's window may lie over Korobo's: bring Korobo forward first, as a user would.
  if (!input.activate(window)) return false;
  const auto rect = clientRect(window);
  if (!rect || rect->width == 0) return false;
  const double tpp = static_cast<double>(kMainWidth) / rect->width;
  return input.clickAt(window, static_cast<int>((control.left + control.width / 2.0) / tpp),
                       static_cast<int>((control.top + control.height / 2.0) / tpp));
}

struct Figures {
  std::vector<double> startToCommand;  // cold, then warm (Wine) or the one start (Qt)
  std::vector<double> click;
  std::vector<double> returnToTab;
};

struct Run {
  XInput& input;
  HostFolder& folder;
  std::unique_ptr<ChildProcess> korobo;
  unsigned long window = 0;

  // Starts korobo and clicks お風呂 the moment its window shows.
  double startAndFirstCommand() {
    const int before = static_cast<int>(folder.hostLog().count(QStringLiteral("command bath")));
    const auto start = Clock::now();
    korobo = std::make_unique<ChildProcess>(folder.file(QStringLiteral("korobo")),
                                            std::vector<std::string>{}, true);
    const auto shown = input.waitForWindow(kMainTitle, 30s);
    if (!shown || !waitUntil([&] { return clientRect(*shown).has_value(); }))
      die("korobo did not show");
    window = *shown;
    if (!click(input, window, kBath)) die("no click");
    if (!waitLog(folder, QStringLiteral("command bath"), before + 1)) die("no command");
    return msSince(start);
  }

  void end() {
    click(input, window, kEnd);
    if (!korobo->waitForExit(20s)) die("korobo did not end");
    korobo.reset();
  }
};

// Return on the second friend, each time until the host's mail window has the whole address.
std::vector<double> returnToTab(Run& run, int runs) {
  std::vector<double> times;
  if (!click(run.input, run.window, kSecondFriend)) die("no click");
  X11HostControl keyboard;
  const auto returnKey = parseKeyString(u"~");
  for (int i = 0; i < runs; ++i) {
    const int before = countPrefix(run.folder, QStringLiteral("mail-window address="));
    if (!keyboard.activate(QString::fromStdString(kMainTitle))) die("korobo not activated");
    const auto start = Clock::now();
    if (!keyboard.sendKeys(*returnKey)) die("no Return");
    const auto deadline = Clock::now() + 60s;
    while (countPrefix(run.folder, QStringLiteral("mail-window address=")) <= before) {
      if (Clock::now() > deadline) die("no address");
      std::this_thread::sleep_for(1ms);
    }
    times.push_back(msSince(start));
  }
  return times;
}

Figures measure(XInput& input, HostFolder& folder, WinePrefix* prefix, int runs) {
  Figures f;
  folder.write(QStringLiteral("TOMOMEMO.INI"),
               QByteArray("\" 0\",\" 0\",\"0\",\"1\",\"1\",\"1\"\r\n"));  // closes the host at exit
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

void addFriends(HostFolder& folder) {
  folder.write(kFriendsBookName,
               writeBook({test::bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                                           "taro@example.jp", 300),
                          test::bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"),
                                           "hanako(x)@example.jp", 12)}));
}

}  // namespace

// Return to Tab for an address of every printable ASCII character (94 and a letter) on the Win32
// host under Wine, the keyboard set before Korobo and the host start, against us.
int layouts(int runs) {
  if (auto reason = wineUnavailable()) die(*reason);
  ::unsetenv("WINEPREFIX");
  XSession session(true);
  if (!session.ok()) die(session.error());
  XInput input;
  WinePrefix prefix;
  if (!prefix.ok()) die(prefix.error());
  QByteArray address = "a";
  for (char c = 0x20; c < 0x7f; ++c) address += c;
  const struct {
    const char* name;
    std::vector<std::string> setxkbmap;
  } keyboards[] = {{"us", {"-layout", "us"}},
                   {"jp106", {"-model", "jp106", "-layout", "jp"}},
                   {"de", {"-layout", "de"}},
                   {"fr", {"-layout", "fr"}}};
  std::printf("host_latency_bench --layouts: Return to Tab, %zu characters, medians of %d, ms\n",
              static_cast<std::size_t>(address.size()), runs);
  double us = 0;
  for (const auto& k : keyboards) {
    if (!input.setLayout(k.setxkbmap)) die("setxkbmap failed");
    HostFolder folder(prefix);
    if (!folder.addWin32Host() || !folder.addKorobo()) die("the Win32 stand-in is not built");
    folder.write(kFriendsBookName,
                 writeBook({test::bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                                             "taro@example.jp", 300),
                            test::bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"),
                                             address, 12)}));
    folder.write(QStringLiteral("TOMOMEMO.INI"),
                 QByteArray("\" 0\",\" 0\",\"0\",\"1\",\"1\",\"1\"\r\n"));
    Run run{input, folder, nullptr, 0};
    run.startAndFirstCommand();
    const double median = ::median(returnToTab(run, runs));
    run.end();
    if (us == 0) us = median;
    std::printf("%-8s %10.1f %8.2f\n", k.name, median, median / us);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--layouts")
    return layouts(argc > 2 ? std::max(1, std::atoi(argv[2])) : 10);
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
