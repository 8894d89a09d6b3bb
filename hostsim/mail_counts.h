#pragma once

#include "common/result.h"

#include <filesystem>

namespace hostsim {

// What a mail check does to the friends book: every friend's mail count goes up by one (held at
// 65535). Returns how many friends there are; a missing book is no friends.
korobo::Result<int> raiseMailCounts(const std::filesystem::path& book);

}  // namespace hostsim
