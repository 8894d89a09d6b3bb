#pragma once

#include <string>
#include <string_view>

namespace hostsim::win32 {

// The stand-in is an ANSI program, as the real host is: its own texts are CP932 bytes, and what
// it reads from its controls is in the code page Windows gives it (CP_ACP, 932 in a Japanese
// locale). Its log is UTF-8 whatever that code page is.
inline constexpr unsigned kShiftJis = 932;

std::string toUtf8(std::wstring_view text);
std::wstring widen(std::string_view bytes, unsigned codePage);
std::string narrow(std::wstring_view text, unsigned codePage);

// Single-byte characters that Shift-JIS also holds as double-byte ones, in their double-byte
// form (ASCII, the blank, half-width katakana with their voicing marks), as the drawer fields
// show them.
std::wstring toFullWidth(std::wstring_view text);

}  // namespace hostsim::win32
