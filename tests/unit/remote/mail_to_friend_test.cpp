#include "remote/mail_to_friend.h"

#include "support/fake_platform.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace korobo;
using korobo::test::FakePlatform;

namespace {

const QString kAddress = u"taro@example.jp"_qs;

}  // namespace

TEST(MailToFriend, ReturnKeySequenceAwaitsTheNewMailWindowAndItsFocusBeforeTheAddress) {
  // A new-mail window that never shows (another host version) only delays the address.
  for (const bool windowComes : {true, false}) {
    FakePlatform fp;
    fp.host.titledWindowComes = windowComes;
    HostCommands host(fp.platform);
    mailToSelectedFriend(host, kAddress);
    QStringList expected = {u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"activate Mimi"_qs,
                            u"keys %(FN)"_qs, u"await メールを書く"_qs};
    if (windowComes) expected << u"focus 50"_qs;
    expected << u"text taro@example.jp"_qs << u"keys {TAB}"_qs;
    EXPECT_EQ(fp.log, expected) << windowComes;
  }
}

// Shown is not focused (mutter focuses a new window some milliseconds after managing it): an
// address is never typed into a window that did not get the focus, whichever that is.
TEST(MailToFriend, NoAddressIsTypedWhenTheNewMailWindowDoesNotGetTheFocus) {
  for (auto run : {&mailToSelectedFriend, &mailToSelectedFriendWithInputMethod}) {
    FakePlatform fp;
    fp.host.windowFocusArrives = false;
    fp.inputMethod.on = true;
    HostCommands host(fp.platform);
    run(host, kAddress);
    const qsizetype await = fp.log.indexOf(u"await メールを書く"_qs);
    ASSERT_GE(await, 0);
    EXPECT_EQ(
        fp.log.mid(await + 1),
        QStringList({u"focus 50"_qs, u"notify Mimittoのウィンドウを前面にできませんでした"_qs}));
  }
}

TEST(MailToFriend, DoubleClickSequenceOpensTheInputMethodForTheNewMailWindow) {
  FakePlatform fp;
  HostCommands host(fp.platform);
  mailToSelectedFriendWithInputMethod(host, kAddress);
  EXPECT_EQ(fp.log, QStringList({u"activate Mimi"_qs, u"keys %(FN)"_qs, u"await メールを書く"_qs,
                                 u"focus 50"_qs, u"text taro@example.jp"_qs, u"keys {TAB}"_qs,
                                 u"ime 50"_qs}));

  // No new window came: the one of that title shown again gets the focus, the address and the
  // input method; without one, the address goes as it would have, and nothing is switched on.
  for (const bool oldOne : {true, false}) {
    FakePlatform noWindow;
    noWindow.host.titledWindowComes = false;
    if (oldOne) noWindow.host.windows.insert(u"メールを書く"_qs, 42);
    HostCommands host2(noWindow.platform);
    mailToSelectedFriendWithInputMethod(host2, kAddress);
    const QStringList expected =
        oldOne ? QStringList({u"await メールを書く besides 42 for 1000"_qs, u"find メールを書く"_qs,
                              u"focus 42"_qs, u"text taro@example.jp"_qs, u"keys {TAB}"_qs,
                              u"ime 42"_qs})
               : QStringList({u"await メールを書く"_qs, u"text taro@example.jp"_qs,
                              u"keys {TAB}"_qs, u"find メールを書く"_qs, u"ime none"_qs});
    EXPECT_EQ(noWindow.log.mid(2), expected) << oldOne;
  }
}

// A new-mail window left open from before is not the one the keys open: the address waits for
// a window that was not there, and not long, as the host may show the old one again instead;
// then the old one is given the focus before the address (the Win32 host shows it again, and
// mutter did not give it the focus the host asked for).
TEST(MailToFriend, AWindowLeftOpenFromBeforeIsNotTheNewOne) {
  for (auto run : {&mailToSelectedFriend, &mailToSelectedFriendWithInputMethod}) {
    for (const bool newOneComes : {true, false}) {
      FakePlatform fp;
      fp.host.windows.insert(u"メールを書く"_qs, 42);
      fp.host.titledWindowComes = newOneComes;
      HostCommands host(fp.platform);
      run(host, kAddress);
      const qsizetype keys = fp.log.indexOf(u"keys %(FN)"_qs);
      ASSERT_GE(keys, 0);
      QStringList expected = {u"await メールを書く besides 42 for 1000"_qs};
      if (newOneComes)
        expected << u"focus 50"_qs;
      else
        expected << u"find メールを書く"_qs << u"focus 42"_qs;
      expected << u"text taro@example.jp"_qs;
      EXPECT_EQ(fp.log.mid(keys + 1, expected.size()), expected) << newOneComes;
    }
  }
}

TEST(MailToFriend, AddressWithNotationCharactersIsTypedAsItStands) {
  const QString address = u"a%b^c+d~e{f}(g)[h]@例え.jp"_qs;
  for (auto run : {&mailToSelectedFriend, &mailToSelectedFriendWithInputMethod}) {
    FakePlatform fp;
    HostCommands host(fp.platform);
    run(host, address);
    EXPECT_TRUE(fp.log.contains(u"text "_qs + address));
    const auto typed = std::find_if(fp.host.sent.begin(), fp.host.sent.end(),
                                    [](const KeySequence& s) { return s.literal; });
    ASSERT_NE(typed, fp.host.sent.end());
    QString chars;
    for (const KeyEvent& e : typed->events) {
      EXPECT_EQ(e.key, NamedKey::None);  // no modifier, no named key
      if (e.type == KeyEvent::Type::Press) chars += QString::fromUcs4(&e.character, 1);
    }
    EXPECT_EQ(chars, address);
  }
}

TEST(MailToFriend, NoSelectionSendsNothing) {
  for (auto run : {&mailToSelectedFriend, &mailToSelectedFriendWithInputMethod}) {
    FakePlatform fp;
    HostCommands host(fp.platform);
    run(host, std::nullopt);
    EXPECT_TRUE(fp.log.isEmpty()) << fp.log.join(u'|').toStdString();
  }
}

TEST(MailToFriend, FailedStepIsToldAndNothingMoreIsTyped) {
  const struct {
    const char* what;
    void (*run)(HostCommands&, const std::optional<QString>&);
    bool startFails, hostRunning, sendFails;
    QStringList log;
    bool focusArrives = true;
  } cases[] = {
      {"A start",
       &mailToSelectedFriend,
       true,
       true,
       false,
       {u"start Mimitto20.EXE"_qs, u"notify Mimittoを起動できませんでした。\nstart failed"_qs}},
      {"A activate",
       &mailToSelectedFriend,
       false,
       false,
       false,
       {u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"activate Mimi"_qs,
        u"notify Mimittoのウィンドウが見つかりません"_qs}},
      {"B activate",
       &mailToSelectedFriendWithInputMethod,
       false,
       false,
       false,
       {u"activate Mimi"_qs, u"notify Mimittoのウィンドウが見つかりません"_qs}},
      // The host is there, but the window manager ignored the request (weston).
      {"A activation ignored",
       &mailToSelectedFriend,
       false,
       true,
       false,
       {u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"activate Mimi"_qs,
        u"notify Mimittoのウィンドウを前面にできませんでした"_qs},
       false},
      {"B activation ignored",
       &mailToSelectedFriendWithInputMethod,
       false,
       true,
       false,
       {u"activate Mimi"_qs, u"notify Mimittoのウィンドウを前面にできませんでした"_qs},
       false},
      {"B keys",
       &mailToSelectedFriendWithInputMethod,
       false,
       true,
       true,
       {u"activate Mimi"_qs, u"keys %(FN)"_qs, u"notify Mimittoにキーを送れませんでした"_qs}},
  };
  for (const auto& c : cases) {
    FakePlatform fp;
    fp.host.startFails = c.startFails;
    fp.host.hostRunning = c.hostRunning;
    fp.host.sendFails = c.sendFails;
    fp.host.focusArrives = c.focusArrives;
    HostCommands host(fp.platform);
    c.run(host, kAddress);
    EXPECT_EQ(fp.log, c.log) << c.what;
  }
}
