#pragma once

#include "common/result.h"
#include "friends/friend_table.h"

#include <filesystem>

namespace korobo {

// The save: checks every friend first (nothing is written when one cannot be stored), writes the
// memo file, reads the book back and takes over the host's latest counts (exact address match,
// the last record wins; the table's count texts are updated), then replaces the book atomically
// with the table's records followed by the overflow records.
Result<> saveFriendsBook(const std::filesystem::path& programFolder, FriendTable& table);

// Count take-over alone: for each friend (and each overflow record), the count of the last read
// record with the same address.
void takeOverCounts(FriendTable& table, const std::vector<CountRecord>& onDisk);

}  // namespace korobo
