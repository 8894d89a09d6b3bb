#include "korobo_fixture.h"

#include "korobo_controls.h"

#include "friends/friends_book.h"
#include "remote/key_notation.h"
#include "support/book_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace korobo::e2e {

namespace {

// One prefix for every Win32 test of the program (and one for those that run as the ordinary
// user): `wineboot -i` takes a while. Made on first use (on that test's display; a prefix is
// bound to none) and ended with the program.
std::unique_ptr<WinePrefix>& sharedPrefixSlot(const std::optional<RunAs>& owner) {
  static std::unique_ptr<WinePrefix> ours, users;
  return owner ? users : ours;
}

WinePrefix* sharedPrefix(const std::optional<RunAs>& owner) {
  std::unique_ptr<WinePrefix>& prefix = sharedPrefixSlot(owner);
  if (!prefix && !wineUnavailable()) prefix = std::make_unique<WinePrefix>(owner);
  return prefix && prefix->ok() ? prefix.get() : nullptr;
}

std::unique_ptr<WinePrefix> newColdPrefix(const std::optional<RunAs>& owner) {
  if (wineUnavailable()) return nullptr;
  auto prefix = std::make_unique<WinePrefix>(owner);
  // Nothing of Wine runs for it any more: the first start brings up its server from scratch.
  if (prefix->ok()) prefix->endProcesses();
  return prefix;
}

}  // namespace

std::string hostKindName(const ::testing::TestParamInfo<HostKind>& info) {
  switch (info.param) {
    case HostKind::Qt:
      return "QtHost";
    case HostKind::Win32:
      return "Win32HostUnderWine";
    case HostKind::Win32NewPrefix:
      return "Win32HostInANewWinePrefix";
  }
  return "Unknown";
}

KoroboTest::KoroboTest(HostKind host, bool asOrdinaryUser, WindowManager windowManager)
    : hostKind(host),
      user(asOrdinaryUser ? ordinaryUser() : std::nullopt),
      session(windowManager),
      ownPrefix(host == HostKind::Win32NewPrefix ? newColdPrefix(user) : nullptr),
      prefix(host == HostKind::Win32        ? sharedPrefix(user)
             : ownPrefix && ownPrefix->ok() ? ownPrefix.get()
                                            : nullptr),
      ownFolder(prefix ? std::make_unique<HostFolder>(*prefix) : std::make_unique<HostFolder>()),
      folder(*ownFolder) {}

KoroboTest::~KoroboTest() {
  // Whatever runs from the folder ends with it first; then the user's home goes.
  korobo.reset();
  ownFolder.reset();
  restoreEnvironment("WINEPREFIX", oldWinePrefix_);
  std::error_code ec;
  if (!userHome.empty()) std::filesystem::remove_all(userHome, ec);
  // libfaketime names its shared objects after the process that made them, which removes them
  // only when it ends normally; the hosts here end by signal. Those whose maker has ended are
  // of no use to anyone (libfaketime makes new ones then).
  const uid_t owner = user ? user->uid : ::getuid();
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec)) {
    const std::string name = entry.path().filename().string();
    const auto digits = name.find_first_of("0123456789");
    const bool faketime =
        name.rfind("faketime_shm_", 0) == 0 || name.rfind("sem.faketime_sem_", 0) == 0;
    struct stat st;
    if (!faketime || digits == std::string::npos || ::lstat(entry.path().c_str(), &st) != 0 ||
        st.st_uid != owner || std::filesystem::exists("/proc/" + name.substr(digits), ec))
      continue;
    std::filesystem::remove(entry.path(), ec);
  }
}

void KoroboTest::SetUp() {
  ASSERT_TRUE(session.ok()) << session.error();
  ASSERT_TRUE(input.ok());
  if (hostKind == HostKind::Qt) {
    ASSERT_TRUE(folder.addHost()) << "the stand-in host is not built";
  } else {
    if (const auto why = wineUnavailable()) GTEST_SKIP() << "Wine cannot run here: " << *why;
    if (win32HostExecutable().empty()) GTEST_SKIP() << "no mingw-w64: the Win32 host is not built";
    const WinePrefix* tried =
        hostKind == HostKind::Win32 ? sharedPrefixSlot(user).get() : ownPrefix.get();
    ASSERT_TRUE(prefix != nullptr) << "the Wine prefix could not be made: "
                                   << (tried ? tried->error() : std::string("not tried"));
    ASSERT_TRUE(folder.addWin32Host()) << "the Win32 stand-in host is not built";
    // Korobo finds the prefix from the host's folder, as for a user who never set it; the
    // destructor puts the variable back.
    ::unsetenv("WINEPREFIX");
  }
  ASSERT_TRUE(folder.addKorobo()) << "korobo is not built";
  folder.write(kFriendsBookName,
               writeBook({test::bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                                           "taro@example.jp", 300),
                          test::bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"),
                                           "ha%na^ko+{x}@example.jp", 12)}));
}

namespace {

// A home and a runtime folder of the user's own (Qt and Wine want them), removed with the test.
std::filesystem::path makeUserHome(const RunAs& user) {
  char pattern[] = "/tmp/korobo-e2e-user-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) return {};
  const std::filesystem::path home = made;
  std::filesystem::create_directories(home / "runtime");
  std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
  handTo(home, user);
  return home;
}

}  // namespace

bool KoroboTest::startHostOutsideKorobo(const std::string& locale) {
  const std::filesystem::path host = folder.file(QStringLiteral("Mimitto20.EXE"));
  std::vector<std::string> argv = prefix ? prefix->wineCommand({"/usr/bin/wine", host.string()})
                                  : user ? asUser(*user)
                                         : std::vector<std::string>{};
  if (!prefix) argv.push_back(host.string());
  if (user) handTo(folder.path(), *user);
  auto environment = prefix ? prefix->environment() : decltype(prefix->environment()){};
  if (!locale.empty()) {
    environment.emplace_back("LANG", locale);
    environment.emplace_back("LC_ALL", locale);
  }
  return spawnProcess(argv, {.environment = std::move(environment)}) > 0 &&
         folder.waitForHostLog(QStringLiteral("ready"), 1, 30s);
}

std::optional<unsigned long> KoroboTest::startKorobo(const std::string& title, bool waitForHost) {
  if (user) {
    // Korobo writes into the host folder; the user's home holds its runtime folder.
    if (userHome.empty()) userHome = makeUserHome(*user);
    if (userHome.empty() || !handTo(folder.path(), *user)) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> environment = {
        {"HOME", userHome.string()}, {"XDG_RUNTIME_DIR", (userHome / "runtime").string()}};
    korobo = std::make_unique<ChildProcess>(folder.file(QStringLiteral("korobo")),
                                            std::vector<std::string>{}, *user, environment);
  } else {
    korobo = std::make_unique<ChildProcess>(folder.file(QStringLiteral("korobo")),
                                            std::vector<std::string>{}, true);
  }
  if (!korobo->started()) {
    ADD_FAILURE() << "korobo did not start";
    return std::nullopt;
  }
  const auto window = input.waitForWindow(title);
  if (!window) {
    ADD_FAILURE() << "no window titled " << title;
    return std::nullopt;
  }
  // A host under Wine takes longer to come up (its prefix's server may be starting).
  if (waitForHost && !folder.waitForHostLog(QStringLiteral("ready"), 1, 30s)) {
    ADD_FAILURE() << "the host did not get ready; its log:\n"
                  << folder.hostLog().join(u'\n').toStdString();
    return std::nullopt;
  }
  // The host shows its window after it says it is ready (under Wine after its first paint): a
  // click must not meet it coming up over Korobo. A host that shows none is waited for in vain,
  // and the test goes on.
  if (waitForHost)
    (void)waitUntil(
        [] {
          const auto host = hostWindow();
          return host && isViewable(*host);
        },
        10s);
  // The window is shown; wait until it takes input where the test will click.
  if (!waitUntil([&] { return clientRect(*window).has_value(); })) return std::nullopt;
  return window;
}

bool KoroboTest::click(unsigned long window, const TwipsRect& control, int clientWidthTwips,
                       int button) {
  // The host's window may lie over the control: a user would bring Korobo forward first.
  if (!input.activate(window)) return false;
  const auto rect = clientRect(window);
  if (!rect || rect->width == 0) return false;
  const double tpp = static_cast<double>(clientWidthTwips) / rect->width;
  const int x = static_cast<int>((control.left + control.width / 2.0) / tpp);
  const int y = static_cast<int>((control.top + control.height / 2.0) / tpp);
  // A host that has just started can still come up over Korobo after that, without the focus
  // (its window is mapped after its first paint under Wine). A user looks before clicking, and
  // never clicks what lies over the control.
  const bool shown = waitUntil(
      [&] {
        if (input.showsAt(window, x, y)) return true;
        (void)input.activate(window);
        return false;
      },
      5s);
  if (!shown) {
    ADD_FAILURE() << "the control at " << x << "," << y << " stayed covered";
    return false;
  }
  return input.clickAt(window, x, y, button);
}

bool KoroboTest::typeInto(const QString& titlePrefix, const QString& keyString) {
  if (!keyboard) keyboard = std::make_unique<DesktopHostControl>();
  if (!keyboard->activate(titlePrefix)) return false;
  auto keys = parseKeyString(keyString);
  return keys && keyboard->sendKeys(*keys).has_value();
}

QStringList KoroboTest::hostLogFrom(int from) const {
  QStringList lines = folder.hostLog().mid(from);
  for (const char* chatter : {"started", "ready", "raised", "already-running"})
    lines.removeAll(QString::fromLatin1(chatter));
  return lines;
}

std::optional<std::filesystem::path> KoroboTest::hostClockFile() const {
  std::vector<pid_t> host = processesIn(folder.path());
  if (prefix) host = prefix->processes();  // the host runs as the Wine loader
  const std::string name = "FAKETIME_TIMESTAMP_FILE=";
  for (const pid_t pid : host) {
    std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::string variable;
    while (std::getline(environ, variable, '\0'))
      if (variable.starts_with(name)) return std::filesystem::path(variable.substr(name.size()));
  }
  return std::nullopt;
}

bool KoroboTest::koroboEnds() {
  const auto status = korobo->waitForExit();
  return status.has_value() && *status == 0;
}

}  // namespace korobo::e2e
