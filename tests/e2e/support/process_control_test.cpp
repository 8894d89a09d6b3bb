// The harness's own process handling: what a test starts ends with it, whole.

#include "process_control.h"
#include "session_bus.h"
#include "wait.h"

#include <gtest/gtest.h>

namespace korobo::e2e {
namespace {

// A program leading a group with two children of its own, as ibus-daemon and
// at-spi-bus-launcher are: ended, none of the group runs on.
TEST(EndProcess, EndsTheWholeGroupTheProgramLeads) {
  const pid_t shell = spawnProcess({"/bin/sh", "-c", "sleep 600 & sleep 600 & wait"});
  ASSERT_GT(shell, 0);
  ASSERT_TRUE(waitUntil([&] { return processesOfGroup(shell).size() == 3; }));
  endProcess(shell);
  EXPECT_EQ(processesOfGroup(shell), std::vector<pid_t>{});
  EXPECT_EQ(childrenLeft(), std::vector<pid_t>{});
}

// A program that never ends is given up at the deadline, and ended with what it started.
TEST(RunToEnd, GivesUpAtTheDeadlineAndEndsTheProgram) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runToEnd({"/bin/sh", "-c", "sleep 600 & wait"}, 300ms), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_EQ(childrenLeft(), std::vector<pid_t>{});
  EXPECT_EQ(runToEnd({"/bin/echo", "done"}), "done");
}

}  // namespace
}  // namespace korobo::e2e
