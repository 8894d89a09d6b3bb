/*
 * Runs a test case with ordinary rights, forking and dropping to the user nobody only when the
 * process is root, and turns the child's exit status into failures here.
 */
#include "support/as_ordinary_user.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace korobo::test {

void asOrdinaryUser(const std::function<void()>& testCase) {
  if (::geteuid() != 0) {
    testCase();
    return;
  }
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_TRUE(nobody && nobody->pw_uid != 0) << "no ordinary user \"nobody\" to run as";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  // Flushed before the fork so buffered output is not written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Groups first, then the group, then the user: afterwards none of root's rights is left.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 ||
        ::setuid(0) == 0)
      ::_exit(3);
    testCase();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the case ended by signal " << WTERMSIG(status);
  // Exit 3 is reserved for a failed drop of rights, and 1 for a case that failed in the child.
  ASSERT_NE(WEXITSTATUS(status), 3) << "could not become the user nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed as the user nobody (see above)";
}

}  // namespace korobo::test
