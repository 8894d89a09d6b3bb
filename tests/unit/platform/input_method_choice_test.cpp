/*
 * Tests which input method gets switched. chooseInputMethod combines the XMODIFIERS value, the
 * ordered list of XIM servers and which of fcitx5, fcitx 4 and ibus are running. ximServerNamed
 * extracts the @im= server name from XMODIFIERS, and modifiersInEnvironment extracts XMODIFIERS
 * from a NUL-separated environment block.
 */
#include "platform/input_method/input_method_choice.h"

#include <gtest/gtest.h>

using namespace korobo;

namespace {

// Names each kind so that EXPECT_STREQ prints a readable value when it fails; "?" covers values
// outside the enum.
const char* nameOf(InputMethodKind kind) {
  switch (kind) {
    case InputMethodKind::None:
      return "none";
    case InputMethodKind::Fcitx5:
      return "fcitx5";
    case InputMethodKind::Fcitx4:
      return "fcitx4";
    case InputMethodKind::IBus:
      return "ibus";
  }
  return "?";
}

}  // namespace

// GNOME starts ibus even where the user chose fcitx5: the host's own input method is the one
// switched, not the first that answers on the bus.
TEST(InputMethodChoice, TheOneTheHostTalksToIsSwitched) {
  // The flags are fcitx5, fcitx 4 and ibus, in that order, as the Only and AndIBus sets show.
  const InputMethodsRunning both{true, false, true};
  const InputMethodsRunning fcitx5Only{true, false, false};
  const InputMethodsRunning ibusOnly{false, false, true};
  const InputMethodsRunning fcitx4AndIBus{false, true, true};
  // The order of the servers decides the result only when XMODIFIERS names none.
  const std::vector<std::string> fcitxFirst{"fcitx", "ibus"};
  const std::vector<std::string> ibusFirst{"ibus", "fcitx"};
  const struct {
    const char* what;
    std::optional<std::string> modifiers;
    std::vector<std::string> servers;
    InputMethodsRunning running;
    InputMethodKind chosen;
  } cases[] = {
      {"@im=fcitx, both running", "@im=fcitx", ibusFirst, both, InputMethodKind::Fcitx5},
      {"@im=ibus, both running", "@im=ibus", fcitxFirst, both, InputMethodKind::IBus},
      {"@im=fcitx, fcitx 4", "@im=fcitx", {"fcitx"}, fcitx4AndIBus, InputMethodKind::Fcitx4},
      {"unset, fcitx's XIM server first", std::nullopt, fcitxFirst, both, InputMethodKind::Fcitx5},
      {"unset, ibus's XIM server first", std::nullopt, ibusFirst, both, InputMethodKind::IBus},
      {"unset, only ibus's XIM server", std::nullopt, {"ibus"}, both, InputMethodKind::IBus},
      {"empty, fcitx's XIM server", "", {"fcitx"}, both, InputMethodKind::Fcitx5},
      // The named server's input method does not run: the host has none of the others.
      {"@im=ibus, only fcitx5", "@im=ibus", {"fcitx"}, fcitx5Only, InputMethodKind::None},
      {"@im=fcitx, only ibus", "@im=fcitx", {"ibus"}, ibusOnly, InputMethodKind::None},
      {"@im=none", "@im=none", fcitxFirst, both, InputMethodKind::None},
      {"another XIM server", "@im=kinput2", {"kinput2"}, both, InputMethodKind::None},
      // Nothing tells: the first that runs, fcitx5 before fcitx 4 before ibus.
      {"nothing tells, both running", std::nullopt, {}, both, InputMethodKind::Fcitx5},
      {"nothing tells, ibus", std::nullopt, {}, ibusOnly, InputMethodKind::IBus},
      {"nothing runs", std::nullopt, {}, {}, InputMethodKind::None},
  };
  // Example: "@im=fcitx" with fcitx 4 and ibus running gives Fcitx4, because fcitx names either
  // fcitx version, and fcitx5 is not running.
  for (const auto& c : cases)
    EXPECT_STREQ(nameOf(chooseInputMethod(c.modifiers, c.servers, c.running)), nameOf(c.chosen))
        << c.what;
}

TEST(InputMethodChoice, XModifiersNameTheServer) {
  const struct {
    std::string_view modifiers;
    std::optional<std::string> server;
  } cases[] = {
      {"@im=ibus", "ibus"},         {"@im=fcitx", "fcitx"}, {"@foo=bar@im=fcitx", "fcitx"},
      {"@im=ibus@foo=bar", "ibus"}, {"@im=", std::nullopt}, {"", std::nullopt},
      {"ibus", std::nullopt},
  };
  // The @im= field is found among other @name=value fields; an empty name or a value without @im=
  // gives no server.
  for (const auto& c : cases) EXPECT_EQ(ximServerNamed(c.modifiers), c.server) << c.modifiers;
}

TEST(InputMethodChoice, XModifiersAreReadFromAProcessEnvironment) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view environ;
    std::optional<std::string> modifiers;
  } cases[] = {
      {"LANG=ja_JP.UTF-8\0XMODIFIERS=@im=ibus\0HOME=/home/a\0"sv, "@im=ibus"},
      {"XMODIFIERS=@im=fcitx"sv, "@im=fcitx"},
      {"XMODIFIERS=\0"sv, ""},
      // A name that only ends the same is another variable.
      {"MY_XMODIFIERS=@im=ibus\0LANG=C\0"sv, std::nullopt},
      {""sv, std::nullopt},
  };
  // The final NUL is optional, an empty value gives an empty string rather than nullopt, and only
  // a whole variable name matches.
  for (const auto& c : cases) EXPECT_EQ(modifiersInEnvironment(c.environ), c.modifiers);
}
