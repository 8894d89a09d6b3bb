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

// A user's own link to a host folder's link (from ~/.local/bin, say) finds the host folder it
// points into: the first folder along the chain of links that holds the host. Where none does,
// the folder of the path it was started by stays the program folder.
TEST(ProgramFolder, IsTheFirstFolderAlongTheLinksThatHoldsTheHost) {
  TempFolder temp;
  const fs::path probe = fs::canonical(KOROBO_PROGRAM_FOLDER_PROBE);
  const fs::path root = fs::canonical(temp.path());
  // Two host folders, the host's name in another case in one of them.
  const fs::path host = root / "host folder";
  const fs::path other = root / "other host";
  for (const fs::path& folder : {host, other}) fs::create_directories(folder);
  temp.write(QStringLiteral("host folder/mimitto20.exe"), "host");
  temp.write(QStringLiteral("other host/Mimitto20.EXE"), "host");
  fs::create_symlink(probe, host / "korobo");
  fs::create_symlink(probe, other / "korobo");
  // Folders without the host: links from outside, and the package's own folder as a host-less
  // middle step.
  const fs::path bin = root / "bin";
  const fs::path lib = root / "lib";
  const fs::path lonely = root / "lonely";
  for (const fs::path& folder : {bin, lib, lonely}) fs::create_directories(folder);
  fs::create_symlink(host / "korobo", bin / "korobo");           // absolute target
  fs::create_symlink("../other host/korobo", bin / "relative");  // relative target
  fs::create_symlink(bin / "korobo", bin / "twice");             // bin -> bin -> host
  fs::create_symlink(probe, lib / "korobo");
  fs::create_symlink(lib / "korobo", bin / "through lib");  // bin -> lib -> probe: no host
  fs::create_symlink(other / "korobo", host / "to other");  // the first holding the host wins
  fs::create_symlink(lib / "korobo", lonely / "korobo");    // lonely -> lib -> probe
  fs::create_symlink(bin / "korobo", lib / "to host");      // lib -> bin -> host

  struct Case {
    fs::path from;
    std::string program;
    fs::path expected;
  };
  const Case cases[] = {
      // The package's link in a host folder, as before.
      {"/", (host / "korobo").string(), host},
      {host, "./korobo", host},
      // Links from outside a host folder.
      {"/", (bin / "korobo").string(), host},
      {bin, "./korobo", host},
      {"/", (bin / "relative").string(), other},
      {"/", (bin / "twice").string(), host},
      {"/", (lib / "to host").string(), host},
      {"/", (host / "to other").string(), host},
      // No folder along the chain holds the host: the folder it was started by, as before.
      {"/", (bin / "through lib").string(), bin},
      {lonely, "./korobo", lonely},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(startedFrom(c.from, c.program), c.expected.string()) << c.program;
  }
}
