#pragma once

#include "map_watch.h"

#include <filesystem>
#include <optional>
#include <string>

namespace korobo::bench {

struct Launch {
  double msToMap = 0;                // from the start of the process to its window mapped
  std::optional<double> idleRssMiB;  // asked for: the resident size once it has come to rest
};

// Starts a program (as the end-to-end tests start korobo: through setpriv without the right to
// set the clock), times it to the map of its window with this title, optionally waits until it
// is idle and takes its resident size, then ends it and waits until the window is gone.
// Nothing when the window did not come.
std::optional<Launch> launchWindow(MapWatch& watch, const std::filesystem::path& program,
                                   const std::string& title, bool idleRss);

// The instructions a program executes from its start until its window with this title is
// mapped, as callgrind counts them (a count that load does not move; the program runs some 50
// times slower under it). Nothing when valgrind is missing or the window did not come.
std::optional<double> instructionsToMap(MapWatch& watch, const std::filesystem::path& program,
                                        const std::string& title);

}  // namespace korobo::bench
