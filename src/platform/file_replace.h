#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

namespace korobo {

// Files are never written in place. New content goes into a new file in the target's folder
// (unnamed through O_TMPFILE where the file system has it, else named with kTemporaryPrefix),
// written and fsynced, and only then renamed over the target, keeping the target's permissions
// and owner (a target whose owner cannot be kept is refused at Open).
// An unnamed file gets a prefixed name just before its rename, so a crash can leave a prefixed
// file behind but never a half-written target. The steps are listed in file_faults.h.
inline constexpr std::string_view kTemporaryPrefix = ".korobo-tmp-";

struct FileReplacement {
  std::filesystem::path target;
  QByteArray bytes;
};

struct ReplaceError {
  QString message;  // Japanese: what failed, on which file, and the system's reason
  // Targets [0, replaced) hold their new bytes, the others their old ones (or are still missing).
  std::size_t replaced = 0;
  std::filesystem::path failedTarget;
};

// Replaces several files as one unit as far as a file system allows: every new file is written
// and synced before any target is replaced; then the targets are renamed over in the given order.
// Only a failed rename can leave some targets new and the others old; ReplaceError says which.
// A target that exists but may not be written (read-only file or folder) is refused at Open.
Result<void, ReplaceError> replaceFiles(std::span<const FileReplacement> files);

// One file through replaceFiles: a failure at any step leaves the old file whole.
Result<> writeFileAtomically(const std::filesystem::path& path, const QByteArray& bytes);

// Whether replaceFiles could replace target now (its folder writable, and the file itself when
// it exists); a message with the reason when not. Touches nothing.
Result<> checkCanReplace(const std::filesystem::path& target);

// Removes the temporary files a crash left in folder: regular files named with kTemporaryPrefix
// and last written before startedAt (a newer one may belong to a save running right now).
void removeStaleTemporaryFiles(const std::filesystem::path& folder,
                               std::filesystem::file_time_type startedAt);

}  // namespace korobo
