#include "mail_book.h"

#include <cstddef>

namespace hostsim::win32 {

namespace {

// Record: kind, 3 reserved, then three texts each behind a length byte (pet name, name,
// address), the count (u16, little-endian) and 2 reserved bytes.
constexpr std::size_t kBeforeTexts = 4;
constexpr std::size_t kAfterTexts = 4;

// Where the count of the record at `at` lies, or nothing when the record is cut short.
std::optional<std::size_t> countOffset(const std::vector<std::uint8_t>& book, std::size_t at,
                                       std::size_t& end) {
  std::size_t p = at + kBeforeTexts;
  for (int text = 0; text < 3; ++text) {
    if (p >= book.size()) return std::nullopt;
    p += 1 + book[p];
  }
  if (p + kAfterTexts > book.size()) return std::nullopt;
  end = p + kAfterTexts;
  return p;
}

}  // namespace

RaisedBook raiseMailCounts(const std::vector<std::uint8_t>& book) {
  RaisedBook out{book, 0};
  std::size_t at = 0;
  while (at < book.size()) {
    std::size_t end = 0;
    const auto count = countOffset(book, at, end);
    if (!count) break;
    const unsigned value = book[*count] | (book[*count + 1] << 8);
    if (value < 0xFFFF) {
      out.bytes[*count] = static_cast<std::uint8_t>((value + 1) & 0xFF);
      out.bytes[*count + 1] = static_cast<std::uint8_t>((value + 1) >> 8);
    }
    ++out.friends;
    at = end;
  }
  return out;
}

}  // namespace hostsim::win32
