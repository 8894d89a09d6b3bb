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
    ::testing::Values(
        Case{"prefix", {"xterm", "Mimitto2001"}, "Mimi", 1},
        Case{"exact_beats_earlier_prefix", {"Mimitto2001", "Mimi"}, "Mimi", 1},
        Case{"first_of_two_prefixes", {"Mimi one", "Mimi two"}, "Mimi", 0},
        Case{"case_sensitive", {"mimitto2001", "MIMI"}, "Mimi", std::nullopt},
        Case{"no_match", {"メールを書く"}, "Mimi", std::nullopt},
        Case{"japanese_exact", {"メールを書く2", "メールを書く"}, "メールを書く", 1},
        Case{"longer_wanted", {"Mim"}, "Mimi", std::nullopt},
        Case{"empty_wanted", {"", "Mimi"}, "", std::nullopt},
        Case{"no_windows", {}, "Mimi", std::nullopt},
        // A host in a Western locale shows its CP932 title read as CP1252.
        Case{"garbled_exact",
             {"Mimitto2001",
              "\u0192\u0081\u0081[\u0192\u2039\u201A\u00F0\u008F"
              "\u2018\u201A\u00AD"},
             "メールを書く",
             1},
        Case{"exact_before_garbled_prefix",
             {"\u0192\u0081\u0081[\u0192\u2039\u201A\u00F0\u008F\u2018\u201A"
              "\u00AD2",
              "メールを書く"},
             "メールを書く",
             1},
        Case{"garbled_missing_controls",
             {"\u0192[\u0192\u2039\u201A\u00F0\u2018\u201A\u00AD"},
             "メールを書く",
             std::nullopt},
        Case{"garbled_is_not_wanted_elsewhere", {"\u0192\u0081\u0081[\u0192\u2039"}, "メール", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct Reading {
  const char* name;
  std::string wanted;
  std::optional<std::string> shown;
};

class Cp1252ReadingTest : public ::testing::TestWithParam<Reading> {};

TEST_P(Cp1252ReadingTest, ReadsTheCp932BytesAsWindowsDoes) {
  EXPECT_EQ(cp932ReadAsCp1252(GetParam().wanted), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, Cp1252ReadingTest,
    ::testing::Values(
        // 83 81 81 5B 83 8B 82 F0 8F 91 82 AD: 0x81 and 0x8F are controls of that number.
        Reading{"mail_window", "メールを書く",
                "\u0192\u0081\u0081[\u0192\u2039\u201A\u00F0\u008F\u2018\u201A\u00AD"},
        // 81 40 (the ideographic blank), 95 5C (a trail byte that is a backslash on its own)
        Reading{"blank_and_backslash_trail", "\u3000\u8868", "\u0081@\u2022\\"},
        // B1 is half-width katakana A: one byte, Latin-1 from 0xA0 on.
        Reading{"half_width", "\uFF71", "\u00B1"},
        Reading{"ascii_reads_the_same", "Mimitto2001", std::nullopt},
        Reading{"no_cp932_form", "\u00E9t\u00E9", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korobo
