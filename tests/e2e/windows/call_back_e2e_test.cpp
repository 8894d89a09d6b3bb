// Calling the pet back end to end, korobo running as an ordinary user without any capability:
// the host's own clock reads two days ahead while it takes the keys, and nothing else's does.
// Built twice, like the host tests: with the Qt stand-in and with the Win32 one under Wine.

#include "korobo_controls.h"
#include "korobo_fixture.h"

#include "platform/host_clock/library_search.h"

#include <QDate>

#include <signal.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

namespace korobo::e2e {
namespace {

const QString kQuestion = QStringLiteral("ころぼからMimittoを起動しなおします");

// Today's date plus some days, read again at each comparison: a date matches when it was right
// at the test's start or is right now, so that a run across midnight passes.
struct Today {
  QDate start = QDate::currentDate();
  int days = 0;
  Today addDays(int more) const { return {start, days + more}; }
  friend bool operator==(QDate date, const Today& today) {
    return date == today.start.addDays(today.days) ||
           date == QDate::currentDate().addDays(today.days);
  }
  friend std::ostream& operator<<(std::ostream& out, const Today& today) {
    return out << "today+" << today.days << " ("
               << today.start.addDays(today.days).toString(Qt::ISODate).toStdString() << ")";
  }
};

std::string procFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CallBackOnEachHost : public KoroboTest, public ::testing::WithParamInterface<HostKind> {
 protected:
  CallBackOnEachHost() : KoroboTest(GetParam(), /*asOrdinaryUser=*/true) {}

  void SetUp() override {
    KoroboTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(user || !holdsSystemTimeCapability()) << "korobo would run with CAP_SYS_TIME";
    // No confirmation: the call-back starts at the click.
    folder.write(QStringLiteral("TOMOMEMO.INI"), settings("0", "0", "1", "1"));
  }

  // Types one Down into the host and gives the date on the line it logged for it.
  std::optional<QDate> hostDateByAKey() {
    const size_t before = folder.hostClockLog().size();
    if (!typeInto(QStringLiteral("Mimitto2001"), QStringLiteral("{DOWN}"))) return std::nullopt;
    std::optional<QDate> date;
    waitUntil(
        [&] {
          const auto lines = folder.hostClockLog();
          for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].line == QStringLiteral("key Down")) date = lines[i].clock.date();
          return date.has_value();
        },
        5s);
    return date;
  }

  // Whether the host logged a Down key read on that date, from line `from` on.
  bool downKeyOn(size_t from, Today date) const {
    const auto lines = folder.hostClockLog();
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].line == QStringLiteral("key Down") && lines[i].clock.date() == date) return true;
    return false;
  }

  // Waits until Korobo has put the host's clock back: the call-back's keys and its settle wait
  // are over.
  bool callBackKeysStopped() {
    const auto file = hostClockFile();
    return file && waitUntil(
                       [&] {
                         std::ifstream in(*file);
                         std::string text;
                         return std::getline(in, text) && text == "+0";
                       },
                       60s);
  }

  Today today;
};

TEST_P(CallBackOnEachHost, KeysReachTheHostWhileOnlyItsClockReadsTwoDaysAhead) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  // Korobo has no capability and never loads the clock library: its own clock stays.
  EXPECT_NE(procFile(korobo->pid(), "status").find("CapEff:\t0000000000000000"), std::string::npos);
  EXPECT_EQ(procFile(korobo->pid(), "maps").find("libfaketime"), std::string::npos);
  const size_t from = folder.hostClockLog().size();
  ASSERT_TRUE(click(*main, kCallBack, kMainWidth));
  ASSERT_TRUE(waitUntil([&] { return downKeyOn(from, today.addDays(2)); }, 60s))
      << folder.hostLog().join(u'\n').toStdString();

  // Its folder ends every Wine process of the prefix as it goes: not before the test ends.
  std::unique_ptr<HostFolder> other;
  if (prefix) {
    // Wine's server publishes the time to every program of the prefix. The host started it, so
    // it has the host's preload, and still keeps the real clock: a server of the host's kind has
    // libfaketime, one of the other kind (a 32-bit host's server is 64-bit) its own C library in
    // libfaketime's place.
    const auto kindOf = [](pid_t pid) {
      return libraryKind(std::filesystem::path("/proc") / std::to_string(pid) / "exe");
    };
    std::optional<LibraryKind> hostKind;
    for (const pid_t pid : prefix->processes())
      if (procFile(pid, "comm") == "Mimitto20.EXE\n") hostKind = kindOf(pid);
    ASSERT_TRUE(hostKind);
    bool serverSeen = false;
    for (const pid_t pid : prefix->processes()) {
      if (procFile(pid, "comm").rfind("wineserver", 0) != 0) continue;
      serverSeen = true;
      EXPECT_EQ(procFile(pid, "maps").find("libfaketime") != std::string::npos,
                kindOf(pid) == hostKind);
    }
    EXPECT_TRUE(serverSeen);
    // Another program of the prefix, started now, reads today's date, by itself and from the
    // server.
    other = std::make_unique<HostFolder>(*prefix);
    ASSERT_TRUE(other->addWin32Host());
    if (user) handTo(other->path(), *user);
    const pid_t probe = spawnProcess(
        prefix->wineCommand(
            {"/usr/bin/wine", other->file(QStringLiteral("Mimitto20.EXE")).string(), "/clock"}),
        {.environment = prefix->environment()});
    ASSERT_TRUE(other->waitForHostLog(QStringLiteral("clock-probe"), 1, 30s));
    EXPECT_TRUE(waitForProcessExit(probe));
    const HostLogLine line = other->hostClockLog().back();
    EXPECT_EQ(line.clock.date(), today);
    ASSERT_TRUE(line.server);
    EXPECT_EQ(line.server->date(), today);
    // ...while the host still read two days ahead after it.
    const size_t afterProbe = folder.hostClockLog().size();
    EXPECT_TRUE(waitUntil([&] { return downKeyOn(afterProbe, today.addDays(2)); }, 30s));
  }

  ASSERT_TRUE(callBackKeysStopped());
  const auto pressed = folder.hostClockLog();
  // Back in step: the host reads today's date again (after the settle wait).
  EXPECT_TRUE(waitUntil([&] { return hostDateByAKey() == today; }, 20s));

  // The mail check and every Down key of the call-back were read two days ahead.
  int downs = 0;
  bool mailCheck = false;
  for (size_t i = from; i < pressed.size(); ++i) {
    const HostLogLine& l = pressed[i];
    if (l.line == QStringLiteral("command mail-check")) mailCheck = true;
    if (l.line != QStringLiteral("command mail-check") && l.line != QStringLiteral("key Down"))
      continue;
    downs += l.line == QStringLiteral("key Down");
    EXPECT_EQ(l.clock.date(), today.addDays(2)) << l.line.toStdString();
  }
  EXPECT_TRUE(mailCheck);
  EXPECT_GE(downs, 5);
  const QDate system = QDate::currentDate();
  // The system's own clock was never moved: only midnight may pass.
  EXPECT_TRUE(system == today.start || system == today.start.addDays(1));
  EXPECT_FALSE(korobo->waitForExit(0ms).has_value());
}

TEST_P(CallBackOnEachHost, AHostStartedOutsideKoroboIsRestartedUnderItsClockWhenTheUserAgrees) {
  ASSERT_TRUE(startHostOutsideKorobo());
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  const std::string question = kQuestion.toStdString();
  // Cancel: nothing happens to the host.
  ASSERT_TRUE(click(*main, kCallBack, kMainWidth));
  ASSERT_TRUE(input.waitForWindow(question, 30s));
  ASSERT_TRUE(typeInto(kQuestion, QStringLiteral("{ESC}")));
  ASSERT_TRUE(input.waitForWindowGone(question));
  // OK: the host is closed, started again by korobo, and called back.
  ASSERT_TRUE(click(*main, kCallBack, kMainWidth));
  ASSERT_TRUE(input.waitForWindow(question, 30s));
  EXPECT_FALSE(folder.hostLog().contains(QStringLiteral("command close")));
  EXPECT_EQ(folder.hostLog().count(QStringLiteral("ready")), 1);
  const size_t from = folder.hostClockLog().size();
  ASSERT_TRUE(typeInto(kQuestion, QStringLiteral("~")));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("command close")));
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("ready"), 2, 40s));
  ASSERT_TRUE(waitUntil([&] { return downKeyOn(from, today.addDays(2)); }, 60s))
      << folder.hostLog().join(u'\n').toStdString();
  ASSERT_TRUE(callBackKeysStopped());
  const auto lines = folder.hostClockLog();
  const auto check = std::find_if(
      lines.begin() + static_cast<long>(from), lines.end(),
      [](const HostLogLine& l) { return l.line == QStringLiteral("command mail-check"); });
  ASSERT_NE(check, lines.end());
  EXPECT_EQ(check->clock.date(), today.addDays(2));
  EXPECT_TRUE(waitUntil([&] { return hostDateByAKey() == today; }, 20s));
}

// A second Korobo started on the same host folder during a call-back (it starts the host, which
// hands over to the one running) leaves the first one's shift in force.
TEST_P(CallBackOnEachHost, ASecondKoroboOfTheHostFolderLeavesTheShiftInForce) {
  const auto main = startKorobo();
  ASSERT_TRUE(main);
  const size_t from = folder.hostClockLog().size();
  ASSERT_TRUE(click(*main, kCallBack, kMainWidth));
  ASSERT_TRUE(waitUntil([&] { return downKeyOn(from, today.addDays(2)); }, 60s))
      << folder.hostLog().join(u'\n').toStdString();
  const int handedOver = folder.hostLog().count(QStringLiteral("already-running"));
  const auto first = std::move(korobo);
  ASSERT_TRUE(startKorobo(kMainTitle, /*waitForHost=*/false));
  // Its start of the host came after its clock was set up.
  ASSERT_TRUE(folder.waitForHostLog(QStringLiteral("already-running"), handedOver + 1, 30s));
  const size_t afterSecond = folder.hostClockLog().size();
  EXPECT_TRUE(waitUntil([&] { return downKeyOn(afterSecond, today.addDays(2)); }, 30s))
      << "the second Korobo put the host's clock back during the first one's call-back";
  EXPECT_FALSE(downKeyOn(afterSecond, today)) << "a key of the call-back was read on today's date";
  ASSERT_TRUE(callBackKeysStopped());
  // The first one's end of the call-back puts it back.
  EXPECT_TRUE(waitUntil([&] { return hostDateByAKey() == today; }, 20s));
  EXPECT_FALSE(first->waitForExit(0ms).has_value());
}

TEST_P(CallBackOnEachHost, KoroboKilledDuringTheCallBackLeavesNoShiftBehind) {
  auto main = startKorobo();
  ASSERT_TRUE(main);
  // Korobo killed: its guard puts the host's clock back at once.
  size_t from = folder.hostClockLog().size();
  ASSERT_TRUE(click(*main, kCallBack, kMainWidth));
  ASSERT_TRUE(waitUntil([&] { return downKeyOn(from, today.addDays(2)); }, 60s));
  ASSERT_EQ(::kill(korobo->pid(), SIGKILL), 0);
  ASSERT_TRUE(korobo->waitForExit());
  const auto killed = std::chrono::steady_clock::now();
  EXPECT_TRUE(waitUntil([&] { return hostDateByAKey() == today; }, 10s));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - killed);
  RecordProperty("host_back_in_step_after_sigkill_ms", static_cast<int>(took.count()));
  std::cout << "host back in step " << took.count() << " ms after the SIGKILL\n";

  // Korobo and its guard killed together: nothing puts the host's clock back until korobo
  // starts again, which puts it back before its window shows (the host follows within a second).
  main = startKorobo();
  ASSERT_TRUE(main);
  from = folder.hostClockLog().size();
  ASSERT_TRUE(click(*main, kCallBack, kMainWidth));
  ASSERT_TRUE(waitUntil([&] { return downKeyOn(from, today.addDays(2)); }, 60s));
  pid_t guard = -1;
  for (const pid_t pid : processesIn(folder.path()))
    if (procFile(pid, "comm") == "korobo-clock\n") guard = pid;
  ASSERT_GT(guard, 0);
  ASSERT_EQ(::kill(guard, SIGKILL), 0);
  ASSERT_EQ(::kill(korobo->pid(), SIGKILL), 0);
  ASSERT_TRUE(korobo->waitForExit());
  ASSERT_TRUE(waitForProcessExit(guard));
  EXPECT_EQ(hostDateByAKey(), today.addDays(2));
  main = startKorobo();
  ASSERT_TRUE(main);
  // The host reads the file again at most a second after the start put it back.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(waitUntil([&] { return hostDateByAKey() == today; }, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

#ifdef KOROBO_E2E_UNDER_WINE
INSTANTIATE_TEST_SUITE_P(Host, CallBackOnEachHost, ::testing::Values(HostKind::Win32),
                         hostKindName);
#else
INSTANTIATE_TEST_SUITE_P(Host, CallBackOnEachHost, ::testing::Values(HostKind::Qt), hostKindName);
#endif

}  // namespace
}  // namespace korobo::e2e
