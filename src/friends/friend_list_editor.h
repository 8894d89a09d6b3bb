#pragma once

#include "common/result.h"
#include "friends/friend_entry.h"
#include "friends/friend_list_view.h"
#include "friends/friend_table.h"
#include "platform/platform.h"

#include <QString>

#include <optional>
#include <vector>

namespace korobo {

// The model behind a main window's friend list: the table, the selection and the save.
class FriendListEditor {
 public:
  FriendListEditor(FriendListView& view, Platform& platform);

  // Start-up: with backup, refreshes "おともだち帳.original" first; reads the book; with memos,
  // creates "おともだち帳.memo" if missing and gives each friend its memo; fills the list; selects
  // the first friend and shows it (an empty book leaves nothing selected and the boxes empty).
  // Fails with a Japanese message only when the book cannot be read. What the user should know
  // (a damaged book, the backup kept or not made, files the save cannot write, a memo file that
  // cannot be read, after which the save refuses) is left in notices().
  enum class LoadMode { Full /*Main*/, Compact /*SmallForm: no backup, no memo, no notices*/ };
  Result<> load(LoadMode mode);
  const QStringList& notices() const { return notices_; }

  const FriendTable& table() const { return table_; }
  int selected() const { return selected_; }  // -1 when none
  std::optional<QString> selectedAddress() const;

  void select(int index);  // the user selected a list item
  void setName(const QString& text);
  void setAddress(const QString& text);
  void setMemo(const QString& text);
  void add();
  void removeSelected();  // asks through platform.dialogs (style 305, caption "Korobo")
  void moveUp();
  void moveDown();
  // Writes the book and the memo file; a failure is also shown with dialogs.showError.
  Result<> save();

  static inline const QString kNewFriendName = QStringLiteral("新しいおともだち");
  static inline const QString kNewFriendAddress = QStringLiteral("new.friend@example.invalid");
  static inline const QString kDeleteQuestion = QStringLiteral("本当に削除してよろしいですか？");
  static inline const QString kCaption = QStringLiteral("Korobo");

 private:
  void showSelected(int index);
  void loadMemos();
  // Every byte of the book read as friends, and at least one friend.
  bool bookReadWhole() const;
  void keepMemosOfNoFriend(const std::vector<MemoRecord>& friends, std::vector<MemoRecord> kept);
  void checkSaveTargets();

  FriendListView& view_;
  Platform& platform_;
  FriendTable table_;
  int selected_ = -1;
  QStringList notices_;
  QString saveRefusal_;  // why the save may not run, when it may not
};

}  // namespace korobo
