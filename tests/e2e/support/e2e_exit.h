#pragma once

#include <gtest/gtest.h>

namespace korobo::e2e {

// The exit code with which an end-to-end program says that it ran nothing: every case skipped
// (no Wine, say). CTest shows the program as skipped for it (SKIP_RETURN_CODE).
inline constexpr int kEverythingSkipped = 77;

// A failure is always a failure; a skip only when every case that was to run skipped.
inline int exitCode(int result, int casesToRun, int casesSkipped) {
  if (result != 0) return result;
  return casesToRun > 0 && casesSkipped == casesToRun ? kEverythingSkipped : 0;
}

inline int exitCode(int result, const ::testing::UnitTest& run) {
  return exitCode(result, run.test_to_run_count(), run.skipped_test_count());
}

}  // namespace korobo::e2e
