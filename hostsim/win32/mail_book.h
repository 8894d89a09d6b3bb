#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace hostsim::win32 {

// What a mail check does to the bytes of the friends book: every complete record's mail count
// goes up by one, held at 65535; a record cut short at the end and anything after it are kept
// as they were. Plain bytes in and out, so that it builds and is tested off Windows too.
struct RaisedBook {
  std::vector<std::uint8_t> bytes;
  int friends = 0;
};
RaisedBook raiseMailCounts(const std::vector<std::uint8_t>& book);

}  // namespace hostsim::win32
