#pragma once

#include <array>
#include <string>

namespace hostsim::win32 {

// The twelve drawer names as they stand in the primary slots of the executable at path: each
// pair of bytes decoded through code page 932 (a zero first byte gives the single character of
// the second; bytes that are not Shift-JIS read as "?"; zero characters are dropped), then in
// full-width form. Empty names for slots the file does not hold wholly.
std::array<std::wstring, 12> readDrawerLabels(const std::string& path);

}  // namespace hostsim::win32
