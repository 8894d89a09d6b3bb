#include "snack/snack_random.h"

#include <chrono>

namespace korobo {

void ClockSeededRandom::seedFromClock() {
  // Nanoseconds, so that two loads within one second still draw differently.
  engine_.seed(
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

double ClockSeededRandom::next() {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  return unit(engine_);
}

}  // namespace korobo
