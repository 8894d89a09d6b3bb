/*
 * Holds a fixed 2049-byte image of a snack file's start, read and written byte by byte at field
 * offsets. Out-of-range reads yield 0 and out-of-range writes are dropped, so the size never
 * changes; refilled returns a changed copy.
 */
#include "snack/snack_buffer.h"

#include "common/byte_cursor.h"

#include <algorithm>

namespace korobo {

using namespace snack;

std::uint8_t SnackBuffer::at(qsizetype offset) const {
  ByteCursor c(bytes_);
  if (!c.skip(offset)) return 0;
  return c.u8().value_or(0);
}

void SnackBuffer::set(qsizetype offset, std::uint8_t value) {
  if (offset < 0 || offset >= bytes_.size()) return;
  bytes_[offset] = static_cast<char>(value);
}

std::int16_t SnackBuffer::calories() const {
  ByteCursor c(bytes_);
  if (!c.skip(kCalories)) return 0;
  // Two's complement: a high byte of 128 or more reads as a negative value.
  return static_cast<std::int16_t>(c.u16le().value_or(0));
}

// Low byte then high byte: 1000 stores 232 at 885 and 3 at 886.
void SnackBuffer::setCalories(int value) {
  set(kCalories, static_cast<std::uint8_t>(value % 256));
  set(kCalories + 1, static_cast<std::uint8_t>(value / 256));
}

void SnackBuffer::load(QByteArrayView fileStart) {
  // Zeroed first, so bytes a short file does not reach lose the previous file's values.
  bytes_.fill('\0');
  const qsizetype n = std::min(fileStart.size(), kBufferSize);
  std::copy_n(fileStart.data(), n, bytes_.data());
}

SnackBuffer SnackBuffer::refilled() const {
  SnackBuffer out = *this;
  out.set(kCount, kRefillCount);
  out.set(kCountCompanion, 0);
  for (qsizetype i = kClearedFirst; i <= kClearedLast; ++i) out.set(i, 0);
  return out;
}

}  // namespace korobo
