// The stand-in host driven through the real X11 back end, with and without a window manager.

#include "host_folder.h"
#include "process_control.h"
#include "support/qt_print.h"
#include "two_friends_book.h"
#include "wait.h"
#include "x_input.h"
#include "x_session.h"

#include "friends/friends_book.h"
#include "platform/desktop/desktop_host_control.h"
#include "remote/key_notation.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korobo::e2e {
namespace {

class HostsimTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok()) << session.error();
    ASSERT_TRUE(folder.addHost()) << "the stand-in host is not built";
    folder.write(kFriendsBookName, twoFriends());
  }

  Result<> keys(const QString& notation) {
    auto parsed = parseKeyString(notation);
    if (!parsed) return std::unexpected(parsed.error());
    return host->sendKeys(*parsed);
  }

  // Starts the host and waits until its window is up.
  void startHost() {
    ASSERT_TRUE(host->start(folder.file(QStringLiteral("Mimitto20.EXE"))));
    ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("ready")));
  }

  bool logHas(const QString& line) const { return folder.hostLog().contains(line); }

  XSession session{GetParam()};
  HostFolder folder;
  std::unique_ptr<DesktopHostControl> host = std::make_unique<DesktopHostControl>();
};

TEST_P(HostsimTest, TakesTheHostsShortcutsAndIsDoneWithEachBeforeSendKeysReturns) {
  startHost();
  ASSERT_TRUE(host->activate(QStringLiteral("Mimi")));

  // Each check right after sendKeys: the wait must not return before the host has handled
  // the keys.
  ASSERT_TRUE(keys(QStringLiteral("%(FM)")));
  EXPECT_TRUE(logHas(QStringLiteral("command mail-check")));
  ASSERT_TRUE(keys(QStringLiteral("^9")));
  EXPECT_TRUE(logHas(QStringLiteral("command bath")));
  ASSERT_TRUE(keys(QStringLiteral("^i")));
  EXPECT_TRUE(logHas(QStringLiteral("command how-is-pet")));
  ASSERT_TRUE(keys(QStringLiteral("^h")));
  EXPECT_TRUE(logHas(QStringLiteral("command snack")));
  ASSERT_TRUE(keys(QStringLiteral("%(FL)")));
  EXPECT_TRUE(logHas(QStringLiteral("command inbox")));
  ASSERT_TRUE(keys(QStringLiteral("%{DOWN}")));
  EXPECT_TRUE(logHas(QStringLiteral("key Alt+Down")));
  ASSERT_TRUE(keys(QStringLiteral("{DOWN}")));
  EXPECT_TRUE(logHas(QStringLiteral("key Down")));

  const QStringList expected = {QStringLiteral("key Alt+F"),
                                QStringLiteral("key Alt+M"),
                                QStringLiteral("command mail-check"),
                                QStringLiteral("mail-counts friends=2"),
                                QStringLiteral("key Ctrl+9"),
                                QStringLiteral("command bath"),
                                QStringLiteral("key Ctrl+I"),
                                QStringLiteral("command how-is-pet"),
                                QStringLiteral("key Ctrl+H"),
                                QStringLiteral("command snack"),
                                QStringLiteral("key Alt+F"),
                                QStringLiteral("key Alt+L"),
                                QStringLiteral("command inbox"),
                                QStringLiteral("key Alt+Down"),
                                QStringLiteral("key Down")};
  QStringList log = folder.hostLog();
  log.removeAll(QStringLiteral("started"));
  log.removeAll(QStringLiteral("ready"));
  log.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("labels ")); });
  EXPECT_EQ(log, expected);
  // Every line carries the host's own clock, read as it was written.
  for (const HostLogLine& l : folder.hostClockLog())
    EXPECT_LE(std::abs(l.clock.secsTo(QDateTime::currentDateTime())), 60) << l.line.toStdString();

  // The mail check raised every count by one, held at the top.
  const auto book = parseBook(folder.read(kFriendsBookName));
  ASSERT_EQ(book.records.size(), 2u);
  EXPECT_EQ(book.records[0].count, 301);
  EXPECT_EQ(book.records[1].count, 65535);
}

TEST_P(HostsimTest, NewMailWindowTakesAnAddressTypedLiterallyAndTabMovesOn) {
  startHost();
  ASSERT_TRUE(host->activate(QStringLiteral("Mimi")));
  ASSERT_TRUE(keys(QStringLiteral("%(FN)")));
  EXPECT_TRUE(logHas(QStringLiteral("command new-mail")));
  EXPECT_TRUE(host->findWindow(QStringLiteral("メールを書く")).has_value());
  EXPECT_FALSE(host->findWindow(QStringLiteral("メールを")).has_value());

  // Every character that means something in the key notation, typed as itself.
  const QString address = QStringLiteral("a%b^c+d~e{f}g(h)i[j]");
  ASSERT_TRUE(host->sendKeys(literalText(address)));
  ASSERT_TRUE(keys(QStringLiteral("{TAB}")));
  EXPECT_TRUE(logHas(QStringLiteral("mail-window address=") + address));
}

TEST_P(HostsimTest, CharactersWithoutAKeyArriveThroughASpareKey) {
  startHost();
  ASSERT_TRUE(host->activate(QStringLiteral("Mimi")));
  ASSERT_TRUE(keys(QStringLiteral("%(FN)")));
  XInput input;
  const auto keymapBefore = input.keySymbols();
  ASSERT_FALSE(keymapBefore.empty());
  // More than two such characters (two go on a spare key), one of them twice, and one in a
  // shortcut, which has a spare key of its own.
  const QString address = QStringLiteral("あ¥é😀xé¥ø");
  ASSERT_TRUE(host->sendKeys(literalText(address)));
  ASSERT_TRUE(keys(QStringLiteral("^ß{TAB}")));
  EXPECT_TRUE(logHas(QStringLiteral("mail-window address=") + address));
  EXPECT_EQ(input.keySymbols(), keymapBefore);
  // The keymap is as it was: a plain key still types its own character (back in the field,
  // which selects its text, End first).
  ASSERT_TRUE(keys(QStringLiteral("+{TAB}{END}q{TAB}")));
  EXPECT_TRUE(logHas(QStringLiteral("mail-window address=") + address + u'q'));
}

TEST_P(HostsimTest, ManyKeysInOneStringAreAllHandledWhenSendKeysReturns) {
  startHost();
  ASSERT_TRUE(host->activate(QStringLiteral("Mimi")));
  ASSERT_TRUE(keys(QStringLiteral("{DOWN 200}")));
  EXPECT_EQ(folder.hostLog().count(QStringLiteral("key Down")), 200);
}

// Without a window manager no one moves the focus on a click: this case runs with one only.
class HostsimUnderAWindowManager : public HostsimTest {};

TEST_P(HostsimUnderAWindowManager, AClickInAWindowGivesItTheFocus) {
  ASSERT_TRUE(session.hasWindowManager());
  startHost();
  ASSERT_TRUE(host->activate(QStringLiteral("Mimi")));
  ASSERT_TRUE(keys(QStringLiteral("%(FN)")));
  XInput input;
  const auto main = input.waitForWindow("Mimitto2001");
  const auto mail = input.waitForWindow("メールを書く");
  ASSERT_TRUE(main && mail);
  ASSERT_TRUE(input.hasFocus(*mail));
  ASSERT_TRUE(input.clickAt(*main, 20, 20));
  EXPECT_TRUE(waitUntil([&] { return input.hasFocus(*main); }));
}

TEST_P(HostsimTest, AltF4ClosesTheHost) {
  startHost();
  const auto pids = processesIn(folder.path());
  ASSERT_EQ(pids.size(), 1u);
  ASSERT_TRUE(host->activate(QStringLiteral("Mimi")));
  ASSERT_TRUE(keys(QStringLiteral("%({F4})")));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("exit")));
  EXPECT_TRUE(waitForProcessExit(pids.front()));
  EXPECT_TRUE(logHas(QStringLiteral("command close")));
  // Without a window manager the host saw the key itself; with one, openbox took it.
  EXPECT_EQ(logHas(QStringLiteral("key Alt+F4")), !session.hasWindowManager());
  EXPECT_FALSE(host->activate(QStringLiteral("Mimi")));
}

TEST_P(HostsimTest, ASecondStartBringsTheRunningHostForwardAndEnds) {
  startHost();
  XInput input;
  const auto window = input.waitForWindow("Mimitto2001");
  ASSERT_TRUE(window);
  ASSERT_TRUE(host->start(folder.file(QStringLiteral("Mimitto20.EXE"))));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("already-running")));
  EXPECT_TRUE(folder.waitForHostLog(QStringLiteral("raised")));
  EXPECT_TRUE(waitUntil([&] { return processesIn(folder.path()).size() == 1; }));
  EXPECT_EQ(folder.hostLog().count(QStringLiteral("ready")), 1);
}

TEST_P(HostsimTest, ActivationFailsWhenNoTitleQualifies) {
  startHost();
  const auto result = host->activate(QStringLiteral("Mimitto2002"));
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().message.contains(QStringLiteral("Mimitto2002")));
  // Case matters.
  EXPECT_FALSE(host->activate(QStringLiteral("mimi")));
  EXPECT_TRUE(host->activate(QStringLiteral("Mimitto2001")));
}

TEST_P(HostsimTest, StartFailsForAMissingOrNonExecutableFile) {
  EXPECT_FALSE(host->start(folder.file(QStringLiteral("nothing.EXE"))));
  folder.write(QStringLiteral("plain.txt"), "not a program\n");
  const auto refused = host->start(folder.file(QStringLiteral("plain.txt")));
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().message.isEmpty());
  EXPECT_FALSE(host->start(std::filesystem::path("Mimitto20.EXE")));  // not absolute
}

INSTANTIATE_TEST_SUITE_P(WindowManager, HostsimTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "openbox" : "bare"; });
INSTANTIATE_TEST_SUITE_P(WindowManager, HostsimUnderAWindowManager, ::testing::Values(true),
                         [](const auto&) { return "openbox"; });

}  // namespace
}  // namespace korobo::e2e
