/*
 * Tests how planLaunch chooses a way to start a target and how launchDetached starts it. A file
 * whose content begins with the ELF signature runs itself from its own folder, even when it is
 * named .EXE. A file beginning with "MZ" runs through the first wine candidate that exists, with
 * WINEDEBUG=-all and, unless the looked-up environment already has one, a WINEPREFIX taken from
 * the folder above drive_c. Environment lookup is passed in as a function, so each test fakes it
 * from a map instead of reading the real environment.
 */
#include "platform/x11/process_launch.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>

namespace korobo {
namespace {

namespace fs = std::filesystem;

// The map is captured by value, so the lookup outlives its argument; a name not in the map yields
// nullopt, the same as an unset variable.
EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

class ProcessLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fake wine that is executable, and a Wine prefix holding the host.
    folder.write(QStringLiteral("wine"), "#!/bin/sh\n");
    fs::permissions(folder.file(QStringLiteral("wine")), fs::perms(0755));
    fs::create_directories(prefixHost);
  }

  test::TempFolder folder;
  // The host sits under prefix/drive_c, so the expected WINEPREFIX is folder/prefix, the folder
  // that holds drive_c.
  fs::path prefixHost = folder.path() / "prefix" / "drive_c" / "Program Files" / "Mimitto";
  // Candidates are tried in order; the missing first one makes planning pass over it to the fake
  // wine that exists.
  std::vector<fs::path> wine{folder.path() / "missing-wine", folder.file(QStringLiteral("wine"))};
};

TEST_F(ProcessLaunchTest, ALinuxProgramRunsItselfFromItsFolder) {
  // The literal is split because 'E' and 'F' are hex digits and would lengthen the \x7f escape;
  // the explicit length 4 writes exactly the signature.
  folder.write(QStringLiteral("Mimitto20.EXE"), QByteArray("\x7f"
                                                           "ELF",
                                                           4));
  const auto plan = planLaunch(folder.file(QStringLiteral("Mimitto20.EXE")), environment({}), wine);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->program, folder.file(QStringLiteral("Mimitto20.EXE")));
  // The program's own path is passed again as the first argument (argv[0]).
  EXPECT_EQ(plan->arguments, std::vector<std::string>{plan->program.string()});
  EXPECT_TRUE(plan->environment.empty());
  EXPECT_EQ(plan->workingFolder, folder.path());
}

TEST_F(ProcessLaunchTest, AWindowsProgramRunsThroughWineInThePrefixThatHoldsIt) {
  const fs::path exe = prefixHost / "Mimitto20.EXE";
  std::ofstream(exe) << "MZ\x90";
  const auto plan = planLaunch(exe, environment({}), wine);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->program, folder.file(QStringLiteral("wine")));
  EXPECT_EQ(plan->arguments, (std::vector<std::string>{plan->program.string(), exe.string()}));
  using Env = std::vector<std::pair<std::string, std::string>>;
  // Compared as a vector, so order counts: WINEDEBUG comes before WINEPREFIX.
  EXPECT_EQ(plan->environment,
            (Env{{"WINEDEBUG", "-all"}, {"WINEPREFIX", (folder.path() / "prefix").string()}}));
}

TEST_F(ProcessLaunchTest, AWinePrefixFromTheEnvironmentIsKept) {
  const fs::path exe = prefixHost / "Mimitto20.EXE";
  std::ofstream(exe) << "MZ";
  // With WINEPREFIX already set, only WINEDEBUG is added and the inherited prefix is left as it
  // is.
  const auto plan = planLaunch(exe, environment({{"WINEPREFIX", "/home/u/.wine"}}), wine);
  ASSERT_TRUE(plan);
  using Env = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(plan->environment, (Env{{"WINEDEBUG", "-all"}}));
}

TEST_F(ProcessLaunchTest, AWindowsProgramWithoutWineFails) {
  folder.write(QStringLiteral("Mimitto20.EXE"), "MZ");
  // The only candidate does not exist, so no wine is found and the error message names wine.
  const auto plan = planLaunch(folder.file(QStringLiteral("Mimitto20.EXE")), environment({}),
                               {folder.path() / "missing-wine"});
  ASSERT_FALSE(plan);
  EXPECT_TRUE(plan.error().message.contains(QStringLiteral("wine")));
}

// The three failing targets are a file that does not exist, a relative path and a folder.
TEST_F(ProcessLaunchTest, MissingRelativeOrFolderTargetsFail) {
  EXPECT_FALSE(planLaunch(folder.file(QStringLiteral("none.EXE")), environment({}), wine));
  EXPECT_FALSE(planLaunch("Mimitto20.EXE", environment({}), wine));
  EXPECT_FALSE(planLaunch(folder.path(), environment({}), wine));
}

TEST_F(ProcessLaunchTest, LaunchReportsAProgramThatCannotRun) {
  folder.write(QStringLiteral("text"), "no program");
  // Fields in order: program, arguments, extra environment, working folder; a text file with no
  // "#!" line cannot be executed, so the error comes back from the call itself.
  LaunchPlan plan{folder.file(QStringLiteral("text")), {"text"}, {}, folder.path()};
  const auto result = launchDetached(plan);
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().message.isEmpty());
}

TEST_F(ProcessLaunchTest, LaunchRunsDetachedWithTheExtraEnvironment) {
  // A script that writes what it sees; it runs detached, so wait for its file.
  folder.write(QStringLiteral("probe.sh"),
               "#!/bin/sh\necho \"$KOROBO_PROBE $(pwd)\" > \"$0.out.tmp\" && "
               "mv \"$0.out.tmp\" \"$0.out\"\n");
  const fs::path script = folder.file(QStringLiteral("probe.sh"));
  fs::permissions(script, fs::perms(0755));
  LaunchPlan plan{script, {script.string()}, {{"KOROBO_PROBE", "seen"}}, folder.path()};
  ASSERT_TRUE(launchDetached(plan));
  const fs::path out = folder.file(QStringLiteral("probe.sh.out"));
  // Polls up to 2000 times 5 ms, about 10 s, because the detached script finishes on its own
  // schedule.
  for (int i = 0; i < 2000 && !fs::exists(out); ++i) ::usleep(5000);
  ASSERT_TRUE(fs::exists(out));
  // "seen <folder>" shows both the extra variable and the working folder reached the script.
  EXPECT_EQ(folder.read(QStringLiteral("probe.sh.out")).trimmed(),
            QByteArray("seen ") + QByteArray::fromStdString(folder.path().string()));
}

}  // namespace
}  // namespace korobo
