// Main of the end-to-end tests: orphans of the programs they start (the host is started
// detached) are handed to this process, so that they can be waited for and reaped.

#include <gtest/gtest.h>

#include <sys/prctl.h>

int main(int argc, char** argv) {
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
