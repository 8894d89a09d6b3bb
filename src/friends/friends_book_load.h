#pragma once

#include "common/result.h"
#include "friends/friend_table.h"

#include <filesystem>

namespace korobo {

// Start-up read of the book into a table; with backup, "おともだち帳.original" is first replaced by
// the bytes read, so that it holds exactly what was loaded. Memos are not touched.
Result<> loadFriendsBook(const std::filesystem::path& programFolder, bool withBackup,
                         FriendTable& table);

}  // namespace korobo
