#pragma once

#include "snack/snack_layout.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace korobo {

// The image of the first 2049 bytes of a snack file. Offsets outside the buffer read as 0 and
// are never written.
class SnackBuffer {
 public:
  SnackBuffer() : bytes_(snack::kBufferSize, '\0') {}

  std::uint8_t at(qsizetype offset) const;
  void set(qsizetype offset, std::uint8_t value);

  // Offsets 885 (low) and 886 (high) as a signed 16-bit value.
  std::int16_t calories() const;
  // Stores value mod 256 at 885 and value / 256 (rounded down) at 886; value is 0 to 32000.
  void setCalories(int value);

  // Replaces the whole buffer with the start of a file; offsets the file does not reach become 0.
  void load(QByteArrayView fileStart);

  // The image a write stores: count 20 with companion 0, offsets 889 to 902 cleared.
  SnackBuffer refilled() const;

  QByteArrayView bytes() const { return bytes_; }

  friend bool operator==(const SnackBuffer&, const SnackBuffer&) = default;

 private:
  QByteArray bytes_;
};

}  // namespace korobo
