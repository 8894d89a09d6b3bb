#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korobo {

// The two kinds of program a 64-bit PC runs: each loads only libraries of its own kind.
enum class LibraryKind { X86_64, I386 };

// The kind of the ELF file at path; nothing when it is no ELF file of either kind.
std::optional<LibraryKind> libraryKind(const std::filesystem::path& file);

// The values the loader gives "$LIB" on the known layouts (Debian's multiarch folders, lib64,
// lib32, lib), each a folder below /usr or /.
const std::vector<std::string>& loaderLibValues();

// The first library of that kind found as folder/faketime/name or folder/name, where folder is
// one of the folders the loader looks in on the system under root, in this order: the folders of
// every known layout under /usr, / and /usr/local, then those named by /etc/ld.so.conf and the
// files it includes.
std::optional<std::filesystem::path> findLibrary(const std::filesystem::path& root,
                                                 const std::string& name, LibraryKind kind);

// Which kind of program the loader gives each "$LIB" value on the system under root: the kind of
// the C library in that folder (below /usr or /). Values whose folder holds none are left out.
std::vector<std::pair<std::string, LibraryKind>> libValueKinds(const std::filesystem::path& root);

// The C library of that kind on the system under root, where there is one; valueKinds is what
// libValueKinds(root) says, for a caller that has it already.
std::optional<std::filesystem::path> findCLibrary(const std::filesystem::path& root,
                                                  LibraryKind kind);
std::optional<std::filesystem::path> findCLibrary(
    const std::filesystem::path& root, LibraryKind kind,
    const std::vector<std::pair<std::string, LibraryKind>>& valueKinds);

}  // namespace korobo
