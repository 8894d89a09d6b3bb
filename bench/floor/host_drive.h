#pragma once

// Korobo driving a stand-in host as a user would, for the benches: started from a host folder,
// clicked on its buttons, Return on a friend until the host's mail window has the address.

#include "host_folder.h"
#include "process_control.h"
#include "stats.h"
#include "x_input.h"

#include "windows/twips.h"

#include <QString>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace korobo::bench {

using namespace korobo::e2e;
using Clock = std::chrono::steady_clock;

// Controls of Korobo's full window, read from its layout table (korobo_controls.h).
extern const int kMainWidth;
extern const TwipsRect kBath;
extern const TwipsRect kSecondFriend;
extern const TwipsRect kEnd;
inline const std::string kMainTitle = "Korobo Ver1.1";

// Says what failed and ends the bench.
[[noreturn]] void die(const std::string& what);
// Waits, looking every millisecond, until the host's log holds line `count` times.
bool waitLog(const HostFolder& folder, const QString& line, int count);
int countPrefix(const HostFolder& folder, const QString& prefix);
// Clicks a control of Korobo's full window, bringing the window forward first.
bool click(XInput& input, unsigned long window, const TwipsRect& control);

struct Run {
  XInput& input;
  HostFolder& folder;
  std::unique_ptr<ChildProcess> korobo;
  unsigned long window = 0;

  // Starts korobo and clicks お風呂 the moment its window shows.
  double startAndFirstCommand();
  void end();
};

// Return on the second friend, each time until the host's mail window has the whole address.
std::vector<double> returnToTab(Run& run, int runs);

// Two friends, the second with a 20-character address.
void addFriends(HostFolder& folder);
// Settings with which Korobo closes the host when it ends, so that no host outlives a run.
void closeTheHostAtExit(HostFolder& folder);

}  // namespace korobo::bench
