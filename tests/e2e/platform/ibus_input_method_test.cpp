// ibus's engine is global: Korobo's "off" is the keyboard engine of the layout in use, its "on"
// the input method engine last seen on. Against a real ibus-daemon.

#include "im_session.h"
#include "process_control.h"
#include "qt_app.h"
#include "wait.h"
#include "x_input.h"
#include "x_session.h"

#include "platform/input_method/session_bus_input_method.h"
#include "platform/input_method/xim_servers.h"
#include "platform/x11/xlib_connection.h"

#include <gtest/gtest.h>

#include <memory>

namespace korobo::e2e {
namespace {

class IBusInputMethodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok()) << session.error();
    ASSERT_TRUE(input.ok());
    ibus = std::make_unique<IBusSession>();
    ASSERT_TRUE(ibus->ok()) << ibus->error();
    app = std::make_unique<QtApp>();
  }

  XSession session{false};
  XInput input;
  std::unique_ptr<IBusSession> ibus;
  std::unique_ptr<QtApp> app;
  xlib::Connection x;
};

TEST_F(IBusInputMethodTest, OffIsTheKeyboardEngineOfTheLayoutInUseAndOnTheEngineBefore) {
  const struct {
    std::vector<std::string> layout;
    std::string keyboardEngine;
  } cases[] = {
      {{"-layout", "us"}, "xkb:us::eng"},
      {{"-layout", "de"}, "xkb:de::deu"},
      {{"-model", "jp106", "-layout", "jp"}, "xkb:jp::jpn"},
      {{"-layout", "fr", "-variant", "bepo"}, "xkb:fr:bepo:fra"},
      // A list of layouts, one per group: the group in use.
      {{"-layout", "us,de", "-option", "grp:shifts_toggle"}, "xkb:us::eng"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyboardEngine);
    ASSERT_TRUE(input.setLayout(c.layout));
    ASSERT_TRUE(ibus->setEngine("anthy"));
    SessionBusInputMethod im(x);
    EXPECT_EQ(im.isOn(), true);
    ASSERT_TRUE(im.setOn(false));
    EXPECT_EQ(ibus->engine(), c.keyboardEngine);
    EXPECT_EQ(im.isOn(), false);
    ASSERT_TRUE(im.setOn(true));
    EXPECT_EQ(ibus->engine(), "anthy");
  }
}

TEST_F(IBusInputMethodTest, TheNewMailWindowGetsTheEngineLastSeenOn) {
  ASSERT_TRUE(input.setLayout({"-layout", "us"}));
  SessionBusInputMethod im(x);
  EXPECT_EQ(im.isOn(), true);
  // The user switches ibus off; off again changes nothing.
  ASSERT_TRUE(ibus->setEngine("xkb:us::eng"));
  EXPECT_EQ(im.isOn(), false);
  ASSERT_TRUE(im.setOn(false));
  EXPECT_EQ(ibus->engine(), "xkb:us::eng");
  im.openFor(std::nullopt);
  EXPECT_EQ(ibus->engine(), "xkb:us::eng");
  im.openFor(WindowId{1});
  EXPECT_EQ(ibus->engine(), "anthy");
}

TEST(InputMethodWithoutOne, NothingIsOnAndNothingSwitches) {
  XSession session{false};
  ASSERT_TRUE(session.ok()) << session.error();
  QtApp app;
  xlib::Connection x;
  SessionBusInputMethod im(x);
  EXPECT_EQ(im.isOn(), std::nullopt);
  EXPECT_FALSE(im.setOn(false));
  EXPECT_FALSE(im.setOn(true));
}

// GNOME starts ibus beside the user's fcitx5, both on one session bus: the input method switched
// is the one XMODIFIERS names for the program typed into (here, with no window focused, Korobo's
// own), not the first that runs.
TEST(TwoInputMethodsOnOneBus, TheOneXModifiersNamesIsSwitched) {
  XSession session{false};
  ASSERT_TRUE(session.ok()) << session.error();
  XInput input;
  ASSERT_TRUE(input.setLayout({"-layout", "us"}));
  InputMethodSession fcitx;
  ASSERT_TRUE(fcitx.ok()) << fcitx.error();
  IBusSession ibus(IBusSession::Bus::OnTheSameBus);
  ASSERT_TRUE(ibus.ok()) << ibus.error();
  QtApp app;
  xlib::Connection x;
  SessionBusInputMethod im(x);

  // XMODIFIERS=@im=ibus, as GNOME sets it.
  EXPECT_EQ(im.isOn(), true);
  ASSERT_TRUE(im.setOn(false));
  EXPECT_EQ(ibus.engine(), "xkb:us::eng");
  ASSERT_TRUE(im.setOn(true));
  EXPECT_EQ(ibus.engine(), "anthy");

  // The user's own choice: fcitx5 is switched, ibus's engine is left alone.
  const auto modifiers = environmentValue("XMODIFIERS");
  ::setenv("XMODIFIERS", "@im=fcitx", 1);
  (void)im.setOn(false);
  EXPECT_EQ(ibus.engine(), "anthy");
  restoreEnvironment("XMODIFIERS", modifiers);
}

// ibus-x11, its XIM server apart from the daemon, answers the round trip that typing waits on.
TEST_F(IBusInputMethodTest, ItsXimServerAnswersTheRoundTrip) {
  ASSERT_TRUE(waitUntil([&] { return xlib::XimServers(x).any(); }));
  xlib::XimServers servers(x);
  EXPECT_TRUE(servers.roundTrip(5s));
  EXPECT_TRUE(servers.roundTrip(5s));
}

}  // namespace
}  // namespace korobo::e2e
