#include "friends/memo_file.h"

#include "support/temp_folder.h"
#include "text/cp932.h"

#include <gtest/gtest.h>

using namespace korobo;
using korobo::test::TempFolder;

namespace {

QByteArray sjis(const QString& text) { return *toCp932(text); }

MemoRecord person(const char16_t* name, const char* address, const char16_t* memo = u"") {
  return {QString::fromUtf16(name), QString::fromLatin1(address), QString::fromUtf16(memo)};
}

}  // namespace

TEST(MemoFile, WritesThreeQuotedFieldsPerFriend) {
  const auto bytes = formatMemoFile({
      {QStringLiteral("たろう"), QStringLiteral("abc"), QStringLiteral("犬好き, 散歩")},
      {QStringLiteral("Hanako"), QStringLiteral("h@example.jp"), QString()},
  });
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, sjis(QStringLiteral("\"たろう\",\"abc\",\"犬好き, 散歩\"\r\n"
                                        "\"Hanako\",\"h@example.jp\",\"\"\r\n")));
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
  const auto bytes = formatMemoFile(records);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(parseMemoFile(*bytes), memos);
  // Each record stays on one line: the escaped form holds no line break.
  EXPECT_EQ(bytes->count("\r\n"), memos.size());
}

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

TEST(MemoFile, EscapedFormIsUnquotedAndMarked) {
  EXPECT_EQ(escapeMemoField(QStringLiteral("a\"b c,d\r\n%")),
            QStringLiteral("%\"a%22b%20c%2Cd%0D%0A%25"));
  EXPECT_EQ(unescapeMemoField(QStringLiteral("%\"a%22b%20c%2Cd%0D%0A%25")),
            QStringLiteral("a\"b c,d\r\n%"));
  // A stray % without two hex digits stays as it is.
  EXPECT_EQ(unescapeMemoField(QStringLiteral("%\"x%4")), QStringLiteral("x%4"));
  EXPECT_EQ(unescapeMemoField(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(MemoFile, NamesWithQuotesDoNotShiftTheMemos) {
  const auto bytes = formatMemoFile({
      {QStringLiteral("x\",y"), QStringLiteral("a"), QStringLiteral("memo1")},
      {QStringLiteral("z"), QStringLiteral("\"q\""), QStringLiteral("memo2")},
  });
  ASSERT_TRUE(bytes);
  EXPECT_EQ(parseMemoFile(*bytes), (QStringList{QStringLiteral("memo1"), QStringLiteral("memo2")}));
}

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
  ASSERT_TRUE(lenient);
  EXPECT_EQ(*lenient, sjis(QStringLiteral("\"?\",\"a?b\",\"メモ\"\r\n")));
}

TEST(MemoFile, FewerOrMoreRecordsThanFriends) {
  TempFolder folder;
  folder.write(kMemoFileName, sjis(QStringLiteral("\"a\",\"x\",\"m1\"\r\n\"b\",\"y\",\"m2\"\r\n")));
  struct Case {
    int friends;
    QStringList memos;
  };
  const Case cases[] = {
      {0, {}},
      {1, {QStringLiteral("m1")}},
      {2, {QStringLiteral("m1"), QStringLiteral("m2")}},
      {4, {QStringLiteral("m1"), QStringLiteral("m2"), QString(), QString()}},
  };
  for (const auto& c : cases) {
    const std::vector<MemoRecord> all = {person(u"a", "x"), person(u"b", "y"), person(u"c", "z"),
                                         person(u"d", "w")};
    const auto memos =
        readMemoFile(folder.path(), std::vector<MemoRecord>(all.begin(), all.begin() + c.friends));
    ASSERT_TRUE(memos);
    EXPECT_EQ(*memos, c.memos) << c.friends;
  }
}

TEST(MemoFile, MissingFileIsCreatedEmpty) {
  TempFolder folder;
  const auto memos = readMemoFile(folder.path(), {person(u"a", "x"), person(u"b", "y")});
  ASSERT_TRUE(memos);
  EXPECT_EQ(*memos, (QStringList{QString(), QString()}));
  EXPECT_TRUE(folder.exists(kMemoFileName));
  EXPECT_TRUE(folder.read(kMemoFileName).isEmpty());
}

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

TEST(MemoFile, ShortLastRecordKeepsTheFieldsItHas) {
  const auto records = parseMemoRecords(QByteArray("\"a\",\"b\",\"m\"\r\n\"c\",\"d\"\r\n"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].name, QStringLiteral("c"));
  EXPECT_EQ(records[1].address, QStringLiteral("d"));
  EXPECT_TRUE(records[1].memo.isEmpty());
}

TEST(MatchMemos, ByPositionWhileInStepElseByNameAndAddress) {
  const MemoRecord taro = person(u"たろう", "taro@a", u"たろうのメモ");
  const MemoRecord hana = person(u"はなこ", "hana@a", u"はなこのメモ");
  const MemoRecord jiro = person(u"じろう", "jiro@a", u"じろうのメモ");
  struct Case {
    const char* what;
    std::vector<MemoRecord> records, friends;
    QStringList memos;
  };
  const Case cases[] = {
      {"in step", {taro, hana}, {taro, hana}, {taro.memo, hana.memo}},
      // A renamed friend is still found at its place by its address.
      {"renamed", {taro}, {person(u"太郎", "taro@a")}, {taro.memo}},
      // The book was reordered, the memo file was not (or the other way round).
      {"reordered", {taro, hana, jiro}, {jiro, taro, hana}, {jiro.memo, taro.memo, hana.memo}},
      {"friend added", {taro, hana}, {taro, jiro, hana}, {taro.memo, QString(), hana.memo}},
      {"friend deleted", {taro, hana, jiro}, {taro, jiro}, {taro.memo, jiro.memo}},
      // Changed address at another place: no record is this friend's.
      {"address changed", {taro, hana}, {hana, person(u"たろう", "new@a")}, {hana.memo, QString()}},
      {"no file", {}, {taro}, {QString()}},
      // Two records for one name and address: each goes to one friend only, the one at its
      // place first.
      {"twins",
       {taro, person(u"たろう", "taro@a", u"二人目")},
       {hana, taro, taro},
       {QString(), QStringLiteral("二人目"), taro.memo}},
  };
  for (const auto& c : cases) EXPECT_EQ(matchMemos(c.records, c.friends), c.memos) << c.what;
}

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
  EXPECT_EQ(matchMemos(records, friends),
            (QStringList{QStringLiteral("m0"), QStringLiteral("m1")}));
  const std::vector<MemoRecord> swapped = {friends[1], friends[0]};
  EXPECT_EQ(matchMemos(records, swapped),
            (QStringList{QStringLiteral("m1"), QStringLiteral("m0")}));
}
