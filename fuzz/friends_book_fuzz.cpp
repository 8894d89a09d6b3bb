// The friends-book reader and the record reader on any bytes: no read outside the buffer, and a
// load followed by a save gives back every byte of the complete records.
#include "friends/friends_book.h"

#include <cstdint>
#include <cstdlib>

using namespace korobo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  ByteCursor cursor(bytes);
  while (!cursor.atEnd()) {
    const qsizetype start = cursor.position();
    const auto record = readBookRecord(cursor);
    if (!record) break;
    const qsizetype length = cursor.position() - start;
    if (length < kMinRecordSize || length > kMaxRecordSize) std::abort();
  }

  const BookContents book = parseBook(bytes);
  if (book.usedBytes > bytes.size() || book.truncated != (book.usedBytes < bytes.size()))
    std::abort();

  std::vector<BookRecord> rewritten;
  for (const auto& record : book.records) {
    const FriendEntry entry = friendFromRecord(record);
    auto back = recordFromFriend(entry, originOf(record), 1);
    if (!back) std::abort();
    rewritten.push_back(std::move(*back));
  }
  if (writeBook(rewritten) != bytes.first(book.usedBytes)) std::abort();

  if (readCounts(bytes).size() != book.records.size()) std::abort();
  return 0;
}
