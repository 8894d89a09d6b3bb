#pragma once

#include "friends/friend_entry.h"
#include "friends/friends_book.h"
#include "friends/memo_file.h"

#include <QStringList>

#include <vector>

namespace korobo {

// A main window's friends: up to 1000 slots in list order, each with what its record carried
// from the book, plus what of the book the table cannot hold: the records beyond 1000, and the
// bytes after the last complete record of a damaged book. A save writes both back after the
// table's records instead of dropping them.
class FriendTable {
 public:
  static constexpr int kCapacity = 1000;

  int count() const { return static_cast<int>(slots_.size()); }
  bool isFull() const { return count() >= kCapacity; }
  bool isValid(int index) const { return index >= 0 && index < count(); }

  const FriendEntry& at(int index) const { return slots_.at(index).entry; }
  FriendEntry& at(int index) { return slots_.at(index).entry; }
  const RecordOrigin& originAt(int index) const { return slots_.at(index).origin; }
  bool memoUnsureAt(int index) const { return slots_.at(index).memoUnsure; }
  void setMemoUnsure(int index) { slots_.at(index).memoUnsure = true; }
  QStringList names() const;

  // False when the table is full.
  bool append(FriendEntry entry, RecordOrigin origin = {});
  void removeAt(int index);
  void swap(int a, int b);
  void clear();

  // Fills the table from a book read with readBookFriends(bytes, kCapacity): its friends (memo
  // empty), and the records after them as overflow.
  void setFromBook(BookFriends&& book);

  const std::vector<BookRecord>& overflow() const { return overflow_; }
  std::vector<BookRecord>& overflow() { return overflow_; }

  // Memo records that no friend took at the start: written back after the friends' records.
  const std::vector<MemoRecord>& keptMemos() const { return keptMemos_; }
  void setKeptMemos(std::vector<MemoRecord> records) { keptMemos_ = std::move(records); }

  const QByteArray& trailingBytes() const { return trailing_; }
  void setTrailingBytes(QByteArray bytes) { trailing_ = std::move(bytes); }

 private:
  std::vector<BookFriend> slots_;
  std::vector<BookRecord> overflow_;
  QByteArray trailing_;
  std::vector<MemoRecord> keptMemos_;
};

}  // namespace korobo
