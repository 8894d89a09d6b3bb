#include "friends/friend_list_editor.h"

#include "friends/friends_book_load.h"
#include "friends/friends_book_save.h"
#include "friends/kept_memos.h"
#include "friends/memo_file.h"
#include "platform/files.h"

#include <algorithm>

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
  showSelected(table_.count() > 0 ? 0 : -1);
  if (table_.count() == 0) view_.clearFields();
  if (!loaded) return passUp(std::move(loaded));
  return {};
}

void FriendListEditor::loadMemos() {
  std::vector<MemoRecord> friends;
  friends.reserve(static_cast<std::size_t>(table_.count()));
  for (int i = 0; i < table_.count(); ++i)
    friends.push_back({table_.at(i).name, table_.at(i).address, {}});
  // Of a book not read whole, the friends not read may own any record that one text alone would
  // give to a friend that was read.
  const bool whole = bookReadWhole();
  auto memos = readMemoFile(platform_.programFolder, friends,
                            whole ? MemoKeys::BothOrOne : MemoKeys::BothOnly);
  if (!memos) {
    // Saving now would replace memos that were never read by empty ones.
    saveRefusal_ = QStringLiteral("メモのファイルを読み込めなかったので、セーブできません。\n") +
                   memos.error().message;
    notices_.append(QStringLiteral("メモのファイルを読み込めなかったので、メモは空のまま表示し、"
                                   "セーブはしません。\n") +
                    memos.error().message);
    return;
  }
  for (int i = 0; i < table_.count(); ++i) table_.at(i).memo = memos->memos[i];
  if (whole && memos->unmatched.empty()) return;
  if (!whole) {
    for (int i = 0; i < table_.count(); ++i)
      if (!memos->found[static_cast<std::size_t>(i)]) table_.setMemoUnsure(i);
    // The missing friends are likely still the host's (a book caught mid-write, or emptied by
    // mistake and restored later): their memos stay in the memo file, written back by a save,
    // until a whole book says whose they are.
    const auto written = std::count_if(
        memos->unmatched.begin(), memos->unmatched.end(),
        [](const MemoRecord& r) { return !r.memo.isEmpty() && r.memo != kNewFriendMemo; });
    if (written > 0)
      notices_.append(QStringLiteral("おともだち帳が全部は読めなかったので、見つからないおともだち"
                                     "のメモ %1 件は、メモのファイル（%2）にそのまま残しておきま"
                                     "す。おともだち帳が元どおりに読めれば、またそのおともだちの"
                                     "メモになります。")
                          .arg(written)
                          .arg(kMemoFileName));
    table_.setKeptMemos(std::move(memos->unmatched));
    return;
  }
  for (std::size_t i = 0; i < friends.size(); ++i)
    friends[i].memo = memos->memos[static_cast<qsizetype>(i)];
  keepMemosOfNoFriend(friends, std::move(memos->unmatched));
}

bool FriendListEditor::bookReadWhole() const {
  // An empty book is as likely a host's failed write as a user who deleted every friend.
  const bool empty = table_.count() == 0 && table_.overflow().empty();
  return table_.trailingBytes().isEmpty() && !empty;
}

void FriendListEditor::keepMemosOfNoFriend(const std::vector<MemoRecord>& friends,
                                           std::vector<MemoRecord> kept) {
  // The host removed or changed a friend whose memo this is; the memo is the user's own text.
  const auto listed = [](const std::vector<MemoRecord>& records) {
    QStringList whose;
    for (const MemoRecord& r : records)
      whose.append(QStringLiteral("・%1 <%2>: %3").arg(r.name, r.address, r.memo.left(40)));
    return whose.join(u'\n');
  };
  auto moved = moveKeptMemos(platform_.programFolder, friends, kept, platform_.clock.now().date());
  if (!moved) {
    // Still in the memo file, and written there again by the save: said at every start until
    // the move succeeds.
    notices_.append(QStringLiteral("おともだち帳に見つからないおともだちのメモが %1 件あります。"
                                   "「%2」に移せなかったので、消さずに、メモのファイル（%3）の"
                                   "終わりに残しておきます。\n")
                        .arg(kept.size())
                        .arg(kKeptMemosFileName, kMemoFileName) +
                    moved.error().message + u'\n' + listed(kept));
    table_.setKeptMemos(std::move(kept));
    return;
  }
  // Moved at an earlier start, when the user was told.
  if (moved->empty()) return;
  notices_.append(QStringLiteral("おともだち帳に見つからなくなったおともだちのメモが %1 件"
                                 "ありました。消さずに、このフォルダの「%2」に移しました。"
                                 "読んで、いらなくなったらファイルごと消してください。\n")
                      .arg(moved->size())
                      .arg(kKeptMemosFileName) +
                  listed(*moved));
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

void FriendListEditor::showSelected(int index) {
  selected_ = table_.isValid(index) ? index : -1;
  view_.selectListItem(selected_);
  if (selected_ >= 0) view_.showFields(table_.at(selected_));
}

void FriendListEditor::select(int index) {
  if (!table_.isValid(index)) {
    selected_ = -1;
    return;
  }
  selected_ = index;
  view_.showFields(table_.at(index));
}

void FriendListEditor::setName(const QString& text) {
  if (!table_.isValid(selected_)) return;
  table_.at(selected_).name = text;
  // The list item changes in place; the boxes are not shown again, which would disturb typing.
  view_.setListItemText(selected_, text);
  view_.selectListItem(selected_);
}

void FriendListEditor::setAddress(const QString& text) {
  if (!table_.isValid(selected_)) return;
  table_.at(selected_).address = text;
}

void FriendListEditor::setMemo(const QString& text) {
  if (!table_.isValid(selected_)) return;
  table_.at(selected_).memo = text;
}

void FriendListEditor::add() {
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
  showSelected(index);
}

void FriendListEditor::removeSelected() {
  if (table_.count() > 0 &&
      platform_.dialogs.messageBox(kDeleteQuestion, MsgBoxStyle::OkCancelExclamationDefaultCancel,
                                   kCaption) == MsgAnswer::Ok &&
      table_.isValid(selected_)) {
    const int index = selected_;
    table_.removeAt(index);
    view_.removeListItem(index);
    showSelected(index != 0 ? index - 1 : (table_.count() != 0 ? 0 : -1));
  }
  if (table_.count() == 0) view_.clearFields();
}

void FriendListEditor::moveUp() {
  const int i = selected_;
  if (i < 1 || !table_.isValid(i)) return;
  view_.setListItemText(i - 1, table_.at(i).name);
  view_.setListItemText(i, table_.at(i - 1).name);
  table_.swap(i - 1, i);
  showSelected(i - 1);
}

void FriendListEditor::moveDown() {
  const int i = selected_;
  if (!table_.isValid(i) || i == table_.count() - 1) return;
  view_.setListItemText(i, table_.at(i + 1).name);
  view_.setListItemText(i + 1, table_.at(i).name);
  table_.swap(i, i + 1);
  showSelected(i + 1);
}

Result<> FriendListEditor::save() {
  auto saved = saveRefusal_.isEmpty() ? saveFriendsBook(platform_.programFolder, table_)
                                      : fail(saveRefusal_);
  if (!saved) platform_.dialogs.showError(kCaption, saved.error().message);
  return saved;
}

}  // namespace korobo
