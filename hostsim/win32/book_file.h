#pragma once

#include <string>
#include <variant>

namespace hostsim::win32 {

// A mail check on the friends book at path: every friend's mail count goes up by one and the
// file is replaced whole (a new file beside it, flushed, then moved over the old one, its
// attributes kept). Returns how many friends there are (a missing book has none), or a
// Japanese reason when the book cannot be read or replaced; the old book is then untouched.
std::variant<int, std::wstring> raiseMailCountsInFile(const std::wstring& path);

}  // namespace hostsim::win32
