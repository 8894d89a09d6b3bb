#include "platform/x11/title_match.h"

namespace korobo {

std::optional<std::size_t> pickTitle(const std::vector<std::string>& titles,
                                     std::string_view wanted) {
  if (wanted.empty()) return std::nullopt;
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (titles[i] == wanted) return i;
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (std::string_view(titles[i]).starts_with(wanted)) return i;
  return std::nullopt;
}

}  // namespace korobo
