#pragma once

#include <filesystem>

namespace korobo {

// The folder of the path the program was started by (a link there counts, as on Windows): the
// host folder, where every file is named.
std::filesystem::path programFolder();

}  // namespace korobo
