#include "drawers/drawer_labels.h"

#include "common/byte_cursor.h"
#include "text/cp932.h"
#include "text/full_width.h"

#include <QStringList>

namespace korobo {

namespace {

constexpr char16_t kIdeographicSpace = u'\u3000';
constexpr int kFillLength = 8;
// Stored in place of a character that Shift-JIS cannot hold: the full-width question mark.
constexpr char kUnencodable[2] = {'\x81', '\x48'};

bool fitsInImage(qsizetype imageSize, qint64 offset, int width) {
  return offset >= 0 && width >= 0 && offset <= imageSize && width <= imageSize - offset;
}

// One character per entry; a surrogate pair stays together.
QStringList characters(QStringView text) {
  QStringList out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    out.append(text.sliced(i, n).toString());
    i += n - 1;
  }
  return out;
}

// The two bytes of a character: its Shift-JIS code, high byte first; a single-byte code is
// followed by 0x00.
std::array<char, 2> pairOf(const QString& ch) {
  const auto bytes = toCp932(ch);
  if (!bytes || bytes->isEmpty() || bytes->size() > 2) return {kUnencodable[0], kUnencodable[1]};
  if (bytes->size() == 1) return {bytes->at(0), '\0'};
  return {bytes->at(0), bytes->at(1)};
}

QString decodePair(char high, char low) {
  if (high == '\0') {
    const char single[1] = {low};
    return fromCp932Lossy(QByteArrayView(single, 1));
  }
  const char pair[2] = {high, low};
  return fromCp932Lossy(QByteArrayView(pair, 2));
}

void writeSlot(QByteArray& image, qint64 offset, int width, const QStringList& chars, int count) {
  if (!fitsInImage(image.size(), offset, width) || count * 2 > width) return;
  for (int k = 0; k < count && k < chars.size(); ++k) {
    const auto pair = pairOf(chars[k]);
    image[offset + 2 * k] = pair[0];
    image[offset + 2 * k + 1] = pair[1];
  }
}

}  // namespace

QString decodeLabel(QByteArrayView image, const Drawer& drawer) {
  ByteCursor cursor(image);
  if (!cursor.skip(drawer.primary)) return {};
  const auto slot = cursor.take(drawer.primaryWidth);
  if (!slot) return {};
  QString text;
  for (qsizetype i = 0; i + 1 < slot->size(); i += 2)
    text += decodePair((*slot)[i], (*slot)[i + 1]);
  // Bytes that are not Shift-JIS show as a question mark, which can be written back; zero bytes
  // have nothing to show in a text field and are left out.
  text.replace(QChar::ReplacementCharacter, QLatin1Char('?'));
  text.remove(QChar(u'\0'));
  return toFullWidth(text);
}

std::array<QString, 12> decodeLabels(QByteArrayView image) {
  std::array<QString, 12> out;
  const auto& table = drawerTable();
  for (size_t i = 0; i < table.size(); ++i) out[i] = decodeLabel(image, table[i]);
  return out;
}

QStringList labelCharacters(const Drawer& drawer, QStringView field) {
  QStringList chars = characters(toFullWidth(field));
  for (const int threshold : drawer.thresholds)
    if (chars.size() < threshold) chars.prepend(QString(QChar(kIdeographicSpace)));
  for (int i = 0; i < kFillLength; ++i) chars.append(QString(QChar(kIdeographicSpace)));
  // The fill text is eight characters long, so after the cut every label fills its slot.
  while (chars.size() > drawer.primaryChars) chars.removeLast();
  return chars;
}

void encodeLabel(QByteArray& image, const Drawer& drawer, QStringView field) {
  const QStringList chars = labelCharacters(drawer, field);
  writeSlot(image, drawer.primary, drawer.primaryWidth, chars, drawer.primaryChars);
  if (drawer.secondary >= 0)
    writeSlot(image, drawer.secondary, drawer.secondaryWidth, chars, drawer.secondaryChars);
}

void encodeLabels(QByteArray& image, const std::array<QString, 12>& fields) {
  const auto& table = drawerTable();
  for (size_t i = 0; i < table.size(); ++i) encodeLabel(image, table[i], fields[i]);
}

QString unencodableCharacters(QStringView field) {
  QString out;
  for (const QString& ch : characters(toFullWidth(field))) {
    const auto bytes = toCp932(ch);
    if ((!bytes || bytes->isEmpty() || bytes->size() > 2) && !out.contains(ch)) out += ch;
  }
  return out;
}

}  // namespace korobo
