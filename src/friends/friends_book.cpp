#include "friends/friends_book.h"

#include "text/cp932.h"
#include "text/number_text.h"

#include <cmath>

namespace korobo {

namespace {

// Index = code; empty where the table has no kind (0, and 5: there is no code 5).
const std::array<QString, 10>& kindTable() {
  static const std::array<QString, 10> table = {
      QString(),
      QStringLiteral("テディベア"),
      QStringLiteral("ミニウサギ"),
      QStringLiteral("オカガメ"),
      QStringLiteral("雑種ネコ"),
      QString(),
      QStringLiteral("ひみつメカ"),
      QStringLiteral("ハムスター"),
      QStringLiteral("フクロペンギン"),
      QStringLiteral("イヌ"),
  };
  return table;
}

// Bytes of an address that are neither ASCII nor half-width katakana become U+F700 + byte.
constexpr char16_t kAddressPrivateBase = 0xF700;
constexpr char16_t kHalfWidthKatakanaBase = 0xFF61 - 0xA1;

std::optional<QByteArray> readText(ByteCursor& cursor) {
  const auto length = cursor.u8();
  if (!length) return std::nullopt;
  const auto bytes = cursor.take(*length);
  if (!bytes) return std::nullopt;
  return bytes->toByteArray();
}

void appendText(QByteArray& image, const QByteArray& bytes) {
  image.append(static_cast<char>(static_cast<std::uint8_t>(bytes.size())));
  image.append(bytes);
}

QString friendLabel(const FriendEntry& entry, int position) {
  return QStringLiteral("%1番目のおともだち「%2」").arg(position).arg(entry.name);
}

Result<QByteArray> bookText(const QString& text, const QString& original,
                            const QByteArray& originalBytes, const QString& what,
                            const FriendEntry& entry, int position) {
  QByteArray bytes;
  if (text == original) {
    bytes = originalBytes;  // unchanged: the very bytes that were read
  } else {
    auto converted = toCp932(text);
    if (!converted)
      return fail(QStringLiteral("%1の%2に Shift-JIS にできない文字があります。")
                      .arg(friendLabel(entry, position), what));
    bytes = std::move(*converted);
  }
  if (bytes.size() > 255)
    return fail(QStringLiteral("%1の%2が長すぎます（Shift-JIS で 255 バイトまでです）。")
                    .arg(friendLabel(entry, position), what));
  return bytes;
}

}  // namespace

std::optional<BookRecord> readBookRecord(ByteCursor& cursor) {
  BookRecord r;
  const auto code = cursor.u8();
  if (!code) return std::nullopt;
  r.kindCode = *code;
  for (auto& b : r.reservedAfterKind) {
    const auto v = cursor.u8();
    if (!v) return std::nullopt;
    b = *v;
  }
  auto petName = readText(cursor);
  if (!petName) return std::nullopt;
  auto name = readText(cursor);
  if (!name) return std::nullopt;
  auto address = readText(cursor);
  if (!address) return std::nullopt;
  const auto count = cursor.u16le();
  if (!count) return std::nullopt;
  for (auto& b : r.reservedAfterCount) {
    const auto v = cursor.u8();
    if (!v) return std::nullopt;
    b = *v;
  }
  r.petName = std::move(*petName);
  r.name = std::move(*name);
  r.address = std::move(*address);
  r.count = *count;
  return r;
}

BookContents parseBook(QByteArrayView bytes) {
  BookContents out;
  ByteCursor cursor(bytes);
  while (!cursor.atEnd()) {
    auto record = readBookRecord(cursor);
    if (!record) {
      out.truncated = true;
      break;
    }
    out.records.push_back(std::move(*record));
    out.usedBytes = cursor.position();
  }
  return out;
}

void appendBookRecord(QByteArray& image, const BookRecord& record) {
  image.append(static_cast<char>(record.kindCode));
  for (const auto b : record.reservedAfterKind) image.append(static_cast<char>(b));
  appendText(image, record.petName);
  appendText(image, record.name);
  appendText(image, record.address);
  image.append(static_cast<char>(record.count & 0xFF));
  image.append(static_cast<char>(record.count >> 8));
  for (const auto b : record.reservedAfterCount) image.append(static_cast<char>(b));
}

QByteArray writeBook(const std::vector<BookRecord>& records) {
  qsizetype size = 0;
  for (const auto& r : records)
    size += kMinRecordSize + r.petName.size() + r.name.size() + r.address.size();
  QByteArray image;
  image.reserve(size);
  for (const auto& r : records) appendBookRecord(image, r);
  return image;
}

QString petKindText(std::uint8_t code) {
  const auto& table = kindTable();
  return code < table.size() ? table[code] : QString();
}

std::optional<std::uint8_t> petKindCode(const QString& text) {
  if (text.isEmpty()) return std::uint8_t{0};
  const auto& table = kindTable();
  for (std::size_t code = 1; code < table.size(); ++code)
    if (!table[code].isEmpty() && table[code] == text) return static_cast<std::uint8_t>(code);
  return std::nullopt;
}

QString addressFromBytes(QByteArrayView bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* dst = out.data();
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    char16_t u;
    if (b < 0x80)
      u = b;
    else if (b >= 0xA1 && b <= 0xDF)
      u = static_cast<char16_t>(kHalfWidthKatakanaBase + b);
    else
      u = static_cast<char16_t>(kAddressPrivateBase + b);
    *dst++ = QChar(u);
  }
  return out;
}

std::optional<QByteArray> addressToBytes(const QString& address) {
  QByteArray out;
  out.reserve(address.size());
  for (const QChar c : address) {
    const char16_t u = c.unicode();
    int b;
    if (u < 0x80)
      b = u;
    else if (u >= 0xFF61 && u <= 0xFF9F)
      b = u - kHalfWidthKatakanaBase;
    else if (u >= kAddressPrivateBase + 0x80 && u <= kAddressPrivateBase + 0xFF &&
             !(u >= kAddressPrivateBase + 0xA1 && u <= kAddressPrivateBase + 0xDF))
      b = u - kAddressPrivateBase;
    else
      return std::nullopt;
    out.append(static_cast<char>(b));
  }
  return out;
}

QString bookTextFromBytes(QByteArrayView bytes) {
  if (bytes.isEmpty()) return {};
  bool ascii = true;
  for (const char c : bytes) ascii = ascii && static_cast<std::uint8_t>(c) < 0x80;
  if (ascii) return QString::fromLatin1(bytes);  // CP932 is ASCII there; spares an iconv
  auto text = fromCp932(bytes);
  return text ? *text : fromCp932Lossy(bytes);
}

QString countText(std::uint16_t count) { return numberText(count); }

std::uint16_t countValue(const QString& text) {
  const double v = std::trunc(leadingNumber(text));
  if (!std::isfinite(v)) return 0;
  const double low = std::fmod(v, 65536.0);  // keeps the sign; the cast below wraps it
  return static_cast<std::uint16_t>(static_cast<long long>(low));
}

FriendEntry friendFromRecord(const BookRecord& record) {
  FriendEntry e;
  e.name = bookTextFromBytes(record.name);
  e.address = addressFromBytes(record.address);
  e.count = countText(record.count);
  e.petName = bookTextFromBytes(record.petName);
  e.petKind = petKindText(record.kindCode);
  return e;
}

RecordOrigin originOf(const BookRecord& record) {
  return RecordOrigin{record, bookTextFromBytes(record.petName), bookTextFromBytes(record.name)};
}

Result<BookRecord> recordFromFriend(const FriendEntry& entry, const RecordOrigin& origin,
                                    int position) {
  BookRecord r;
  r.reservedAfterKind = origin.record.reservedAfterKind;
  r.reservedAfterCount = origin.record.reservedAfterCount;

  if (entry.petKind.isEmpty()) {
    // A code outside the table read as the empty kind: write it back as it was.
    r.kindCode = petKindText(origin.record.kindCode).isEmpty() ? origin.record.kindCode : 0;
  } else if (const auto code = petKindCode(entry.petKind)) {
    r.kindCode = *code;
  } else {
    return fail(QStringLiteral("%1のペットの種類「%2」は書き込めません。")
                    .arg(friendLabel(entry, position), entry.petKind));
  }

  auto petName = bookText(entry.petName, origin.petNameText, origin.record.petName,
                          QStringLiteral("ペットの名前"), entry, position);
  if (!petName) return passUp(std::move(petName));
  r.petName = std::move(*petName);

  auto name = bookText(entry.name, origin.nameText, origin.record.name, QStringLiteral("名前"),
                       entry, position);
  if (!name) return passUp(std::move(name));
  r.name = std::move(*name);

  auto address = addressToBytes(entry.address);
  if (!address)
    return fail(QStringLiteral("%1のメールアドレスに半角でない文字があります。")
                    .arg(friendLabel(entry, position)));
  if (address->size() > 255)
    return fail(QStringLiteral("%1のメールアドレスが長すぎます（255 文字までです）。")
                    .arg(friendLabel(entry, position)));
  r.address = std::move(*address);

  r.count = countValue(entry.count);
  return r;
}

std::vector<CountRecord> readCounts(QByteArrayView bytes) {
  const auto contents = parseBook(bytes);
  std::vector<CountRecord> out;
  out.reserve(contents.records.size());
  for (const auto& r : contents.records)
    out.push_back({addressFromBytes(r.address), countText(r.count)});
  return out;
}

}  // namespace korobo
