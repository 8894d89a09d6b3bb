/*
 * Builds friends-book and memo fixtures: `friendsBook` fills n records with numbered Japanese pet
 * names and names, example addresses, kinds and counts, then serializes them with writeBook, while
 * `friendsMemos` writes one quoted, CRLF-ended line per friend and converts the whole text to
 * CP932. The thousand and one wrappers fix n.
 */
#include "book_fixture.h"

#include "friends/friends_book.h"
#include "text/cp932.h"

#include <QString>

#include <vector>

namespace korobo::bench {

namespace {

constexpr int kFriends = 1000;

}  // namespace

QByteArray thousandFriendsBook() { return friendsBook(kFriends); }
QByteArray thousandFriendsMemos() { return friendsMemos(kFriends); }
QByteArray oneFriendBook() { return friendsBook(1); }
QByteArray oneFriendMemos() { return friendsMemos(1); }

QByteArray friendsBook(int friends) {
  std::vector<BookRecord> records;
  records.reserve(static_cast<std::size_t>(friends));
  for (int i = 0; i < friends; ++i) {
    BookRecord r;
    r.kindCode = static_cast<std::uint8_t>(i % 10);  // 0 and 5 read as no kind
    r.petName = *toCp932(QStringLiteral("ペット%1").arg(i));
    r.name = *toCp932(QStringLiteral("おともだち%1号").arg(i));
    r.address = QStringLiteral("friend%1@example.jp").arg(i).toLatin1();
    // Counts stay below 5000 and fit the 16-bit field: for i = 999, 6993 % 5000 gives 1993.
    r.count = static_cast<std::uint16_t>(i * 7 % 5000);
    records.push_back(r);
  }
  return writeBook(records);
}

QByteArray friendsMemos(int friends) {
  QString text;
  for (int i = 0; i < friends; ++i)
    text += QStringLiteral(
                "\"おともだち%1号\",\"friend%1@example.jp\",\"%1さんのメモ：散歩が好き\"\r\n")
                .arg(i);
  return *toCp932(text);
}

}  // namespace korobo::bench
