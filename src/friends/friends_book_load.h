#pragma once

#include "common/result.h"
#include "friends/friend_table.h"

#include <QStringList>

#include <filesystem>

namespace korobo {

// Start-up read of the book into a table; memos are not touched. Fails (with a Japanese
// message) only when the book is missing or cannot be read. Otherwise gives the notices the user
// should see: a damaged book (its tail is kept in the table, unchanged), and with backup what
// became of "おともだち帳.original":
//   - normally it is replaced by the bytes read, so that it holds exactly what was loaded;
//   - an empty or damaged book never replaces a non-empty, undamaged backup: that one is kept;
//   - a backup that cannot be written is not fatal.
Result<QStringList> loadFriendsBook(const std::filesystem::path& programFolder, bool withBackup,
                                    FriendTable& table);

}  // namespace korobo
