/*
 * Reads another process's environment and executable link from /proc to tell whether it runs in a
 * Japanese locale and whether it is Wine's loader. characterLocale picks the deciding variable out
 * of the raw block, and runsInJapanese passes its result to isJapaneseLocale.
 */
#include "platform/process/host_locale.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace korobo {

std::string characterLocale(std::string_view environmentBlock) {
  std::string_view found[3];  // LC_ALL, LC_CTYPE, LANG
  constexpr std::string_view kNames[3] = {"LC_ALL=", "LC_CTYPE=", "LANG="};
  // A name set twice keeps its later value; a name set but empty stays empty and is passed over
  // below, so "LC_CTYPE=\0LANG=ja_JP.UTF-8" gives "ja_JP.UTF-8".
  while (!environmentBlock.empty()) {
    const auto end = environmentBlock.find('\0');
    const std::string_view entry = environmentBlock.substr(0, end);
    for (int i = 0; i < 3; ++i)
      if (entry.starts_with(kNames[i])) found[i] = entry.substr(kNames[i].size());
    // A block whose last entry has no closing NUL ends with that entry.
    if (end == std::string_view::npos) break;
    environmentBlock.remove_prefix(end + 1);
  }
  for (const std::string_view value : found)
    if (!value.empty()) return std::string(value);
  return "C";
}

bool isJapaneseLocale(std::string_view name) {
  // The language is what comes before any of "_", "." or "@": "ja_JP.UTF-8" gives "ja", and a name
  // with none of them is compared whole.
  const std::string_view language = name.substr(0, name.find_first_of("_.@"));
  return language == "ja";
}

std::optional<bool> runsInJapanese(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  if (!file) return std::nullopt;
  const std::string block{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // A process of ours always has some environment; an empty read is one we may not see.
  if (file.bad() || block.empty()) return std::nullopt;
  return isJapaneseLocale(characterLocale(block));
}

}  // namespace korobo

namespace korobo {

bool isWineProcess(pid_t pid) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  // The prefix match takes wine, wine64 and their preloaders alike.
  return !ec && exe.filename().string().starts_with("wine");
}

}  // namespace korobo
