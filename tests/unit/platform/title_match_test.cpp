#include "platform/x11/title_match.h"

#include <gtest/gtest.h>

namespace korobo {
namespace {

struct Case {
  const char* name;
  std::vector<std::string> titles;
  std::string wanted;
  std::optional<std::size_t> picked;
};

class PickTitleTest : public ::testing::TestWithParam<Case> {};

TEST_P(PickTitleTest, PicksExactFirstThenPrefix) {
  EXPECT_EQ(pickTitle(GetParam().titles, GetParam().wanted), GetParam().picked);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, PickTitleTest,
    ::testing::Values(Case{"prefix", {"xterm", "Mimitto2001"}, "Mimi", 1},
                      Case{"exact_beats_earlier_prefix", {"Mimitto2001", "Mimi"}, "Mimi", 1},
                      Case{"first_of_two_prefixes", {"Mimi one", "Mimi two"}, "Mimi", 0},
                      Case{"case_sensitive", {"mimitto2001", "MIMI"}, "Mimi", std::nullopt},
                      Case{"no_match", {"メールを書く"}, "Mimi", std::nullopt},
                      Case{"japanese_exact", {"メールを書く2", "メールを書く"}, "メールを書く", 1},
                      Case{"longer_wanted", {"Mim"}, "Mimi", std::nullopt},
                      Case{"empty_wanted", {"", "Mimi"}, "", std::nullopt},
                      Case{"no_windows", {}, "Mimi", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korobo
