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

// Replaces the start of the file with the image, never past the file's current end and keeping
// every later byte: the whole file is written to a new file beside it and renamed over it (mode
// kept), so a failure or a crash leaves the old or the new file. The file must still be a regular
// file of at least 904 bytes that the user may write; a refusal changes nothing.
Result<> writeSnackFile(const std::filesystem::path& path, QByteArrayView image);

}  // namespace korobo
