// Tries to move the system date two days on, as the call-back does, and reports what happened.
// It refuses to try while it may set the clock: the tests run it without CAP_SYS_TIME only.
//   exit 0: refused by the system (printed: the message); 1: the date was changed;
//   3: not tried, the process holds CAP_SYS_TIME.

#include "platform/qt/system_clock.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool holdsSystemTime() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("CapEff:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> 25) & 1;
  return true;
}

}  // namespace

int main() {
  if (holdsSystemTime()) {
    std::puts("not tried: CAP_SYS_TIME");
    return 3;
  }
  korobo::SystemClock clock;
  const QDate today = clock.now().date();
  const auto result = clock.setDate(today.addDays(2));
  if (result) {
    (void)clock.setDate(today);  // put back at once: the probe only asks whether it may
    std::puts("changed");
    return 1;
  }
  std::puts(result.error().message.toUtf8().constData());
  return 0;
}
