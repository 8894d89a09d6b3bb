/*
 * Prints the floor rows as a fixed-width table: each row shows korobo's figure, the anchor's
 * figure with its name, the ratio in the direction the row asks for, the goal and whether it was
 * met, then any note.
 */
#include "floor_table.h"

#include <cstdio>

namespace korobo::bench {

namespace {

std::string figure(std::optional<double> v, const std::string& unit) {
  // A figure that was not measured prints as "-".
  if (!v) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f %s", *v, unit.c_str());
  return buf;
}

}  // namespace

void printFloorTable(const std::vector<FloorRow>& rows) {
  std::printf("\n%-46s %11s  %-38s %7s %9s  %s\n", "measure", "korobo", "anchor", "ratio", "goal",
              "met");
  for (const FloorRow& r : rows) {
    const std::string anchor = figure(r.anchor, r.unit) + " " + r.anchorName;
    // A limit of 0: a row for the record, with no goal.
    char goal[24] = "-";
    if (r.limit > 0)
      std::snprintf(goal, sizeof goal, "%s %.2f", r.anchorOverKorobo ? ">=" : "<=", r.limit);
    std::string ratio = "-", met = "-";
    // A missing or non-positive figure on either side leaves ratio and met at "-", which also
    // keeps the division from dividing by zero.
    if (r.korobo && r.anchor && *r.korobo > 0 && *r.anchor > 0) {
      // For example, korobo 30 ms against an anchor of 20 ms with limit 1.3 gives 1.50 and "no";
      // with anchorOverKorobo, 100 ms against 2 ms gives 50.00, and with limit 25 that is "yes".
      const double value = r.anchorOverKorobo ? *r.anchor / *r.korobo : *r.korobo / *r.anchor;
      char buf[16];
      std::snprintf(buf, sizeof buf, "%.2f", value);
      ratio = buf;
      if (r.limit > 0)
        met = (r.anchorOverKorobo ? value >= r.limit : value <= r.limit) ? "yes" : "no";
    }
    std::printf("%-46s %11s  %-38s %7s %9s  %s%s%s\n", r.measure.c_str(),
                figure(r.korobo, r.unit).c_str(), anchor.c_str(), ratio.c_str(), goal, met.c_str(),
                r.note.empty() ? "" : "  ", r.note.c_str());
  }
}

}  // namespace korobo::bench
