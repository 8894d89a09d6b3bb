#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace korobo::test;
namespace fs = std::filesystem;

namespace {

// Starts `program` from `folder` as a shell would, and returns what the probe printed.
std::string startedFrom(const fs::path& folder, const std::string& program) {
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string printed;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "exit status " + std::to_string(status);
  return printed;
}

}  // namespace

// A host folder may hold a link to the packaged program: the folder of the link it was started
// by is the program folder, as a Windows program's module path is the path it was started by.
TEST(ProgramFolder, IsTheFolderOfThePathItWasStartedBy) {
  TempFolder temp;
  const fs::path probe = fs::canonical(KOROBO_PROGRAM_FOLDER_PROBE);
  const fs::path host = temp.path() / "host folder";
  fs::create_directories(host);
  fs::create_symlink(probe, host / "korobo");
  fs::create_directory_symlink(host, temp.path() / "host link");
  const fs::path canonicalHost = fs::canonical(host);

  struct Case {
    fs::path from;
    std::string program;
    fs::path expected;
  };
  const Case cases[] = {
      {"/", (host / "korobo").string(), canonicalHost},
      {host, "./korobo", canonicalHost},
      {temp.path(), "host folder/../host folder/korobo", canonicalHost},
      // A link to the folder itself is the same folder.
      {"/", (temp.path() / "host link" / "korobo").string(), canonicalHost},
      // Started as itself, the program is in its own folder.
      {"/", probe.string(), probe.parent_path()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(startedFrom(c.from, c.program), c.expected.string()) << c.program;
  }
}
