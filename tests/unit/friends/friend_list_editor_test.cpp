/*
 * Drives FriendListEditor through a fake list view and a fake platform, on a temporary folder that
 * holds a friends book and a memo file. Each test writes those files with bookOf and memoFileOf,
 * loads them in full or compact mode, and calls the editor as a window would. It then compares the
 * editor's table and selection with what the fake view was told to show. Together the tests cover
 * the backup made at load, memo matching and the moving of memos that belong to no friend,
 * selection, text edits, adding up to the capacity, deleting after a confirmation, and moving
 * friends up and down. Full loads need the book to exist; an empty book file loads as zero
 * friends.
 */
#include "friends/friend_list_editor.h"

#include "fake_friend_list_view.h"
#include "friends/kept_memos.h"
#include "friends/memo_file.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"
#include "text/cp932.h"

#include <gtest/gtest.h>

using namespace korobo;
using namespace korobo::test;

namespace {

// The count is stored as text with a leading space, so 300 becomes " 300". The pet name is ペット
// followed by the friend's name, and the pet kind is the same for every friend.
FriendEntry friendNamed(const QString& name, const QString& address, std::uint16_t count,
                        const QString& memo = {}) {
  return {name,
          address,
          QString::number(count).prepend(u' '),
          QStringLiteral("ペット") + name,
          QStringLiteral("イヌ"),
          memo};
}

QByteArray bookOf(const std::vector<FriendEntry>& friends) {
  std::vector<BookRecord> records;
  // The result of recordFromFriend is dereferenced without a check, so these helpers rely on every
  // friend converting.
  for (const auto& f : friends) records.push_back(*recordFromFriend(f, RecordOrigin{}, 1));
  return writeBook(records);
}

QByteArray memoFileOf(const std::vector<FriendEntry>& friends) {
  std::vector<MemoRecord> records;
  for (const auto& f : friends) records.push_back({f.name, f.address, f.memo});
  // The result of formatMemoFile is dereferenced in the same way, so the formatting must succeed.
  return *formatMemoFile(records);
}

// Compares all six texts of an entry.
bool sameTexts(const FriendEntry& a, const FriendEntry& b) {
  return a.name == b.name && a.address == b.address && a.count == b.count &&
         a.petName == b.petName && a.petKind == b.petKind && a.memo == b.memo;
}

class FriendListEditorTest : public ::testing::Test {
 protected:
  // Writes a book (and its memo file) of the named friends and loads it.
  void loadFriends(const QStringList& names) {
    std::vector<FriendEntry> friends;
    for (int i = 0; i < names.size(); ++i)
      friends.push_back(friendNamed(names[i], names[i] + QStringLiteral("@example.jp"),
                                    static_cast<std::uint16_t>(i),
                                    QStringLiteral("メモ") + names[i]));
    folder.write(kFriendsBookName, bookOf(friends));
    folder.write(kMemoFileName, memoFileOf(friends));
    // An ASSERT inside a helper ends only the helper. The calling test goes on running even when
    // the load failed.
    ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
  }

  QStringList tableNames() const { return editor.table().names(); }

  // What the window shows matches the table and the selection.
  void expectViewMatchesTable() const {
    // The view's items must be in the same order as the table.
    EXPECT_EQ(view.items, tableNames());
    EXPECT_EQ(view.selected, editor.selected());
    if (editor.selected() >= 0) {
      // The boxes are compared only while a friend is selected.
      EXPECT_TRUE(sameTexts(view.fields, editor.table().at(editor.selected())));
    }
  }

  // Members are constructed in the order they are declared. The platform needs the folder's path,
  // and the editor refers to both the view and the platform, so they must not be reordered.
  TempFolder folder;
  FakePlatform fp{folder.path()};
  FakeFriendListView view;
  FriendListEditor editor{view, fp.platform};
};

}  // namespace

TEST_F(FriendListEditorTest, FullLoadBacksUpReadsMemosAndShowsTheFirstFriend) {
  const std::vector<FriendEntry> friends = {
      friendNamed(QStringLiteral("たろう"), QStringLiteral("abc"), 300, QStringLiteral("犬好き")),
      friendNamed(QStringLiteral("じろう"), QStringLiteral("def"), 1)};
  const QByteArray book = bookOf(friends);
  folder.write(kFriendsBookName, book);
  // A full load overwrites an existing backup with the book as it is now.
  folder.write(kFriendsBookName + QStringLiteral(".original"), QByteArray("old backup"));
  // The memo file has one record only: the second friend gets the empty memo.
  folder.write(kMemoFileName, memoFileOf({friends[0]}));

  ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
  EXPECT_EQ(folder.read(kFriendsBookName + QStringLiteral(".original")), book);
  ASSERT_EQ(editor.table().count(), 2);
  EXPECT_EQ(editor.table().at(0).memo, QStringLiteral("犬好き"));
  EXPECT_TRUE(editor.table().at(1).memo.isEmpty());
  EXPECT_EQ(editor.selected(), 0);
  EXPECT_EQ(editor.selectedAddress(), QStringLiteral("abc"));
  expectViewMatchesTable();
  // An empty platform log means that no dialog was shown.
  EXPECT_TRUE(fp.log.isEmpty());  // no dialog
}

TEST_F(FriendListEditorTest, AMemoOfNoFriendMovesOnceToATextFileOfTheUsersOwn) {
  // The host's own address book changed たろう's address; じろう was deleted there.
  const FriendEntry taro = friendNamed(QStringLiteral("たろう"), QStringLiteral("taro@example.jp"),
                                       3, QStringLiteral("ねこ好き"));
  const FriendEntry hana = friendNamed(QStringLiteral("はなこ"), QStringLiteral("hana@example.jp"),
                                       1, QStringLiteral("花が好き"));
  const FriendEntry jiro = friendNamed(QStringLiteral("じろう"), QStringLiteral("jiro@example.jp"),
                                       2, QStringLiteral("犬好き"));
  // The book has a new address for たろう and no じろう, while the memo file still has たろう's old address
  // and has じろう.
  FriendEntry moved = taro;
  moved.address = QStringLiteral("new@example.jp");
  folder.write(kFriendsBookName, bookOf({moved, hana}));
  folder.write(kMemoFileName, memoFileOf({taro, jiro, hana}));
  // The kept-memos file stores each moved memo as "■ name <address>", then the memo and a line
  // break, in UTF-8.
  const QByteArray keptEntry = QStringLiteral("■ じろう <jiro@example.jp>\n犬好き\n").toUtf8();

  // The file is loaded twice in a row, so that the second start shows that a moved memo is neither
  // moved again nor announced again.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
    ASSERT_EQ(editor.table().count(), 2);
    // たろう's memo is still found, even though the memo file lists her under the old address.
    EXPECT_EQ(editor.table().at(0).memo, QStringLiteral("ねこ好き"));
    EXPECT_EQ(editor.table().at(1).memo, QStringLiteral("花が好き"));
    // Told once, at the start that moved it, with the file's name.
    const QStringList told = editor.notices().filter(QStringLiteral("犬好き"));
    // Notices are kept per editor, so only the load that moved the memo reports it.
    ASSERT_EQ(told.size(), start == 0 ? 1 : 0);
    if (start == 0) {
      EXPECT_TRUE(told[0].contains(kKeptMemosFileName)) << told[0].toStdString();
    }
    // The kept entry appears exactly once after each start, so it is never appended a second time.
    EXPECT_EQ(folder.read(kKeptMemosFileName).count(keptEntry), 1);
    // The memo file holds one record per friend.
    EXPECT_EQ(folder.read(kMemoFileName), memoFileOf({moved, hana}));
  }
  // Saving afterwards changes neither the memo file nor the kept memos.
  ASSERT_TRUE(editor.save());
  EXPECT_EQ(folder.read(kMemoFileName), memoFileOf({moved, hana}));
  EXPECT_EQ(folder.read(kKeptMemosFileName).count(keptEntry), 1);
}

TEST_F(FriendListEditorTest, FirstStartCreatesTheMemoFileEmpty) {
  folder.write(kFriendsBookName,
               bookOf({friendNamed(QStringLiteral("a"), QStringLiteral("a"), 0)}));
  ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
  EXPECT_TRUE(folder.exists(kMemoFileName));
  // With no memo file before the first full load, an empty memo file is created and every memo
  // starts empty.
  EXPECT_TRUE(folder.read(kMemoFileName).isEmpty());
  EXPECT_TRUE(editor.table().at(0).memo.isEmpty());
}

TEST_F(FriendListEditorTest, CompactLoadMakesNoBackupAndReadsNoMemos) {
  const auto friends = std::vector<FriendEntry>{
      friendNamed(QStringLiteral("たろう"), QStringLiteral("abc"), 3, QStringLiteral("memo"))};
  folder.write(kFriendsBookName, bookOf(friends));
  ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Compact));
  // A compact load neither backs up the book nor creates a memo file.
  EXPECT_FALSE(folder.exists(kFriendsBookName + QStringLiteral(".original")));
  EXPECT_FALSE(folder.exists(kMemoFileName));
  EXPECT_EQ(view.items, QStringList{QStringLiteral("たろう")});
  EXPECT_EQ(editor.selected(), 0);
  EXPECT_EQ(editor.selectedAddress(), QStringLiteral("abc"));
}

TEST_F(FriendListEditorTest, MissingBookFailsWithAJapaneseReason) {
  const auto loaded = editor.load(FriendListEditor::LoadMode::Full);
  ASSERT_FALSE(loaded);
  // The reason says that the friends book was not found (おともだち帳が見つかりません).
  EXPECT_TRUE(loaded.error().message.contains(QStringLiteral("おともだち帳が見つかりません")));
  EXPECT_EQ(editor.table().count(), 0);
  EXPECT_EQ(editor.selected(), -1);
  // No backup is made when there is no book to copy.
  EXPECT_FALSE(folder.exists(kFriendsBookName + QStringLiteral(".original")));
}

TEST_F(FriendListEditorTest, EmptyBookLoadsWithNothingSelectedAndEmptyBoxes) {
  // An empty file is a valid book with no friends in it.
  folder.write(kFriendsBookName, QByteArray());
  ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
  EXPECT_EQ(editor.table().count(), 0);
  EXPECT_EQ(editor.selected(), -1);
  // With nothing selected, selectedAddress gives no value instead of an empty address.
  EXPECT_FALSE(editor.selectedAddress());
  EXPECT_TRUE(view.items.isEmpty());
  // The fake view's boxes start as "(untouched)", so an empty entry here shows that the editor
  // cleared them.
  EXPECT_TRUE(sameTexts(view.fields, FriendEntry{}));
}

TEST_F(FriendListEditorTest, ClickShowsTheFriendAndEditsStoreTheText) {
  loadFriends({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  // userClicks marks the item as selected in the view before calling select, in the order a real
  // list widget follows.
  view.userClicks(editor, 2);
  EXPECT_EQ(editor.selected(), 2);
  expectViewMatchesTable();

  editor.setName(QStringLiteral("しー"));
  editor.setAddress(QStringLiteral("c@example.invalid"));
  editor.setMemo(QStringLiteral("新しいメモ"));
  const FriendEntry& c = editor.table().at(2);
  EXPECT_EQ(c.name, QStringLiteral("しー"));
  EXPECT_EQ(c.address, QStringLiteral("c@example.invalid"));
  EXPECT_EQ(c.memo, QStringLiteral("新しいメモ"));
  // The list item changed in place and stays selected.
  EXPECT_EQ(view.items,
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("しー")}));
  // setListItems in the fake view resets the selection to -1, so a selection that stays at 2 shows
  // that the item's text was changed in place instead of rebuilding the list.
  EXPECT_EQ(view.selected, 2);
}

TEST_F(FriendListEditorTest, EditsWithNothingSelectedDoNothing) {
  folder.write(kFriendsBookName, QByteArray());
  ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
  editor.setName(QStringLiteral("x"));
  editor.setAddress(QStringLiteral("x"));
  editor.setMemo(QStringLiteral("x"));
  editor.moveUp();
  editor.moveDown();
  EXPECT_EQ(editor.table().count(), 0);
  EXPECT_TRUE(view.items.isEmpty());
  // With nothing selected, none of these calls changes the table or the list, and none opens a
  // dialog.
  EXPECT_TRUE(fp.log.isEmpty());
}

TEST_F(FriendListEditorTest, AddAppendsAPlaceholderFriendAndSelectsIt) {
  loadFriends({QStringLiteral("a")});
  editor.add();
  ASSERT_EQ(editor.table().count(), 2);
  const FriendEntry& added = editor.table().at(1);
  EXPECT_EQ(added.name, QStringLiteral("新しいおともだち"));
  // The placeholder address ends in .invalid.
  EXPECT_TRUE(added.address.endsWith(QStringLiteral(".invalid")));
  EXPECT_EQ(added.memo, QStringLiteral("ここにメモを書いて下さい"));
  // The new friend's pet name, pet kind and count are all empty.
  EXPECT_TRUE(added.petName.isEmpty() && added.petKind.isEmpty() && added.count.isEmpty());
  EXPECT_EQ(editor.selected(), 1);
  expectViewMatchesTable();
}

TEST_F(FriendListEditorTest, AddAfterDeleteShowsEmptyPetAndCount) {
  loadFriends({QStringLiteral("a")});
  editor.removeSelected();
  editor.add();
  ASSERT_EQ(editor.table().count(), 1);
  // After the only friend is deleted and a new one added, the boxes show empty pet and count
  // values, not the deleted friend's.
  EXPECT_TRUE(view.fields.petName.isEmpty());
  EXPECT_TRUE(view.fields.petKind.isEmpty());
  EXPECT_TRUE(view.fields.count.isEmpty());
  expectViewMatchesTable();
}

TEST_F(FriendListEditorTest, AThousandAndFirstFriendIsRefused) {
  folder.write(kFriendsBookName, QByteArray());
  ASSERT_TRUE(editor.load(FriendListEditor::LoadMode::Full));
  // Adds exactly FriendTable::kCapacity friends (1000), none of which opens a dialog.
  for (int i = 0; i < FriendTable::kCapacity; ++i) editor.add();
  ASSERT_EQ(editor.table().count(), 1000);
  EXPECT_TRUE(fp.log.isEmpty());
  // Add number 1001 changes neither the table nor the list. It shows one error dialog whose text
  // gives the limit of 1000 people (1000 人まで).
  editor.add();
  EXPECT_EQ(editor.table().count(), 1000);
  EXPECT_EQ(view.items.size(), 1000);
  EXPECT_EQ(fp.log, QStringList{QStringLiteral("error Korobo")});
  ASSERT_EQ(fp.dialogs.errorTexts.size(), 1);
  EXPECT_TRUE(fp.dialogs.errorTexts[0].contains(QStringLiteral("1000 人まで")));
}

TEST_F(FriendListEditorTest, DeleteAsksThenSelectsByTheRule) {
  struct Case {
    QStringList names;
    int selected;
    MsgAnswer answer;
    QStringList namesAfter;
    int selectedAfter;
  };
  const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
  // Each case gives the names, the clicked row, the answer to the confirmation, and the names and
  // selection expected afterwards.
  const Case cases[] = {
      {{a, b, c}, 0, MsgAnswer::Ok, {b, c}, 0},         // first: the new first is selected
      {{a, b, c}, 1, MsgAnswer::Ok, {a, c}, 0},         // other: the one above
      {{a, b, c}, 2, MsgAnswer::Ok, {a, b}, 1},         // last: the one above
      {{a}, 0, MsgAnswer::Ok, {}, -1},                  // only: nothing left
      {{a, b, c}, 1, MsgAnswer::Cancel, {a, b, c}, 1},  // cancelled
  };
  for (const auto& k : cases) {
    // A fresh folder, platform, view and editor for each case keeps queued answers and logs from
    // carrying over from one case to the next.
    TempFolder f;
    FakePlatform p{f.path()};
    FakeFriendListView v;
    FriendListEditor e{v, p.platform};
    std::vector<FriendEntry> friends;
    for (const auto& n : k.names)
      friends.push_back(friendNamed(n, n, 1, n + QStringLiteral("memo")));
    f.write(kFriendsBookName, bookOf(friends));
    f.write(kMemoFileName, memoFileOf(friends));
    ASSERT_TRUE(e.load(FriendListEditor::LoadMode::Full));
    v.userClicks(e, k.selected);
    // The queued answer is taken by the confirmation dialog that removeSelected opens.
    p.dialogs.answers.push_back(k.answer);

    e.removeSelected();
    // Exactly one confirmation is shown, with the same question whether the user confirms or
    // cancels.
    EXPECT_EQ(p.log, QStringList{QStringLiteral("msg 305 Korobo")});
    EXPECT_EQ(p.dialogs.prompts, QStringList{QStringLiteral("本当に削除してよろしいですか？")});
    EXPECT_EQ(e.table().names(), k.namesAfter);
    EXPECT_EQ(e.selected(), k.selectedAfter);
    EXPECT_EQ(v.items, k.namesAfter);
    EXPECT_EQ(v.selected, k.selectedAfter);
    if (k.selectedAfter >= 0) {
      // Memos moved with their friends.
      EXPECT_EQ(v.fields.memo, k.namesAfter[k.selectedAfter] + QStringLiteral("memo"));
      EXPECT_TRUE(sameTexts(v.fields, e.table().at(k.selectedAfter)));
    } else {
      EXPECT_TRUE(sameTexts(v.fields, FriendEntry{}));
    }
  }
}

TEST_F(FriendListEditorTest, DeleteOnAnEmptyListAsksNothing) {
  loadFriends({QStringLiteral("a")});
  editor.removeSelected();
  // The log is cleared after the first deletion. The second call, made on an empty list, must then
  // open no dialog at all.
  fp.log.clear();
  editor.removeSelected();
  EXPECT_TRUE(fp.log.isEmpty());
  EXPECT_EQ(editor.table().count(), 0);
  EXPECT_TRUE(sameTexts(view.fields, FriendEntry{}));
}

TEST_F(FriendListEditorTest, UpAndDownMoveTheSelectedFriend) {
  struct Case {
    int selected;
    bool up;
    QStringList namesAfter;
    int selectedAfter;
  };
  const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
  // Each case gives the clicked row, the direction, and the order and selection expected
  // afterwards. Moving the first row up or the last row down changes nothing.
  const Case cases[] = {
      {0, true, {a, b, c}, 0},   // up on the first: nothing
      {2, false, {a, b, c}, 2},  // down on the last: nothing
      {1, true, {b, a, c}, 0},  {1, false, {a, c, b}, 2},
      {2, true, {a, c, b}, 1},  {0, false, {b, a, c}, 1},
  };
  for (const auto& k : cases) {
    TempFolder f;
    FakePlatform p{f.path()};
    FakeFriendListView v;
    FriendListEditor e{v, p.platform};
    std::vector<FriendEntry> friends;
    for (const auto& n : {a, b, c})
      friends.push_back(friendNamed(n, n, 1, n + QStringLiteral("memo")));
    f.write(kFriendsBookName, bookOf(friends));
    f.write(kMemoFileName, memoFileOf(friends));
    ASSERT_TRUE(e.load(FriendListEditor::LoadMode::Full));
    v.userClicks(e, k.selected);
    k.up ? e.moveUp() : e.moveDown();
    EXPECT_EQ(e.table().names(), k.namesAfter) << k.selected << k.up;
    EXPECT_EQ(v.items, k.namesAfter);
    EXPECT_EQ(e.selected(), k.selectedAfter);
    EXPECT_EQ(v.selected, k.selectedAfter);
    // Every memo stays with its own name after the move.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(e.table().at(i).memo, k.namesAfter[i] + QStringLiteral("memo"));
    EXPECT_TRUE(sameTexts(v.fields, e.table().at(k.selectedAfter)));
  }
}

TEST_F(FriendListEditorTest, UpThenDownRestoresTheOrder) {
  loadFriends({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  std::vector<FriendEntry> before;
  for (int i = 0; i < 3; ++i) before.push_back(editor.table().at(i));
  view.userClicks(editor, 2);
  editor.moveUp();
  editor.moveDown();
  // Moving the same friend up and then down restores all six texts of every row and puts the
  // selection back on row 2.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sameTexts(editor.table().at(i), before[i])) << i;
  EXPECT_EQ(editor.selected(), 2);
  expectViewMatchesTable();
}

TEST_F(FriendListEditorTest, MovingExchangesAllSixFields) {
  loadFriends({QStringLiteral("a"), QStringLiteral("b")});
  const FriendEntry a = editor.table().at(0), b = editor.table().at(1);
  view.userClicks(editor, 1);
  editor.moveUp();
  EXPECT_TRUE(sameTexts(editor.table().at(0), b));
  EXPECT_TRUE(sameTexts(editor.table().at(1), a));
  // On the first row, moving up leaves both friends where they are.
  editor.moveUp();  // already first: nothing
  EXPECT_TRUE(sameTexts(editor.table().at(0), b));
  EXPECT_TRUE(sameTexts(editor.table().at(1), a));
}

TEST_F(FriendListEditorTest, ClickOutsideTheListSelectsNothing) {
  loadFriends({QStringLiteral("a")});
  // Row -1 stands for a click outside the list. It leaves nothing selected, and later edits change
  // no friend.
  view.userClicks(editor, -1);
  EXPECT_EQ(editor.selected(), -1);
  EXPECT_FALSE(editor.selectedAddress());
  editor.setName(QStringLiteral("x"));
  EXPECT_EQ(editor.table().at(0).name, QStringLiteral("a"));
}
