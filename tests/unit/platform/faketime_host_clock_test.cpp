// The host's clock through libfaketime: the control file, the guard that ends a shift Korobo can
// no longer end, and programs started by the plan following the file.

#include "platform/host_clock/faketime_host_clock.h"
#include "platform/process/process_launch.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace korobo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

std::string content(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool reaped(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; }

// However a test ends (through an ASSERT too), a process it started ends with it, with its group
// when it leads one, and is reaped: ours by us, an orphan once it has been handed to us.
struct EndAtExit {
  pid_t pid = -1;
  ~EndAtExit() {
    if (pid <= 0 || reaped(pid) || ::kill(pid, 0) != 0) return;
    ::kill(::getpgid(pid) == pid ? -pid : pid, SIGKILL);
    waitFor([this] { return reaped(pid) || ::kill(pid, 0) != 0; });
  }
};

const fs::path kLibrary64 = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

class FaketimeHostClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kLibrary64)) GTEST_SKIP() << "libfaketime is not installed";
    setup.runtimeFolder = runtime.path() / "korobo";
  }

  test::TempFolder runtime;
  test::TempFolder hostFolder;
  FaketimeSetup setup;
};

TEST_F(FaketimeHostClockTest, APrivateFolderHoldsTheFileShiftsAreCalendarDaysAndEndInStep) {
  FaketimeHostClock clock(hostFolder.path(), setup);
  struct stat st;
  ASSERT_EQ(::lstat(setup.runtimeFolder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(clock.controlFile().parent_path(), setup.runtimeFolder);
  EXPECT_EQ(content(clock.controlFile()), "+0\n");
  EXPECT_EQ(clock.guardPid(), -1);

  ASSERT_TRUE(clock.shiftDays(2));
  // Two calendar days, the time of day kept.
  const QDateTime now = QDateTime::currentDateTime();
  const long long expected = now.secsTo(QDateTime(now.date().addDays(2), now.time()));
  EXPECT_EQ(content(clock.controlFile()), "+" + std::to_string(expected) + "\n");
  const pid_t guard = clock.guardPid();
  ASSERT_GT(guard, 0);
  EXPECT_EQ(::kill(guard, 0), 0);

  ASSERT_TRUE(clock.shiftDays(0));
  EXPECT_EQ(content(clock.controlFile()), "+0\n");
  EXPECT_EQ(clock.guardPid(), -1);
  EXPECT_NE(::kill(guard, 0), 0) << "the guard was reaped";
  // Nothing but the file and its lock is left in the folder.
  std::set<fs::path> entries;
  for (const auto& e : fs::directory_iterator(setup.runtimeFolder)) entries.insert(e.path());
  EXPECT_EQ(entries,
            std::set<fs::path>({clock.controlFile(), controlLockFile(clock.controlFile())}));
}

TEST_F(FaketimeHostClockTest, OneFilePerHostFolderTheSameForEveryKoroboOfIt) {
  test::TempFolder otherHost;
  const FaketimeHostClock first(hostFolder.path(), setup);
  const FaketimeHostClock again(hostFolder.path() / "." / "", setup);
  const FaketimeHostClock other(otherHost.path(), setup);
  EXPECT_EQ(first.controlFile(), again.controlFile());
  EXPECT_NE(first.controlFile(), other.controlFile());
}

TEST_F(FaketimeHostClockTest, ANewStartPutsALeftShiftBackAtOnceAndClearsTemporaries) {
  fs::path file;
  {
    FaketimeHostClock clock(hostFolder.path(), setup);
    file = clock.controlFile();
  }
  std::ofstream(file) << "+172800\n";
  std::ofstream(file.string() + ".guard") << "+0";
  std::ofstream(file.string() + ".tmp") << "+17";
  const FaketimeHostClock clock(hostFolder.path(), setup);
  EXPECT_EQ(content(file), "+0\n");
  EXPECT_FALSE(fs::exists(file.string() + ".guard"));
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(FaketimeHostClockTest, AFolderThatIsNotOursPrivatelyIsRefusedOrMadePrivate) {
  // Ours but open to others: made private.
  fs::create_directories(setup.runtimeFolder);
  fs::permissions(setup.runtimeFolder, fs::perms(0755));
  {
    FaketimeHostClock clock(hostFolder.path(), setup);
    EXPECT_TRUE(clock.ready(hostFolder.file(QStringLiteral("Mimitto20.EXE"))));
    struct stat st;
    ASSERT_EQ(::lstat(setup.runtimeFolder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // A link planted where the folder should be: nothing is written through it.
  fs::remove_all(setup.runtimeFolder);
  fs::create_directories(runtime.path() / "elsewhere");
  fs::create_directory_symlink(runtime.path() / "elsewhere", setup.runtimeFolder);
  FaketimeHostClock clock(hostFolder.path(), setup);
  const auto ready = clock.ready(hostFolder.file(QStringLiteral("Mimitto20.EXE")));
  ASSERT_FALSE(ready);
  EXPECT_TRUE(ready.error().message.contains(QStringLiteral("ころぼ専用")));
  EXPECT_FALSE(clock.shiftDays(2));
  EXPECT_TRUE(fs::is_empty(runtime.path() / "elsewhere"));
}

TEST_F(FaketimeHostClockTest, ReadyNamesTheLibraryToInstallForTheHostsKindAndThePackageOnDebian) {
  // An MZ stub whose PE header names the i386 machine.
  QByteArray pe(0x100, '\0');
  pe[0] = 'M';
  pe[1] = 'Z';
  pe[0x3c] = static_cast<char>(0x80);
  pe.replace(0x80, 6, QByteArray("PE\0\0\x4c\x01", 6));
  hostFolder.write(QStringLiteral("Host32.EXE"), pe);
  hostFolder.write(QStringLiteral("Mimitto20.EXE"),
                   "\x7f"
                   "ELF");
  setup.library32 = runtime.path() / "missing32.so";
  std::ofstream(runtime.path() / "text.so") << "not a library\n";
  const fs::path root = runtime.path() / "root";
  fs::create_directories(root / "etc");
  setup.systemRoot = root;
  const char* debian = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
  const char* ubuntu = "NAME=\"Ubuntu\"\nID=ubuntu\nID_LIKE=debian\n";
  const char* fedora = "NAME=\"Fedora Linux\"\nID=fedora\n";
  const char* arch = "NAME=\"Arch Linux\"\nID=arch\n";
  const struct {
    const char* osRelease;
    fs::path library64;
    const char* host;
    const char* says;  // nothing: ready
  } cases[] = {
      {debian, kLibrary64, "Mimitto20.EXE", nullptr},
      {debian, runtime.path() / "missing64.so", "Mimitto20.EXE",
       "sudo apt-get install libfaketime\n"},
      {debian, kLibrary64, "Host32.EXE", "sudo apt-get install libfaketime:i386\n"},
      {ubuntu, kLibrary64, "Host32.EXE", "sudo apt-get install libfaketime:i386\n"},
      // Elsewhere the packages have other names: only what is needed.
      {fedora, kLibrary64, "Host32.EXE", "32 ビット版の libfaketime パッケージ"},
      {arch, runtime.path() / "missing64.so", "Mimitto20.EXE", "libfaketime パッケージ"},
      {"", runtime.path() / "missing64.so", "Mimitto20.EXE", "libfaketime パッケージ"},
      // A file that is no library of the host's kind is none.
      {debian, runtime.path() / "text.so", "Mimitto20.EXE", "sudo apt-get install libfaketime\n"},
  };
  for (const auto& c : cases) {
    std::ofstream(root / "etc/os-release") << c.osRelease;
    setup.library64 = c.library64;
    FaketimeHostClock clock(hostFolder.path(), setup);
    const auto ready = clock.ready(hostFolder.file(QString::fromLatin1(c.host)));
    if (!c.says) {
      EXPECT_TRUE(ready) << c.host;
      continue;
    }
    ASSERT_FALSE(ready) << c.host;
    const QString says = ready.error().message + u'\n';
    EXPECT_TRUE(says.contains(QString::fromUtf8(c.says))) << says.toStdString();
    EXPECT_EQ(says.contains(QStringLiteral("apt-get")), std::string(c.says).contains("apt-get"))
        << says.toStdString();
    // Nor does a start claim the clock then: it is only marked as Korobo's.
    LaunchPlan plan{"/bin/true", {"/bin/true"}, {}, hostFolder.path(), {}};
    plan.windows32 = std::string(c.host) == "Host32.EXE";
    EXPECT_FALSE(clock.prepare(plan)) << c.host;
    EXPECT_EQ(plan.environment, (std::vector<std::pair<std::string, std::string>>{
                                    {"KOROBO_HOST_CLOCK", clock.controlFile().string()}}))
        << c.host;
  }
}

TEST_F(FaketimeHostClockTest, TheShiftEndsByItselfWhenTheLeaseHasPassed) {
  setup.shiftLease = 300ms;
  FaketimeHostClock clock(hostFolder.path(), setup);
  const auto start = Clock::now();
  ASSERT_TRUE(clock.shiftDays(2));
  ASSERT_NE(content(clock.controlFile()), "+0\n");
  ASSERT_TRUE(waitFor([&] { return content(clock.controlFile()) == "+0\n"; }));
  const auto took = Clock::now() - start;
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 2s);
  EXPECT_TRUE(clock.shiftDays(0));
}

// A press whose host and desktop are slow lasts longer than any fixed bound: the shift lasts as
// long as Korobo renews it, and ends a lease after the last renewal.
TEST_F(FaketimeHostClockTest, TheShiftLastsWhileKoroboRenewsIt) {
  setup.shiftLease = 300ms;
  FaketimeHostClock clock(hostFolder.path(), setup);
  ASSERT_TRUE(clock.shiftDays(2));
  const std::string ahead = content(clock.controlFile());
  ASSERT_NE(ahead, "+0\n");
  // Four leases long, renewed every 50 ms (the file is read at every step as the host would).
  const auto start = Clock::now();
  while (Clock::now() - start < 1200ms) {
    ASSERT_TRUE(clock.keepShift());
    ASSERT_EQ(content(clock.controlFile()), ahead)
        << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()
        << " ms after the shift";
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(clock.keepShift());
  const auto last = Clock::now();
  ASSERT_TRUE(waitFor([&] { return content(clock.controlFile()) == "+0\n"; }));
  const auto took = Clock::now() - last;
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 2s);
  // Renewing a shift that has ended brings nothing back, and says that it has ended.
  EXPECT_TRUE(waitFor([&] { return !clock.keepShift(); }));
  EXPECT_EQ(content(clock.controlFile()), "+0\n");
  EXPECT_TRUE(clock.shiftDays(0));
}

// Two Korobos of one host folder (a second one started by mistake, say): neither puts the clock
// back while the other's shift is in force, however it ends.
TEST_F(FaketimeHostClockTest, AShiftOfAnotherKoroboOfTheSameHostsStaysInForce) {
  using Step =
      std::function<void(std::unique_ptr<FaketimeHostClock>&, std::unique_ptr<FaketimeHostClock>&)>;
  const Step shiftA = [](auto& a, auto&) { ASSERT_TRUE(a->shiftDays(2)); };
  const Step shiftB = [](auto&, auto& b) { ASSERT_TRUE(b->shiftDays(2)); };
  const Step backA = [](auto& a, auto&) { ASSERT_TRUE(a->shiftDays(0)); };
  const Step backB = [](auto&, auto& b) { ASSERT_TRUE(b->shiftDays(0)); };
  const Step startB = [this](auto&, auto& b) {
    b = std::make_unique<FaketimeHostClock>(hostFolder.path(), setup);
  };
  const Step endA = [](auto& a, auto&) { a.reset(); };
  const Step guardOfAToldToEnd = [](auto& a, auto&) {
    const pid_t guard = a->guardPid();
    ASSERT_GT(guard, 0);
    ASSERT_EQ(::kill(guard, SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return reaped(guard) || ::kill(guard, 0) != 0; }));
  };
  const struct {
    const char* what;
    std::vector<std::pair<Step, bool>> steps;  // each step, and whether the clock is ahead after it
  } cases[] = {
      {"a second Korobo starts during a shift",
       {{startB, false},
        {shiftA, true},
        {endA, false},
        {shiftA, true},
        {startB, true},
        {backA, false}}},
      {"both shift, the second ends first",
       {{startB, false}, {shiftA, true}, {shiftB, true}, {backB, true}, {backA, false}}},
      {"both shift, the first ends first",
       {{startB, false}, {shiftA, true}, {shiftB, true}, {backA, true}, {backB, false}}},
      {"the first ends without a word, its guard puts nothing back",
       {{startB, false}, {shiftA, true}, {shiftB, true}, {endA, true}, {backB, false}}},
      {"the first's guard is told to end",
       {{startB, false},
        {shiftA, true},
        {shiftB, true},
        {guardOfAToldToEnd, true},
        {backB, false}}},
  };
  for (const auto& c : cases) {
    auto a = std::make_unique<FaketimeHostClock>(hostFolder.path(), setup);
    std::unique_ptr<FaketimeHostClock> b;
    const fs::path file = a->controlFile();
    int n = 0;
    for (const auto& [step, ahead] : c.steps) {
      if (!a) a = std::make_unique<FaketimeHostClock>(hostFolder.path(), setup);
      step(a, b);
      EXPECT_EQ(content(file) != "+0\n", ahead)
          << c.what << ", step " << n << ": " << content(file);
      ++n;
    }
    a.reset();
    b.reset();
    EXPECT_EQ(content(file), "+0\n") << c.what;
  }
}

// Korobo killed during the call-back: a child process shifts the clock and is killed with
// SIGKILL; its guard puts the file back by itself.
TEST_F(FaketimeHostClockTest, TheShiftEndsAtOnceWhenKoroboIsKilled) {
  // The guard outlives its parent: it is handed to us, so that we can reap it.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const fs::path file = FaketimeHostClock(hostFolder.path(), setup).controlFile();
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t korobo = ::fork();
  ASSERT_GE(korobo, 0);
  if (korobo == 0) {
    ::close(report[0]);
    FaketimeHostClock clock(hostFolder.path(), setup);
    pid_t guard = clock.shiftDays(2) ? clock.guardPid() : -1;
    [[maybe_unused]] const ssize_t n = ::write(report[1], &guard, sizeof guard);
    for (;;) ::pause();
  }
  EndAtExit endGuard, endKorobo{korobo};  // korobo first: the guard ends after it
  ::close(report[1]);
  pid_t guard = -1;
  ASSERT_EQ(::read(report[0], &guard, sizeof guard), static_cast<ssize_t>(sizeof guard));
  ::close(report[0]);
  ASSERT_GT(guard, 0);
  endGuard.pid = guard;
  ASSERT_NE(content(file), "+0\n");

  ASSERT_EQ(::kill(korobo, SIGKILL), 0);
  ASSERT_EQ(::waitpid(korobo, nullptr, 0), korobo);
  const auto killed = Clock::now();
  ASSERT_TRUE(waitFor([&] { return content(file) == "+0\n"; }, 2s)) << content(file);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed);
  EXPECT_LT(took, 1s);
  RecordProperty("back_in_step_ms", static_cast<int>(took.count()));
  EXPECT_TRUE(waitFor([&] { return reaped(guard); }));
}

TEST_F(FaketimeHostClockTest, AGuardToldToEndPutsTheClockBackFirst) {
  FaketimeHostClock clock(hostFolder.path(), setup);
  ASSERT_TRUE(clock.shiftDays(2));
  ASSERT_GT(clock.guardPid(), 0);
  ASSERT_EQ(::kill(clock.guardPid(), SIGTERM), 0);  // a logout, say
  EXPECT_TRUE(waitFor([&] { return content(clock.controlFile()) == "+0\n"; }));
  EXPECT_TRUE(clock.shiftDays(0));
}

// The host started by the plan follows the file within the cache's second; Wine's server, which
// every program of a prefix reads the time from, and the programs the host starts that are not
// Wine's (a browser for a link) keep the real clock. libfaketime goes by the name a program was
// started by: the host here is python under the name of Wine's loader (or of a native host),
// which reads the clock itself, and the others are date under their names.
TEST_F(FaketimeHostClockTest, TheHostFollowsTheFileButWinesServerAndItsOtherProgramsDoNot) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3 to play the host";
  const struct {
    const char* what;
    const char* hostName;
    bool wine;
  } cases[] = {
      {"a Windows host under Wine", "wine64", true},
      {"a native host", "Mimitto20.EXE", false},
  };
  for (const auto& c : cases) {
    test::TempFolder folder;
    FaketimeHostClock clock(folder.path(), setup);
    const fs::path host = folder.file(QString::fromLatin1(c.hostName));
    fs::create_symlink("/usr/bin/python3", host);
    for (const char* other : {"wineserver64", "firefox"})
      fs::create_symlink("/bin/date", folder.file(QString::fromLatin1(other)));
    const std::string loop =
        "import datetime, os, subprocess\n"
        "def put(name, text):\n"
        "    open(name + '.tmp', 'w').write(text + '\\n')\n"
        "    os.rename(name + '.tmp', name)\n"
        "while not os.path.exists('stop'):\n"
        "    put('host', datetime.date.today().isoformat())\n"
        "    for other, name in (('./wineserver64', 'server'), ('./firefox', 'browser')):\n"
        "        put(name, subprocess.run([other, '+%F'], capture_output=True, text=True)"
        ".stdout.strip())\n"
        // libfaketime makes python's own sleep fail while the clock is moved: a program's.
        "    subprocess.run(['sleep', '0.02'])\n";
    LaunchPlan plan{host, {host.string(), "-c", loop}, {}, folder.path(), {}};
    plan.wine = c.wine;
    // A fixed time of the user's would win over the file, and a list of programs to leave out
    // would make libfaketime refuse to run beside ours.
    ::setenv("FAKETIME", "+5d", 1);
    ::setenv("FAKETIME_SKIP_CMDS", "date", 1);
    const bool prepared = clock.prepare(plan);
    auto started = launchDetached(plan);
    ::unsetenv("FAKETIME");
    ::unsetenv("FAKETIME_SKIP_CMDS");
    const EndAtExit endHost{started ? started->pid() : -1};
    ASSERT_TRUE(prepared) << c.what;
    ASSERT_TRUE(started) << c.what;
    const auto reads = [&](const char* name, QDate date) {
      return waitFor([&] {
        return content(folder.file(QString::fromLatin1(name))) ==
               date.toString(Qt::ISODate).toStdString() + "\n";
      });
    };
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(reads("host", today)) << c.what << ": " << started->errorTail(5);
    EXPECT_EQ(clock.clockUse(started->pid()), HostClockUse::Follows) << c.what;
    EXPECT_EQ(clock.clockUse(::getpid()), HostClockUse::StartedElsewhere) << c.what;

    ASSERT_TRUE(clock.shiftDays(2));
    const auto moved = Clock::now();
    EXPECT_TRUE(reads("host", today.addDays(2))) << c.what;
    const auto followed = Clock::now() - moved;
    EXPECT_LE(followed, std::chrono::duration<double>(clock.followSeconds()) + 500ms) << c.what;
    EXPECT_TRUE(reads("server", today)) << c.what;
    EXPECT_TRUE(reads("browser", today)) << c.what;
    ASSERT_TRUE(clock.shiftDays(0));
    EXPECT_TRUE(reads("host", today)) << c.what;

    folder.write(QStringLiteral("stop"), "");
    EXPECT_TRUE(waitFor([&] { return !started->running(); })) << c.what;
    EXPECT_EQ(started->errorTail(5), "") << c.what;
    clock.forgetStart(started->pid());
  }
}

// A host Korobo started while it could not make it read the clock (libfaketime not installed
// yet) is told apart from one it did not start.
TEST_F(FaketimeHostClockTest, AStartWithoutTheClockIsStillKorobos) {
  setup.library64 = runtime.path() / "missing64.so";
  FaketimeHostClock clock(hostFolder.path(), setup);
  LaunchPlan plan{"/bin/sleep", {"/bin/sleep", "30"}, {}, hostFolder.path(), {}};
  ASSERT_FALSE(clock.prepare(plan));
  auto started = launchDetached(plan);
  const EndAtExit endSleep{started ? started->pid() : -1};
  ASSERT_TRUE(started);
  // A spawn returns once the child has begun its exec; the kernel sets out the new program's
  // environment a moment later.
  const std::string environment = "/proc/" + std::to_string(started->pid()) + "/environ";
  ASSERT_TRUE(waitFor([&] { return !content(environment).empty(); }));
  EXPECT_EQ(clock.clockUse(started->pid()), HostClockUse::StartedWithout);
  // Another host folder's Korobo did not start it.
  test::TempFolder otherHost;
  const FaketimeHostClock other(otherHost.path(), setup);
  EXPECT_EQ(other.clockUse(started->pid()), HostClockUse::StartedElsewhere);
  ::kill(started->pid(), SIGTERM);
  EXPECT_TRUE(waitFor([&] { return !started->running(); }));
}

// The LD_PRELOAD a start is given: libfaketime, and for a 32-bit host the bridge of Korobo's own
// for the clock calls of a 64-bit time_t (when the program carries one).
std::string preloadOf(const FaketimeSetup& setup, const char* folder, bool windows32) {
  std::string preload = (setup.runtimeFolder / folder / "$LIB/libfaketime.so.1").string();
  if (windows32 && !setup.time64Bridge.empty())
    preload += " " + (setup.runtimeFolder / folder / "$LIB/libkorobo_time64.so").string();
  return preload;
}

// With only the 32-bit libfaketime installed (as for the 32-bit host), the 64-bit programs of the
// start chain (Wine's shell script, its server) load their own C library in its place: the loader
// has nothing to complain about, and so the user never sees its complaint.
TEST_F(FaketimeHostClockTest, EveryProcessPreloadsALibraryOfItsOwnKind) {
  const auto c32 = findCLibrary("/", LibraryKind::I386);
  const auto c64 = findCLibrary("/", LibraryKind::X86_64);
  ASSERT_TRUE(c64);
  if (!c32) GTEST_SKIP() << "no 32-bit C library to stand in for the 32-bit libfaketime";
  setup.library64 = runtime.path() / "missing64.so";
  setup.library32 = *c32;
  FaketimeHostClock clock(hostFolder.path(), setup);
  LaunchPlan plan{"/bin/sh", {"/bin/sh", "-c", "echo done > ran"}, {}, hostFolder.path(), {}};
  plan.windows32 = true;
  ASSERT_TRUE(clock.prepare(plan));
  std::string preload;
  for (const auto& [name, value] : plan.environment)
    if (name == "LD_PRELOAD") preload = value;
  EXPECT_EQ(preload, preloadOf(setup, "preload-i386", true));
  // Each value of $LIB leads to a library of the kind the loader of that value runs, and so
  // does the bridge a 32-bit host preloads beside it.
  for (const auto& [value, kind] : libValueKinds("/")) {
    const fs::path link = setup.runtimeFolder / "preload-i386" / value / "libfaketime.so.1";
    EXPECT_EQ(libraryKind(link), kind) << value;
    EXPECT_EQ(fs::canonical(link), fs::canonical(kind == LibraryKind::I386 ? *c32 : *c64)) << value;
    if (!setup.time64Bridge.empty()) {
      EXPECT_EQ(libraryKind(setup.runtimeFolder / "preload-i386" / value / "libkorobo_time64.so"),
                kind)
          << value;
    }
  }
  auto started = launchDetached(plan);
  ASSERT_TRUE(started);
  ASSERT_TRUE(waitFor([&] { return !started->running(); }));
  EXPECT_EQ(content(hostFolder.file(QStringLiteral("ran"))), "done\n");
  EXPECT_EQ(started->errorTail(5), "");
  clock.forgetStart(started->pid());
}

// Only processes of the host's kind load libfaketime. A 32-bit host starts through 64-bit ones
// (Wine's shell script), whose libfaketime would hand the 32-bit one a semaphore in
// FAKETIME_SHARED that it then waits on for ever: with both installed, they load their C library.
TEST_F(FaketimeHostClockTest, OnlyTheHostsKindLoadsLibfaketime) {
  const auto c64 = findCLibrary("/", LibraryKind::X86_64);
  ASSERT_TRUE(c64);
  // The head of a 32-bit x86 ELF file is all that tells the kind.
  QByteArray elf32(52, '\0');
  elf32.replace(0, 7,
                QByteArray("\x7f"
                           "ELF\x01\x01\x01",
                           7));
  elf32[18] = 3;  // EM_386
  runtime.write(QStringLiteral("libfaketime32.so.1"), elf32);
  setup.library32 = runtime.file(QStringLiteral("libfaketime32.so.1"));
  setup.library64 = kLibrary64;
  const struct {
    bool windows32;
    const char* folder;
    fs::path x86_64;  // what the 64-bit processes load
  } cases[] = {{true, "preload-i386", *c64}, {false, "preload", kLibrary64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    FaketimeHostClock clock(hostFolder.path(), setup);
    LaunchPlan plan{"/bin/true", {"/bin/true"}, {}, hostFolder.path(), {}};
    plan.windows32 = c.windows32;
    ASSERT_TRUE(clock.prepare(plan));
    std::string preload;
    for (const auto& [name, value] : plan.environment)
      if (name == "LD_PRELOAD") preload = value;
    EXPECT_EQ(preload, preloadOf(setup, c.folder, c.windows32));
    const fs::path link = setup.runtimeFolder / c.folder / "lib/x86_64-linux-gnu/libfaketime.so.1";
    EXPECT_EQ(fs::canonical(link), fs::canonical(c.x86_64));
  }
}

TEST_F(FaketimeHostClockTest, AnEndedStartsSharedObjectsAreRemoved) {
  const FaketimeHostClock clock(hostFolder.path(), setup);
  // Named as libfaketime names them after the process that made them; this id is none.
  const pid_t pid = 2000000000;
  const std::string sem = "/faketime_sem_" + std::to_string(pid);
  const std::string shm = "/faketime_shm_" + std::to_string(pid);
  sem_t* made = ::sem_open(sem.c_str(), O_CREAT | O_EXCL, 0600, 1);
  ASSERT_NE(made, SEM_FAILED);
  ::sem_close(made);
  const int fd = ::shm_open(shm.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  clock.forgetStart(pid);
  EXPECT_EQ(::sem_open(sem.c_str(), 0), SEM_FAILED);
  EXPECT_LT(::shm_open(shm.c_str(), O_RDWR, 0600), 0);
}

}  // namespace
}  // namespace korobo
