#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>

namespace korobo {

// TOMOMEMO.INI: one comma-separated CP932 record, CR LF, of six fields.
inline const QString kSettingsFileName = QStringLiteral("TOMOMEMO.INI");

// Which main window was in use when the program ended ("1" and "0" in the file).
enum class WindowMode { Full, Compact };

// An option box's value as the file holds it: "1" (on), "0" (off), nothing (never set since a
// first start), or any other text, which reads as off and is written back as it was until the
// box is clicked.
class OptionValue {
 public:
  OptionValue() = default;
  OptionValue(bool on) : text_(on ? QStringLiteral("1") : QStringLiteral("0")) {}
  static OptionValue fromText(QString text) {
    OptionValue v;
    v.text_ = std::move(text);
    return v;
  }
  bool isOn() const { return text_ == u"1"; }
  bool isSet() const { return !text_.isEmpty(); }
  const QString& text() const { return text_; }
  friend bool operator==(const OptionValue&, const OptionValue&) = default;

 private:
  QString text_;
};
inline bool isOn(const OptionValue& option) { return option.isOn(); }

// The six fields in file order. left and top stay number text (" 1500", twips) as the exit
// writes them; they are only read back to place the window.
struct Settings {
  QString left, top;
  OptionValue keepInFront, closeHostToo;
  WindowMode windowMode = WindowMode::Full;
  OptionValue noConnectionCheck;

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

// CP932, CR LF: fields 1 and 2 quoted; 3 and 4 bare when never set, else quoted; 5 and 6 quoted
// (a never-set 6 as "").
QByteArray formatSettings(const Settings& s);

// Replaces the file atomically: a failure leaves the old file whole.
Result<> writeSettingsFile(const std::filesystem::path& programFolder, const Settings& s);

}  // namespace korobo
