#pragma once

#include <filesystem>

namespace korobo {

// The host folder, where every file is named: the folder of the path the program was started by
// (a link there counts, as on Windows), or, when that folder does not hold the host, the first
// folder along that path's chain of links that does (a user's own link to a host folder's link).
std::filesystem::path programFolder();

}  // namespace korobo
