// The start-up load when files are damaged, read-only or unreadable: nothing is fatal but a book
// that cannot be read, nothing is silently changed, and the user is told.

#include "friends/friend_list_editor.h"
#include "friends/memo_file.h"

#include "fake_friend_list_view.h"
#include "support/book_fixture.h"
#include "support/fake_platform.h"
#include "support/file_fault_plan.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace korobo;
using namespace korobo::test;

namespace {

const QString kBackupName = kFriendsBookName + QStringLiteral(".original");

const QByteArray kTaro =
    writeBook({bookRecord(9, QStringLiteral("ポチ"), QStringLiteral("たろう"), "taro@a", 300)});
const QByteArray kHana =
    writeBook({bookRecord(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"), "hana@a", 12)});
// The first bytes of a record whose pet name runs past the end.
const QByteArray kCutRecord = QByteArray::fromHex("0900000005837c");

// Fixture for the load tests. Members are built in declaration order, so the temp folder exists
// before FakePlatform takes its path, and the editor is built last from the view and the platform.
class LoadTest : public ::testing::Test {
 protected:
  // Every load test in this fixture uses the full load mode.
  Result<> load() { return editor.load(FriendListEditor::LoadMode::Full); }
  QString notices() const { return editor.notices().join(u'\n'); }

  TempFolder folder;
  FakePlatform fp{folder.path()};
  FakeFriendListView view;
  FriendListEditor editor{view, fp.platform};
};

}  // namespace

// A book of two whole records followed by a partial one loads as two friends. The partial bytes
// are held aside rather than dropped.
TEST_F(LoadTest, DamagedTailIsKeptAfterTheRecordsAndTheUserIsTold) {
  folder.write(kFriendsBookName, kTaro + kHana + kCutRecord);
  ASSERT_TRUE(load());
  ASSERT_EQ(editor.table().count(), 2);
  EXPECT_TRUE(notices().contains(QStringLiteral("おともだち帳が壊れているようです")));
  // kCutRecord is 7 bytes long (14 hex digits), so the notice must report exactly those 7 trailing
  // bytes.
  EXPECT_TRUE(notices().contains(QStringLiteral("終わりの 7 バイト")));

  // Selecting row 0 and moving it down swaps the two friends. The save must write them in their
  // new order and still append the damaged tail, byte for byte, after the records.
  view.userClicks(editor, 0);
  editor.moveDown();
  ASSERT_TRUE(editor.save());
  EXPECT_EQ(folder.read(kFriendsBookName), kHana + kTaro + kCutRecord);
}

// A clean load adds nothing to the notices. It also writes a backup that equals the book.
TEST_F(LoadTest, UndamagedBookGivesNoNotice) {
  folder.write(kFriendsBookName, kTaro + kHana);
  ASSERT_TRUE(load());
  EXPECT_TRUE(editor.notices().isEmpty()) << notices().toStdString();
  EXPECT_EQ(folder.read(kBackupName), kTaro + kHana);
}

// Table-driven check of the start-up backup rule. A good book replaces any old backup. An empty or
// damaged book keeps an existing good backup and reports that it did so. With no backup, or an
// empty or damaged one, there is nothing worth keeping: the backup simply follows the book and no
// "kept" notice appears. For example, in "damaged book, damaged backup" the backup becomes kTaro +
// kCutRecord.
TEST(StartUpBackup, AnEmptyOrDamagedBookNeverReplacesAGoodBackup) {
  struct Case {
    const char* what;
    QByteArray book;
    // std::nullopt means no backup file exists before the load. An empty QByteArray means an empty
    // backup file exists.
    std::optional<QByteArray> backupBefore;
    QByteArray backupAfter;
    // Whether the notice saying the old backup was left in place must appear.
    bool keptNotice;
  };
  const Case cases[] = {
      {"good book", kTaro, kHana, kTaro, false},
      {"empty book", {}, kTaro + kHana, kTaro + kHana, true},
      {"damaged book", kTaro + kCutRecord, kHana, kHana, true},
      {"empty book, no backup", {}, std::nullopt, {}, false},
      {"empty book, empty backup", {}, QByteArray(), {}, false},
      {"damaged book, damaged backup", kTaro + kCutRecord, kCutRecord, kTaro + kCutRecord, false},
  };
  // Each case gets its own folder, platform and editor, so no file or notice carries over from the
  // previous case.
  for (const auto& c : cases) {
    TempFolder folder;
    folder.write(kFriendsBookName, c.book);
    if (c.backupBefore) folder.write(kBackupName, *c.backupBefore);
    FakePlatform fp{folder.path()};
    FakeFriendListView view;
    FriendListEditor editor{view, fp.platform};
    ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full)) << c.what;
    EXPECT_EQ(folder.read(kBackupName), c.backupAfter) << c.what;
    const QString notices = editor.notices().join(u'\n');
    EXPECT_EQ(
        notices.contains(QStringLiteral("前のバックアップ（おともだち帳.original）を上書きせずに"
                                        "残しました")),
        c.keptNotice)
        << c.what << ": " << notices.toStdString();
  }
}

// A backup that already holds the book's bytes is not written again, even where it could not be.
TEST(StartUpBackup, ABackupThatHoldsTheBookAlreadyIsLeftAsItIs) {
  // The book and the backup already hold the same bytes, and the backup's modification time is
  // pushed back a week. The unchanged time at the end then proves the file was not rewritten.
  TempFolder folder;
  folder.write(kFriendsBookName, kTaro);
  folder.write(kBackupName, kTaro);
  const auto lastWeek = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 7);
  std::filesystem::last_write_time(folder.file(kBackupName), lastWeek);
  FakePlatform fp{folder.path()};
  FakeFriendListView view;
  FriendListEditor editor{view, fp.platform};
  // Any open of the backup fails with EROFS. plan.fired() staying false proves that no open of the
  // backup was even attempted.
  FileFaultPlan plan(FileFaultOptions().failAlways(FileStep::Open, kBackupName).withError(EROFS));
  ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
  EXPECT_FALSE(plan.fired());
  EXPECT_EQ(folder.read(kBackupName), kTaro);
  EXPECT_EQ(std::filesystem::last_write_time(folder.file(kBackupName)), lastWeek);
  EXPECT_FALSE(editor.notices().join(u'\n').contains(QStringLiteral("バックアップ")));
}

// Runs twice, with and without unnamed temporary files (O_TMPFILE). Each run first records every
// file step of a fault-free load. It then replays the load once per backup step, failing only that
// step.
TEST(StartUpBackup, EachFailedStepKeepsTheOldBackupAndTheStartGoesOn) {
  for (const bool withoutUnnamed : {false, true}) {
    // The recorded steps outlive the inner block, so that folder, editor and plan are gone before
    // the replays start.
    std::vector<StepOn> steps;
    {
      TempFolder folder;
      folder.write(kFriendsBookName, kTaro);
      folder.write(kBackupName, kHana);
      FakePlatform fp{folder.path()};
      FakeFriendListView view;
      FriendListEditor editor{view, fp.platform};
      FileFaultPlan plan(FileFaultOptions().withoutUnnamed(withoutUnnamed));
      ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
      steps = plan.steps();
    }
    int backupSteps = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      // Reading the old backup only decides whether it must be written.
      if (steps[i].fileName != kBackupName || steps[i].step == FileStep::Read) continue;
      ++backupSteps;
      SCOPED_TRACE(::testing::Message()
                   << steps[i] << (withoutUnnamed ? " without" : " with") << " O_TMPFILE");
      TempFolder folder;
      folder.write(kFriendsBookName, kTaro);
      folder.write(kBackupName, kHana);
      FakePlatform fp{folder.path()};
      FakeFriendListView view;
      FriendListEditor editor{view, fp.platform};
      // failAt(i) fails the i-th step in call order. This relies on the replayed load taking the
      // same steps in the same order as the recording; the ASSERT on plan.fired() catches any
      // drift.
      FileFaultPlan plan(
          FileFaultOptions().failAt(i).withError(EROFS).withoutUnnamed(withoutUnnamed));
      ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
      ASSERT_TRUE(plan.fired());
      // Whichever step fails, the previous backup keeps its bytes and the book still loads its
      // single friend.
      EXPECT_EQ(folder.read(kBackupName), kHana);
      EXPECT_EQ(editor.table().count(), 1);
      const QString notices = editor.notices().join(u'\n');
      EXPECT_TRUE(notices.contains(
          QStringLiteral("おともだち帳のバックアップ（おともだち帳.original）を作れませんでした。\n"
                         "書き込みできませんでした: おともだち帳.original")))
          << notices.toStdString();
      // Three directory entries mean a failed backup write leaves no temporary file behind.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                              std::filesystem::directory_iterator()),
                3);  // book, backup, memo file: no temporary file
    }
    // Without O_TMPFILE there is no Link step, so one fewer backup step is counted.
    EXPECT_EQ(backupSteps, withoutUnnamed ? 4 : 5);  // Open, Write, Sync, (Link,) Rename
  }
}

// Every Open fails with EROFS, yet the memo is still read. The load therefore proceeds, and the
// notices list the failed backup, the fact that saving is impossible, a per-file write error for
// the book and for the memo, and the system's text for EROFS. The later save is refused, and all
// three files keep their bytes.
TEST_F(LoadTest, ReadOnlyFolderStartsWithANoticeAndTheSaveChangesNothing) {
  folder.write(kFriendsBookName, kTaro);
  folder.write(kBackupName, kHana);
  // toCp932 returns an optional-like result, dereferenced here because this literal is encodable.
  const QByteArray memoBefore = *toCp932(QStringLiteral("\"たろう\",\"taro@a\",\"メモ\"\r\n"));
  folder.write(kMemoFileName, memoBefore);
  // A read-only folder or file system: no new file can be made in it.
  FileFaultPlan readOnly(FileFaultOptions().failAlways(FileStep::Open).withError(EROFS));
  ASSERT_TRUE(load());
  EXPECT_EQ(editor.table().at(0).memo, QStringLiteral("メモ"));  // read all the same
  const QString n = notices();
  EXPECT_TRUE(
      n.contains(QStringLiteral("おともだち帳のバックアップ（おともだち帳.original）を作れ"
                                "ませんでした")))
      << n.toStdString();
  EXPECT_TRUE(
      n.contains(QStringLiteral("このフォルダかファイルに書き込めないので、セーブできません")));
  // The trailing "\n" tells the book's own line apart from the lines that name おともだち帳.memo and
  // おともだち帳.original.
  EXPECT_TRUE(n.contains(QStringLiteral("書き込みできませんでした: おともだち帳\n")));
  EXPECT_TRUE(n.contains(QStringLiteral("書き込みできませんでした: おともだち帳.memo")));
  EXPECT_TRUE(n.contains(QString::fromLocal8Bit(std::strerror(EROFS))));

  editor.setMemo(QStringLiteral("新しいメモ"));
  const auto saved = editor.save();
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().message.contains(QStringLiteral("書き換えていません")));
  EXPECT_EQ(folder.read(kFriendsBookName), kTaro);
  EXPECT_EQ(folder.read(kMemoFileName), memoBefore);
  EXPECT_EQ(folder.read(kBackupName), kHana);
}

// With no memo file and a folder that cannot take new files, the load gives every friend an empty
// memo. It does not create the memo file, and it reports the write failure.
TEST_F(LoadTest, MissingMemoFileInAReadOnlyFolderGivesEmptyMemos) {
  folder.write(kFriendsBookName, kTaro);
  FileFaultPlan readOnly(FileFaultOptions().failAlways(FileStep::Open).withError(EROFS));
  ASSERT_TRUE(load());
  EXPECT_EQ(editor.table().count(), 1);
  EXPECT_TRUE(editor.table().at(0).memo.isEmpty());
  EXPECT_FALSE(folder.exists(kMemoFileName));
  EXPECT_TRUE(notices().contains(QStringLiteral("書き込みできませんでした: おともだち帳.memo")));
}

// Reading the memo fails with EIO only while the plan exists, that is, during the load. The save
// that follows runs without faults, yet it is still refused because the memos were never read. The
// memo and book files stay byte for byte as they were.
TEST_F(LoadTest, UnreadableMemoFileIsNeverOverwritten) {
  folder.write(kFriendsBookName, kTaro);
  const QByteArray memoBefore = "\"x\",\"taro@a\",\"m\"\r\n";
  folder.write(kMemoFileName, memoBefore);
  {
    FileFaultPlan unreadable(
        FileFaultOptions().failAlways(FileStep::Read, kMemoFileName).withError(EIO));
    ASSERT_TRUE(load());
  }
  EXPECT_TRUE(editor.table().at(0).memo.isEmpty());
  EXPECT_TRUE(notices().contains(QStringLiteral("メモのファイルを読み込めなかった")));
  EXPECT_TRUE(notices().contains(QStringLiteral("読み込みできませんでした: おともだち帳.memo")));

  const auto saved = editor.save();
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().message.startsWith(
      QStringLiteral("メモのファイルを読み込めなかったので、セーブできません。")));
  // The refusal is shown once in an error dialog, with exactly the returned message.
  EXPECT_EQ(fp.dialogs.errorTexts, QStringList{saved.error().message});
  EXPECT_EQ(folder.read(kMemoFileName), memoBefore);
  EXPECT_EQ(folder.read(kFriendsBookName), kTaro);
}
