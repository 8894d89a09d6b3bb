// The system clock: readings, and a date change that the system refuses. The refusal is only
// ever tried by a child process that lacks CAP_SYS_TIME.

#include "process_control.h"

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
  EXPECT_GE(second - first, 0.05);
  clock.sleepFor(-1.0);  // nothing
  EXPECT_GE(clock.seconds(), second);
}

TEST(SystemClockTest, NowIsTheLocalTime) {
  SystemClock clock;
  const QDateTime now = clock.now();
  EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
  EXPECT_LE(std::abs(now.secsTo(QDateTime::currentDateTime())), 2);
}

TEST(SystemClockTest, SetDateWithoutTheRightIsRefusedWithAMessage) {
  ChildProcess probe(KOROBO_CLOCK_PROBE, {}, /*dropSystemTime=*/true);
  ASSERT_TRUE(probe.started()) << "setpriv is needed to run it without CAP_SYS_TIME";
  const auto status = probe.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0) << probe.output();
  EXPECT_NE(probe.output().find("権限"), std::string::npos) << probe.output();
}

}  // namespace
}  // namespace korobo::e2e
