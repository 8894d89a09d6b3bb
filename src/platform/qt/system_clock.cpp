#include "platform/qt/system_clock.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>

namespace korobo {

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

double SystemClock::seconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepFor(double seconds) {
  if (!(seconds > 0)) return;
  timespec left;
  left.tv_sec = static_cast<time_t>(std::floor(seconds));
  left.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace korobo
