#include "korobo_fixture.h"

#include "friends/friends_book.h"
#include "remote/key_notation.h"
#include "support/book_fixture.h"

#include <cstdlib>

namespace korobo::e2e {

namespace {

// One prefix for every Win32 test of the program: `wineboot -i` takes a while. Made on first use
// (on that test's display; a prefix is bound to none) and ended with the program.
WinePrefix* sharedPrefix() {
  static std::unique_ptr<WinePrefix> prefix;
  if (!prefix && !wineUnavailable()) prefix = std::make_unique<WinePrefix>();
  return prefix && prefix->ok() ? prefix.get() : nullptr;
}

std::unique_ptr<WinePrefix> newColdPrefix() {
  if (wineUnavailable()) return nullptr;
  auto prefix = std::make_unique<WinePrefix>();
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

KoroboTest::KoroboTest(HostKind host)
    : hostKind(host),
      ownPrefix(host == HostKind::Win32NewPrefix ? newColdPrefix() : nullptr),
      ownFolder([&]() -> std::unique_ptr<HostFolder> {
        WinePrefix* prefix = host == HostKind::Win32        ? sharedPrefix()
                             : ownPrefix && ownPrefix->ok() ? ownPrefix.get()
                                                            : nullptr;
        return prefix ? std::make_unique<HostFolder>(*prefix) : std::make_unique<HostFolder>();
      }()),
      folder(*ownFolder) {}

void KoroboTest::SetUp() {
  ASSERT_TRUE(session.ok()) << session.error();
  ASSERT_TRUE(input.ok());
  if (hostKind == HostKind::Qt) {
    ASSERT_TRUE(folder.addHost()) << "the stand-in host is not built";
  } else {
    if (const auto why = wineUnavailable()) GTEST_SKIP() << "Wine cannot run here: " << *why;
    if (win32HostExecutable().empty()) GTEST_SKIP() << "no mingw-w64: the Win32 host is not built";
    ASSERT_TRUE(hostKind == HostKind::Win32 ? sharedPrefix() != nullptr
                                            : ownPrefix && ownPrefix->ok())
        << "the Wine prefix could not be made";
    ASSERT_TRUE(folder.addWin32Host()) << "the Win32 stand-in host is not built";
    // Korobo finds the prefix from the host's folder, as for a user who never set it.
    ::unsetenv("WINEPREFIX");
  }
  ASSERT_TRUE(folder.addKorobo()) << "korobo is not built";
  folder.write(kFriendsBookName,
               writeBook({test::bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                                           "taro@example.jp", 300),
                          test::bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"),
                                           "ha%na^ko+{x}@example.jp", 12)}));
}

std::optional<unsigned long> KoroboTest::startKorobo(const std::string& title, bool waitForHost) {
  korobo = std::make_unique<ChildProcess>(folder.file(QStringLiteral("korobo")),
                                          std::vector<std::string>{}, true);
  if (!korobo->started()) return std::nullopt;
  const auto window = input.waitForWindow(title);
  if (!window) return std::nullopt;
  // A host under Wine takes longer to come up (its prefix's server may be starting).
  if (waitForHost && !folder.waitForHostLog(QStringLiteral("ready"), 1, 30s)) return std::nullopt;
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
  return input.clickAt(window, x, y, button);
}

bool KoroboTest::typeInto(const QString& titlePrefix, const QString& keyString) {
  if (!keyboard) keyboard = std::make_unique<X11HostControl>();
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

bool KoroboTest::koroboEnds() {
  const auto status = korobo->waitForExit();
  return status.has_value() && *status == 0;
}

}  // namespace korobo::e2e
