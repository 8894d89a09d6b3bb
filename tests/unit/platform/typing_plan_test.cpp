#include "platform/x11/typing_plan.h"

#include "support/test_keymaps.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <map>
#include <set>
#include <string>

namespace korobo::xlib {
namespace {

using namespace test;
using Kind = TypingStep::Kind;

// A few keys of each layout the users have; every other key is a spare one (8, 9, 10...).
const Keymap us = keymapOf({{11, two(XK_2, XK_at)},
                            {18, two(XK_9, XK_parenleft)},
                            {38, two(XK_a, XK_A)},
                            {60, two(XK_period, XK_greater)}});
const Keymap de = keymapOf({{24, four(XK_q, XK_Q, XK_at, XK_Greek_OMEGA)}, {38, two(XK_a, XK_A)}});
const Keymap fr = keymapOf({{18, four(XK_ccedilla, XK_9, XK_asciicircum, XK_plusminus)},
                            {24, four(XK_a, XK_A, XK_ae, XK_AE)}});
const Keymap jp =
    keymapOf({{34, two(XK_at, XK_grave)}, {38, two(XK_a, XK_A)}, {132, two(XK_backslash, XK_bar)}});

unsigned char namedKey(KeySymbol sym) {
  static const std::map<KeySymbol, unsigned char> keys = {
      {XK_Return, 36}, {XK_Control_L, 37}, {XK_Alt_L, 64}, {XK_Shift_L, kShiftKey}};
  const auto it = keys.find(sym);
  return it == keys.end() ? 0 : it->second;
}

std::vector<Stroke> text(std::initializer_list<KeySymbol> characters) {
  std::vector<Stroke> strokes;
  for (const KeySymbol sym : characters) {
    strokes.push_back({Stroke::Kind::Character, true, sym});
    strokes.push_back({Stroke::Kind::Character, false, sym});
  }
  return strokes;
}
std::vector<Stroke> joined(std::vector<Stroke> first, const std::vector<Stroke>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}
std::vector<Stroke> repeated(KeySymbol sym, int times) {
  std::vector<Stroke> strokes;
  for (int i = 0; i < times; ++i) strokes = joined(strokes, text({sym}));
  return strokes;
}
// A modifier of the notation held around a character: "^9" is Control and 9.
std::vector<Stroke> shortcut(KeySymbol modifier, KeySymbol character) {
  return {{Stroke::Kind::Modifier, true, modifier},
          {Stroke::Kind::Character, true, character},
          {Stroke::Kind::Character, false, character},
          {Stroke::Kind::Modifier, false, modifier}};
}
std::vector<Stroke> key(KeySymbol sym) {
  return {{Stroke::Kind::Key, true, sym}, {Stroke::Kind::Key, false, sym}};
}

// The steps as a line: +38 press, -38 release, W wait until processed, rt the input method's
// round trip (hrt: cut short while a key is down), map8=a/b and back8 a spare key.
std::string written(const std::vector<TypingStep>& steps) {
  std::string line;
  for (const TypingStep& s : steps) {
    if (!line.empty()) line += ' ';
    const std::string code = std::to_string(s.code);
    switch (s.kind) {
      case Kind::Press:
        line += "+" + code;
        break;
      case Kind::Release:
        line += "-" + code;
        break;
      case Kind::Map:
        line += "map" + code + "=" + XKeysymToString(s.plain) + "/" + XKeysymToString(s.shifted);
        break;
      case Kind::PutBack:
        line += "back" + code;
        break;
      case Kind::WaitProcessed:
        line += "W";
        break;
      case Kind::InputMethodRoundTrip:
        line += "rt";
        break;
      case Kind::HeldKeyRoundTrip:
        line += "hrt";
        break;
      case Kind::CapsLockOff:
        line += "caps-off";
        break;
      case Kind::CapsLockOn:
        line += "caps-on";
        break;
    }
  }
  return line;
}

std::string times(const std::string& steps, int n) {
  std::string line;
  for (int i = 0; i < n; ++i) line += steps + " ";
  return line;
}

struct Case {
  const char* what;
  const Keymap& keymap;
  std::vector<Stroke> strokes;
  std::string steps;
  bool capsLocked = false;
  std::vector<unsigned char> held = {};
  bool roundTrip = false;
};

std::vector<Case> cases() {
  return {
      {"us text: Shift where the character sits on the shifted level", us,
       text({XK_a, XK_at, XK_period}), "+38 -38 +50 +11 -11 -50 +60 -60"},
      {"Caps Lock is off while the keys go and on again after", us, text({XK_A}),
       "caps-off +50 +38 -38 -50 caps-on", true},
      {"a Shift still held from the click is released first",
       us,
       text({XK_a}),
       "-50 +38 -38",
       false,
       {kShiftKey}},
      {"a named key", us, key(XK_Return), "+36 -36"},
      {"us ^9: Control and the key of 9", us, shortcut(XK_Control_L, XK_9), "+37 +18 -18 -37"},
      {"fr ^9 names the key that carries 9, without its Shift", fr, shortcut(XK_Control_L, XK_9),
       "+37 +18 -18 -37"},
      {"fr text 9 is Shift and that key", fr, text({XK_9}), "+50 +18 -18 -50"},
      {"a shortcut whose character no key carries: a spare key for the moment", us,
       shortcut(XK_Control_L, XK_ssharp), "+37 map8=ssharp/ssharp +8 -8 W back8 -37"},
      {"jp106: @ plain, | Shift and the yen key", jp, text({XK_at, XK_bar}),
       "+34 -34 +50 +132 -132 -50"},
      {"de: AltGr held through a run, a wait where the level changes", de, text({XK_at, XK_at}),
       "+108 W +24 -24 +24 -24 -108 W"},
      {"de: AltGr let go between plain characters", de, text({XK_a, XK_at, XK_a}),
       "+38 -38 +108 W +24 -24 -108 W +38 -38"},
      {"de: Shift and AltGr", de, text({XK_Greek_OMEGA}), "+50 +108 W +24 -24 -108 W -50"},
      {"fr: an AltGr run across two keys", fr, text({XK_ae, XK_asciicircum}),
       "+108 W +24 -24 +18 -18 -108 W"},
      {"de: more than eight AltGr characters wait after the eighth", de, repeated(XK_at, 10),
       "+108 W " + times("+24 -24", 8) + "W " + times("+24 -24", 2) + "-108 W"},
      {"characters no key carries: two to a key on two keys, then one at a time", us,
       text({XK_ssharp, XK_udiaeresis, XK_odiaeresis, XK_adiaeresis, XK_eacute}),
       "map8=ssharp/udiaeresis map9=odiaeresis/adiaeresis +8 -8 +50 +8 -8 -50 +9 -9 +50 +9 -9 "
       "-50 map10=eacute/eacute +10 -10 W back10 W back8 back9"},
      {"a spare character typed twice stays on its key", us, text({XK_ssharp, XK_ssharp}),
       "map8=ssharp/ssharp +8 -8 +8 -8 W back8"},
      {"through an input method every key event has its round trip, cut short while a key is down",
       us,
       shortcut(XK_Control_L, XK_a),
       "+37 rt +38 hrt -38 rt -37 rt",
       false,
       {},
       true},
      {"through an input method: a named key and a Shift character",
       us,
       joined(key(XK_Return), text({XK_A})),
       "+36 hrt -36 rt +50 rt +38 hrt -38 rt -50 rt",
       false,
       {},
       true},
  };
}

TEST(TypingPlan, TheStepsOfEachKeyboardAndRule) {
  for (const Case& c : cases()) {
    const KeyboardState keyboard{&c.keymap, namedKey, c.capsLocked, c.held};
    TypingRules rules;
    rules.roundTripEveryKey = c.roundTrip;
    const auto steps = planTyping(c.strokes, keyboard, rules);
    ASSERT_TRUE(steps) << c.what << ": " << steps.error();
    EXPECT_EQ(written(*steps), c.steps) << c.what;
  }
}

// Whatever the text, the keyboard is left as it was found: every key pressed is released, every
// spare key put back, Caps Lock on again.
TEST(TypingPlan, EveryPlanLeavesTheKeyboardAsItWas) {
  for (Case c : cases()) {
    c.strokes.pop_back();  // a sequence whose last release never comes
    const KeyboardState keyboard{&c.keymap, namedKey, true, {}};
    const auto steps = planTyping(c.strokes, keyboard);
    ASSERT_TRUE(steps) << c.what;
    std::map<unsigned char, int> down, mapped;
    for (const TypingStep& s : *steps) {
      if (s.kind == Kind::Press) ++down[s.code];
      if (s.kind == Kind::Release && down[s.code] > 0) --down[s.code];
      if (s.kind == Kind::Map) ++mapped[s.code];
      if (s.kind == Kind::PutBack) --mapped[s.code];
    }
    for (const auto& [code, n] : down) EXPECT_EQ(n, 0) << c.what << ": key " << int(code);
    for (const auto& [code, n] : mapped) EXPECT_EQ(n, 0) << c.what << ": spare " << int(code);
    EXPECT_EQ(steps->back().kind, Kind::CapsLockOn) << c.what;
  }
}

// X repeats a key held past its repeat delay, and a round trip through a busy host and its input
// method takes seconds: between a key's press and its release comes no wait at all, or only the
// round trip that is cut short after the hold bound. Modifiers (XKB's keymaps do not repeat them)
// may be held through full waits. Every case of the table, under both rules.
TEST(TypingPlan, NoKeyThatRepeatsIsHeldThroughAFullWait) {
  for (const Case& c : cases()) {
    for (const bool roundTrip : {false, true}) {
      const KeyboardState keyboard{&c.keymap, namedKey, c.capsLocked, c.held};
      TypingRules rules;
      rules.roundTripEveryKey = roundTrip;
      const auto steps = planTyping(c.strokes, keyboard, rules);
      ASSERT_TRUE(steps) << c.what;
      std::set<unsigned char> modifiers = {namedKey(XK_Control_L), namedKey(XK_Alt_L),
                                           namedKey(XK_Shift_L)};
      for (const ModMask bit : {kShift, kAltGr, kLevel5})
        if (const auto code = c.keymap.modifierKey(bit)) modifiers.insert(*code);
      std::set<unsigned char> down;
      bool heldRoundTrips = false;
      for (const TypingStep& s : *steps) {
        if (s.kind == Kind::Press && !modifiers.contains(s.code)) down.insert(s.code);
        if (s.kind == Kind::Release) down.erase(s.code);
        const bool fullWait = s.kind == Kind::InputMethodRoundTrip || s.kind == Kind::WaitProcessed;
        EXPECT_FALSE(fullWait && !down.empty())
            << c.what << (roundTrip ? " (round trips)" : "") << ": " << written(*steps);
        heldRoundTrips = heldRoundTrips || s.kind == Kind::HeldKeyRoundTrip;
        // A cut-short round trip comes only while such a key is down, right after its press.
        if (s.kind == Kind::HeldKeyRoundTrip) {
          EXPECT_FALSE(down.empty()) << c.what;
        }
      }
      EXPECT_EQ(heldRoundTrips, roundTrip) << c.what;
    }
  }
}

// The hold bound is short and fixed, and well under the display's repeat delay whatever it is.
TEST(TypingPlan, TheHoldBoundStaysWellUnderTheRepeatDelay) {
  using std::chrono::milliseconds;
  const struct {
    std::optional<milliseconds> repeatDelay;
    milliseconds bound;
  } cases[] = {
      {milliseconds(660), milliseconds(150)},  // X's default
      {milliseconds(250), milliseconds(62)},   // a short one some users set
      {milliseconds(0), milliseconds(0)},
      {std::nullopt, milliseconds(150)},  // unreadable: the fixed bound
      {milliseconds(5000), milliseconds(150)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyHoldBound(c.repeatDelay), c.bound)
        << (c.repeatDelay ? c.repeatDelay->count() : -1);
    if (c.repeatDelay) {
      EXPECT_LE(keyHoldBound(c.repeatDelay) * 4, *c.repeatDelay);
    }
  }
}

TEST(TypingPlan, ASequenceTheKeyboardCannotTypeFailsBeforeAnyKey) {
  const struct {
    const char* what;
    const Keymap* keymap;
    std::vector<Stroke> strokes;
    std::string error;
  } failures[] = {
      {"a named key the keyboard lacks", &us, joined(text({XK_a}), key(XK_F35)),
       "このキーはキーボードにありません"},
      {"a character without a keymap", nullptr, text({XK_a}), "キーボードの配列を読めません"},
  };
  for (const auto& f : failures) {
    const auto steps = planTyping(f.strokes, {f.keymap, namedKey, true, {}});
    ASSERT_FALSE(steps) << f.what;
    EXPECT_EQ(steps.error(), f.error) << f.what;
  }
}

}  // namespace
}  // namespace korobo::xlib
