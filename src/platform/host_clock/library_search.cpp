#include "platform/host_clock/library_search.h"

#include <fcntl.h>
#include <glob.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <fstream>

namespace korobo {

namespace fs = std::filesystem;

namespace {

constexpr unsigned char kElfClass32 = 1;
constexpr unsigned char kElfClass64 = 2;
constexpr unsigned char kLittleEndian = 1;
constexpr std::uint16_t kMachineI386 = 3;
constexpr std::uint16_t kMachineX86_64 = 62;
// ld.so.conf may include files that include others; a loop of includes ends here.
constexpr int kIncludeDepth = 8;

// A path of the system under root: an absolute path of the system, or one relative to base.
fs::path underRoot(const fs::path& root, const fs::path& base, const std::string& path) {
  const fs::path p(path);
  return p.is_absolute() ? root / p.relative_path() : base / p;
}

void readConfig(const fs::path& root, const fs::path& file, int depth,
                std::vector<fs::path>& folders) {
  if (depth > kIncludeDepth) return;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
    if (line.starts_with("include") && line.size() > 7 && (line[7] == ' ' || line[7] == '\t')) {
      const std::string pattern =
          underRoot(root, file.parent_path(), line.substr(line.find_first_not_of(" \t", 7)))
              .string();
      glob_t found{};
      if (::glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i)
          readConfig(root, found.gl_pathv[i], depth + 1, folders);
      }
      ::globfree(&found);
      continue;
    }
    if (line.starts_with("hwcap")) continue;
    // One folder a line; the old "folder=type" form names the folder before the sign.
    folders.push_back(underRoot(root, root, line.substr(0, line.find('='))));
  }
}

}  // namespace

std::optional<LibraryKind> libraryKind(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  unsigned char head[20] = {};
  const bool read = ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
  ::close(fd);
  if (!read || head[0] != 0x7f || head[1] != 'E' || head[2] != 'L' || head[3] != 'F' ||
      head[5] != kLittleEndian)
    return std::nullopt;
  const auto machine = static_cast<std::uint16_t>(head[18] | head[19] << 8);
  if (head[4] == kElfClass64 && machine == kMachineX86_64) return LibraryKind::X86_64;
  if (head[4] == kElfClass32 && machine == kMachineI386) return LibraryKind::I386;
  return std::nullopt;
}

const std::vector<std::string>& loaderLibValues() {
  // Debian and its derivatives; Fedora, openSUSE and the like (lib64, 32-bit in lib); Arch (lib,
  // 32-bit in lib32).
  static const std::vector<std::string> values = {"lib/x86_64-linux-gnu", "lib/i386-linux-gnu",
                                                  "lib64", "lib32", "lib"};
  return values;
}

namespace {

std::optional<fs::path> findIn(const fs::path& folder, const std::string& name, LibraryKind kind) {
  for (const fs::path& file : {folder / "faketime" / name, folder / name})
    if (libraryKind(file) == kind) return file;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> findLibrary(const fs::path& root, const std::string& name,
                                    LibraryKind kind) {
  // ld.so.conf is read only when no usual folder holds the library: the usual folders come first
  // in the order searched, and the host's start waits for the search.
  for (const char* prefix : {"usr", "", "usr/local"})
    for (const std::string& value : loaderLibValues())
      if (auto file = findIn(root / prefix / value, name, kind)) return file;
  std::vector<fs::path> configured;
  readConfig(root, root / "etc/ld.so.conf", 0, configured);
  for (const fs::path& folder : configured)
    if (auto file = findIn(folder, name, kind)) return file;
  return std::nullopt;
}

std::vector<std::pair<std::string, LibraryKind>> libValueKinds(const fs::path& root) {
  std::vector<std::pair<std::string, LibraryKind>> kinds;
  for (const std::string& value : loaderLibValues()) {
    for (const fs::path& folder : {root / "usr" / value, root / value}) {
      if (const auto kind = libraryKind(folder / "libc.so.6")) {
        kinds.emplace_back(value, *kind);
        break;
      }
    }
  }
  return kinds;
}

std::optional<fs::path> findCLibrary(const fs::path& root, LibraryKind kind) {
  return findCLibrary(root, kind, libValueKinds(root));
}

std::optional<fs::path> findCLibrary(
    const fs::path& root, LibraryKind kind,
    const std::vector<std::pair<std::string, LibraryKind>>& valueKinds) {
  for (const auto& [value, found] : valueKinds) {
    if (found != kind) continue;
    for (const fs::path& folder : {root / "usr" / value, root / value})
      if (libraryKind(folder / "libc.so.6") == kind) return folder / "libc.so.6";
  }
  return std::nullopt;
}

}  // namespace korobo
