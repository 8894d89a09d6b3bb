#include "korobo_fixture.h"

#include "friends/friends_book.h"
#include "remote/key_notation.h"
#include "support/book_fixture.h"

namespace korobo::e2e {

void KoroboTest::SetUp() {
  ASSERT_TRUE(session.ok()) << session.error();
  ASSERT_TRUE(input.ok());
  ASSERT_TRUE(folder.addHost()) << "the stand-in host is not built";
  ASSERT_TRUE(folder.addKorobo()) << "korobo is not built";
  folder.write(kFriendsBookName,
               writeBook({test::bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"),
                                           "taro@example.jp", 300),
                          test::bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"),
                                           "ha%na^ko+{x}@example.jp", 12)}));
}

std::optional<unsigned long> KoroboTest::startKorobo(const std::string& title) {
  korobo = std::make_unique<ChildProcess>(folder.file(QStringLiteral("korobo")),
                                          std::vector<std::string>{}, true);
  if (!korobo->started()) return std::nullopt;
  const auto window = input.waitForWindow(title);
  if (!window) return std::nullopt;
  if (!folder.waitForHostLog(QStringLiteral("ready"))) return std::nullopt;
  // The window is shown; wait until it takes input where the test will click.
  if (!waitUntil([&] { return clientRect(*window).has_value(); })) return std::nullopt;
  return window;
}

bool KoroboTest::click(unsigned long window, const TwipsRect& control, int clientWidthTwips,
                       int button) {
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
