#include "book_fixture.h"

#include "friends/friends_book.h"
#include "text/cp932.h"

#include <QString>

#include <vector>

namespace korobo::bench {

namespace {

constexpr int kFriends = 1000;

}  // namespace

QByteArray thousandFriendsBook() {
  std::vector<BookRecord> records;
  records.reserve(kFriends);
  for (int i = 0; i < kFriends; ++i) {
    BookRecord r;
    r.kindCode = static_cast<std::uint8_t>(i % 10);  // 0 and 5 read as no kind
    r.petName = *toCp932(QStringLiteral("ペット%1").arg(i));
    r.name = *toCp932(QStringLiteral("おともだち%1号").arg(i));
    r.address = QStringLiteral("friend%1@example.jp").arg(i).toLatin1();
    r.count = static_cast<std::uint16_t>(i * 7 % 5000);
    records.push_back(r);
  }
  return writeBook(records);
}

QByteArray thousandFriendsMemos() {
  QString text;
  for (int i = 0; i < kFriends; ++i)
    text += QStringLiteral(
                "\"おともだち%1号\",\"friend%1@example.jp\",\"%1さんのメモ：散歩が好き\"\r\n")
                .arg(i);
  return *toCp932(text);
}

}  // namespace korobo::bench
