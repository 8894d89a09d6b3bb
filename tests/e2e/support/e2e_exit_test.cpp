#include "e2e_exit.h"

#include <gtest/gtest.h>

namespace korobo::e2e {
namespace {

TEST(E2eExitCode, ASkipIsReportedOnlyWhenEveryCaseSkippedAndNoneFailed) {
  const struct {
    int result, toRun, skipped, expected;
  } cases[] = {
      {0, 3, 3, kEverythingSkipped},  // all skipped
      {0, 3, 2, 0},                   // one ran and passed
      {1, 3, 2, 1},                   // one failed beside the skips
      {1, 3, 3, 1},                   // a failure, whatever the counts say
      {0, 0, 0, 0},                   // nothing to run: a listing, a filter that matched none
      {0, 4, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(exitCode(c.result, c.toRun, c.skipped), c.expected)
        << c.result << " " << c.toRun << " " << c.skipped;
}

}  // namespace
}  // namespace korobo::e2e
