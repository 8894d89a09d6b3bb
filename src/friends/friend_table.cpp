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

void FriendTable::setFromBook(const std::vector<BookRecord>& records) {
  clear();
  const std::size_t held = std::min<std::size_t>(records.size(), kCapacity);
  slots_.reserve(held);
  for (std::size_t i = 0; i < held; ++i) {
    RecordOrigin origin = originOf(records[i]);
    FriendEntry entry = friendFromOrigin(origin);  // the texts decoded once, shared
    slots_.push_back({std::move(entry), std::move(origin)});
  }
  overflow_.assign(records.begin() + static_cast<std::ptrdiff_t>(held), records.end());
}

}  // namespace korobo
