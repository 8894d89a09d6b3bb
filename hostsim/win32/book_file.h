#pragma once

#include <string>
#include <variant>

namespace hostsim::win32 {

// A mail check on the friends book at path: every friend's mail count goes up by one and the
// file is replaced whole (a new file beside it, flushed, then moved over the old one, its
// attributes kept). Returns how many friends there are (a missing book has none), or a
// Japanese reason (CP932) when the book cannot be read or replaced; the old book is then
// untouched. The path is in the ANSI code page.
std::variant<int, std::string> raiseMailCountsInFile(const std::string& path);

}  // namespace hostsim::win32
