/*
 * Reads little-endian integers and byte slices from a view while advancing one position. Each read
 * first checks the remaining length; when too few bytes are left it returns nothing and leaves the
 * position unchanged.
 */
#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace korobo {

// Bounds-checked little-endian reader over a byte buffer; a read past the end yields nothing.
class ByteCursor {
 public:
  explicit ByteCursor(QByteArrayView bytes) : bytes_(bytes) {}

  qsizetype position() const { return pos_; }
  qsizetype remaining() const { return bytes_.size() - pos_; }
  bool atEnd() const { return pos_ >= bytes_.size(); }

  std::optional<std::uint8_t> u8() {
    if (remaining() < 1) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }

  std::optional<std::uint16_t> u16le() {
    if (remaining() < 2) return std::nullopt;
    const auto lo = static_cast<std::uint8_t>(bytes_[pos_]);
    const auto hi = static_cast<std::uint8_t>(bytes_[pos_ + 1]);
    pos_ += 2;
    // Bytes 0x34 then 0x12 give 0x1234, because the first byte is the low one.
    return static_cast<std::uint16_t>(lo | (hi << 8));
  }

  std::optional<QByteArrayView> take(qsizetype n) {
    // A negative count fails instead of moving the position backwards.
    if (n < 0 || remaining() < n) return std::nullopt;
    QByteArrayView out = bytes_.sliced(pos_, n);
    pos_ += n;
    return out;
  }

  bool skip(qsizetype n) { return take(n).has_value(); }

 private:
  QByteArrayView bytes_;
  qsizetype pos_ = 0;
};

}  // namespace korobo
