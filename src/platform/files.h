#pragma once

#include "common/result.h"
#include "platform/file_replace.h"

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

// The whole file (step Read of file_faults.h); the message says 読み込み.
Result<QByteArray> readWholeFile(const std::filesystem::path& path);

// Creates the file empty when it does not exist (step Open of file_faults.h); an existing file is
// neither opened nor changed, so a read-only one is fine.
Result<> createIfMissing(const std::filesystem::path& path);

// Japanese text for a failed file operation, with the system's reason.
QString fileErrorText(const QString& action, const std::filesystem::path& path, int errnoValue);

}  // namespace korobo
