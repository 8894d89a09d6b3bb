#include "remote/host_commands.h"

#include "support/fake_platform.h"
#include "support/qt_print.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace korobo;
using korobo::test::FakePlatform;
using korobo::test::TempFolder;

namespace {

// Puts the test process's current folder back after a step that changes it.
class KeepCurrentFolder {
 public:
  KeepCurrentFolder() : saved_(std::filesystem::current_path()) {}
  ~KeepCurrentFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

}  // namespace

TEST(HostCommands, RunHostCommandStepsInOrder) {
  FakePlatform fp;
  HostCommands host(fp.platform);
  ASSERT_TRUE(host.runHostCommand(u"%(FL)"));
  EXPECT_EQ(fp.log, QStringList({u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"keys %{DOWN}"_qs,
                                 u"activate Mimi"_qs, u"keys %(FL)"_qs}));
  // The preliminary keys go out before the host is activated, to whatever has the focus.
  ASSERT_EQ(fp.host.sent.size(), 3u);
  EXPECT_EQ(fp.host.sent[0].events.front(), (KeyEvent{KeyEvent::Type::Press, NamedKey::Alt, 0}));
}

TEST(HostCommands, EachFailingStepEndsTheCommandWithItsText) {
  struct {
    const char* what;
    bool startFails, hostRunning, sendFails;
    QStringList log;
    QString message;
    bool focusArrives = true;
  } cases[] = {
      {"start",
       true,
       true,
       false,
       {u"start Mimitto20.EXE"_qs},
       u"Mimittoを起動できませんでした。\nstart failed"_qs},
      {"activate",
       false,
       false,
       false,
       {u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"keys %{DOWN}"_qs, u"activate Mimi"_qs},
       kHostWindowMissing},
      // A window manager that ignores the request (weston): the window is there all the same.
      {"activation ignored",
       false,
       true,
       false,
       {u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"keys %{DOWN}"_qs, u"activate Mimi"_qs},
       kHostNotInFront,
       false},
      // Our own window's keys are posted to it, which cannot fail.
      {"send",
       false,
       true,
       true,
       {u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"keys %{DOWN}"_qs, u"activate Mimi"_qs,
        u"keys ^9"_qs},
       kHostKeysFailed},
  };
  for (const auto& c : cases) {
    FakePlatform fp;
    fp.host.startFails = c.startFails;
    fp.host.hostRunning = c.hostRunning;
    fp.host.sendFails = c.sendFails;
    fp.host.focusArrives = c.focusArrives;
    HostCommands host(fp.platform);
    auto r = host.runHostCommand(u"^9");
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error().message, c.message) << c.what;
    EXPECT_EQ(fp.log, c.log) << c.what;
  }
}

TEST(HostCommands, MalformedKeyStringStartsNothing) {
  FakePlatform fp;
  HostCommands host(fp.platform);
  EXPECT_FALSE(host.runHostCommand(u"%(FM"));
  EXPECT_FALSE(host.sendKeyString(u"{NOKEY}"));
  EXPECT_TRUE(fp.log.isEmpty()) << fp.log.join(u'|').toStdString();
}

TEST(HostCommands, CloseHostActivatesAndTypesAltF4Only) {
  FakePlatform fp;
  HostCommands host(fp.platform);
  ASSERT_TRUE(host.closeHost());
  EXPECT_EQ(fp.log, QStringList({u"activate Mimi"_qs, u"keys %({F4})"_qs}));
  ASSERT_EQ(fp.host.sent.size(), 1u);
  EXPECT_EQ(fp.host.sent[0].events.size(), 4u);  // Alt down, F4 down, F4 up, Alt up

  FakePlatform gone;
  gone.host.hostRunning = false;
  HostCommands noHost(gone.platform);
  auto r = noHost.closeHost();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, kHostWindowMissing);
  EXPECT_EQ(gone.log, QStringList({u"activate Mimi"_qs}));
}

TEST(HostCommands, StartFindsTheExecutableIgnoringCaseAndEntersTheFolder) {
  TempFolder folder;
  folder.write(QStringLiteral("mimitto20.exe"), QByteArray("MZ"));
  FakePlatform fp(folder.path());
  HostCommands host(fp.platform);
  KeepCurrentFolder keep;
  ASSERT_TRUE(host.runHostCommand(u"^h"));
  EXPECT_EQ(fp.log.front(), u"start mimitto20.exe"_qs);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.path()));
}

TEST(HostCommands, TypeTextSendsTheTextLiterally) {
  FakePlatform fp;
  HostCommands host(fp.platform);
  ASSERT_TRUE(host.typeText(u"%(FM)"_qs));
  EXPECT_EQ(fp.log, QStringList({u"text %(FM)"_qs}));
  ASSERT_EQ(fp.host.sent.size(), 1u);
  EXPECT_TRUE(fp.host.sent[0].literal);
  EXPECT_EQ(fp.host.sent[0].events.size(), 10u);  // five characters, each pressed and released
}

// An input method on would turn the text into kana: it is off for the typing only, also when
// the typing fails; one that is off, or none, is left alone.
TEST(HostCommands, TypeTextSwitchesAnInputMethodThatIsOnOffForTheTypingOnly) {
  const struct {
    std::optional<bool> on;
    bool sendFails;
    QStringList log;
  } cases[] = {
      {true, false, {u"ime off"_qs, u"text taro@a"_qs, u"ime on"_qs}},
      {true, true, {u"ime off"_qs, u"text taro@a"_qs, u"ime on"_qs}},
      {false, false, {u"text taro@a"_qs}},
      {std::nullopt, false, {u"text taro@a"_qs}},
  };
  for (const auto& c : cases) {
    FakePlatform fp;
    fp.inputMethod.on = c.on;
    fp.host.sendFails = c.sendFails;
    HostCommands host(fp.platform);
    EXPECT_EQ(host.typeText(u"taro@a"_qs).has_value(), !c.sendFails);
    EXPECT_EQ(fp.log, c.log);
    EXPECT_EQ(fp.inputMethod.on, c.on);
  }
}

TEST(HostCommands, NothingIsTypedWhileAStartIsInFlight) {
  const QString busy = u"busy "_qs + kWaitingForHost;
  struct {
    const char* what;
    bool hostWindow, windowAppears;
    QStringList log;
    bool ok;
  } cases[] = {
      // A host that runs already: the new start hands over to it and ends before any key.
      {"host running",
       true,
       true,
       {u"start Mimitto20.EXE"_qs, u"settle 3000"_qs, u"keys %{DOWN}"_qs, u"keys %{DOWN}"_qs,
        u"activate Mimi"_qs, u"keys ^9"_qs},
       true},
      // A host coming up: its window is waited for with a notice, then the command goes on.
      {"host coming up",
       false,
       true,
       {u"start Mimitto20.EXE"_qs, busy, u"waitWindow Mimi 60000"_qs, u"busy end"_qs,
        u"settle 3000"_qs, u"keys %{DOWN}"_qs, u"keys %{DOWN}"_qs, u"activate Mimi"_qs,
        u"keys ^9"_qs},
       true},
      // A host that never shows a window: the clear message after the bound, nothing typed.
      {"no window",
       false,
       false,
       {u"start Mimitto20.EXE"_qs, busy, u"waitWindow Mimi 60000"_qs, u"busy end"_qs,
        u"settle 0"_qs},
       false},
  };
  for (const auto& c : cases) {
    FakePlatform fp;
    fp.host.hostRunning = c.hostWindow;
    fp.host.windowAppears = c.windowAppears;
    fp.host.startsStayInFlight = true;
    HostCommands host(fp.platform);
    const auto r = host.runHostCommand(u"^9");
    EXPECT_EQ(r.has_value(), c.ok) << c.what;
    if (!r) {
      EXPECT_EQ(r.error().message, kHostWindowMissing) << c.what;
    }
    EXPECT_EQ(fp.log, c.log) << c.what;
  }
}

TEST(HostCommands, ThePreliminaryKeysGoOnlyIntoOurOwnFocusedWindow) {
  FakePlatform fp;
  fp.host.ownFocus = false;  // the host that came up, or another program, has the focus
  HostCommands host(fp.platform);
  ASSERT_TRUE(host.runHostCommand(u"^9"));
  EXPECT_EQ(fp.log, QStringList({u"start Mimitto20.EXE"_qs, u"activate Mimi"_qs, u"keys ^9"_qs}));
}

// A start that ends in an error says why at once; with a host window there, it does not matter.
TEST(HostCommands, AStartThatEndedInAnErrorSaysWhy) {
  const QString why =
      u"Mimittoを起動できませんでした（終了コード 1）。\nexec: Exec format error"_qs;
  struct {
    const char* what;
    bool inFlight, hostWindow;
    bool ok;
  } cases[] = {
      {"ended before the first look", false, false, false},
      {"ended while its window was waited for", true, false, false},
      {"a host window is there", false, true, true},
  };
  for (const auto& c : cases) {
    FakePlatform fp;
    fp.host.startsStayInFlight = c.inFlight;
    fp.host.hostRunning = c.hostWindow;
    fp.host.windowAppears = false;
    fp.host.startFailure = why;
    HostCommands host(fp.platform);
    const auto r = host.runHostCommand(u"^9");
    ASSERT_EQ(r.has_value(), c.ok) << c.what;
    if (!r) {
      EXPECT_EQ(r.error().message, why) << c.what;
    }
    EXPECT_EQ(fp.log.filter(u"keys"_qs).isEmpty(), !c.ok) << c.what;
  }
}

TEST(HostCommands, EveryHostStepWaitsForAStartInFlight) {
  // The close steps, the activation alone (capture, compact window) and plain typing.
  const std::function<Result<>(HostCommands&)> steps[] = {
      [](HostCommands& h) { return h.closeHost(); },
      [](HostCommands& h) -> Result<> {
        KOROBO_TRY(h.activateHost());
        return {};
      },
      [](HostCommands& h) { return h.typeText(u"a"_qs); },
  };
  for (const auto& step : steps) {
    FakePlatform fp;
    fp.host.startsStayInFlight = true;
    fp.host.hostRunning = false;
    HostCommands host(fp.platform);
    ASSERT_TRUE(host.startHost());
    EXPECT_EQ(fp.log, QStringList{u"start Mimitto20.EXE"_qs});  // the start alone waits for nothing
    ASSERT_TRUE(step(host));
    ASSERT_GE(fp.log.size(), 6);
    EXPECT_EQ(fp.log[2], u"waitWindow Mimi 60000"_qs);
    EXPECT_EQ(fp.log[4], u"settle 3000"_qs);
    EXPECT_FALSE(fp.log[5].startsWith(u"busy"_qs));
  }
}

// What the platform says of a start that failed before any host ran reaches the user whole,
// after the headline: it is what the user can act on.
TEST(HostCommands, AStartThatFailsBeforeTheHostRunsSaysWhy) {
  const QString reasons[] = {
      u"Mimitto20.EXE が見つかりません"_qs,
      u"Mimitto20.EXE は Windows のプログラムですが、wine がインストールされていません"_qs,
      u"Mimitto20.EXE は 32 ビットの Windows プログラムですが、32 ビット版の Wine がインストール"
      u"されていません。\nDebian では次のようにしてインストールしてください:\nsudo dpkg "
      u"--add-architecture i386 && sudo apt-get update && sudo apt-get install wine32:i386"_qs,
      u"wine を起動できません: Permission denied"_qs,
  };
  for (const QString& reason : reasons) {
    FakePlatform fp;
    fp.host.startFails = true;
    fp.host.startError = reason;
    HostCommands host(fp.platform);
    const auto r = host.runHostCommand(u"^9");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, u"Mimittoを起動できませんでした。\n"_qs + reason);
    EXPECT_EQ(fp.log, QStringList{u"start Mimitto20.EXE"_qs});
  }
}

// A host started outside Korobo in another locale shows its texts garbled: the first command asks
// once whether to restart it in Japanese, and closes it first when the user agrees.
TEST(HostCommands, AHostInAnotherLocaleIsOfferedARestartInJapaneseOnce) {
  const QString ask = u"msg 49 ころぼからMimittoを起動しなおします"_qs;
  const QStringList command = {u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"keys %{DOWN}"_qs,
                               u"activate Mimi"_qs, u"keys ^9"_qs};
  const QStringList closing = {ask, u"activate Mimi"_qs, u"keys %({F4})"_qs};
  const struct {
    const char* what;
    std::optional<bool> inJapanese;
    std::function<void(FakePlatform&)> arrange;
    QStringList log;  // of the first command
    std::optional<QString> fails;
    std::optional<bool> after;  // the host's locale after it
  } cases[] = {
      {"agreed", false, [](FakePlatform& fp) { fp.host.closingChecks = 3; }, closing + command,
       std::nullopt, true},
      {"refused", false, [](FakePlatform& fp) { fp.dialogs.answers = {MsgAnswer::Cancel}; },
       QStringList({ask}) + command, std::nullopt, false},
      {"does not close", false, [](FakePlatform& fp) { fp.host.closingChecks = 1000000; }, closing,
       u"Mimittoを終了できませんでした"_qs, false},
      {"in Japanese", true, [](FakePlatform&) {}, command, std::nullopt, true},
      {"locale unknown", std::nullopt, [](FakePlatform&) {}, command, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    FakePlatform fp;
    fp.host.inJapanese = c.inJapanese;
    fp.clock.autoStep = 0.5;
    c.arrange(fp);
    HostCommands host(fp.platform);
    auto r = host.runHostCommand(u"^9");
    EXPECT_EQ(r.has_value(), !c.fails) << c.what;
    if (c.fails && !r) {
      EXPECT_EQ(r.error().message, *c.fails) << c.what;
    }
    EXPECT_EQ(fp.log, c.log) << c.what;
    EXPECT_EQ(fp.host.hostInJapanese(kHostTitlePrefix), c.after) << c.what;
    // Asked once: the next command runs as usual, whatever the answer was.
    fp.log.clear();
    fp.host.closingChecks = 0;
    EXPECT_TRUE(host.runHostCommand(u"^9")) << c.what;
    EXPECT_EQ(fp.log, command) << c.what;
  }
}

TEST(HostCommands, TheRestartQuestionSaysTheTextsAreGarbled) {
  FakePlatform fp;
  fp.host.inJapanese = false;
  HostCommands host(fp.platform);
  ASSERT_TRUE(host.bringUpHost(1));
  ASSERT_EQ(fp.dialogs.prompts, QStringList({hostLocaleRestartPrompt()}));
  const QStringList lines = hostLocaleRestartPrompt().split(u"\r\n"_qs);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], u"  いまのMimittoは、ころぼの外から日本語以外の環境で起動されています。"_qs);
  EXPECT_TRUE(lines[1].contains(u"文字化け"_qs));
  EXPECT_TRUE(lines[2].contains(u"起動しなおします"_qs));
}
