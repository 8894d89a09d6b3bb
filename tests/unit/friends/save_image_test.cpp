// The save builds its two file images without the intermediate strings it once made; these pin
// the results to the simple definitions they replace.
#include "friends/friends_book.h"
#include "friends/memo_file.h"
#include "text/cp932.h"
#include "text/number_text.h"
#include "text/record_syntax.h"

#include <gtest/gtest.h>

using namespace korobo;

namespace {

// The reference form of one memo field: the escaped form when needsMemoEscape asks for it, the
// quoted form otherwise.
QString plainField(const QString& value) {
  return needsMemoEscape(value) ? escapeMemoField(value) : quotedField(value);
}

// The memo file as one record line per friend, made text first and then CP932 as a whole.
QByteArray memoFileByLines(const std::vector<MemoRecord>& records) {
  // All the record lines are built as one string and converted to CP932 in a single call at the
  // end; formatMemoFile must give the same bytes.
  QString text;
  for (const auto& r : records)
    text += recordLine({plainField(r.name), plainField(r.address), plainField(r.memo)});
  return *toCp932(text);
}

BookRecord record(std::uint8_t kind, const char* petName, const char* name, const char* address,
                  std::uint16_t count) {
  // The reserved bytes are set to 1, 2, 3 and 4, 5 rather than zero, so a writer that dropped or
  // zeroed them would show up in the images compared below; the pet name and name are given as raw
  // hex bytes.
  BookRecord r;
  r.kindCode = kind;
  r.reservedAfterKind = {1, 2, 3};
  r.petName = QByteArray::fromHex(petName);
  r.name = QByteArray::fromHex(name);
  r.address = QByteArray(address);
  r.count = count;
  r.reservedAfterCount = {4, 5};
  return r;
}

}  // namespace

TEST(SaveImage, CountTextIsTheNumberTextOfEveryCount) {
  // Covers the whole 16-bit range, 0 to 65535; the ASSERT stops at the first count whose text
  // differs.
  for (int count = 0; count <= 0xFFFF; ++count)
    ASSERT_EQ(countText(static_cast<std::uint16_t>(count)), numberText(count)) << count;
}

TEST(SaveImage, ReadForCountsTakesTheRecordsTheFullParseTakesAtEveryCut) {
  const QByteArray image =
      writeBook({record(9, "837c8360", "82bd82eb82a4", "abc", 300), record(0, "", "", "", 0),
                 record(12, "b1", "8140", "x\xa1\xff@y", 65535)});
  // The image is cut at every length from 0 to its full size, so a record cut short at any byte
  // must be left out by readCounts exactly as parseBook leaves it out.
  for (qsizetype cut = 0; cut <= image.size(); ++cut) {
    const QByteArrayView bytes = QByteArrayView(image).first(cut);
    const auto counts = readCounts(bytes);
    const auto book = parseBook(bytes);
    ASSERT_EQ(counts.size(), book.records.size()) << cut;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      EXPECT_EQ(counts[i].address, addressFromBytes(book.records[i].address)) << cut;
      EXPECT_EQ(counts[i].count, numberText(book.records[i].count)) << cut;
    }
  }
}

TEST(SaveImage, BookImageIsEveryFieldInRecordOrder) {
  // A count of 0x1234 is written low byte first, as 3412; each string is its length byte followed
  // by its bytes, e.g. 02 then 8341.
  const auto r = record(7, "8341", "82a0", "ab", 0x1234);
  // kind, reserved, pet name, name, address, count, reserved; twice.
  const QByteArray one =
      "07010203"
      "028341"
      "0282a0"
      "026162"
      "3412"
      "0405";
  // Two records are their two images back to back, with nothing before or between them.
  EXPECT_EQ(writeBook({r, r}).toHex(), one + one);
}

TEST(SaveImage, MemoFileIsItsRecordLinesInCp932) {
  // The cases are no records, one record of empty fields, and fields holding commas, a double
  // quote, a CRLF line break, a tab, a percent sign and half- and full-width characters.
  const std::vector<std::vector<MemoRecord>> cases = {
      {},
      {{QString(), QString(), QString()}},
      {{QStringLiteral("たろう"), QStringLiteral("abc"), QStringLiteral("犬好き, 散歩")},
       {QStringLiteral("Hanako"), QStringLiteral("h@example.jp"), QStringLiteral("a\"b")},
       {QStringLiteral("じろう"), QStringLiteral("j@x"), QStringLiteral("一行目\r\n二行目 %,\t")},
       {QStringLiteral("ｱｲｳ"), QStringLiteral("\uFF71@x"), QStringLiteral("〜～")}},
  };
  for (const auto& records : cases) {
    const auto bytes = formatMemoFile(records);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, memoFileByLines(records));
  }
}
