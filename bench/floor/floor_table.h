#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korobo::bench {

// One line of the table: korobo's figure against its anchor measured in the same run.
struct FloorRow {
  std::string measure;
  std::optional<double> korobo, anchor;  // nothing: not measured (the reason in `note`)
  std::string unit;                      // of korobo and anchor
  std::string anchorName;
  // The goal on the ratio: korobo / anchor <= limit, or with anchorOverKorobo anchor / korobo
  // >= limit ("times as fast"); 0 for a row with no goal.
  double limit = 0;
  bool anchorOverKorobo = false;
  std::string note;
};

void printFloorTable(const std::vector<FloorRow>& rows);

}  // namespace korobo::bench
