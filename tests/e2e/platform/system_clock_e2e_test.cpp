// The system clock: readings only (Korobo never sets it).

#include "platform/qt/system_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace korobo::e2e {
namespace {

TEST(SystemClockTest, SecondsDoNotGoBackAndSleepLastsAtLeastItsTime) {
  SystemClock clock;
  const double first = clock.seconds();
  clock.sleepFor(0.05);
  const double second = clock.seconds();
  // Sleeping 0.05 s must move the reading on by at least 0.05 s.
  EXPECT_GE(second - first, 0.05);
  // A negative duration must still leave the readings never going backwards.
  clock.sleepFor(-1.0);  // nothing
  EXPECT_GE(clock.seconds(), second);
}

TEST(SystemClockTest, NowIsTheLocalTime) {
  SystemClock clock;
  const QDateTime now = clock.now();
  EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
  // Two seconds of slack covers the gap between the two reads and a second boundary.
  EXPECT_LE(std::abs(now.secsTo(QDateTime::currentDateTime())), 2);
}

}  // namespace
}  // namespace korobo::e2e
