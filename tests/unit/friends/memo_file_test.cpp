#include "friends/memo_file.h"

#include "support/temp_folder.h"
#include "text/cp932.h"

#include <gtest/gtest.h>

using namespace korobo;
using korobo::test::TempFolder;

namespace {

QByteArray sjis(const QString& text) { return *toCp932(text); }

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
    const auto memos = readMemoFile(folder.path(), c.friends);
    ASSERT_TRUE(memos);
    EXPECT_EQ(*memos, c.memos) << c.friends;
  }
}

TEST(MemoFile, MissingFileIsCreatedEmpty) {
  TempFolder folder;
  const auto memos = readMemoFile(folder.path(), 2);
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
