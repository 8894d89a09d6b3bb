#pragma once

#include "common/byte_cursor.h"
#include "common/result.h"
#include "friends/friend_entry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korobo {

// The host's friends book "おともだち帳": records back to back, no header. A record:
//   0  u8   pet kind code          1  3 bytes (reserved)
//   4  u8   L1, then L1 bytes pet name (CP932)
//      u8   L2, then L2 bytes friend's name (CP932)
//      u8   L3, then L3 bytes mail address (single-byte text)
//      u16  mail count, little-endian, then 2 bytes (reserved)
// 11 + L1 + L2 + L3 bytes in all.
inline const QString kFriendsBookName = QStringLiteral("おともだち帳");
inline constexpr int kMinRecordSize = 11;
inline constexpr int kMaxRecordSize = 11 + 3 * 255;

// One record as its bytes stand in the file; the reserved bytes are kept so that a rewrite can
// carry them through unchanged.
struct BookRecord {
  std::uint8_t kindCode = 0;
  std::array<std::uint8_t, 3> reservedAfterKind{};
  QByteArray petName;  // CP932 bytes
  QByteArray name;     // CP932 bytes
  QByteArray address;  // one byte per character
  std::uint16_t count = 0;
  std::array<std::uint8_t, 2> reservedAfterCount{};

  friend bool operator==(const BookRecord&, const BookRecord&) = default;
};

// Reads one record at the cursor; nothing (cursor position unspecified) when the bytes end
// inside the record.
std::optional<BookRecord> readBookRecord(ByteCursor& cursor);

struct BookContents {
  std::vector<BookRecord> records;  // the complete records, in file order
  qsizetype usedBytes = 0;          // bytes taken by those records
  bool truncated = false;           // the last record was cut short and left out
};
// Parses a whole file; stops at the last complete record.
BookContents parseBook(QByteArrayView bytes);

void appendBookRecord(QByteArray& image, const BookRecord& record);
QByteArray writeBook(const std::vector<BookRecord>& records);

// Pet kinds: 1 テディベア 2 ミニウサギ 3 オカガメ 4 雑種ネコ 6 ひみつメカ 7 ハムスター
// 8 フクロペンギン 9 イヌ. Any other code has the empty text.
QString petKindText(std::uint8_t code);
// The code of a kind text; 0 for the empty text; nothing for a text outside the table.
std::optional<std::uint8_t> petKindCode(const QString& text);

// Addresses are single-byte text, mapped one byte to one character and back without loss:
// ASCII as is, 0xA1-0xDF half-width katakana, any other byte a private-use character.
QString addressFromBytes(QByteArrayView bytes);
// Nothing when a character has no single-byte code.
std::optional<QByteArray> addressToBytes(const QString& address);

// A name or pet name: CP932, or with U+FFFD for bytes that are not CP932.
QString bookTextFromBytes(QByteArrayView bytes);

// The friend a record shows (memo empty).
FriendEntry friendFromRecord(const BookRecord& record);

// What a friend read from the book carried beyond its texts. A rewrite keeps the original bytes
// of a text the user did not change, the code of a kind outside the table, and the reserved
// bytes; a friend added here has a default origin (code 0, zeros).
struct RecordOrigin {
  // The bytes the record was read with, shared by every friend read from them (never copied), and
  // where the record starts in them; empty for a friend added here.
  QByteArray book;
  qsizetype at = 0;
  QString petNameText, nameText;  // the texts read from the record, to see whether they changed
};
// The origin of a record alone (an image of its own bytes).
RecordOrigin originOf(const BookRecord& record);

// A book read for a friend list: its first records as friends, each with its origin, and the
// complete records after them as they stand.
struct BookFriend {
  FriendEntry entry;
  RecordOrigin origin;
  // Read from a book not read whole, without a memo record of its own: one of the records set
  // aside may be its memo under its old texts. A save writes no record for it while its memo is
  // empty, so that the next whole book can still give it that memo.
  bool memoUnsure = false;
};
struct BookFriends {
  std::vector<BookFriend> friends;
  std::vector<BookRecord> rest;
  qsizetype usedBytes = 0;  // bytes taken by the complete records
  bool truncated = false;   // the last record was cut short and left out
};
BookFriends readBookFriends(const QByteArray& bytes, std::size_t friendLimit);

// The record to write for a friend; fails with a Japanese message naming the field when a text
// does not fit its length byte or an address character has no single-byte code.
// position (1-based) names the friend in the message.
Result<BookRecord> recordFromFriend(const FriendEntry& entry, const RecordOrigin& origin,
                                    int position);

// Read for counts: each record's address and count text, in file order.
struct CountRecord {
  QString address;
  QString count;  // number text, " 12"
};
std::vector<CountRecord> readCounts(QByteArrayView bytes);

// The count text of a stored count: " 300".
QString countText(std::uint16_t count);
// The stored count of a count text: its leading number, low 16 bits; 0 for the empty text.
std::uint16_t countValue(const QString& text);

}  // namespace korobo
