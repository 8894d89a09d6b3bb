#include "friends/friend_list_editor.h"

#include "friends/friends_book_load.h"
#include "friends/friends_book_save.h"
#include "friends/memo_file.h"
#include "platform/files.h"

namespace korobo {

FriendListEditor::FriendListEditor(FriendListView& view, Platform& platform)
    : view_(view), platform_(platform) {}

Result<> FriendListEditor::load(LoadMode mode) {
  selected_ = -1;
  notices_.clear();
  saveRefusal_.clear();
  const bool full = mode == LoadMode::Full;
  auto loaded = loadFriendsBook(platform_.programFolder, full, table_);
  if (loaded && full) {
    notices_ = *loaded;
    loadMemos();
    checkSaveTargets();
  }
  if (!loaded) table_.clear();

  view_.setListItems(table_.names());
  select(table_.count() > 0 ? 0 : -1);
  if (table_.count() == 0) view_.clearFields();
  if (!loaded) return fail(loaded.error().message);
  return {};
}

void FriendListEditor::loadMemos() {
  std::vector<MemoRecord> friends;
  friends.reserve(static_cast<std::size_t>(table_.count()));
  for (int i = 0; i < table_.count(); ++i)
    friends.push_back({table_.at(i).name, table_.at(i).address, {}});
  auto memos = readMemoFile(platform_.programFolder, friends);
  if (!memos) {
    // Saving now would replace memos that were never read by empty ones.
    saveRefusal_ = QStringLiteral("メモのファイルを読み込めなかったので、セーブできません。\n") +
                   memos.error().message;
    notices_.append(QStringLiteral("メモのファイルを読み込めなかったので、メモは空のまま表示し、"
                                   "セーブはしません。\n") +
                    memos.error().message);
    return;
  }
  for (int i = 0; i < table_.count(); ++i) table_.at(i).memo = (*memos)[i];
}

void FriendListEditor::checkSaveTargets() {
  QStringList reasons;
  for (const QString& name : {kFriendsBookName, kMemoFileName})
    if (auto can = checkCanReplace(platform_.programFolder / toPath(name)); !can)
      reasons.append(can.error().message);
  if (!reasons.isEmpty())
    notices_.append(
        QStringLiteral("このフォルダかファイルに書き込めないので、セーブできません。\n") +
        reasons.join(u'\n'));
}

std::optional<QString> FriendListEditor::selectedAddress() const {
  if (!table_.isValid(selected_)) return std::nullopt;
  return table_.at(selected_).address;
}

void FriendListEditor::select(int index) {
  selected_ = table_.isValid(index) ? index : -1;
  view_.selectListItem(selected_);
  if (selected_ >= 0) view_.showFields(table_.at(selected_));
}

void FriendListEditor::List1_Click(int index) {
  if (!table_.isValid(index)) {
    selected_ = -1;
    return;
  }
  selected_ = index;
  view_.showFields(table_.at(index));
}

void FriendListEditor::txtName_Change(const QString& text) {
  if (!table_.isValid(selected_)) return;
  table_.at(selected_).name = text;
  // The list item changes in place; the boxes are not shown again, which would disturb typing.
  view_.setListItemText(selected_, text);
  view_.selectListItem(selected_);
}

void FriendListEditor::txtAddress_Change(const QString& text) {
  if (!table_.isValid(selected_)) return;
  table_.at(selected_).address = text;
}

void FriendListEditor::txtMemo_Change(const QString& text) {
  if (!table_.isValid(selected_)) return;
  table_.at(selected_).memo = text;
}

void FriendListEditor::Add_Click() {
  if (table_.isFull()) {
    platform_.dialogs.showError(
        kCaption, QStringLiteral("おともだちは %1 人までです。これ以上は追加できません。")
                      .arg(FriendTable::kCapacity));
    return;
  }
  FriendEntry entry;
  entry.name = kNewFriendName;
  entry.address = kNewFriendAddress;
  entry.memo = kNewFriendMemo;
  table_.append(entry);
  const int index = table_.count() - 1;
  view_.insertListItem(index, entry.name);
  select(index);
}

void FriendListEditor::Del_Click() {
  if (table_.count() > 0 &&
      platform_.dialogs.messageBox(kDeleteQuestion, MsgStyle::OkCancelExclamationDefaultCancel,
                                   kCaption) == MsgAnswer::Ok &&
      table_.isValid(selected_)) {
    const int index = selected_;
    table_.removeAt(index);
    view_.removeListItem(index);
    select(index != 0 ? index - 1 : (table_.count() != 0 ? 0 : -1));
  }
  if (table_.count() == 0) view_.clearFields();
}

void FriendListEditor::Up_Click() {
  const int i = selected_;
  if (i < 1 || !table_.isValid(i)) return;
  view_.setListItemText(i - 1, table_.at(i).name);
  view_.setListItemText(i, table_.at(i - 1).name);
  allswap(i - 1, i);
  select(i - 1);
}

void FriendListEditor::Down_Click() {
  const int i = selected_;
  if (!table_.isValid(i) || i == table_.count() - 1) return;
  view_.setListItemText(i, table_.at(i + 1).name);
  view_.setListItemText(i + 1, table_.at(i).name);
  allswap(i, i + 1);
  select(i + 1);
}

void FriendListEditor::allswap(int a, int b) { table_.swap(a, b); }

Result<> FriendListEditor::Command1_Click() {
  auto saved = saveRefusal_.isEmpty() ? saveFriendsBook(platform_.programFolder, table_)
                                      : fail(saveRefusal_);
  if (!saved) platform_.dialogs.showError(kCaption, saved.error().message);
  return saved;
}

}  // namespace korobo
