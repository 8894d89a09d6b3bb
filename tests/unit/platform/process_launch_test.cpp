#include "platform/process/process_launch.h"

#include "platform/desktop/desktop_host_control.h"
#include "remote/host_commands.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace korobo {
namespace {

namespace fs = std::filesystem;

EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

// Processes whose parent is this one, zombies included.
int childrenOfThisProcess() {
  int n = 0;
  const std::string self = std::to_string(::getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: comm may hold blanks, so read after its closing parenthesis.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == self) ++n;
  }
  return n;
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
  fs::path prefixHost = folder.path() / "prefix" / "drive_c" / "Program Files" / "Mimitto";
  std::vector<fs::path> wine{folder.path() / "missing-wine", folder.file(QStringLiteral("wine"))};
  // The host's locale as a machine that has it generated.
  std::function<bool(const char*)> hasJapanese = [](const char* name) {
    return std::string_view(name) == "ja_JP.UTF-8";
  };
};

TEST_F(ProcessLaunchTest, ALinuxProgramRunsItselfFromItsFolder) {
  folder.write(QStringLiteral("Mimitto20.EXE"), QByteArray("\x7f"
                                                           "ELF",
                                                           4));
  const auto plan = planLaunch(folder.file(QStringLiteral("Mimitto20.EXE")), environment({}), wine,
                               defaultWine32Markers(), hasJapanese);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->program, folder.file(QStringLiteral("Mimitto20.EXE")));
  EXPECT_EQ(plan->arguments, std::vector<std::string>{plan->program.string()});
  EXPECT_TRUE(plan->environment.empty());
  EXPECT_EQ(plan->workingFolder, folder.path());
  EXPECT_FALSE(plan->wine);
}

TEST_F(ProcessLaunchTest, AWindowsProgramRunsThroughWineInThePrefixThatHoldsIt) {
  const fs::path exe = prefixHost / "Mimitto20.EXE";
  std::ofstream(exe) << "MZ\x90";
  const auto plan = planLaunch(exe, environment({}), wine, defaultWine32Markers(), hasJapanese);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->program, folder.file(QStringLiteral("wine")));
  EXPECT_EQ(plan->arguments, (std::vector<std::string>{plan->program.string(), exe.string()}));
  EXPECT_TRUE(plan->wine);
  using Env = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(plan->environment, (Env{{"WINEDEBUG", "-all"},
                                    {"LANG", "ja_JP.UTF-8"},
                                    {"LC_ALL", "ja_JP.UTF-8"},
                                    {"LC_CTYPE", "ja_JP.UTF-8"},
                                    {"LANGUAGE", "ja"},
                                    {"WINEPREFIX", (folder.path() / "prefix").string()}}));
}

TEST_F(ProcessLaunchTest, AWinePrefixFromTheEnvironmentIsKept) {
  const fs::path exe = prefixHost / "Mimitto20.EXE";
  std::ofstream(exe) << "MZ";
  const auto plan = planLaunch(exe, environment({{"WINEPREFIX", "/home/u/.wine"}}), wine,
                               defaultWine32Markers(), hasJapanese);
  ASSERT_TRUE(plan);
  using Env = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(plan->environment, (Env{{"WINEDEBUG", "-all"},
                                    {"LANG", "ja_JP.UTF-8"},
                                    {"LC_ALL", "ja_JP.UTF-8"},
                                    {"LC_CTYPE", "ja_JP.UTF-8"},
                                    {"LANGUAGE", "ja"}}));
}

// Without the locale the host runs in CP932 all the same, but cannot find its files with Japanese
// names nor take what the input method composes: Korobo says how to generate it.
TEST_F(ProcessLaunchTest, AWindowsHostWithoutTheJapaneseLocaleFailsWithHowToGenerateIt) {
  const fs::path exe = prefixHost / "Mimitto20.EXE";
  std::ofstream(exe) << "MZ";
  std::vector<std::string> asked;
  const auto plan =
      planLaunch(exe, environment({}), wine, defaultWine32Markers(), [&](const char* name) {
        asked.emplace_back(name);
        return false;
      });
  ASSERT_FALSE(plan);
  EXPECT_EQ(asked, std::vector<std::string>{"ja_JP.UTF-8"});
  const QString says = plan.error().message;
  EXPECT_TRUE(says.contains(QStringLiteral("ja_JP.UTF-8 ロケールがありません")))
      << says.toStdString();
  EXPECT_TRUE(says.contains(
      QStringLiteral("sudo sed -i 's/^# *ja_JP.UTF-8/ja_JP.UTF-8/' /etc/locale.gen && "
                     "sudo locale-gen")))
      << says.toStdString();
  // A program of this machine needs no Windows locale.
  folder.write(QStringLiteral("linux-host"), QByteArray("\x7f"
                                                        "ELF",
                                                        4));
  EXPECT_TRUE(planLaunch(folder.file(QStringLiteral("linux-host")), environment({}), wine,
                         defaultWine32Markers(), [](const char*) { return false; }));
}

TEST(LocaleAvailable, KnowsTheCLibrarysLocales) {
  EXPECT_TRUE(localeAvailable("C.UTF-8"));
  EXPECT_FALSE(localeAvailable("xx_NOWHERE.UTF-8"));
}

// Wine gives an ANSI program the code page of its locale: the host runs in a Japanese one
// whatever the desktop's, and nothing else of the user's settings changes, nor Korobo's own.
TEST_F(ProcessLaunchTest, AWindowsHostRunsInAJapaneseLocaleAndNothingElseChanges) {
  // The fake wine writes the environment the host would see.
  folder.write(QStringLiteral("wine"),
               "#!/bin/sh\nenv > \"$0.env.tmp\" && mv \"$0.env.tmp\" \"$0.env\"\n");
  const fs::path exe = prefixHost / "Mimitto20.EXE";
  std::ofstream(exe) << "MZ";
  struct Desktop {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
  };
  const Desktop desktops[] = {
      {"German", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:en"}}},
      {"US with its own categories",
       {{"LANG", "en_US.UTF-8"},
        {"LC_CTYPE", "en_US.UTF-8"},
        {"LC_MESSAGES", "en_US.UTF-8"},
        {"LC_TIME", "en_GB.UTF-8"}}},
      {"C with LC_ALL", {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}}},
  };
  const char* const ours[] = {"LANG",    "LC_ALL",   "LC_CTYPE",  "LC_MESSAGES",
                              "LC_TIME", "LANGUAGE", "XMODIFIERS"};
  std::map<std::string, std::optional<std::string>> saved;
  for (const char* name : ours)
    saved[name] = std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt;
  for (const Desktop& desktop : desktops) {
    SCOPED_TRACE(desktop.name);
    for (const char* name : ours) ::unsetenv(name);
    for (const auto& [name, value] : desktop.settings) ::setenv(name, value, 1);
    ::setenv("XMODIFIERS", "@im=fcitx", 1);
    fs::remove(folder.file(QStringLiteral("wine.env")));
    const auto plan = planLaunch(exe, environment({}), wine, defaultWine32Markers(), hasJapanese);
    ASSERT_TRUE(plan);
    const auto watch = launchDetached(*plan);
    ASSERT_TRUE(watch);
    const fs::path out = folder.file(QStringLiteral("wine.env"));
    for (int i = 0; i < 2000 && !fs::exists(out); ++i) ::usleep(5000);
    ASSERT_TRUE(fs::exists(out));
    const QByteArrayList seen = folder.read(QStringLiteral("wine.env")).split('\n');
    for (const char* line : {"LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8", "LC_CTYPE=ja_JP.UTF-8",
                             "LANGUAGE=ja", "XMODIFIERS=@im=fcitx"})
      EXPECT_TRUE(seen.contains(line)) << line;
    // A category the user set stays in the host's environment; LC_ALL outranks it there.
    for (const auto& [name, value] : desktop.settings) {
      const QByteArray line = QByteArray(name) + '=' + value;
      const bool replaced = std::string_view(name).starts_with("LANG") ||
                            std::string_view(name) == "LC_ALL" ||
                            std::string_view(name) == "LC_CTYPE";
      EXPECT_EQ(seen.contains(line), !replaced) << line.toStdString();
      // Korobo's own is as it was.
      EXPECT_STREQ(std::getenv(name), value);
    }
    for (int i = 0; i < 2000 && watch->running(); ++i) ::usleep(5000);
  }
  for (const auto& [name, value] : saved) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
}

TEST_F(ProcessLaunchTest, AWindowsProgramWithoutWineFails) {
  folder.write(QStringLiteral("Mimitto20.EXE"), "MZ");
  const auto plan = planLaunch(folder.file(QStringLiteral("Mimitto20.EXE")), environment({}),
                               {folder.path() / "missing-wine"});
  ASSERT_FALSE(plan);
  EXPECT_TRUE(plan.error().message.contains(QStringLiteral("wine")));
}

// An MZ stub whose PE header names the machine (0x14c i386, 0x8664 x86-64).
QByteArray peImage(std::uint16_t machine) {
  QByteArray image(0x100, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  image[0x3c] = static_cast<char>(0x80);
  image.replace(0x80, 4, QByteArray("PE\0\0", 4));
  image[0x84] = static_cast<char>(machine & 0xff);
  image[0x85] = static_cast<char>(machine >> 8);
  return image;
}

TEST_F(ProcessLaunchTest, A32BitHostNeedsA32BitWine) {
  folder.write(QStringLiteral("Mimitto20.EXE"), peImage(0x14c));
  folder.write(QStringLiteral("host64.EXE"), peImage(0x8664));
  const fs::path marker = folder.file(QStringLiteral("wine32-loader"));
  const auto without = planLaunch(folder.file(QStringLiteral("Mimitto20.EXE")), environment({}),
                                  wine, {marker}, hasJapanese);
  ASSERT_FALSE(without);
  EXPECT_TRUE(without.error().message.contains(QStringLiteral("wine32:i386")))
      << without.error().message.toStdString();
  // A 64-bit host runs without it; with it, the 32-bit one runs too, as 32-bit processes.
  const auto host64 = planLaunch(folder.file(QStringLiteral("host64.EXE")), environment({}), wine,
                                 {marker}, hasJapanese);
  ASSERT_TRUE(host64);
  EXPECT_FALSE(host64->windows32);
  folder.write(QStringLiteral("wine32-loader"), "");
  const auto host32 = planLaunch(folder.file(QStringLiteral("Mimitto20.EXE")), environment({}),
                                 wine, {marker}, hasJapanese);
  ASSERT_TRUE(host32);
  EXPECT_TRUE(host32->windows32);
  EXPECT_TRUE(isWindows32Executable(folder.file(QStringLiteral("Mimitto20.EXE"))));
  EXPECT_FALSE(isWindows32Executable(folder.file(QStringLiteral("host64.EXE"))));
}

// The stand-ins as built (cross-compiled, then padded like host version 2.06): each is started as
// the Windows program of its kind, the 32-bit one as the real host is.
TEST_F(ProcessLaunchTest, TheBuiltStandInsStartAsWindowsProgramsOfTheirKind) {
  const struct {
    const char* built;
    bool windows32;
  } standIns[] = {{KOROBO_WIN32_HOST_EXE_BUILT, false}, {KOROBO_WIN32_HOST32_EXE_BUILT, true}};
  const fs::path marker = folder.file(QStringLiteral("wine32-loader"));
  folder.write(QStringLiteral("wine32-loader"), "");
  int tried = 0;
  for (const auto& s : standIns) {
    if (*s.built == '\0') continue;
    ++tried;
    const auto plan = planLaunch(s.built, environment({}), wine, {marker}, hasJapanese);
    ASSERT_TRUE(plan) << s.built;
    EXPECT_EQ(plan->program, folder.file(QStringLiteral("wine"))) << s.built;
    EXPECT_EQ(plan->windows32, s.windows32) << s.built;
    EXPECT_EQ(isWindows32Executable(s.built), s.windows32) << s.built;
  }
  if (tried == 0) GTEST_SKIP() << "no mingw-w64 cross compiler: no Win32 stand-in is built";
}

TEST_F(ProcessLaunchTest, MissingRelativeOrFolderTargetsFail) {
  EXPECT_FALSE(planLaunch(folder.file(QStringLiteral("none.EXE")), environment({}), wine));
  EXPECT_FALSE(planLaunch("Mimitto20.EXE", environment({}), wine));
  EXPECT_FALSE(planLaunch(folder.path(), environment({}), wine));
}

TEST_F(ProcessLaunchTest, LaunchReportsAProgramThatCannotRun) {
  folder.write(QStringLiteral("text"), "no program");
  LaunchPlan plan{folder.file(QStringLiteral("text")), {"text"}, {}, folder.path(), {}};
  // Other tests' children, when the tests share this process.
  const int before = childrenOfThisProcess();
  for (int i = 0; i < 20; ++i) {
    const auto result = launchDetached(plan);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().message.startsWith(QStringLiteral("text を起動できません: ")))
        << result.error().message.toStdString();
    // Reaped before the failure is returned: no child is left, running or a zombie.
    EXPECT_EQ(childrenOfThisProcess(), before) << "after start " << i;
  }
}

TEST_F(ProcessLaunchTest, LaunchRunsDetachedWithTheExtraEnvironment) {
  // A script that writes what it sees; it runs detached, so wait for its file.
  folder.write(
      QStringLiteral("probe.sh"),
      "#!/bin/sh\necho \"$KOROBO_PROBE ${KOROBO_LEFT_OUT-none} $(pwd)\" > \"$0.out.tmp\" && "
      "mv \"$0.out.tmp\" \"$0.out\"\n");
  const fs::path script = folder.file(QStringLiteral("probe.sh"));
  fs::permissions(script, fs::perms(0755));
  // One of our variables is left out of its environment.
  ::setenv("KOROBO_LEFT_OUT", "ours", 1);
  LaunchPlan plan{
      script, {script.string()}, {{"KOROBO_PROBE", "seen"}}, folder.path(), {"KOROBO_LEFT_OUT"}};
  const auto watch = launchDetached(plan);
  ASSERT_TRUE(watch);
  EXPECT_GT(watch->pid(), 0);
  const fs::path out = folder.file(QStringLiteral("probe.sh.out"));
  for (int i = 0; i < 2000 && !fs::exists(out); ++i) ::usleep(5000);
  ::unsetenv("KOROBO_LEFT_OUT");
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(folder.read(QStringLiteral("probe.sh.out")).trimmed(),
            QByteArray("seen none ") + QByteArray::fromStdString(folder.path().string()));
  // The watch sees the process end.
  for (int i = 0; i < 2000 && watch->running(); ++i) ::usleep(5000);
  EXPECT_FALSE(watch->running());
}

TEST_F(ProcessLaunchTest, TheWatchFollowsTheStartedProcess) {
  // A program that runs until its folder holds a file "stop".
  folder.write(QStringLiteral("wait.sh"), "#!/bin/sh\nwhile [ ! -e stop ]; do sleep 0.01; done\n");
  const fs::path script = folder.file(QStringLiteral("wait.sh"));
  fs::permissions(script, fs::perms(0755));
  const auto watch = launchDetached({script, {script.string()}, {}, folder.path(), {}});
  ASSERT_TRUE(watch);
  EXPECT_TRUE(watch->running());
  folder.write(QStringLiteral("stop"), "");
  for (int i = 0; i < 2000 && watch->running(); ++i) ::usleep(5000);
  EXPECT_FALSE(watch->running());
}

// A host start that ends in an error before any window (a Wine that cannot run the host says
// "Exec format error" and ends) is told at once, with its status and its last words.
TEST_F(ProcessLaunchTest, AStartThatEndsInAnErrorIsToldWithItsStatusAndLastLines) {
  const struct {
    const char* script;
    const char* status;
  } cases[] = {
      {"#!/bin/sh\nfor i in 1 2 3 4 5 6 7; do echo \"line $i\" >&2; done\n"
       "echo 'exec: /usr/lib/wine/wine: Exec format error' >&2\nexit 1\n",
       "終了コード 1"},
      {"#!/bin/sh\necho 'dying' >&2\nkill -9 $$\n", "シグナル 9"},
      // A Windows program's ExitProcess(-1): an exit code above 128, no signal.
      {"#!/bin/sh\necho 'dying' >&2\nexit 255\n", "終了コード 255"},
  };
  for (const auto& c : cases) {
    test::TempFolder hostFolder;
    hostFolder.write(QStringLiteral("Mimitto20.EXE"), c.script);
    fs::permissions(hostFolder.file(QStringLiteral("Mimitto20.EXE")), fs::perms(0755));
    test::FakePlatform fakes(hostFolder.path());
    DesktopHostControl x11;
    Platform platform{hostFolder.path(), x11,           fakes.inputMethod, fakes.capture,
                      fakes.clock,       fakes.dialogs, fakes.hostClock};
    HostCommands host(platform);
    const auto r = host.runHostCommand(u"^9");
    ASSERT_FALSE(r) << c.status;
    const QString message = r.error().message;
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.status))) << message.toStdString();
    if (QByteArray(c.status).startsWith("終了コード")) {
      EXPECT_FALSE(message.contains(u"シグナル"_qs)) << message.toStdString();
    }
    EXPECT_NE(message, kHostWindowMissing);
    if (QByteArray(c.script).contains("Exec format error")) {
      // The last five lines only.
      EXPECT_TRUE(
          message.endsWith(u"line 4\nline 5\nline 6\nline 7\n"
                           u"exec: /usr/lib/wine/wine: Exec format error"_qs))
          << message.toStdString();
      EXPECT_FALSE(message.contains(u"line 3"_qs));
    } else {
      EXPECT_TRUE(message.endsWith(u"dying"_qs)) << message.toStdString();
    }
  }
}

// The watch keeps how its own child ended, and reaps it: an exit code is an exit code whatever
// its value, and a signal is said only for a child a signal ended.
TEST_F(ProcessLaunchTest, TheWatchTellsHowItsChildEnded) {
  const struct {
    const char* script;
    ProcessEnd end;
  } cases[] = {
      {"#!/bin/sh\nexit 1\n", {.code = 1, .signal = 0}},
      {"#!/bin/sh\nexit 255\n", {.code = 255, .signal = 0}},
      {"#!/bin/sh\nexit 129\n", {.code = 129, .signal = 0}},
      {"#!/bin/sh\nkill -TERM $$\n", {.code = 0, .signal = SIGTERM}},
      {"#!/bin/sh\nkill -KILL $$\n", {.code = 0, .signal = SIGKILL}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    folder.write(QStringLiteral("ends.sh"), c.script);
    const fs::path script = folder.file(QStringLiteral("ends.sh"));
    fs::permissions(script, fs::perms(0755));
    const auto watch = launchDetached({script, {script.string()}, {}, folder.path(), {}});
    ASSERT_TRUE(watch);
    for (int i = 0; i < 2000 && watch->running(); ++i) ::usleep(5000);
    const auto end = watch->howEnded();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, c.end.code);
    EXPECT_EQ(end->signal, c.end.signal);
    EXPECT_FALSE(end->succeeded());
    EXPECT_EQ(::kill(watch->pid(), 0), -1) << "reaped, no zombie left";
  }
}

}  // namespace
}  // namespace korobo
