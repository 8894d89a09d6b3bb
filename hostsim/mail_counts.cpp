/*
 * Reads the friends book and adds one to each record's count below 0xFFFF. It writes the records
 * back followed by any bytes past the last parsed record, replacing the file in one atomic write.
 */
#include "mail_counts.h"

#include "friends/friends_book.h"
#include "platform/files.h"

namespace hostsim {

korobo::Result<int> raiseMailCounts(const std::filesystem::path& book) {
  std::error_code ec;
  // An error while checking is treated like a missing book, which returns 0 without writing.
  if (!std::filesystem::exists(book, ec)) return 0;
  auto bytes = korobo::readWholeFile(book);
  if (!bytes) return std::unexpected(bytes.error());
  auto contents = korobo::parseBook(*bytes);
  for (auto& record : contents.records)
    if (record.count < 0xFFFF) ++record.count;
  // Bytes after the last complete record are kept as they were.
  QByteArray out = korobo::writeBook(contents.records);
  out += bytes->mid(contents.usedBytes);
  if (auto written = korobo::writeFileAtomically(book, out); !written)
    return std::unexpected(written.error());
  return static_cast<int>(contents.records.size());
}

}  // namespace hostsim
