/*
 * Tests for the memo file, in which each friend is one line of three quoted fields (name, address,
 * memo) in CP932, ending in CRLF. formatMemoFile turns records into those bytes, or fails when a
 * memo has no CP932 code. parseMemoFile and parseMemoRecords read them back. A memo holding quotes
 * or line breaks is written in a marked, percent-escaped form. readMemoFile reads the file in a
 * folder and hands each friend a memo through matchMemos, which pairs records with friends by name
 * and address and hands back the records that fit no friend.
 */
#include "friends/memo_file.h"

#include "support/temp_folder.h"
#include "text/cp932.h"

#include <gtest/gtest.h>

using namespace korobo;
using korobo::test::TempFolder;

namespace {

// Expected bytes come from the same CP932 conversion, so each test compares whole files byte for
// byte rather than decoded text.
QByteArray sjis(const QString& text) { return *toCp932(text); }

// The memo defaults to empty, as for a friend read from the book; the address is Latin-1, so each
// char is one byte.
MemoRecord person(const char16_t* name, const char* address, const char16_t* memo = u"") {
  return {QString::fromUtf16(name), QString::fromLatin1(address), QString::fromUtf16(memo)};
}

}  // namespace

// A comma inside a memo needs no escape because the field is quoted, and an empty memo is written
// as "".
TEST(MemoFile, WritesThreeQuotedFieldsPerFriend) {
  const auto bytes = formatMemoFile({
      {QStringLiteral("たろう"), QStringLiteral("abc"), QStringLiteral("犬好き, 散歩")},
      {QStringLiteral("Hanako"), QStringLiteral("h@example.jp"), QString()},
  });
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, sjis(QStringLiteral("\"たろう\",\"abc\",\"犬好き, 散歩\"\r\n"
                                        "\"Hanako\",\"h@example.jp\",\"\"\r\n")));
  // parseMemoFile gives only the third field of each record, in file order.
  EXPECT_EQ(parseMemoFile(*bytes), (QStringList{QStringLiteral("犬好き, 散歩"), QString()}));
}

TEST(MemoFile, NoFriendsGiveAnEmptyFile) {
  const auto bytes = formatMemoFile({});
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->isEmpty());
  EXPECT_TRUE(parseMemoFile(*bytes).isEmpty());
}

TEST(MemoFile, MemosWithQuotesOrLineBreaksReadBackUnchanged) {
  const QStringList memos = {
      QStringLiteral("彼は\"ポチ\"と呼ぶ"),
      QStringLiteral("一行目\n二行目"),
      QStringLiteral("CR LF\r\nの行"),
      QStringLiteral("\""),
      QStringLiteral("\"先頭"),
      QStringLiteral("  前後の空白 \"  "),
      QStringLiteral("100%\", a,b\t"),
      QStringLiteral("%\"見かけだけ"),
      QStringLiteral("\n"),
  };
  std::vector<MemoRecord> records;
  for (const auto& m : memos) records.push_back({QStringLiteral("名前"), QStringLiteral("a@b"), m});
  // The list covers a lone quote, a leading quote, a lone LF, a leading %" without escaping, and a
  // CRLF, so every escape path is taken.
  const auto bytes = formatMemoFile(records);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(parseMemoFile(*bytes), memos);
  // Each record stays on one line: the escaped form holds no line break.
  EXPECT_EQ(bytes->count("\r\n"), memos.size());
}

// None of these has a quote or a line break, so they stay plain; "%41" reads back as "%41", not
// "A", because it lacks the %" marker that starts the escaped form.
TEST(MemoFile, PlainMemosKeepThePlainForm) {
  for (const QString& memo : {QStringLiteral("100% 元気"), QStringLiteral("a,b"),
                              QStringLiteral("%41"), QStringLiteral("  空白  ")}) {
    EXPECT_FALSE(needsMemoEscape(memo));
    const auto bytes = formatMemoFile({{QStringLiteral("n"), QStringLiteral("a"), memo}});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, sjis(QStringLiteral("\"n\",\"a\",\"") + memo + QStringLiteral("\"\r\n")));
    EXPECT_EQ(parseMemoFile(*bytes), QStringList{memo});
  }
}

// Worked example: after the %" marker, quote, space, comma, CR, LF and % each become % and two hex
// digits of their code (%22, %20, %2C, %0D, %0A, %25). Letters and other characters stay as they
// are.
TEST(MemoFile, EscapedFormIsUnquotedAndMarked) {
  EXPECT_EQ(escapeMemoField(QStringLiteral("a\"b c,d\r\n%")),
            QStringLiteral("%\"a%22b%20c%2Cd%0D%0A%25"));
  EXPECT_EQ(unescapeMemoField(QStringLiteral("%\"a%22b%20c%2Cd%0D%0A%25")),
            QStringLiteral("a\"b c,d\r\n%"));
  // A stray % without two hex digits stays as it is.
  EXPECT_EQ(unescapeMemoField(QStringLiteral("%\"x%4")), QStringLiteral("x%4"));
  // Without the leading %" the text is returned unchanged.
  EXPECT_EQ(unescapeMemoField(QStringLiteral("plain")), QStringLiteral("plain"));
}

// A quote in a name or address must not be taken as the end of a field, or memo1 would land in the
// wrong field or record.
TEST(MemoFile, NamesWithQuotesDoNotShiftTheMemos) {
  const auto bytes = formatMemoFile({
      {QStringLiteral("x\",y"), QStringLiteral("a"), QStringLiteral("memo1")},
      {QStringLiteral("z"), QStringLiteral("\"q\""), QStringLiteral("memo2")},
  });
  ASSERT_TRUE(bytes);
  EXPECT_EQ(parseMemoFile(*bytes), (QStringList{QStringLiteral("memo1"), QStringLiteral("memo2")}));
}

// The error names the friend by 1-based position and by name; here the second record fails even
// though the first could be written.
TEST(MemoFile, MemoWithoutACp932CodeIsRefusedNamesAndAddressesAreNot) {
  const auto bad =
      formatMemoFile({{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ok")},
                      {QStringLiteral("はなこ"), QStringLiteral("b"), QStringLiteral("😀")}});
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().message.contains(QStringLiteral("2番目のおともだち「はなこ」のメモ")))
      << bad.error().message.toStdString();

  // An address byte above 0x7F reads as a private-use character; the file shows "?" there.
  const auto lenient =
      formatMemoFile({{QStringLiteral("😀"), QStringLiteral("a\uF780b"), QStringLiteral("メモ")}});
  // Names and addresses are written with "?" for what CP932 lacks, so the file is still written;
  // only a memo is refused.
  ASSERT_TRUE(lenient);
  EXPECT_EQ(*lenient, sjis(QStringLiteral("\"?\",\"a?b\",\"メモ\"\r\n")));
}

// The file holds two records, a/x/m1 and b/y/m2. Friends past the last record get empty memos, and
// records past the last friend come back as unmatched. With one friend, for example, the memos are
// {m1} and b/y/m2 is the one kept record.
TEST(MemoFile, FewerOrMoreRecordsThanFriends) {
  TempFolder folder;
  folder.write(kMemoFileName, sjis(QStringLiteral("\"a\",\"x\",\"m1\"\r\n\"b\",\"y\",\"m2\"\r\n")));
  struct Case {
    int friends;
    QStringList memos;
    std::size_t kept;  // surplus records, handed back to be written after the friends
  };
  const Case cases[] = {
      {0, {}, 2},
      {1, {QStringLiteral("m1")}, 1},
      {2, {QStringLiteral("m1"), QStringLiteral("m2")}, 0},
      {4, {QStringLiteral("m1"), QStringLiteral("m2"), QString(), QString()}, 0},
  };
  for (const auto& c : cases) {
    const std::vector<MemoRecord> all = {person(u"a", "x"), person(u"b", "y"), person(u"c", "z"),
                                         person(u"d", "w")};
    const auto memos =
        readMemoFile(folder.path(), std::vector<MemoRecord>(all.begin(), all.begin() + c.friends));
    ASSERT_TRUE(memos);
    EXPECT_EQ(memos->memos, c.memos) << c.friends;
    EXPECT_EQ(memos->unmatched.size(), c.kept) << c.friends;
  }
}

// kRecords exceeds kFriends by 1000, so there are both matched memos and kept records to check
// after the read's buffers are gone.
TEST(MemoFile, WhatTheReadKeepsOutlivesTheFilesText) {
  // Large enough that the file's decoded text is a block of its own, given back when the read
  // ends: a memo or kept record still pointing into it would read freed memory.
  constexpr int kRecords = 3000, kFriends = 2000;
  const auto record = [](int i) {
    return MemoRecord{QStringLiteral("おともだち%1号").arg(i),
                      QStringLiteral("friend%1@example.jp").arg(i),
                      i % 7 == 0 ? QStringLiteral("%1\n\"引用\"").arg(i)  // the escaped form
                                 : QStringLiteral("%1さんのメモ：散歩が好き").arg(i)};
  };
  std::vector<MemoRecord> file, friends;
  for (int i = 0; i < kRecords; ++i) file.push_back(record(i));
  for (int i = 0; i < kFriends; ++i) friends.push_back({file[i].name, file[i].address, {}});
  // Friends 3 and 1500 now sit at each other's places, so their memos can only be found by name
  // and address, not by position.
  std::swap(friends[3], friends[1500]);  // two out of step: found by name and address
  TempFolder folder;
  folder.write(kMemoFileName, *formatMemoFile(file));

  const auto read = readMemoFile(folder.path(), friends);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->memos.size(), kFriends);
  // Holding a reference that keeps its characters, not a bare pointer into the file's text.
  const auto owned = [](const QString& text) {
    return text.isEmpty() || text.data_ptr().d != nullptr;
  };
  for (int i = 0; i < kFriends; ++i) {
    // Undoes the swap above: friend 3 should get record 1500's memo and friend 1500 record 3's.
    const int at = i == 3 ? 1500 : i == 1500 ? 3 : i;
    EXPECT_EQ(read->memos[i], file[at].memo) << i;
    EXPECT_TRUE(owned(read->memos[i])) << i;
  }
  // Kept records are the last 1000 of the file, in file order, each with all three fields intact.
  ASSERT_EQ(read->unmatched.size(), std::size_t{kRecords - kFriends});
  for (int i = 0; i < kRecords - kFriends; ++i) {
    const MemoRecord& kept = read->unmatched[static_cast<std::size_t>(i)];
    EXPECT_EQ(kept.name, file[kFriends + i].name) << i;
    EXPECT_EQ(kept.address, file[kFriends + i].address) << i;
    EXPECT_EQ(kept.memo, file[kFriends + i].memo) << i;
    EXPECT_TRUE(owned(kept.name) && owned(kept.address) && owned(kept.memo)) << i;
  }
}

// An absent file is not an error: it is created empty, and each friend gets an empty memo.
TEST(MemoFile, MissingFileIsCreatedEmpty) {
  TempFolder folder;
  const auto memos = readMemoFile(folder.path(), {person(u"a", "x"), person(u"b", "y")});
  ASSERT_TRUE(memos);
  EXPECT_EQ(memos->memos, (QStringList{QString(), QString()}));
  EXPECT_TRUE(folder.exists(kMemoFileName));
  EXPECT_TRUE(folder.read(kMemoFileName).isEmpty());
}

// The bad lead byte must not swallow the closing quote and the line end, or the second record
// would be lost; the count of two shows both lines survive.
TEST(MemoFile, DamagedBytesCostOnlyTheirOwnCharacter) {
  // 0x82 followed by a quote is not CP932.
  const QByteArray bytes = QByteArray("\"a\",\"b\",\"x\x82\"\r\n\"c\",\"d\",\"ok\"\r\n");
  const QStringList memos = parseMemoFile(bytes);
  ASSERT_EQ(memos.size(), 2);
  EXPECT_EQ(memos[1], QStringLiteral("ok"));
}

TEST(MemoFile, ShortLastRecordGivesAnEmptyMemo) {
  EXPECT_EQ(parseMemoFile(QByteArray("\"a\",\"b\",\"m\"\r\n\"c\",\"d\"\r\n")),
            (QStringList{QStringLiteral("m"), QString()}));
}

// parseMemoRecords keeps the name and address of a record missing its memo field, so it can still
// be matched.
TEST(MemoFile, ShortLastRecordKeepsTheFieldsItHas) {
  const auto records = parseMemoRecords(QByteArray("\"a\",\"b\",\"m\"\r\n\"c\",\"d\"\r\n"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].name, QStringLiteral("c"));
  EXPECT_EQ(records[1].address, QStringLiteral("d"));
  EXPECT_TRUE(records[1].memo.isEmpty());
}

TEST(MatchMemos, AMemoStaysWithItsFriendWhicheverTextTheHostChanged) {
  const MemoRecord taro = person(u"たろう", "taro@a", u"たろうのメモ");
  const MemoRecord hana = person(u"はなこ", "hana@a", u"はなこのメモ");
  const MemoRecord jiro = person(u"じろう", "jiro@a", u"じろうのメモ");
  // Two friends of one name.
  const MemoRecord mama1 = person(u"ママ", "mama1@a", u"M1");
  const MemoRecord mama2 = person(u"ママ", "mama2@a", u"M2");
  const MemoRecord hana3 = person(u"はなこ", "hana@a", u"M3");
  struct Case {
    const char* what;
    std::vector<MemoRecord> records, friends;
    QStringList memos;
    std::vector<MemoRecord> unmatched = {};
  };
  // Each case gives the file's records, the book's friends, the memo each friend should get and
  // the records handed back. In "twins" the friends are hana, taro, taro: the second record sits
  // at place 1, which is taro, so 二人目 goes there, and the first record goes to the one taro left,
  // at place 2. In "both changed at another place" 太郎/new@a shares no text with taro's record, so
  // it gets no memo and taro's record comes back.
  const Case cases[] = {
      {"nothing changed", {taro, hana}, {taro, hana}, {taro.memo, hana.memo}},
      {"the host changed a name", {taro}, {person(u"太郎", "taro@a")}, {taro.memo}},
      {"the host changed an address",
       {taro, hana},
       {person(u"たろう", "new@a"), hana},
       {taro.memo, hana.memo}},
      {"both changed at another place",
       {taro, hana},
       {hana, person(u"太郎", "new@a")},
       {hana.memo, QString()},
       {taro}},
      {"reordered by the host",
       {taro, hana, jiro},
       {jiro, taro, hana},
       {jiro.memo, taro.memo, hana.memo}},
      {"fewer records than friends",
       {taro, hana},
       {taro, jiro, hana},
       {taro.memo, QString(), hana.memo}},
      // A memo whose friend is gone is handed back, never given to another.
      {"more records than friends: a friend deleted",
       {taro, hana, jiro},
       {taro, jiro},
       {taro.memo, jiro.memo},
       {hana}},
      {"the first of two namesakes deleted",
       {mama1, mama2, hana3},
       {person(u"ママ", "mama2@a"), hana},
       {mama2.memo, hana3.memo},
       {mama1}},
      {"the second of two namesakes deleted",
       {mama1, mama2, hana3},
       {person(u"ママ", "mama1@a"), hana},
       {mama1.memo, hana3.memo},
       {mama2}},
      {"a namesake's address changed",
       {mama1, mama2},
       {person(u"ママ", "new@a"), mama2},
       {mama1.memo, mama2.memo}},
      // Either record could be either friend's: both are kept rather than guessed.
      {"both namesakes' addresses changed",
       {mama1, mama2},
       {person(u"ママ", "new1@a"), person(u"ママ", "new2@a")},
       {QString(), QString()},
       {mama1, mama2}},
      {"one namesake's address changed, the other deleted",
       {mama1, mama2, hana3},
       {person(u"ママ", "new@a"), hana},
       {QString(), hana3.memo},
       {mama1, mama2}},
      // One record, two friends it could be: neither gets it by a guess.
      {"one record and two namesake friends",
       {person(u"ママ", "mama@a", u"M")},
       {person(u"ママ", "x@a"), person(u"ママ", "y@a")},
       {QString(), QString()},
       {person(u"ママ", "mama@a", u"M")}},
      {"one address and two friends with it",
       {person(u"母", "home@a", u"H")},
       {person(u"父", "home@a"), person(u"兄", "home@a")},
       {QString(), QString()},
       {person(u"母", "home@a", u"H")}},
      // Nothing of the user's in it: nothing to keep.
      {"empty and placeholder memos",
       {person(u"a", "a@a"),
        MemoRecord{QStringLiteral("b"), QStringLiteral("b@a"), kNewFriendMemo}},
       {jiro},
       {QString()}},
      {"no file", {}, {taro}, {QString()}},
      // Two records for one name and address: each goes to one friend only, the one at its
      // place first.
      {"twins",
       {taro, person(u"たろう", "taro@a", u"二人目")},
       {hana, taro, taro},
       {QString(), QStringLiteral("二人目"), taro.memo}},
  };
  // Joining each record's three fields with | lets unmatched records be compared as one string
  // list.
  const auto texts = [](const std::vector<MemoRecord>& records) {
    QStringList out;
    for (const auto& r : records) out << r.name + u'|' + r.address + u'|' + r.memo;
    return out;
  };
  for (const auto& c : cases) {
    const MemoMatch match = matchMemos(c.records, c.friends);
    EXPECT_EQ(match.memos, c.memos) << c.what;
    EXPECT_EQ(texts(match.unmatched), texts(c.unmatched)) << c.what;
  }
}

// The records read back hold "?" where these friends' texts had characters CP932 cannot write, yet
// each memo still reaches its friend.
TEST(MatchMemos, FindsFriendsWhoseTextsTheFileCannotHold) {
  // An address byte above 0x7F and a name character without a CP932 code are written as "?".
  const std::vector<MemoRecord> friends = {
      {QStringLiteral("😀"), QStringLiteral("a\uF780b"), {}},
      {QStringLiteral("ok"), QStringLiteral("ok@a"), {}},
  };
  const auto bytes = formatMemoFile({{friends[0].name, friends[0].address, QStringLiteral("m0")},
                                     {friends[1].name, friends[1].address, QStringLiteral("m1")}});
  ASSERT_TRUE(bytes);
  const auto records = parseMemoRecords(*bytes);
  EXPECT_EQ(matchMemos(records, friends).memos,
            (QStringList{QStringLiteral("m0"), QStringLiteral("m1")}));
  // Reversing the friends shows the match does not rely on position for these texts.
  const std::vector<MemoRecord> swapped = {friends[1], friends[0]};
  EXPECT_EQ(matchMemos(records, swapped).memos,
            (QStringList{QStringLiteral("m1"), QStringLiteral("m0")}));
}
