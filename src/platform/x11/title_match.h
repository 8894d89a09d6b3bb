#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korobo {

// The first title equal to wanted, else the first that begins with it; case-sensitive, as the
// host's titles are matched. Nothing for an empty wanted text.
std::optional<std::size_t> pickTitle(const std::vector<std::string>& titles,
                                     std::string_view wanted);

}  // namespace korobo
