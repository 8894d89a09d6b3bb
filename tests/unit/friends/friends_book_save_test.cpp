/*
 * Checks what FriendListEditor::save writes to disk. Each test fills a temp folder through
 * SaveTest::load or by hand, edits the table, saves, and compares the book and memo bytes. The
 * tests show that a save re-reads the book and copies over counts the host wrote since the load.
 * Matching is by exact address, and the last record wins. The save also keeps unknown bytes and
 * records beyond the table, refuses unencodable edits before touching any file, and leaves no
 * temporary files. record() builds minimal records by hand so expected outputs do not depend on
 * the writer under test.
 */
#include "friends/friends_book_save.h"
#include "friends/friend_list_editor.h"
#include "friends/memo_file.h"

#include "fake_friend_list_view.h"
#include "file_size_limit.h"
#include "support/book_fixture.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"
#include "text/cp932.h"

#include <gtest/gtest.h>

using namespace korobo;
using namespace korobo::test;

namespace {

const QByteArray& kTaro = korobo::test::kTaroRecord;

// A record with the given address and count and nothing else.
QByteArray record(const QByteArray& address, std::uint16_t count, char kind = 0) {
  QByteArray r;
  r.append(kind).append(3, '\0');  // kind, reserved
  r.append('\0').append('\0');     // no pet name, no name
  r.append(static_cast<char>(address.size())).append(address);
  r.append(static_cast<char>(count & 0xFF)).append(static_cast<char>(count >> 8));
  r.append(2, '\0');  // reserved
  return r;
}

class SaveTest : public ::testing::Test {
 protected:
  // Writes both files before loading. An omitted memo argument still writes an empty memo file
  // rather than leaving it missing.
  void load(const QByteArray& book, const QByteArray& memos = {}) {
    folder.write(kFriendsBookName, book);
    folder.write(kMemoFileName, memos);
    ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
  }
  QByteArray book() const { return folder.read(kFriendsBookName); }
  QByteArray memos() const { return folder.read(kMemoFileName); }

  TempFolder folder;
  FakePlatform fp{folder.path()};
  FakeFriendListView view;
  FriendListEditor editor{view, fp.platform};
};

}  // namespace

// The memo file holds one CP932 line per friend: quoted name, address and memo, ending in CRLF.
TEST_F(SaveTest, WritesTheMemoFileAndTheBook) {
  load(kTaro);
  editor.setMemo(QStringLiteral("犬好き"));
  ASSERT_TRUE(editor.save());
  EXPECT_EQ(book(), kTaro);
  EXPECT_EQ(memos(), *toCp932(QStringLiteral("\"たろう\",\"abc\",\"犬好き\"\r\n")));
  // fp.log stays empty, which shows a successful save produces no log entry or dialog.
  EXPECT_TRUE(fp.log.isEmpty());  // a save shows nothing when it succeeds
}

TEST_F(SaveTest, LoadThenSaveChangesNoByte) {
  // Unknown kinds, reserved bytes, address bytes outside ASCII, a name that is not CP932.
  QByteArray odd = record(QByteArray::fromHex("61a1df80ff"), 7, 5);
  odd[2] = '\x42';               // reserved after the kind
  odd[odd.size() - 1] = '\x17';  // reserved after the count
  QByteArray notCp932 = record("x", 65535, '\xff');
  notCp932.replace(5, 1,
                   QByteArray::fromHex("02"
                                       "8220"));  // name: lead byte, then a blank
  // Four records whose raw bytes the save must reproduce exactly, including one with an empty
  // address and a zero count.
  const QByteArray original = kTaro + odd + notCp932 + record("", 0);
  load(original);
  ASSERT_EQ(editor.table().count(), 4);
  ASSERT_TRUE(editor.save());
  EXPECT_EQ(book(), original);
}

// The table holds abc(300), def(1) and ghi(2), plus a new friend set to "def" and one with no
// address. The host's file then gives def 40, abc 301, ABC 999 and abc 302. Tracing this: abc
// takes 302, the last match. Both def rows take 40. ghi is absent, so it keeps 2. ABC matches
// nothing, because case counts. The friend with no address keeps an empty count, which is written
// as 0.
TEST_F(SaveTest, TakesOverCountsTheHostRaisedMeanwhile) {
  load(kTaro + record("def", 1) + record("ghi", 2));
  editor.add();  // a new friend with no count yet
  editor.setAddress(QStringLiteral("def"));
  editor.add();  // another whose address nobody has
  // The host raises counts and reorders its records; "abc" appears twice, the last one wins.
  folder.write(kFriendsBookName,
               record("def", 40) + record("abc", 301) + record("ABC", 999) + record("abc", 302));
  ASSERT_TRUE(editor.save());

  // Counts are shown as text with a leading blank, so the table is compared as strings.
  const QStringList counts = {editor.table().at(0).count, editor.table().at(1).count,
                              editor.table().at(2).count, editor.table().at(3).count,
                              editor.table().at(4).count};
  EXPECT_EQ(counts, (QStringList{QStringLiteral(" 302"), QStringLiteral(" 40"),
                                 QStringLiteral(" 2"), QStringLiteral(" 40"), QString()}));
  const auto written = parseBook(book());
  ASSERT_EQ(written.records.size(), 5u);
  const std::uint16_t expected[] = {302, 40, 2, 40, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(written.records[i].count, expected[i]) << i;
  // The shown box is refreshed only at the next selection.
  EXPECT_NE(view.fields.count, QStringLiteral(" 302"));
  view.userClicks(editor, 0);
  EXPECT_EQ(view.fields.count, QStringLiteral(" 302"));
}

// Both friends sharing an address take the host's last count for it, 20, even though each had its
// own count before.
TEST_F(SaveTest, TwoFriendsWithOneAddressBothTakeTheLastCount) {
  load(record("same", 1) + record("same", 2));
  folder.write(kFriendsBookName, record("same", 10) + record("same", 20));
  ASSERT_TRUE(editor.save());
  EXPECT_EQ(book(), record("same", 20) + record("same", 20));
}

// Each case makes the second friend unencodable and expects the save to fail before any write. The
// error names the field and "2番目", the 1-based row number, and says nothing was rewritten. One
// "error Korobo" log entry and one dialog with the same text appear. Both files keep their bytes.
// 128 copies of あ take 256 bytes in CP932, one byte over what a length byte can hold.
TEST_F(SaveTest, RefusedSaveTouchesNoFile) {
  struct Case {
    const char* what;
    void (*edit)(FriendListEditor&);
    const char16_t* inMessage;
  };
  const Case cases[] = {
      {"long name", [](FriendListEditor& e) { e.setName(QString(128, QChar(u'あ'))); },
       u"名前が長すぎます"},
      {"long address", [](FriendListEditor& e) { e.setAddress(QString(256, QLatin1Char('a'))); },
       u"メールアドレスが長すぎます"},
      {"wide address", [](FriendListEditor& e) { e.setAddress(QStringLiteral("ａｂｃ")); },
       u"メールアドレスに半角でない文字"},
      {"emoji memo", [](FriendListEditor& e) { e.setMemo(QStringLiteral("😀")); },
       u"メモに Shift-JIS にできない文字"},
  };
  for (const auto& c : cases) {
    TempFolder f;
    FakePlatform p{f.path()};
    FakeFriendListView v;
    FriendListEditor e{v, p.platform};
    const QByteArray memoBefore = *toCp932(QStringLiteral("\"たろう\",\"abc\",\"前のメモ\"\r\n"));
    f.write(kFriendsBookName, kTaro + record("x", 1));
    f.write(kMemoFileName, memoBefore);
    ASSERT_TRUE(e.load(FriendListEditor::LoadMode::Full));
    v.userClicks(e, 1);
    c.edit(e);

    const auto saved = e.save();
    ASSERT_FALSE(saved) << c.what;
    EXPECT_TRUE(saved.error().message.contains(QString::fromUtf16(c.inMessage)))
        << c.what << ": " << saved.error().message.toStdString();
    EXPECT_TRUE(saved.error().message.contains(QStringLiteral("2番目"))) << c.what;
    EXPECT_TRUE(saved.error().message.contains(QStringLiteral("書き換えていません"))) << c.what;
    EXPECT_EQ(p.log, QStringList{QStringLiteral("error Korobo")}) << c.what;
    EXPECT_EQ(p.dialogs.errorTexts, QStringList{saved.error().message});
    EXPECT_EQ(f.read(kFriendsBookName), kTaro + record("x", 1)) << c.what;
    EXPECT_EQ(f.read(kMemoFileName), memoBefore) << c.what;
  }
}

// Save must re-read the book before writing. With the book deleted, it fails, names the failed
// re-read, and does not create a new book.
TEST_F(SaveTest, BookGoneAtSaveTimeIsReported) {
  load(kTaro);
  std::filesystem::remove(folder.file(kFriendsBookName));
  const auto saved = editor.save();
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().message.contains(QStringLiteral("読み直せませんでした")));
  EXPECT_TRUE(saved.error().message.contains(QStringLiteral("書き換えていません")));
  EXPECT_EQ(fp.log, QStringList{QStringLiteral("error Korobo")});
  EXPECT_FALSE(folder.exists(kFriendsBookName));  // nothing made up in its place
}

TEST_F(SaveTest, BookThatDoesNotFitLeavesBothFilesAsTheyWere) {
  QByteArray bigPet = record("a", 1);
  // Replaces the empty pet-name length byte at offset 4 with a length of 0xC8 and 200 bytes of
  // 'p'. The record grows past the 64-byte limit.
  bigPet.replace(4, 1, QByteArray(1, '\xC8') + QByteArray(200, 'p'));  // pet name of 200 bytes
  const QByteArray memoBefore("\"\",\"a\",\"old\"\r\n");
  load(bigPet, memoBefore);
  editor.setMemo(QStringLiteral("m"));
  const QByteArray before = book();
  {
    // The memo file (about 14 bytes) fits; the new book (about 212 bytes) does not.
    FileSizeLimit limit(64);
    const auto saved = editor.save();
    ASSERT_FALSE(saved);
    EXPECT_TRUE(
        saved.error().message.contains(QStringLiteral("書き込みできませんでした: おともだち帳")))
        << saved.error().message.toStdString();
    EXPECT_TRUE(saved.error().message.contains(
        QStringLiteral("おともだち帳もメモ（おともだち帳.memo）も書き換えていません")));
  }
  EXPECT_EQ(fp.log, QStringList{QStringLiteral("error Korobo")});
  EXPECT_EQ(book(), before);
  // The memo file would fit under the limit, but it is not written while the book write fails.
  // Neither file is replaced.
  EXPECT_EQ(memos(), memoBefore);  // the memo file is not replaced ahead of the book
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
    ++files;
  // Three entries (book, backup, memo) show that the failed write removed its temporary file.
  EXPECT_EQ(files, 3);  // no temporary file left behind
}

TEST_F(SaveTest, NoTemporaryFileIsLeftBehind) {
  load(kTaro);
  ASSERT_TRUE(editor.save());
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    ++files;
    // No file name in the folder may contain ".tmp" after a successful save.
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
  }
  EXPECT_EQ(files, 3);  // book, backup, memo file
}

// Removing the only friend and saving writes an empty book and an empty memo file. The backup made
// at load still holds the original record.
TEST_F(SaveTest, SavingNoFriendsWritesEmptyFiles) {
  load(kTaro, *toCp932(QStringLiteral("\"たろう\",\"abc\",\"m\"\r\n")));
  editor.removeSelected();
  ASSERT_EQ(editor.table().count(), 0);
  ASSERT_TRUE(editor.save());
  EXPECT_TRUE(book().isEmpty());
  EXPECT_TRUE(memos().isEmpty());
  EXPECT_EQ(folder.read(kFriendsBookName + QStringLiteral(".original")), kTaro);
}

// 1000 records fill the table. The remaining three go to overflow and keep their kind 9. After row
// 0 is removed and the host appends a later "extra1" record with count 77, the save writes 999 + 3
// = 1002 records. The overflow record takes only the new count, not the appended record's kind 0.
// The held records start from the second one, and the overflow records stay at the end in their
// old order.
TEST_F(SaveTest, RecordsBeyondAThousandAreKeptAfterTheTable) {
  QByteArray held, beyond;
  for (int i = 0; i < 1000; ++i) held += record(QByteArray::number(i), 1);
  for (int i = 0; i < 3; ++i) beyond += record("extra" + QByteArray::number(i), 5, 9);
  load(held + beyond);
  ASSERT_EQ(editor.table().count(), 1000);
  ASSERT_EQ(editor.table().overflow().size(), 3u);

  view.userClicks(editor, 0);
  editor.removeSelected();  // the table now holds 999
  // The host raised the count of one of the records the table cannot hold.
  folder.write(kFriendsBookName, held + beyond + record("extra1", 77));
  ASSERT_TRUE(editor.save());

  const auto written = parseBook(book());
  ASSERT_EQ(written.records.size(), 1002u);
  const QByteArray expectedTail =
      record("extra0", 5, 9) + record("extra1", 77, 9) + record("extra2", 5, 9);
  EXPECT_TRUE(book().endsWith(expectedTail));
  EXPECT_TRUE(book().startsWith(held.mid(record("0", 1).size())));
}

// takeOverCounts alone: matching requires the exact address text, and later entries in the list
// overwrite earlier ones. "X@Y" differs in case and "x@y " has a trailing blank, so those rows
// keep their own counts.
TEST(TakeOverCounts, ExactAddressMatchLastWins) {
  FriendTable table;
  table.append({QStringLiteral("a"), QStringLiteral("x@y"), QStringLiteral(" 1"), {}, {}, {}});
  table.append({QStringLiteral("b"), QStringLiteral("X@Y"), QStringLiteral(" 2"), {}, {}, {}});
  table.append({QStringLiteral("c"), QStringLiteral("x@y "), QString(), {}, {}, {}});
  takeOverCounts(table, {{QStringLiteral("x@y"), QStringLiteral(" 5")},
                         {QStringLiteral("x@y"), QStringLiteral(" 6")}});
  EXPECT_EQ(table.at(0).count, QStringLiteral(" 6"));
  EXPECT_EQ(table.at(1).count, QStringLiteral(" 2"));  // case is significant
  EXPECT_EQ(table.at(2).count, QString());             // so is a trailing blank
}
