#pragma once

#include <string>
#include <string_view>

namespace hostsim::win32 {

std::string toUtf8(std::wstring_view text);

// Single-byte characters that Shift-JIS also holds as double-byte ones, in their double-byte
// form (ASCII, the blank, half-width katakana with their voicing marks), as the drawer fields
// show them.
std::wstring toFullWidth(std::wstring_view text);

}  // namespace hostsim::win32
