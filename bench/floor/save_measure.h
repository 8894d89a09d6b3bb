#pragma once

#include <optional>

namespace korobo::bench {

struct SaveTimes {
  double koroboMs = 0;  // the save of 1000 friends with memos (median)
  double anchorMs = 0;  // a durable plain write of the same bytes of both files (median)
};

// In a scratch folder of its own: the save against a durable plain write of the bytes it wrote,
// alternated, `runs` of each. Nothing when the save fails.
std::optional<SaveTimes> measureSave(int runs);

}  // namespace korobo::bench
