#include "platform/process/host_locale.h"

#include "platform/process/process_launch.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace korobo {
namespace {

using namespace std::string_literals;

struct Environment {
  const char* name;
  std::string block;  // as /proc/<pid>/environ holds it
  std::string locale;
  bool japanese;
};

class CharacterLocaleTest : public ::testing::TestWithParam<Environment> {};

TEST_P(CharacterLocaleTest, FollowsTheOrderOfTheCLibrary) {
  EXPECT_EQ(characterLocale(GetParam().block), GetParam().locale);
  EXPECT_EQ(isJapaneseLocale(characterLocale(GetParam().block)), GetParam().japanese);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, CharacterLocaleTest,
    ::testing::Values(
        Environment{"lang_alone", "HOME=/h\0LANG=de_DE.UTF-8\0"s, "de_DE.UTF-8", false},
        Environment{"lc_all_first", "LANG=de_DE.UTF-8\0LC_ALL=ja_JP.UTF-8\0LC_CTYPE=C\0"s,
                    "ja_JP.UTF-8", true},
        Environment{"lc_ctype_over_lang", "LC_CTYPE=ja_JP.eucJP\0LANG=en_US.UTF-8\0"s,
                    "ja_JP.eucJP", true},
        Environment{"empty_lc_all_skipped", "LC_ALL=\0LANG=ja_JP.UTF-8\0"s, "ja_JP.UTF-8", true},
        // Only the category of character types counts, not that of messages.
        Environment{"messages_do_not_count", "LC_MESSAGES=ja_JP.UTF-8\0LANG=fr_FR.UTF-8\0"s,
                    "fr_FR.UTF-8", false},
        Environment{"none", "HOME=/h\0"s, "C", false},
        Environment{"no_end_nul", "LANG=ja"s, "ja", true},
        Environment{"not_a_prefix", "LANG=jam_JM.UTF-8\0"s, "jam_JM.UTF-8", false},
        Environment{"like_named_variable", "XLANG=ja_JP.UTF-8\0MY_LC_ALL=ja\0"s, "C", false},
        Environment{"with_modifier", "LANG=ja_JP@x\0"s, "ja_JP@x", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The running host's locale is read from its process's environment.
TEST(RunsInJapanese, ReadsTheEnvironmentOfTheRunningProcess) {
  const struct {
    const char* locale;
    bool japanese;
  } cases[] = {{"ja_JP.UTF-8", true}, {"de_DE.UTF-8", false}};
  for (const auto& c : cases) {
    LaunchPlan plan{
        "/bin/sleep", {"sleep", "30"}, {{"LC_ALL", c.locale}}, "/", {"LC_CTYPE", "LANG"}};
    auto watch = launchDetached(plan);
    ASSERT_TRUE(watch);
    // Its environment is its own once it runs sleep, and readable a moment after the exec
    // (until the new program's memory is set up the kernel gives an empty one).
    const std::string exe = "/proc/" + std::to_string(watch->pid()) + "/exe";
    std::error_code ec;
    for (int i = 0; i < 2000 && std::filesystem::read_symlink(exe, ec).filename() != "sleep"; ++i)
      ::usleep(5000);
    std::optional<bool> seen = runsInJapanese(watch->pid());
    for (int i = 0; i < 2000 && !seen; ++i) {
      ::usleep(5000);
      seen = runsInJapanese(watch->pid());
    }
    EXPECT_EQ(seen, c.japanese) << c.locale;
    ::kill(watch->pid(), SIGKILL);
    for (int i = 0; i < 2000 && watch->running(); ++i) ::usleep(5000);
  }
}

TEST(RunsInJapanese, NothingForAProcessThatIsNotThere) {
  EXPECT_EQ(runsInJapanese(0x7ffffff0), std::nullopt);
  EXPECT_FALSE(isWineProcess(0x7ffffff0));
}

// Only a program under Wine has a code page: it is known by the loader it runs as.
TEST(IsWineProcess, KnowsWinesLoaderByName) {
  test::TempFolder folder;
  for (const auto& [name, wine] :
       {std::pair{"wine64-preloader", true}, {"wine", true}, {"sleep", false}, {"mywine", false}}) {
    const std::filesystem::path copy = folder.path() / name;
    std::filesystem::copy_file("/bin/sleep", copy);
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    auto watch = launchDetached({copy, {name, "30"}, {}, "/", {}});
    ASSERT_TRUE(watch) << name;
    const std::string exe = "/proc/" + std::to_string(watch->pid()) + "/exe";
    std::error_code ec;
    for (int i = 0; i < 2000 && std::filesystem::read_symlink(exe, ec) != copy; ++i) ::usleep(5000);
    EXPECT_EQ(isWineProcess(watch->pid()), wine) << name;
    ::kill(watch->pid(), SIGKILL);
    for (int i = 0; i < 2000 && watch->running(); ++i) ::usleep(5000);
  }
}

}  // namespace
}  // namespace korobo
