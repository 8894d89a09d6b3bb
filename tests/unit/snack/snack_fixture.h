#pragma once

#include <QByteArray>

#include <cstdint>

namespace korobo::test {

// The fields of a small snack file; everything else is an opaque pattern, so that bytes carried
// through unchanged are visible.
struct SnackFields {
  std::uint8_t kind = 2;
  std::uint8_t count = 5;
  std::uint8_t countCompanion = 0;
  std::uint8_t bestBefore = 10;
  std::uint8_t bestBeforeCompanion = 0;
  std::uint8_t caloriesLow = 0x78;  // 120
  std::uint8_t caloriesHigh = 0x00;
  std::uint8_t sound = 1;
  qsizetype length = 2049;
};

// Opaque filler: never 0, so that the cleared span 889 to 902 shows.
inline char opaqueByte(qsizetype offset) { return static_cast<char>(0x40 + offset % 61); }

inline QByteArray snackFile(const SnackFields& f) {
  QByteArray b(f.length, '\0');
  for (qsizetype i = 0; i < b.size(); ++i) b[i] = opaqueByte(i);
  auto put = [&](qsizetype offset, std::uint8_t v) {
    if (offset < b.size()) b[offset] = static_cast<char>(v);
  };
  put(880, f.kind);                 // snack kind code
  put(881, f.count);                // remaining count, 255 unlimited
  put(882, f.countCompanion);       // 255 with an unlimited count, else 0
  put(883, f.bestBefore);           // best-before days, 255 unlimited
  put(884, f.bestBeforeCompanion);  // likewise for the best-before
  put(885, f.caloriesLow);          // calories, low byte
  put(886, f.caloriesHigh);         // calories, high byte (signed 16 bits)
  put(903, f.sound);                // eating-sound code
  return b;
}

}  // namespace korobo::test
