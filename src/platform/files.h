#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace korobo {

std::filesystem::path toPath(const QString& text);
QString toQString(const std::filesystem::path& path);

// The entry of folder whose name equals bareName ignoring ASCII case, or folder/bareName when
// there is none (Linux folders may hold "Mimitto20.exe" where the program names "Mimitto20.EXE").
std::filesystem::path resolveInFolder(const std::filesystem::path& folder, const QString& bareName);

// Case-insensitive match of a file name against a pattern with '*' and '?'.
bool matchesPattern(const QString& fileName, const QString& pattern);

Result<QByteArray> readWholeFile(const std::filesystem::path& path);

// Replaces the file through a temporary file in the same folder: written, flushed, renamed over
// the old one, keeping its permissions. A failure at any step leaves the old file whole.
Result<> writeFileAtomically(const std::filesystem::path& path, const QByteArray& bytes);

// Creates the file empty when it does not exist; an existing file is left as it is.
Result<> createIfMissing(const std::filesystem::path& path);

// Japanese text for a failed file operation, with the system's reason.
QString fileErrorText(const QString& action, const std::filesystem::path& path, int errnoValue);

}  // namespace korobo
