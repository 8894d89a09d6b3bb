#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace korobo {

// TOMOMEMO.INI: one comma-separated CP932 record, CR LF, of six fields.
inline const QString kSettingsFileName = QStringLiteral("TOMOMEMO.INI");

// The six fields as text, in file order. left/top are number text (" 1500"); the options are
// "1", "0" or empty.
struct Settings {
  QString left, top, keepInFront, closeHostToo, windowMode, noConnectionCheck;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The values of the last record of a settings text; a short last record takes its missing fields
// as empty; an empty text gives six empty values.
Settings parseSettings(const QByteArray& bytes);

// Creates TOMOMEMO.INI empty if missing (a failure to create is left to the caller's check of
// the folder: the values are then empty, as on a first start), then reads it. An existing file is
// only read. Fails only when an existing file cannot be read.
Result<Settings> readSettingsFile(const std::filesystem::path& programFolder);
std::filesystem::path settingsFilePath(const std::filesystem::path& programFolder);

// CP932, CR LF: fields 1 and 2 quoted; 3 and 4 bare when empty, else quoted; 5 and 6 quoted.
QByteArray formatSettings(const Settings& s);

// Replaces the file atomically: a failure leaves the old file whole.
Result<> writeSettingsFile(const std::filesystem::path& programFolder, const Settings& s);

}  // namespace korobo
