#pragma once

#include <filesystem>

namespace korobo {

// The folder that holds the running executable: the host folder, where every file is named.
std::filesystem::path programFolder();

}  // namespace korobo
