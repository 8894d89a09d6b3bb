#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace korobo {

// The locale that decides a process's character type, and so the code page Wine gives a Windows
// program, from its environment block (NUL-separated "NAME=value" entries, as
// /proc/<pid>/environ holds them): LC_ALL, else LC_CTYPE, else LANG, the first that is set and
// not empty; "C" when none is. Wine reads the name itself, so a locale that is not generated
// counts all the same.
std::string characterLocale(std::string_view environmentBlock);

// Whether a locale name is Japanese ("ja_JP.UTF-8", "ja_JP.eucJP", "ja"): Wine gives a program
// in it code page 932, whatever the character set after the dot.
bool isJapaneseLocale(std::string_view name);

// Whether the process runs in a Japanese locale; nothing when its environment cannot be read
// (it has ended, or it is another user's).
std::optional<bool> runsInJapanese(pid_t pid);

// Whether the process is a Windows program under Wine (its executable is Wine's loader: wine,
// wine64, wine-preloader, wine64-preloader): only for such is a locale a code page.
bool isWineProcess(pid_t pid);

}  // namespace korobo
