// Memos whose friend the book no longer has: moved once into the user's own text file, with each
// step of that move failing in turn.

#include "friends/kept_memos.h"
#include "friends/friend_list_editor.h"
#include "friends/memo_file.h"

#include "fake_friend_list_view.h"
#include "support/book_fixture.h"
#include "support/fake_platform.h"
#include "support/file_fault_plan.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korobo;
using namespace korobo::test;

namespace {

const MemoRecord kTaro{QStringLiteral("たろう"), QStringLiteral("taro@a"), QStringLiteral("ねこ")};
const MemoRecord kJiro{QStringLiteral("じろう"), QStringLiteral("jiro@a"),
                       QStringLiteral("犬好き\r\n散歩は朝")};
const QByteArray kJiroEntry = QStringLiteral("■ じろう <jiro@a>\n犬好き\n散歩は朝\n\n").toUtf8();
const QByteArray kEarlier = QStringLiteral("前からあるメモ\n").toUtf8();

// The book has たろう only; the memo file still holds じろう's memo after his.
void writeFiles(const TempFolder& folder) {
  folder.write(kFriendsBookName,
               writeBook({bookRecord(1, QStringLiteral("ポチ"), kTaro.name, "taro@a", 3)}));
  folder.write(kMemoFileName, *formatMemoFile({kTaro, kJiro}));
  folder.write(kKeptMemosFileName, kEarlier);
}

struct Started {
  Started(const TempFolder& folder) : fp{folder.path()}, editor{view, fp.platform} {}
  FakePlatform fp;
  FakeFriendListView view;
  FriendListEditor editor;
  QString notices() const { return editor.notices().join(u'\n'); }
};

}  // namespace

TEST(KeptMemos, EntriesAreAppendedUnderADatedHeadingOnlyOnce) {
  const QDate day(2026, 12, 14);
  const auto first = appendKeptMemos(kEarlier.chopped(1), {kJiro, kJiro}, day);
  EXPECT_EQ(first.added.size(), 1u);
  EXPECT_EQ(first.bytes,
            kEarlier +
                QStringLiteral("── 2026/12/14  おともだち帳に見つからなくなったおともだちのメモ ──"
                               "\n\n")
                    .toUtf8() +
                kJiroEntry);
  // Already there: nothing added, not even a heading.
  const auto again = appendKeptMemos(first.bytes, {kJiro}, day.addDays(1));
  EXPECT_TRUE(again.added.empty());
  EXPECT_EQ(again.bytes, first.bytes);
}

TEST(KeptMemos, AFailedStepNeverLosesTheMemoAndTheUserIsToldWhereItIs) {
  const QByteArray oldMemoFile = *formatMemoFile({kTaro, kJiro});
  const QByteArray newMemoFile = *formatMemoFile({kTaro});
  // The steps of a start that moves the memo; those before the move (the book, its backup, the
  // memo file's read) are another test's.
  std::vector<StepOn> steps;
  {
    TempFolder folder;
    writeFiles(folder);
    Started s(folder);
    FileFaultPlan plan;
    ASSERT_TRUE(s.editor.load(FriendListEditor::LoadMode::Full));
    steps = plan.steps();
  }
  const auto first = std::find_if(steps.begin(), steps.end(), [](const StepOn& step) {
    return step.fileName == kKeptMemosFileName;
  });
  ASSERT_NE(first, steps.end());
  for (auto i = static_cast<std::size_t>(first - steps.begin()); i <= steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "failing step " << i);
    TempFolder folder;
    writeFiles(folder);
    {
      Started s(folder);
      FileFaultPlan plan(FileFaultOptions().failAt(i).withError(ENOSPC));
      ASSERT_TRUE(s.editor.load(FriendListEditor::LoadMode::Full));
      // Past the last step: the move that succeeds.
      EXPECT_EQ(plan.fired(), i < steps.size());
      EXPECT_EQ(s.editor.table().at(0).memo, kTaro.memo);

      const QByteArray memo = folder.read(kMemoFileName);
      const QByteArray kept = folder.read(kKeptMemosFileName);
      EXPECT_TRUE(memo == oldMemoFile || memo == newMemoFile);
      EXPECT_TRUE(kept == kEarlier || (kept.startsWith(kEarlier) && kept.endsWith(kJiroEntry)));
      EXPECT_EQ(folder.temporaryFiles(), 0);
      if (kept == kEarlier) {
        // Not moved: still in the memo file, said so, and written there again by a save.
        EXPECT_EQ(memo, oldMemoFile);
        EXPECT_TRUE(s.notices().contains(QStringLiteral("移せなかった")))
            << s.notices().toStdString();
        ASSERT_TRUE(s.editor.save());
        EXPECT_EQ(parseMemoRecords(folder.read(kMemoFileName)).back().memo, kJiro.memo);
      } else {
        EXPECT_TRUE(s.notices().contains(QStringLiteral("移しました")))
            << s.notices().toStdString();
      }
    }
    // A start without faults finishes the move, and never twice.
    Started again(folder);
    ASSERT_TRUE(again.editor.load(FriendListEditor::LoadMode::Full));
    EXPECT_EQ(folder.read(kMemoFileName), newMemoFile);
    EXPECT_EQ(folder.read(kKeptMemosFileName).count(kJiroEntry), 1);
    EXPECT_TRUE(folder.read(kKeptMemosFileName).startsWith(kEarlier));
  }
}

TEST(KeptMemos, ATextFileThatCannotBeReadIsNeitherReplacedNorFatal) {
  TempFolder folder;
  writeFiles(folder);
  Started s(folder);
  FileFaultPlan plan(FileFaultOptions().failAlways(FileStep::Read, kKeptMemosFileName));
  ASSERT_TRUE(s.editor.load(FriendListEditor::LoadMode::Full));
  EXPECT_TRUE(plan.fired());
  EXPECT_EQ(folder.read(kKeptMemosFileName), kEarlier);
  EXPECT_EQ(folder.read(kMemoFileName), *formatMemoFile({kTaro, kJiro}));
  EXPECT_TRUE(s.notices().contains(kKeptMemosFileName));
  EXPECT_TRUE(s.notices().contains(QStringLiteral("犬好き")));
}

namespace {

const MemoRecord kHana{QStringLiteral("はなこ"), QStringLiteral("hana@a"), QStringLiteral("花")};

// たろう, a friend of the given texts, then はなこ: a book to cut short.
std::vector<BookRecord> hanaLast(const QString& name, const QByteArray& address) {
  return {bookRecord(1, QStringLiteral("ポチ"), kTaro.name, "taro@a", 3),
          bookRecord(2, QStringLiteral("ミミ"), name, address, 4),
          bookRecord(3, QStringLiteral("タマ"), kHana.name, "hana@a", 5)};
}

}  // namespace

TEST(KeptMemos, ABookNotReadWholeMovesNoMemoAwayAndAWholeBookFindsThemAgain) {
  const MemoRecord& hana = kHana;
  const std::vector<BookRecord> records = hanaLast(kJiro.name, "jiro@a");
  const QByteArray whole = writeBook(records);
  const auto secondAt = writeBook({records[0]}).size();
  const auto thirdAt = writeBook({records[0], records[1]}).size();
  const QByteArray memoFile = *formatMemoFile({kTaro, kJiro, hana});
  struct Case {
    const char* what;
    QByteArray book;
    bool backup;  // a whole book's backup from an earlier start
    QStringList shown;
  };
  const Case cases[] = {
      {"cut inside the first record", whole.left(5), true, {}},
      {"cut inside the second record", whole.left(secondAt + 4), true, {kTaro.memo}},
      {"cut one byte short", whole.chopped(1), true, {kTaro.memo, kJiro.memo}},
      {"cut short without a backup", whole.left(thirdAt + 2), false, {kTaro.memo, kJiro.memo}},
      {"empty with a backup", {}, true, {}},
      {"empty without a backup", {}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.write(kFriendsBookName, c.book);
    folder.write(kMemoFileName, memoFile);
    if (c.backup) folder.write(kFriendsBookName + QStringLiteral(".original"), whole);
    {
      Started s(folder);
      ASSERT_TRUE(s.editor.load(FriendListEditor::LoadMode::Full));
      QStringList shown;
      for (int i = 0; i < s.editor.table().count(); ++i) shown << s.editor.table().at(i).memo;
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(folder.read(kMemoFileName), memoFile);
      EXPECT_FALSE(folder.exists(kKeptMemosFileName));
      EXPECT_TRUE(s.notices().contains(QStringLiteral("そのまま残しておきます")))
          << s.notices().toStdString();
      // A save meanwhile writes the memos it holds back into the memo file.
      ASSERT_TRUE(s.editor.save());
      QStringList held;
      for (const auto& r : parseMemoRecords(folder.read(kMemoFileName))) held << r.memo;
      EXPECT_EQ(held, (QStringList{kTaro.memo, kJiro.memo, hana.memo}));
    }
    // The user puts the whole book back: every memo is its friend's again, none set aside.
    folder.write(kFriendsBookName, whole);
    Started again(folder);
    ASSERT_TRUE(again.editor.load(FriendListEditor::LoadMode::Full));
    ASSERT_EQ(again.editor.table().count(), 3);
    EXPECT_EQ(again.editor.table().at(0).memo, kTaro.memo);
    EXPECT_EQ(again.editor.table().at(1).memo, kJiro.memo);
    EXPECT_EQ(again.editor.table().at(2).memo, hana.memo);
    EXPECT_FALSE(folder.exists(kKeptMemosFileName));
  }
}

TEST(KeptMemos, InABookNotReadWholeOneTextAloneGivesNoMemo) {
  // はなこ's record is cut off; a new friend of her name in the part read must not take her memo
  // (with the whole book both would be counted).
  TempFolder folder;
  folder.write(kFriendsBookName, writeBook(hanaLast(kHana.name, "other@a")).chopped(2));
  folder.write(kMemoFileName, *formatMemoFile({kTaro, kHana}));
  Started s(folder);
  ASSERT_TRUE(s.editor.load(FriendListEditor::LoadMode::Full));
  ASSERT_EQ(s.editor.table().count(), 2);
  EXPECT_EQ(s.editor.table().at(1).memo, QString());
}
