#include "window_fixture.h"

#include "support/book_fixture.h"

namespace korobo::test {

WindowFixture::WindowFixture() {
  folder.write(QStringLiteral("Mimitto20.EXE"), QByteArray("stand-in"));
  folder.write(
      kFriendsBookName,
      writeBook({
          bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"), "taro@example.jp", 300),
          bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"), "hanako@example.jp", 12),
          bookRecord(0, QString(), QStringLiteral("じろう"), "jiro@example.jp", 0),
      }));
}

void WindowFixture::writeSettings(const QByteArray& line) {
  folder.write(QStringLiteral("TOMOMEMO.INI"), line);
}

std::vector<BookRecord> WindowFixture::bookOnDisk() const {
  return parseBook(folder.read(kFriendsBookName)).records;
}

}  // namespace korobo::test
