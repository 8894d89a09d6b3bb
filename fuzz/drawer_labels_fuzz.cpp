// The drawer labels in the host image: decoding any slot bytes and encoding any field texts.
// Input: bytes for the 21 label slots (in table order, repeated to fill them), a zero byte, then
// twelve field texts (UTF-8, one a line).
//
// Checked: a decoded label has at most two characters per byte pair of its slot (a pair may hold
// two single-byte characters); encoding writes nothing outside the 21 slots; a field that
// Shift-JIS can hold reads back as the characters stored for it (as their codes read); a label
// read from double-byte characters is written back to the same bytes.
#include "drawers/drawer_labels.h"
#include "drawers/drawer_table.h"
#include "fuzz_support.h"
#include "text/cp932.h"
#include "text/full_width.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace korobo;

namespace {

// The pattern of the image outside the slots, and of the slots when the input gives none.
char patternByte(qsizetype i) { return static_cast<char>((i * 13 + 5) & 0xFF); }

// Three images of the host's size, made once: copying 4.7 MB at every run would be most of the
// time spent. Only slot bytes are ever written to them, and the next run resets those.
QByteArray& image(int which) {
  static QByteArray images[3];
  QByteArray& b = images[which];
  if (b.isEmpty()) {
    b.resize(kHostImageSize);
    for (qsizetype i = 0; i < b.size(); ++i) b[i] = patternByte(i);
  }
  return b;
}

void copySlots(const QByteArray& from, QByteArray& to) {
  for (const SlotRange& s : labelSlots())
    std::memcpy(to.data() + s.offset, from.constData() + s.offset, static_cast<size_t>(s.width));
}

void checkOnlySlotsDiffer(const QByteArray& a, const QByteArray& b) {
  KOROBO_FUZZ_CHECK(a.size() == b.size());
  qsizetype from = 0;
  std::vector<SlotRange> ranges = labelSlots();
  std::sort(ranges.begin(), ranges.end(),
            [](const SlotRange& x, const SlotRange& y) { return x.offset < y.offset; });
  for (const SlotRange& s : ranges) {
    KOROBO_FUZZ_CHECK(std::memcmp(a.constData() + from, b.constData() + from, s.offset - from) ==
                      0);
    from = s.offset + s.width;
  }
  KOROBO_FUZZ_CHECK(std::memcmp(a.constData() + from, b.constData() + from, a.size() - from) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [slotBytes, texts] = fuzz::splitAtZero(data, size);
  QByteArray& img = image(0);
  QByteArray& rewritten = image(1);
  QByteArray& typed = image(2);
  qsizetype k = 0;
  for (const SlotRange& s : labelSlots())
    for (int i = 0; i < s.width; ++i, ++k)
      img[s.offset + i] =
          slotBytes.isEmpty() ? patternByte(s.offset + i) : slotBytes[k % slotBytes.size()];

  const auto& table = drawerTable();
  const std::array<QString, 12> labels = decodeLabels(img);
  for (std::size_t i = 0; i < table.size(); ++i)
    KOROBO_FUZZ_CHECK(labels[i].size() <= table[i].primaryWidth);

  // A label of double-byte characters only goes back to the bytes it came from.
  copySlots(img, rewritten);
  encodeLabels(rewritten, labels);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Drawer& d = table[i];
    // Each pair one double-byte character that Shift-JIS writes with these same two bytes (a
    // character with two codes, as the NEC and IBM extensions have, is written with one of them).
    bool doubleByte = true;
    for (int p = 0; doubleByte && p < d.primaryWidth; p += 2) {
      const QByteArrayView pair(img.constData() + d.primary + p, 2);
      const QString ch = fromCp932Lossy(pair);
      const auto back = toCp932(ch);
      doubleByte = ch.size() == 1 && back && *back == pair && pair[0] != '\0';
    }
    if (doubleByte)
      KOROBO_FUZZ_CHECK(rewritten.mid(d.primary, d.primaryWidth) ==
                        img.mid(d.primary, d.primaryWidth));
  }
  checkOnlySlotsDiffer(rewritten, img);

  // Typed fields: only the slots change, and what can be stored reads back as stored.
  std::array<QString, 12> fields;
  const QStringList lines = QString::fromUtf8(texts).split(u'\n');
  for (std::size_t i = 0; i < fields.size(); ++i)
    fields[i] = lines.value(static_cast<qsizetype>(i));
  copySlots(img, typed);
  encodeLabels(typed, fields);
  checkOnlySlotsDiffer(typed, img);
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!unencodableCharacters(fields[i]).isEmpty()) continue;
    // Read back as Shift-JIS reads the stored characters' codes: a few characters have a code
    // that reads as another (¬ is stored as 81 CA, which reads as ￢).
    const QString stored = labelCharacters(table[i], fields[i]).join(QString());
    const auto codes = toCp932(stored);
    KOROBO_FUZZ_CHECK(codes.has_value());
    QString expected = fromCp932Lossy(*codes);
    expected.remove(QChar(u'\0'));
    expected = toFullWidth(expected);
    if (decodeLabel(typed, table[i]) != expected) {
      std::fprintf(stderr, "drawer %d: field [%s] stored [%s] read [%s]\n", table[i].number,
                   qPrintable(fields[i]), qPrintable(expected),
                   qPrintable(decodeLabel(typed, table[i])));
      std::abort();
    }
  }
  return 0;
}
