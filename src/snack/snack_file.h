#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QByteArrayView>

#include <filesystem>

namespace korobo {

// The start of a snack file as read: at most 2049 bytes, and the file's whole length.
struct SnackFileStart {
  QByteArray bytes;
  qint64 length = 0;
};

// Reads the first 2049 bytes of a regular file of at least 904 bytes; anything else is refused
// with a Japanese text.
Result<SnackFileStart> readSnackFile(const std::filesystem::path& path);

// Writes the image over the start of the file in place, never past the file's current end and
// never truncating it. The file must still be a regular file of at least 904 bytes; a refusal
// changes nothing.
Result<> writeSnackFile(const std::filesystem::path& path, QByteArrayView image);

}  // namespace korobo
