// The Win32 stand-in host under Wine: started by korobo's own launcher (the prefix found from
// the host folder) and driven through the X11 back end under openbox, as the real host is.

#include "host_folder.h"
#include "process_control.h"
#include "support/qt_print.h"
#include "two_friends_book.h"
#include "wait.h"
#include "wine_prefix.h"
#include "x_input.h"
#include "x_session.h"

#include "drawers/drawer_labels.h"
#include "drawers/drawer_table.h"
#include "friends/friends_book.h"
#include "platform/desktop/desktop_host_control.h"
#include "platform/files.h"
#include "platform/process/process_launch.h"
#include "remote/key_notation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

namespace korobo::e2e {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> win32HostMissing() {
  std::error_code ec;
  if (win32HostExecutable().empty() || !fs::is_regular_file(win32HostExecutable(), ec))
    return std::string("the Win32 stand-in host is not built (no x86_64-w64-mingw32-g++)");
  return std::nullopt;
}

std::optional<std::string> noWin32Host() {
  if (auto reason = wineUnavailable()) return reason;
  return win32HostMissing();
}

// The host processes started from folder: Wine runs them as its loader, named by their path.
std::vector<pid_t> hostProcessesIn(const fs::path& folder) {
  std::vector<pid_t> found;
  const std::string exe = (folder / "Mimitto20.EXE").string();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
    std::string first;
    if (std::getline(cmdline, first, '\0') && first == exe) found.push_back(std::stoi(name));
  }
  return found;
}

class Win32HostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    oldWinePrefix_ = environmentValue("WINEPREFIX");
    if (noWin32Host()) return;
    // The launcher must find the prefix from the host folder; put back at the end.
    ::unsetenv("WINEPREFIX");
    // wineboot shows windows: it gets a display of its own, gone before the tests begin.
    XSession boot(false);
    if (!boot.ok()) {
      bootError_ = "no display for wineboot: " + boot.error();
      return;
    }
    prefix_ = std::make_unique<WinePrefix>();
    prefix_->endProcesses();
    RecordProperty("wine_prefix_creation_ms", std::to_string(prefix_->creationTime().count()));
  }

  static void TearDownTestSuite() {
    prefix_.reset();
    restoreEnvironment("WINEPREFIX", oldWinePrefix_);
  }

  void SetUp() override {
    if (auto reason = noWin32Host()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(session.ok()) << session.error();
    ASSERT_TRUE(bootError_.empty()) << bootError_;
    ASSERT_TRUE(prefix_ && prefix_->ok()) << (prefix_ ? prefix_->error() : "no prefix");
    folder.emplace(*prefix_);
    ASSERT_TRUE(folder->addWin32Host());
    folder->write(kFriendsBookName, twoFriends());
    host = std::make_unique<DesktopHostControl>();
  }

  void TearDown() override {
    if (!folder) return;
    host.reset();
    folder.reset();  // ends the prefix's Wine processes
    EXPECT_TRUE(prefix_->endProcesses()) << "Wine processes left after the test";
  }

  fs::path exe() const { return folder->file(QStringLiteral("Mimitto20.EXE")); }

  // Starts the host as korobo does, the prefix inferred, and waits for its window.
  void startHost() {
    auto plan = planLaunch(
        exe(),
        [](const std::string& name) -> std::optional<std::string> {
          if (const char* v = std::getenv(name.c_str())) return std::string(v);
          return std::nullopt;
        },
        defaultWineLocations());
    ASSERT_TRUE(plan) << plan.error().message.toStdString();
    const std::pair<std::string, std::string> inferred{"WINEPREFIX", prefix_->path().string()};
    EXPECT_NE(std::find(plan->environment.begin(), plan->environment.end(), inferred),
              plan->environment.end());
    ASSERT_TRUE(launchDetached(*plan));
    ASSERT_TRUE(folder->waitForHostLog(QStringLiteral("ready"), 1, 60s))
        << "the host window did not come up";
  }

  Result<> keys(const QString& notation) {
    auto parsed = parseKeyString(notation);
    if (!parsed) return std::unexpected(parsed.error());
    return host->sendKeys(*parsed);
  }

  bool logHas(const QString& line, std::chrono::milliseconds timeout = 5s) const {
    return folder->waitForHostLog(line, 1, timeout);
  }

  // One prefix for all the tests: making one takes half a minute.
  inline static std::unique_ptr<WinePrefix> prefix_;
  inline static std::string bootError_;
  inline static std::optional<std::string> oldWinePrefix_;
  XSession session{true};
  std::optional<HostFolder> folder;
  std::unique_ptr<DesktopHostControl> host;
};

TEST(Win32HostImageTest, IsPaddedToTheHostLengthWithItsSectionsBeforeTheLabelSlots) {
  if (auto reason = win32HostMissing()) GTEST_SKIP() << *reason;
  const auto image = readWholeFile(win32HostExecutable());
  ASSERT_TRUE(image);
  ASSERT_EQ(image->size(), kHostImageSize);
  ASSERT_TRUE(image->startsWith("MZ"));

  // PE header: e_lfanew at 0x3C, then "PE\0\0", the file header and the section table.
  auto u16 = [&](qsizetype at) {
    return static_cast<quint16>(static_cast<quint8>(image->at(at)) |
                                static_cast<quint8>(image->at(at + 1)) << 8);
  };
  auto u32 = [&](qsizetype at) { return static_cast<quint32>(u16(at) | u16(at + 2) << 16); };
  const qsizetype pe = u32(0x3C);
  ASSERT_EQ(image->mid(pe, 4), QByteArray("PE\0\0", 4));
  const int sections = u16(pe + 6);
  const qsizetype table = pe + 24 + u16(pe + 20);
  qint64 end = 0;
  for (int i = 0; i < sections; ++i) {
    const qsizetype header = table + 40 * i;
    end = std::max<qint64>(end, qint64(u32(header + 20)) + u32(header + 16));
  }
  qint64 firstSlot = kHostImageSize;
  for (const auto& slot : labelSlots()) firstSlot = std::min(firstSlot, slot.offset);
  EXPECT_GT(sections, 0);
  EXPECT_LE(end, firstSlot);

  // The default labels stand in the slots, as in the Qt stand-in.
  const auto labels = decodeLabels(*image);
  EXPECT_TRUE(labels[0].contains(QStringLiteral("黄色")));
  EXPECT_TRUE(labels[11].contains(QStringLiteral("ピンク")));
  if (const auto qtHost = readWholeFile(hostsimExecutable())) {
    EXPECT_EQ(labels, decodeLabels(*qtHost));
  }
}

TEST_F(Win32HostTest, TakesTheHostsShortcutsAndLogsTheLabelsOfItsOwnSlots) {
  startHost();
  ASSERT_TRUE(host->activate(QStringLiteral("Mimi")));
  const std::pair<const char*, const char*> shortcuts[] = {{"^9", "command bath"},
                                                           {"^i", "command how-is-pet"},
                                                           {"^h", "command snack"},
                                                           {"%(FM)", "command mail-check"},
                                                           {"%(FL)", "command inbox"}};
  for (const auto& [notation, command] : shortcuts) {
    ASSERT_TRUE(keys(QString::fromLatin1(notation)));
    EXPECT_TRUE(logHas(QString::fromLatin1(command))) << notation;
  }
  ASSERT_TRUE(keys(QStringLiteral("%{DOWN}{DOWN}")));
  ASSERT_TRUE(logHas(QStringLiteral("key Down")));

  const auto labels = decodeLabels(*readWholeFile(exe()));
  const QStringList expected = {
      QStringLiteral("started"),
      QStringLiteral("labels ") + QStringList(labels.begin(), labels.end()).join(u'|'),
      QStringLiteral("ready"),
      QStringLiteral("key Ctrl+9"),
      QStringLiteral("command bath"),
      QStringLiteral("key Ctrl+I"),
      QStringLiteral("command how-is-pet"),
      QStringLiteral("key Ctrl+H"),
      QStringLiteral("command snack"),
      QStringLiteral("key Alt+F"),
      QStringLiteral("key Alt+M"),
      QStringLiteral("command mail-check"),
      QStringLiteral("mail-counts friends=2"),
      QStringLiteral("key Alt+F"),
      QStringLiteral("key Alt+L"),
      QStringLiteral("command inbox"),
      QStringLiteral("key Alt+Down"),
      QStringLiteral("key Down")};
  EXPECT_EQ(folder->hostLog(), expected);
  // Every line carries the host's own clock and the time Wine's server publishes, as they read.
  for (const HostLogLine& l : folder->hostClockLog()) {
    EXPECT_LE(std::abs(l.clock.secsTo(QDateTime::currentDateTime())), 60) << l.line.toStdString();
    ASSERT_TRUE(l.server) << l.line.toStdString();
    EXPECT_LE(std::abs(l.server->secsTo(l.clock)), 2) << l.line.toStdString();
  }

  // The mail check raised every count by one, held at the top, and replaced the book whole.
  const auto book = parseBook(folder->read(kFriendsBookName));
  ASSERT_EQ(book.records.size(), 2u);
  EXPECT_EQ(book.records[0].count, 301);
  EXPECT_EQ(book.records[1].count, 65535);
  for (const auto& entry : fs::directory_iterator(folder->path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

TEST_F(Win32HostTest, NewMailWindowTakesTheTypedAddressAndTabMovesToTheSubject) {
  startHost();
  ASSERT_TRUE(host->activate(QStringLiteral("Mimi")));
  ASSERT_TRUE(keys(QStringLiteral("%(FN)")));
  EXPECT_TRUE(logHas(QStringLiteral("command new-mail")));
  XInput input;
  const auto mail = input.waitForWindow("メールを書く");
  ASSERT_TRUE(mail);
  EXPECT_TRUE(host->findWindow(QStringLiteral("メールを書く")).has_value());
  EXPECT_TRUE(waitUntil([&] { return input.hasFocus(*mail); }));

  const QString address = QStringLiteral("taro.yamada-01_x@example.com");
  ASSERT_TRUE(host->sendKeys(literalText(address)));
  ASSERT_TRUE(keys(QStringLiteral("{TAB}")));
  EXPECT_TRUE(logHas(QStringLiteral("mail-window address=") + address));
  ASSERT_TRUE(host->sendKeys(literalText(QStringLiteral("Hello 2"))));
  // Alt+F4 closes the focused window, the mail window; the host stays.
  ASSERT_TRUE(keys(QStringLiteral("%({F4})")));
  EXPECT_TRUE(logHas(QStringLiteral("mail-window texts address=") + address +
                     QStringLiteral(" subject=Hello 2")));
  EXPECT_TRUE(logHas(QStringLiteral("mail-window closed")));
  EXPECT_TRUE(input.waitForWindowGone("メールを書く"));
  EXPECT_TRUE(host->activate(QStringLiteral("Mimi")));
  EXPECT_FALSE(folder->hostLog().contains(QStringLiteral("command close")));
}

TEST_F(Win32HostTest, ASecondStartBringsTheRunningHostForwardAndEnds) {
  startHost();
  XInput input;
  const auto main = input.waitForWindow("Mimitto2001");
  ASSERT_TRUE(main);
  // The focus elsewhere first: on the host's own mail window.
  ASSERT_TRUE(host->activate(QStringLiteral("Mimi")));
  ASSERT_TRUE(keys(QStringLiteral("%(FN)")));
  const auto mail = input.waitForWindow("メールを書く");
  ASSERT_TRUE(mail);
  ASSERT_TRUE(waitUntil([&] { return input.hasFocus(*mail); }));
  ASSERT_EQ(hostProcessesIn(folder->path()).size(), 1u);

  ASSERT_TRUE(host->start(exe()));
  EXPECT_TRUE(logHas(QStringLiteral("already-running"), 30s));
  // The running host handles the raise under Wine in its own time: on a loaded machine that has
  // taken more than the usual 5 s after the second start's word.
  EXPECT_TRUE(logHas(QStringLiteral("raised"), 30s));
  EXPECT_TRUE(waitUntil([&] { return hostProcessesIn(folder->path()).size() == 1; }, 30s));
  EXPECT_EQ(folder->hostLog().count(QStringLiteral("started")), 2);
  EXPECT_EQ(folder->hostLog().count(QStringLiteral("ready")), 1);

  // Forward: stacked above the mail window, and the keys typed next go to it (only it has the
  // menu), although this Wine leaves the X focus on the mail window's frame.
  EXPECT_TRUE(waitUntil([&] { return input.isAbove(*main, *mail); }));
  ASSERT_TRUE(keys(QStringLiteral("%(FL)")));
  EXPECT_TRUE(logHas(QStringLiteral("command inbox")));
}

TEST_F(Win32HostTest, AltF4ClosesTheHost) {
  startHost();
  const auto pids = hostProcessesIn(folder->path());
  ASSERT_EQ(pids.size(), 1u);
  XInput input;
  ASSERT_TRUE(host->activate(QStringLiteral("Mimi")));
  ASSERT_TRUE(keys(QStringLiteral("%({F4})")));
  EXPECT_TRUE(logHas(QStringLiteral("exit"), 10s));
  EXPECT_TRUE(logHas(QStringLiteral("command close")));
  EXPECT_TRUE(waitForProcessExit(pids.front(), 10s));
  EXPECT_TRUE(input.waitForWindowGone("Mimitto2001"));
  EXPECT_FALSE(host->activate(QStringLiteral("Mimi")));
}

}  // namespace
}  // namespace korobo::e2e
