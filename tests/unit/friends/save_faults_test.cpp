// The save with each step of the file layer failing in turn: the book and the memo file are each
// the old or the new complete file, every friend keeps its own memo after a restart, and the
// message says what was and was not written.

#include "friends/friend_list_editor.h"
#include "friends/memo_file.h"
#include "platform/file_replace.h"

#include "fake_friend_list_view.h"
#include "support/book_fixture.h"
#include "support/fake_platform.h"
#include "support/file_fault_plan.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace korobo;
using namespace korobo::test;

namespace {

const QString kBackupName = kFriendsBookName + QStringLiteral(".original");

// Three friends in step with their memos.
void writeOldFiles(const TempFolder& folder) {
  folder.write(
      kFriendsBookName,
      writeBook({bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"), "taro@a", 3),
                 bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"), "hana@a", 1),
                 bookRecord(0, QString(), QStringLiteral("じろう"), "jiro@a", 0)}));
  folder.write(
      kMemoFileName,
      *formatMemoFile(
          {{QStringLiteral("たろう"), QStringLiteral("taro@a"), QStringLiteral("古いたろう")},
           {QStringLiteral("はなこ"), QStringLiteral("hana@a"), QStringLiteral("古いはなこ")},
           {QStringLiteral("じろう"), QStringLiteral("jiro@a"), QStringLiteral("古いじろう")}}));
}

// Reorders (the first friend to the end), edits a memo and adds a friend, then saves.
Result<> editAndSave(FriendListEditor& editor, FakeFriendListView& view) {
  view.userClicks(editor, 0);
  editor.moveDown();
  editor.moveDown();
  editor.setMemo(QStringLiteral("新しいたろう"));
  editor.add();
  editor.setAddress(QStringLiteral("ken@a"));
  editor.setMemo(QStringLiteral("けんたのメモ"));
  return editor.save();
}

// address -> memo, as a memo file holds them.
QHash<QString, QString> memosByAddress(const QByteArray& memoFile) {
  QHash<QString, QString> out;
  for (const auto& r : parseMemoRecords(memoFile)) out.insert(r.address, r.memo);
  return out;
}

struct Files {
  QByteArray book, memo;
};

Files read(const TempFolder& folder) {
  return {folder.read(kFriendsBookName), folder.read(kMemoFileName)};
}

class SaveFaults : public ::testing::TestWithParam<bool> {
 protected:
  bool withoutUnnamedFiles() const { return GetParam(); }
};

}  // namespace

TEST_P(SaveFaults, EachFailedStepKeepsBookAndMemosInStepAndSaysWhatWasWritten) {
  // A save that succeeds: the files it writes and the steps it takes.
  Files oldFiles, newFiles;
  std::vector<StepOn> steps;
  {
    TempFolder folder;
    writeOldFiles(folder);
    oldFiles = read(folder);
    FakePlatform fp{folder.path()};
    FakeFriendListView view;
    FriendListEditor editor{view, fp.platform};
    ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
    FileFaultPlan plan(FileFaultOptions().withoutUnnamed(withoutUnnamedFiles()));
    ASSERT_TRUE(editAndSave(editor, view));
    steps = plan.steps();
    newFiles = read(folder);
  }
  ASSERT_NE(newFiles.book, oldFiles.book);
  ASSERT_NE(newFiles.memo, oldFiles.memo);
  // The book is read back for the counts; both new files are on disk before either is replaced.
  const QString book = kFriendsBookName, memo = kMemoFileName;
  std::vector<StepOn> expectedSteps = {
      {FileStep::Read, book},   {FileStep::Open, memo},  {FileStep::Write, memo},
      {FileStep::Sync, memo},   {FileStep::Open, book},  {FileStep::Write, book},
      {FileStep::Sync, book},   {FileStep::Link, memo},  {FileStep::Link, book},
      {FileStep::Rename, memo}, {FileStep::Rename, book}};
  if (withoutUnnamedFiles())
    std::erase_if(expectedSteps, [](const StepOn& s) { return s.step == FileStep::Link; });
  ASSERT_EQ(steps, expectedSteps);
  const auto oldMemos = memosByAddress(oldFiles.memo);
  const auto newMemos = memosByAddress(newFiles.memo);

  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "failing " << steps[i]);
    TempFolder folder;
    writeOldFiles(folder);
    FakePlatform fp{folder.path()};
    FakeFriendListView view;
    FriendListEditor editor{view, fp.platform};
    ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
    Result<> saved;
    {
      FileFaultPlan plan(
          FileFaultOptions().failAt(i).withError(ENOSPC).withoutUnnamed(withoutUnnamedFiles()));
      saved = editAndSave(editor, view);
      ASSERT_TRUE(plan.fired());
    }
    ASSERT_FALSE(saved);

    // Each file old or new, whole; no litter.
    const Files now = read(folder);
    EXPECT_TRUE(now.book == oldFiles.book || now.book == newFiles.book);
    EXPECT_TRUE(now.memo == oldFiles.memo || now.memo == newFiles.memo);
    EXPECT_FALSE(now.book == newFiles.book && now.memo == newFiles.memo);
    EXPECT_EQ(folder.temporaryFiles(), 0);

    // The user is told, once, what failed and what became of each file.
    ASSERT_EQ(fp.dialogs.errorTexts, QStringList{saved.error().message});
    const QString& message = saved.error().message;
    EXPECT_TRUE(message.contains(steps[i].fileName)) << message.toStdString();
    if (now.memo == newFiles.memo) {
      EXPECT_TRUE(message.contains(QStringLiteral(
          "メモ（おともだち帳.memo）は新しくなりましたが、おともだち帳は前のままです")))
          << message.toStdString();
    } else {
      EXPECT_TRUE(message.contains(
          QStringLiteral("おともだち帳もメモ（おともだち帳.memo）も書き換えていません")))
          << message.toStdString();
    }

    // After a restart every friend shows its own memo from the memo file on disk.
    FakePlatform again{folder.path()};
    FakeFriendListView againView;
    FriendListEditor restarted{againView, again.platform};
    ASSERT_TRUE(restarted.load(FriendListEditor::LoadMode::Full));
    const auto& expected = now.memo == newFiles.memo ? newMemos : oldMemos;
    for (int f = 0; f < restarted.table().count(); ++f) {
      const FriendEntry& e = restarted.table().at(f);
      EXPECT_EQ(e.memo, expected.value(e.address)) << e.name.toStdString();
    }
    EXPECT_EQ(folder.read(kBackupName), oldFiles.book);
  }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SaveFaults, ::testing::Bool(), [](const auto& info) {
  return info.param ? "WithoutOTmpfile" : "WithOTmpfile";
});
