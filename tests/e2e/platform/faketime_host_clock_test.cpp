// The host's clock through libfaketime: the control file, the guard that ends a shift Korobo can
// no longer end, and programs started by the plan following the file.

#include "platform/x11/faketime_host_clock.h"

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
#include <sstream>
#include <thread>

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
  // Nothing but the file is left in the folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(setup.runtimeFolder)) ++entries;
  EXPECT_EQ(entries, 1);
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

TEST_F(FaketimeHostClockTest, ReadyNamesTheLibraryToInstallForTheHostsKind) {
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
  const struct {
    fs::path library64;
    const char* host;
    const char* says;  // nothing: ready
  } cases[] = {
      {kLibrary64, "Mimitto20.EXE", nullptr},
      {runtime.path() / "missing64.so", "Mimitto20.EXE", "sudo apt-get install libfaketime\n"},
      {kLibrary64, "Host32.EXE", "libfaketime:i386"},
  };
  for (const auto& c : cases) {
    setup.library64 = c.library64;
    FaketimeHostClock clock(hostFolder.path(), setup);
    const auto ready = clock.ready(hostFolder.file(QString::fromLatin1(c.host)));
    if (!c.says) {
      EXPECT_TRUE(ready) << c.host;
      continue;
    }
    ASSERT_FALSE(ready) << c.host;
    EXPECT_TRUE((ready.error().message + u'\n').contains(QString::fromLatin1(c.says)))
        << ready.error().message.toStdString();
    // Nor does a start claim the clock then.
    LaunchPlan plan{"/bin/true", {"/bin/true"}, {}, hostFolder.path(), {}};
    plan.windows32 = std::string(c.host) == "Host32.EXE";
    EXPECT_FALSE(clock.prepare(plan)) << c.host;
    EXPECT_TRUE(plan.environment.empty()) << c.host;
  }
}

TEST_F(FaketimeHostClockTest, TheShiftEndsByItselfWhenTheBoundHasPassed) {
  setup.shiftBound = 300ms;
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

// Programs started by the plan follow the file at once; Wine's server, which every program of
// a prefix reads the time from, does not.
TEST_F(FaketimeHostClockTest, StartedProgramsFollowTheFileButWinesServerDoesNot) {
  FaketimeHostClock clock(hostFolder.path(), setup);
  // The server's name on a copy of date: libfaketime goes by the program's name.
  fs::create_symlink("/bin/date", hostFolder.file(QStringLiteral("wineserver64")));
  hostFolder.write(QStringLiteral("host.sh"),
                   "#!/bin/sh\n"
                   "while [ ! -e stop ]; do\n"
                   "  date +%F > host.tmp && mv host.tmp host\n"
                   "  ./wineserver64 +%F > server.tmp && mv server.tmp server\n"
                   "  sleep 0.02\n"
                   "done\n");
  const fs::path script = hostFolder.file(QStringLiteral("host.sh"));
  fs::permissions(script, fs::perms(0755));
  LaunchPlan plan{script, {script.string()}, {}, hostFolder.path(), {}};
  ::setenv("FAKETIME", "+5d", 1);  // a fixed time of the user's would win over the file
  const bool prepared = clock.prepare(plan);
  auto started = launchDetached(plan);
  ::unsetenv("FAKETIME");
  const EndAtExit endScript{started ? started->pid() : -1};
  ASSERT_TRUE(prepared);
  ASSERT_TRUE(started);
  const auto reads = [&](const char* name, QDate date) {
    return waitFor([&] {
      return content(hostFolder.file(QString::fromLatin1(name))) ==
             date.toString(Qt::ISODate).toStdString() + "\n";
    });
  };
  EXPECT_TRUE(reads("host", QDate::currentDate()));
  EXPECT_TRUE(clock.follows(started->pid()));
  EXPECT_FALSE(clock.follows(::getpid()));

  ASSERT_TRUE(clock.shiftDays(2));
  EXPECT_TRUE(reads("host", QDate::currentDate().addDays(2)));
  EXPECT_TRUE(reads("server", QDate::currentDate()));
  ASSERT_TRUE(clock.shiftDays(0));
  EXPECT_TRUE(reads("host", QDate::currentDate()));

  hostFolder.write(QStringLiteral("stop"), "");
  EXPECT_TRUE(waitFor([&] { return !started->running(); }));
  EXPECT_NE(::kill(-started->pid(), 0), 0) << "a program of the script is left";
  // The shell made libfaketime's shared objects and ended without removing them.
  clock.forgetStart(started->pid());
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
