/*
 * Edits the table's slots; an invalid index is ignored rather than thrown, and append refuses to
 * go past kCapacity.
 */
#include "friends/friend_table.h"

#include <utility>

namespace korobo {

QStringList FriendTable::names() const {
  QStringList out;
  out.reserve(count());
  for (const auto& slot : slots_) out.append(slot.entry.name);
  return out;
}

bool FriendTable::append(FriendEntry entry, RecordOrigin origin) {
  if (isFull()) return false;
  slots_.push_back({std::move(entry), std::move(origin)});
  return true;
}

void FriendTable::removeAt(int index) {
  if (!isValid(index)) return;
  slots_.erase(slots_.begin() + index);
}

void FriendTable::swap(int a, int b) {
  if (!isValid(a) || !isValid(b)) return;
  std::swap(slots_[a], slots_[b]);
}

void FriendTable::clear() {
  slots_.clear();
  overflow_.clear();
  trailing_.clear();
  keptMemos_.clear();
}

void FriendTable::setFromBook(BookFriends&& book) {
  // Clearing first also drops the trailing bytes and kept memos of an earlier book, so they must
  // be set again after this call.
  clear();
  // Checked only in debug builds; a longer list would exceed kCapacity.
  Q_ASSERT(book.friends.size() <= static_cast<std::size_t>(kCapacity));
  slots_ = std::move(book.friends);
  overflow_ = std::move(book.rest);
}

}  // namespace korobo
