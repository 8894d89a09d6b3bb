/*
 * Tests the book format layer directly, without the editor. parseBook splits bytes into whole
 * records and reports a truncated tail and how many bytes were used. friendFromRecord turns a raw
 * record into editable texts. recordFromFriend turns them back, keeping the raw bytes from
 * originOf for fields left unchanged, and its errors name the friend's position. writeBook
 * concatenates records. The count, pet-kind, address and readCounts helpers are checked on their
 * own. kEmpty is the 11-byte template these tests patch by offset: kind 0, reserved 1–3, the three
 * text lengths at 4–6, count 7–8, reserved 9–10.
 */
#include "friends/friends_book.h"

#include "support/book_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace korobo;

namespace {

const QByteArray& kTaro = korobo::test::kTaroRecord;

// A record with all three texts empty: 11 bytes.
const QByteArray kEmpty = QByteArray::fromHex(
    "00"
    "000000"  // kind 0, reserved
    "00"
    "00"
    "00"  // three empty texts
    "0000"
    "0000");  // count 0, reserved

// Mirrors kTaroRecord as the editor shows it: the count has a leading blank, and kind code 9
// appears as イヌ.
FriendEntry taro() {
  return {QStringLiteral("たろう"), QStringLiteral("abc"),  QStringLiteral(" 300"),
          QStringLiteral("ポチ"),   QStringLiteral("イヌ"), QString()};
}

}  // namespace

TEST(FriendsBook, ReadsTheWorkedExample) {
  // 24 bytes = 11 fixed bytes + 4 (ポチ) + 6 (たろう) + 3 (abc), with both Japanese texts at two bytes
  // per character in CP932.
  ASSERT_EQ(kTaro.size(), 24);
  const auto book = parseBook(kTaro);
  ASSERT_EQ(book.records.size(), 1u);
  EXPECT_FALSE(book.truncated);
  const FriendEntry e = friendFromRecord(book.records[0]);
  EXPECT_EQ(e.name, QStringLiteral("たろう"));
  EXPECT_EQ(e.address, QStringLiteral("abc"));
  EXPECT_EQ(e.count, QStringLiteral(" 300"));
  EXPECT_EQ(e.petName, QStringLiteral("ポチ"));
  EXPECT_EQ(e.petKind, QStringLiteral("イヌ"));
  EXPECT_TRUE(e.memo.isEmpty());
}

TEST(FriendsBook, WritesTheWorkedExampleByteForByte) {
  // With an empty RecordOrigin every field is encoded from its text. Row number 1 would only be
  // used in an error message.
  const auto record = recordFromFriend(taro(), RecordOrigin{}, 1);
  ASSERT_TRUE(record) << record.error().message.toStdString();
  EXPECT_EQ(writeBook({*record}), kTaro);
}

TEST(FriendsBook, EmptyRecordIsElevenBytes) {
  const auto book = parseBook(kEmpty);
  ASSERT_EQ(book.records.size(), 1u);
  const FriendEntry e = friendFromRecord(book.records[0]);
  EXPECT_TRUE(e.name.isEmpty() && e.address.isEmpty() && e.petName.isEmpty() &&
              e.petKind.isEmpty());
  // A zero count reads back as " 0". An entry whose count text is empty also writes 0, so both
  // give kEmpty.
  EXPECT_EQ(e.count, QStringLiteral(" 0"));
  EXPECT_EQ(writeBook(book.records), kEmpty);
  // A friend added here: empty texts and the empty count.
  const auto added = recordFromFriend(FriendEntry{}, RecordOrigin{}, 1);
  ASSERT_TRUE(added);
  EXPECT_EQ(writeBook({*added}), kEmpty);
}

TEST(FriendsBook, EmptyFileHasNoFriends) {
  const auto book = parseBook(QByteArray());
  EXPECT_TRUE(book.records.empty());
  EXPECT_FALSE(book.truncated);
  EXPECT_TRUE(writeBook({}).isEmpty());
}

// Kind codes 0 through 9 map to texts, except 0 and 5, which are empty. Every code from 10 to 255
// gives an empty text. petKindCode reverses the table, maps the empty text to 0, and rejects texts
// not in the table.
TEST(FriendsBook, KindTableIsExact) {
  const QStringList texts = {QString(),
                             QStringLiteral("テディベア"),
                             QStringLiteral("ミニウサギ"),
                             QStringLiteral("オカガメ"),
                             QStringLiteral("雑種ネコ"),
                             QString(),  // there is no code 5
                             QStringLiteral("ひみつメカ"),
                             QStringLiteral("ハムスター"),
                             QStringLiteral("フクロペンギン"),
                             QStringLiteral("イヌ")};
  for (int code = 0; code < 256; ++code) {
    const QString expected = code < texts.size() ? texts[code] : QString();
    EXPECT_EQ(petKindText(static_cast<std::uint8_t>(code)), expected) << code;
    if (!expected.isEmpty()) {
      EXPECT_EQ(petKindCode(expected), code);
    }
  }
  EXPECT_EQ(petKindCode(QString()), 0);
  EXPECT_FALSE(petKindCode(QStringLiteral("ネコ")));
}

TEST(FriendsBook, UnknownKindAndReservedBytesSurviveARewrite) {
  // These codes have no kind text, so the entry shows an empty kind. originOf lets the rewrite
  // restore the original kind code and the reserved bytes 1, 3, 9 and 10.
  for (const std::uint8_t code : {0, 5, 10, 200, 255}) {
    QByteArray bytes = kEmpty;
    bytes[0] = static_cast<char>(code);
    bytes[1] = '\x11';  // reserved after the kind
    bytes[3] = '\x33';
    bytes[9] = '\x99';  // reserved after the count
    bytes[10] = '\xAA';
    const auto book = parseBook(bytes);
    ASSERT_EQ(book.records.size(), 1u);
    const FriendEntry e = friendFromRecord(book.records[0]);
    EXPECT_TRUE(e.petKind.isEmpty()) << int(code);
    const auto rewritten = recordFromFriend(e, originOf(book.records[0]), 1);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(writeBook({*rewritten}), bytes) << int(code);
  }
}

// Counts are little-endian and unsigned. For example, "2c01" is 0x012C = 300, and "0080" is 32768,
// not a negative number.
TEST(FriendsBook, CountsReadAsUnsigned) {
  struct Case {
    const char* hex;  // low byte, high byte
    const char16_t* text;
  };
  const Case cases[] = {
      {"0000", u" 0"},     {"2c01", u" 300"},   {"ff7f", u" 32767"},
      {"0080", u" 32768"}, {"ffff", u" 65535"},
  };
  for (const auto& c : cases) {
    QByteArray bytes = kEmpty;
    // Bytes 7 and 8 of kEmpty hold the count.
    bytes.replace(7, 2, QByteArray::fromHex(c.hex));
    const auto book = parseBook(bytes);
    ASSERT_EQ(book.records.size(), 1u);
    EXPECT_EQ(friendFromRecord(book.records[0]).count, QString::fromUtf16(c.text)) << c.hex;
    // Writing the text back gives the same two bytes.
    EXPECT_EQ(countValue(QString::fromUtf16(c.text)), book.records[0].count) << c.hex;
  }
}

// countValue takes the leading number and ignores what follows it. Text with no number gives 0.
// Values wrap modulo 65536, so 65536 gives 0, 65537 gives 1 and -1 gives 65535.
TEST(FriendsBook, CountTextToStoredValue) {
  struct Case {
    const char16_t* text;
    std::uint16_t value;
  };
  const Case cases[] = {
      {u"", 0},       {u" 12", 12},   {u"12abc", 12}, {u"x", 0},
      {u" 65536", 0}, {u" 65537", 1}, {u"-1", 65535},
  };
  for (const auto& c : cases)
    EXPECT_EQ(countValue(QString::fromUtf16(c.text)), c.value)
        << QString::fromUtf16(c.text).toStdString();
}

// two is 24 + 11 = 35 bytes. Cuts from 25 to 34 end inside the second record. Cut 24 is skipped
// because it ends exactly after the first record and is not truncated.
TEST(FriendsBook, TruncatedLastRecordIsLeftOut) {
  const QByteArray two = kTaro + kEmpty;
  // Every cut inside the second record keeps the first one and nothing more.
  for (qsizetype cut = kTaro.size() + 1; cut < two.size(); ++cut) {
    const auto book = parseBook(QByteArrayView(two).first(cut));
    ASSERT_EQ(book.records.size(), 1u) << cut;
    EXPECT_TRUE(book.truncated) << cut;
    // usedBytes stops at the last whole record, so the saved tail starts exactly at offset 24.
    EXPECT_EQ(book.usedBytes, kTaro.size()) << cut;
  }
  // A length byte pointing past the end of the file.
  QByteArray longName = kEmpty;
  longName[5] = '\xff';  // L2 = 255, with 5 bytes left
  const auto book = parseBook(longName);
  EXPECT_TRUE(book.records.empty());
  EXPECT_TRUE(book.truncated);
}

// readBookRecord fails on every prefix from 0 to 23 bytes. Given the full 24, it consumes them
// all.
TEST(FriendsBook, RecordReaderStopsAtEveryPrefix) {
  for (qsizetype cut = 0; cut < kTaro.size(); ++cut) {
    ByteCursor cursor(QByteArrayView(kTaro).first(cut));
    EXPECT_FALSE(readBookRecord(cursor)) << cut;
  }
  ByteCursor whole(kTaro);
  EXPECT_TRUE(readBookRecord(whole));
  EXPECT_TRUE(whole.atEnd());
}

// addressFromBytes maps each byte to exactly one character, and addressToBytes reverses it for all
// 256 values. Only 255 bytes go into a record, because the address length is a single byte.
TEST(FriendsBook, EveryAddressByteSurvivesALoadAndASave) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = addressFromBytes(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(text[0], QChar(u'\0'));  // ASCII as is, control codes included
  EXPECT_EQ(text[0x61], u'a');
  EXPECT_EQ(text[0xB1], QChar(u'ｱ'));  // half-width katakana as such
  EXPECT_EQ(addressToBytes(text), all);
  // Through a whole record as well (the address of 255 bytes fits).
  BookRecord r;
  r.address = all.first(255);
  const auto back = recordFromFriend(friendFromRecord(r), RecordOrigin{}, 1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->address, r.address);
}

TEST(FriendsBook, AddressCharactersWithoutASingleByteCodeAreRefused) {
  // Each of these characters has no single-byte code, so addressToBytes returns an empty result.
  for (const char16_t* bad : {u"あ@example.jp", u"é", u"\uF741", u"\uF7B1", u"ａ"}) {
    EXPECT_FALSE(addressToBytes(QString::fromUtf16(bad))) << QString::fromUtf16(bad).toStdString();
  }
}

// Limits are in CP932 bytes, not characters. 127 × あ + "a" is 255 bytes and passes; 128 × あ is 256
// bytes and fails. Every failure must name row 7, the number passed to recordFromFriend.
TEST(FriendsBook, WriteErrorsNameTheFriendAndTheField) {
  const QString name255 = QString(127, QChar(u'あ')) + QLatin1Char('a');  // 255 bytes
  const QString name256 = QString(128, QChar(u'あ'));                     // 256 bytes
  struct Case {
    FriendEntry entry;
    bool ok;
    const char16_t* inMessage;
  };
  const Case cases[] = {
      {{name255, QStringLiteral("a"), {}, name255, {}, {}}, true, u""},
      {{name256, QStringLiteral("a"), {}, {}, {}, {}}, false, u"名前が長すぎます"},
      {{QStringLiteral("x"), QStringLiteral("a"), {}, name256, {}, {}},
       false,
       u"ペットの名前が長すぎます"},
      {{QStringLiteral("x"), QString(255, QLatin1Char('a')), {}, {}, {}, {}}, true, u""},
      {{QStringLiteral("x"), QString(256, QLatin1Char('a')), {}, {}, {}, {}},
       false,
       u"メールアドレスが長すぎます"},
      {{QStringLiteral("x"), QStringLiteral("たろう@example.jp"), {}, {}, {}, {}},
       false,
       u"メールアドレスに半角でない文字"},
      {{QStringLiteral("😀"), QStringLiteral("a"), {}, {}, {}, {}},
       false,
       u"Shift-JIS にできない文字"},
      {{QStringLiteral("x"), QStringLiteral("a"), {}, {}, QStringLiteral("ネコ"), {}},
       false,
       u"ペットの種類"},
  };
  for (const auto& c : cases) {
    const auto r = recordFromFriend(c.entry, RecordOrigin{}, 7);
    EXPECT_EQ(r.has_value(), c.ok) << QString::fromUtf16(c.inMessage).toStdString();
    if (!r) {
      EXPECT_TRUE(r.error().message.contains(QString::fromUtf16(c.inMessage)))
          << r.error().message.toStdString();
      EXPECT_TRUE(r.error().message.contains(QStringLiteral("7番目")));
    }
  }
}

TEST(FriendsBook, UnchangedTextsKeepTheirBytesEvenWhenNotCp932) {
  // 0x82 0x20 is a lead byte followed by a blank: not CP932.
  BookRecord r;
  r.name = QByteArray::fromHex("8220");
  r.petName = QByteArray::fromHex("ff");
  // The invalid bytes decode to text containing U+FFFD. Since the text is unchanged,
  // recordFromFriend restores the original bytes from originOf instead of encoding the replacement
  // character.
  const FriendEntry e = friendFromRecord(r);
  EXPECT_TRUE(e.name.contains(QChar::ReplacementCharacter));
  const auto back = recordFromFriend(e, originOf(r), 1);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);
  // Once edited, the text is converted again.
  FriendEntry edited = e;
  edited.name = QStringLiteral("はなこ");
  const auto changed = recordFromFriend(edited, originOf(r), 1);
  ASSERT_TRUE(changed);
  // The edited name has three characters and is encoded afresh to six CP932 bytes.
  EXPECT_EQ(changed->name, QByteArray::fromHex("82cd82c882b1"));
}

// Encoding and then parsing three friends gives back the same texts, including a half-width
// katakana pet name. usedBytes covers the whole image, and the empty count reads back as " 0".
TEST(FriendsBook, WriterOutputReadsBackTheSame) {
  const std::vector<FriendEntry> friends = {
      taro(),
      {QStringLiteral("Hanako"),
       QStringLiteral("hanako@example.jp"),
       QStringLiteral(" 0"),
       QStringLiteral("ﾐｹ"),
       QStringLiteral("雑種ネコ"),
       {}},
      {QStringLiteral("新しいおともだち"),
       QStringLiteral("new@example.invalid"),
       QString(),
       {},
       {},
       {}},
  };
  std::vector<BookRecord> records;
  for (const auto& f : friends) {
    const auto r = recordFromFriend(f, RecordOrigin{}, 1);
    ASSERT_TRUE(r);
    records.push_back(*r);
  }
  const QByteArray image = writeBook(records);
  const auto book = parseBook(image);
  ASSERT_EQ(book.records.size(), friends.size());
  EXPECT_EQ(book.usedBytes, image.size());
  for (std::size_t i = 0; i < friends.size(); ++i) {
    const FriendEntry e = friendFromRecord(book.records[i]);
    EXPECT_EQ(e.name, friends[i].name);
    EXPECT_EQ(e.address, friends[i].address);
    EXPECT_EQ(e.petName, friends[i].petName);
    EXPECT_EQ(e.petKind, friends[i].petKind);
    EXPECT_EQ(e.count, friends[i].count.isEmpty() ? QStringLiteral(" 0") : friends[i].count);
  }
}

TEST(FriendsBook, ReadForCountsKeepsAddressAndCountInFileOrder) {
  QByteArray second = kEmpty;
  // Offset 6 is the address length. Inserting "abc" at 7 shifts the count from offsets 7–8 to
  // 10–11, so byte 10 becomes the count's low byte.
  second[6] = '\x03';       // L3 = 3 ...
  second.insert(7, "abc");  // ... the same address as たろう
  second[10] = '\x05';      // count 5
  // readCounts keeps duplicate addresses in file order, which lets a later record win when counts
  // are taken over.
  const auto counts = readCounts(kTaro + second);
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0].address, QStringLiteral("abc"));
  EXPECT_EQ(counts[0].count, QStringLiteral(" 300"));
  EXPECT_EQ(counts[1].address, QStringLiteral("abc"));
  EXPECT_EQ(counts[1].count, QStringLiteral(" 5"));
}
