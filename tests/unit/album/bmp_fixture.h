#pragma once

#include <QByteArray>
#include <QRgb>

#include <cstdint>

namespace korobo::test {

// A 24-bit Windows bitmap of one colour, laid out field by field, so that the album reads a
// picture written by something other than Qt.
inline QByteArray bmpBytes(int width, int height, QRgb colour) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;  // rows are padded to four bytes
  const int pixelBytes = rowBytes * height;
  QByteArray b;
  const auto u16 = [&b](std::uint16_t v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
  };
  const auto u32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
  };
  b.append("BM");                            // signature
  u32(std::uint32_t(14 + 40 + pixelBytes));  // file size
  u32(0);                                    // reserved
  u32(14 + 40);                              // offset of the pixels
  u32(40);                                   // BITMAPINFOHEADER size
  u32(std::uint32_t(width));                 // width
  u32(std::uint32_t(height));                // height, positive: bottom row first
  u16(1);                                    // planes
  u16(24);                                   // bits per pixel
  u32(0);                                    // BI_RGB, no compression
  u32(std::uint32_t(pixelBytes));            // size of the pixels
  u32(2835);                                 // 72 dpi across
  u32(2835);                                 // 72 dpi down
  u32(0);                                    // palette colours
  u32(0);                                    // important colours
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.append(char(qBlue(colour)));  // pixels are stored blue, green, red
      b.append(char(qGreen(colour)));
      b.append(char(qRed(colour)));
    }
    b.append(QByteArray(rowBytes - width * 3, '\0'));  // row padding
  }
  return b;
}

}  // namespace korobo::test
