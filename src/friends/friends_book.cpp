#include "friends/friends_book.h"

#include "text/cp932.h"
#include "text/number_text.h"
#include "text/text_block.h"

#include <cmath>
#include <cstring>
#include <span>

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

std::optional<QByteArrayView> readText(ByteCursor& cursor) {
  const auto length = cursor.u8();
  if (!length) return std::nullopt;
  return cursor.take(*length);
}

// A record's fields as views into the file's bytes: the parse that both readers share.
struct RecordView {
  std::uint8_t kindCode = 0;
  std::array<std::uint8_t, 3> reservedAfterKind{};
  QByteArrayView petName, name, address;
  std::uint16_t count = 0;
  std::array<std::uint8_t, 2> reservedAfterCount{};
};

std::optional<RecordView> readRecordView(ByteCursor& cursor) {
  RecordView r;
  const auto code = cursor.u8();
  if (!code) return std::nullopt;
  r.kindCode = *code;
  for (auto& b : r.reservedAfterKind) {
    const auto v = cursor.u8();
    if (!v) return std::nullopt;
    b = *v;
  }
  const auto petName = readText(cursor);
  if (!petName) return std::nullopt;
  const auto name = readText(cursor);
  if (!name) return std::nullopt;
  const auto address = readText(cursor);
  if (!address) return std::nullopt;
  const auto count = cursor.u16le();
  if (!count) return std::nullopt;
  for (auto& b : r.reservedAfterCount) {
    const auto v = cursor.u8();
    if (!v) return std::nullopt;
    b = *v;
  }
  r.petName = *petName;
  r.name = *name;
  r.address = *address;
  r.count = *count;
  return r;
}

BookRecord recordFromView(const RecordView& view) {
  BookRecord r;
  r.kindCode = view.kindCode;
  r.reservedAfterKind = view.reservedAfterKind;
  r.petName = view.petName.toByteArray();
  r.name = view.name.toByteArray();
  r.address = view.address.toByteArray();
  r.count = view.count;
  r.reservedAfterCount = view.reservedAfterCount;
  return r;
}

// The record an origin keeps its place of; a friend added here has the default one.
RecordView viewOf(const RecordOrigin& origin) {
  if (origin.book.isEmpty()) return {};
  ByteCursor cursor(QByteArrayView(origin.book).sliced(origin.at));
  return readRecordView(cursor).value_or(RecordView{});
}

// An address's characters, one per byte, into out.
void addressInto(QByteArrayView bytes, char16_t* out) {
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80)
      *out++ = b;
    else if (b >= 0xA1 && b <= 0xDF)
      *out++ = static_cast<char16_t>(kHalfWidthKatakanaBase + b);
    else
      *out++ = static_cast<char16_t>(kAddressPrivateBase + b);
  }
}

// numberText's form of a count (a blank, then the digits) into out; returns its length.
constexpr qsizetype kCountTextMax = 6;
qsizetype countInto(std::uint16_t count, char16_t* out) {
  char16_t digits[kCountTextMax];
  char16_t* p = digits + kCountTextMax;
  unsigned v = count;
  do {
    *--p = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  *--p = u' ';
  const auto size = digits + kCountTextMax - p;
  std::memcpy(out, p, static_cast<std::size_t>(size) * sizeof(char16_t));
  return size;
}

// The friend a record shows, with the texts its origin has already decoded; its address and
// count go into the block.
FriendEntry friendFromView(const RecordView& view, const RecordOrigin& origin, TextBlock& block) {
  FriendEntry e;
  e.name = origin.nameText;
  addressInto(view.address, block.next());
  e.address = block.take(view.address.size());
  e.count = block.take(countInto(view.count, block.next()));
  e.petName = origin.petNameText;
  e.petKind = petKindText(view.kindCode);
  return e;
}

// The friends of the records at their places, their texts in one block.
std::vector<BookFriend> friendsAt(const QByteArray& bytes,
                                  std::span<const std::pair<RecordView, qsizetype>> places) {
  qsizetype characters = 0;
  for (const auto& [view, at] : places)
    characters += view.petName.size() + view.name.size() + view.address.size() + kCountTextMax;
  TextBlock block(characters, 4 * static_cast<qsizetype>(places.size()));
  const auto cp932 = [&](QByteArrayView text) {
    return block.take(fromCp932LossyInto(text, block.next()));
  };
  std::vector<BookFriend> friends;
  friends.reserve(places.size());
  for (const auto& [view, at] : places) {
    // The friends keep the bytes they were read from, shared: no copy of each record's texts.
    BookFriend& f = friends.emplace_back();
    f.origin = RecordOrigin{bytes, at, cp932(view.petName), cp932(view.name)};
    f.entry = friendFromView(view, f.origin, block);
  }
  return friends;
}

char* putText(char* at, const QByteArray& bytes) {
  *at++ = static_cast<char>(static_cast<std::uint8_t>(bytes.size()));
  std::memcpy(at, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return at + bytes.size();
}

// The record's bytes at `at`, which has room for them; returns the end.
char* putRecord(char* at, const BookRecord& record) {
  *at++ = static_cast<char>(record.kindCode);
  for (const auto b : record.reservedAfterKind) *at++ = static_cast<char>(b);
  at = putText(at, record.petName);
  at = putText(at, record.name);
  at = putText(at, record.address);
  *at++ = static_cast<char>(record.count & 0xFF);
  *at++ = static_cast<char>(record.count >> 8);
  for (const auto b : record.reservedAfterCount) *at++ = static_cast<char>(b);
  return at;
}

qsizetype recordSize(const BookRecord& r) {
  return kMinRecordSize + r.petName.size() + r.name.size() + r.address.size();
}

QString friendLabel(const FriendEntry& entry, int position) {
  return QStringLiteral("%1番目のおともだち「%2」").arg(position).arg(entry.name);
}

Result<QByteArray> bookText(const QString& text, const QString& original,
                            QByteArrayView originalBytes, const QString& what,
                            const FriendEntry& entry, int position) {
  QByteArray bytes;
  if (text == original) {
    bytes = originalBytes.toByteArray();  // unchanged: the very bytes that were read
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
  const auto view = readRecordView(cursor);
  if (!view) return std::nullopt;
  return recordFromView(*view);
}

namespace {

// Calls each(view, start) for every complete record in file order; says how far they reach and
// whether a record was cut short after them.
template <typename Each>
void forEachRecord(QByteArrayView bytes, qsizetype& usedBytes, bool& truncated, Each each) {
  ByteCursor cursor(bytes);
  while (!cursor.atEnd()) {
    const qsizetype start = cursor.position();
    const auto view = readRecordView(cursor);
    if (!view) {
      truncated = true;
      return;
    }
    each(*view, start);
    usedBytes = cursor.position();
  }
}

}  // namespace

BookContents parseBook(QByteArrayView bytes) {
  BookContents out;
  // The records' places first, then their copies into a vector that never grows.
  std::vector<RecordView> views;
  forEachRecord(bytes, out.usedBytes, out.truncated,
                [&](const RecordView& view, qsizetype) { views.push_back(view); });
  out.records.reserve(views.size());
  for (const RecordView& view : views) out.records.push_back(recordFromView(view));
  return out;
}

BookFriends readBookFriends(const QByteArray& bytes, std::size_t friendLimit) {
  BookFriends out;
  std::vector<std::pair<RecordView, qsizetype>> places;
  forEachRecord(bytes, out.usedBytes, out.truncated,
                [&](const RecordView& view, qsizetype at) { places.emplace_back(view, at); });
  const std::size_t held = std::min(places.size(), friendLimit);
  out.friends = friendsAt(bytes, std::span(places).first(held));
  out.rest.reserve(places.size() - held);
  for (std::size_t i = held; i < places.size(); ++i)
    out.rest.push_back(recordFromView(places[i].first));
  return out;
}

void appendBookRecord(QByteArray& image, const BookRecord& record) {
  const qsizetype at = image.size();
  image.resize(at + recordSize(record));
  putRecord(image.data() + at, record);
}

QByteArray writeBook(const std::vector<BookRecord>& records) {
  qsizetype size = 0;
  for (const auto& r : records) size += recordSize(r);
  QByteArray image(size, Qt::Uninitialized);
  char* at = image.data();
  for (const auto& r : records) at = putRecord(at, r);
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
  addressInto(bytes, reinterpret_cast<char16_t*>(out.data()));
  return out;
}

std::optional<QByteArray> addressToBytes(const QString& address) {
  QByteArray out(address.size(), Qt::Uninitialized);
  char* dst = out.data();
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
    *dst++ = static_cast<char>(b);
  }
  return out;
}

QString bookTextFromBytes(QByteArrayView bytes) {
  if (bytes.isEmpty()) return {};
  return fromCp932Lossy(bytes);  // one pass, the same text as fromCp932's where that reads all
}

QString countText(std::uint16_t count) {
  // numberText's form, built without its two allocations: the save makes one for every record it
  // reads back.
  char16_t buf[kCountTextMax];
  return QString(reinterpret_cast<const QChar*>(buf), countInto(count, buf));
}

std::uint16_t countValue(const QString& text) {
  const double v = std::trunc(leadingNumber(text));
  if (!std::isfinite(v)) return 0;
  const double low = std::fmod(v, 65536.0);  // keeps the sign; the cast below wraps it
  return static_cast<std::uint16_t>(static_cast<long long>(low));
}

FriendEntry friendFromRecord(const BookRecord& record) {
  const RecordOrigin origin = originOf(record);
  TextBlock block(record.address.size() + kCountTextMax, 2);
  return friendFromView(viewOf(origin), origin, block);
}

RecordOrigin originOf(const BookRecord& record) {
  QByteArray image;
  appendBookRecord(image, record);
  return RecordOrigin{std::move(image), 0, bookTextFromBytes(record.petName),
                      bookTextFromBytes(record.name)};
}

Result<BookRecord> recordFromFriend(const FriendEntry& entry, const RecordOrigin& origin,
                                    int position) {
  const RecordView was = viewOf(origin);
  BookRecord r;
  r.reservedAfterKind = was.reservedAfterKind;
  r.reservedAfterCount = was.reservedAfterCount;

  if (entry.petKind.isEmpty()) {
    // A code outside the table read as the empty kind: write it back as it was.
    r.kindCode = petKindText(was.kindCode).isEmpty() ? was.kindCode : 0;
  } else if (const auto code = petKindCode(entry.petKind)) {
    r.kindCode = *code;
  } else {
    return fail(QStringLiteral("%1のペットの種類「%2」は書き込めません。")
                    .arg(friendLabel(entry, position), entry.petKind));
  }

  auto petName = bookText(entry.petName, origin.petNameText, was.petName,
                          QStringLiteral("ペットの名前"), entry, position);
  if (!petName) return passUp(std::move(petName));
  r.petName = std::move(*petName);

  auto name =
      bookText(entry.name, origin.nameText, was.name, QStringLiteral("名前"), entry, position);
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
  // parseBook's records, without copying the names that are not needed here.
  std::vector<CountRecord> out;
  ByteCursor cursor(bytes);
  while (!cursor.atEnd()) {
    const auto view = readRecordView(cursor);
    if (!view) break;
    out.push_back({addressFromBytes(view->address), countText(view->count)});
  }
  return out;
}

}  // namespace korobo
