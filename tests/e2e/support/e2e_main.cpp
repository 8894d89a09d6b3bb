// Main of the end-to-end tests: orphans of the programs they start (the host is started
// detached) are handed to this process, so that they can be waited for and reaped. Every test
// ends with none of them left. A program whose every case was skipped says so by its exit code.

#include "e2e_exit.h"
#include "process_control.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace korobo::e2e {
namespace {

using namespace std::chrono_literals;

// After each test (its fixture is gone by then): a process it started and left running fails
// it, and is ended so that it cannot disturb the next one.
class NoProcessLeft : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    // What was just ended may take a moment to go.
    std::vector<pid_t> left;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!(left = childrenLeft()).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    if (left.empty()) return;
    std::string names;
    for (const pid_t pid : left) names += "\n  " + describeProcess(pid);
    ADD_FAILURE() << "processes left running after the test:" << names;
    for (const pid_t pid : left) endProcess(pid);
  }
};

}  // namespace
}  // namespace korobo::e2e

int main(int argc, char** argv) {
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  ::testing::InitGoogleTest(&argc, argv);
  // Appended after the printer, so that it runs before the printer reports the test's end.
  ::testing::UnitTest::GetInstance()->listeners().Append(new korobo::e2e::NoProcessLeft);
  const int result = RUN_ALL_TESTS();
  return korobo::e2e::exitCode(result, *::testing::UnitTest::GetInstance());
}
