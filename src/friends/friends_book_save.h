#pragma once

#include "common/result.h"
#include "friends/friend_table.h"

#include <filesystem>

namespace korobo {

// The save: checks every friend first, reads the book back and takes over the host's latest
// counts (exact address match, the last record wins; the table's count texts are updated), then
// replaces the memo file and the book as one unit (both new files written and synced before
// either is replaced; the book holds the table's records, then the records beyond the table,
// then the bytes of a damaged tail). A failure says what failed and which files were and were
// not written.
Result<> saveFriendsBook(const std::filesystem::path& programFolder, FriendTable& table);

// Count take-over alone: for each friend (and each overflow record), the count of the last read
// record with the same address.
void takeOverCounts(FriendTable& table, const std::vector<CountRecord>& onDisk);

}  // namespace korobo
