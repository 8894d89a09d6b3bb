#include "host_drive.h"

#include "korobo_controls.h"
#include "wait.h"
#include "window_probe.h"

#include "friends/friends_book.h"
#include "platform/desktop/desktop_host_control.h"
#include "remote/key_notation.h"
#include "support/book_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace korobo::bench {

const int kMainWidth = e2e::kMainWidth;
const TwipsRect kBath = e2e::kBath;
const TwipsRect kSecondFriend = e2e::kSecondFriend;
const TwipsRect kEnd = e2e::kEnd;

void die(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

// Counts whole-line matches, so callers pass the count seen before plus one to wait for a new
// line; polls every 1 ms for up to 60 s.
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
  // Control rectangles are scaled by the window's real width. For example, if kMainWidth were 7500
  // and the client area 500 px wide, this would give 15 per pixel, and a control with left 1500
  // and width 600 would be clicked at x = 120.
  const double tpp = static_cast<double>(kMainWidth) / rect->width;
  return input.clickAt(window, static_cast<int>((control.left + control.width / 2.0) / tpp),
                       static_cast<int>((control.top + control.height / 2.0) / tpp));
}

double Run::startAndFirstCommand() {
  // The count is taken before the launch so that lines from earlier runs in the same log cannot
  // satisfy the wait.
  const int before = static_cast<int>(folder.hostLog().count(QStringLiteral("command bath")));
  const auto start = Clock::now();
  korobo = std::make_unique<ChildProcess>(folder.file(QStringLiteral("korobo")),
                                          std::vector<std::string>{}, true);
  const auto shown = input.waitForWindow(kMainTitle, 30s);
  // A found window may not yet report a client rectangle, and `click` needs one to scale the
  // coordinates.
  if (!shown || !waitUntil([&] { return clientRect(*shown).has_value(); }))
    die("korobo did not show");
  window = *shown;
  if (!click(input, window, kBath)) die("no click");
  if (!waitLog(folder, QStringLiteral("command bath"), before + 1)) die("no command");
  return msSince(start);
}

void Run::end() {
  click(input, window, kEnd);
  // Resetting the pointer only after a confirmed exit means the child object is dropped only for a
  // finished process.
  if (!korobo->waitForExit(20s)) die("korobo did not end");
  korobo.reset();
}

std::vector<double> returnToTab(Run& run, int runs) {
  std::vector<double> times;
  if (!click(run.input, run.window, kSecondFriend)) die("no click");
  DesktopHostControl keyboard;
  const auto returnKey = parseKeyString(u"~");
  for (int i = 0; i < runs; ++i) {
    // The count is taken anew each round, and activation stays outside the timed span, so each
    // time covers only the key and the host's reaction.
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

void addFriends(HostFolder& folder) {
  folder.write(kFriendsBookName,
               writeBook({test::bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                                           "taro@example.jp", 300),
                          test::bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"),
                                           "hanako(x)@example.jp", 12)}));
}

void closeTheHostAtExit(HostFolder& folder) {
  folder.write(QStringLiteral("TOMOMEMO.INI"),
               QByteArray("\" 0\",\" 0\",\"0\",\"1\",\"1\",\"1\"\r\n"));
}

}  // namespace korobo::bench
