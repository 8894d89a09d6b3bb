#include "shell/settings_file.h"

#include "platform/files.h"
#include "text/cp932.h"
#include "text/record_syntax.h"

namespace korobo {

namespace {

constexpr int kFieldCount = 6;

// An option's text as it was read: quoted, unless it holds a double quote, which only a bare
// field can (and a bare field holds no comma). A byte that was not CP932 (read as U+FFFD)
// cannot be given back and becomes "?".
QString optionField(const OptionValue& option) {
  QString text = option.text();
  text.replace(QChar::ReplacementCharacter, u'?');
  return text.contains(u'"') ? text : quotedField(text);
}

// Options never set since a first start stay empty and are written without quotes.
QString optionalField(const OptionValue& option) {
  return option.isSet() ? optionField(option) : QString();
}

}  // namespace

std::filesystem::path settingsFilePath(const std::filesystem::path& programFolder) {
  return resolveInFolder(programFolder, kSettingsFileName);
}

Settings parseSettings(const QByteArray& bytes) {
  FieldReader reader(fromCp932Lossy(bytes));
  Settings s;
  for (;;) {
    QStringList f = reader.nextRecord(kFieldCount);
    if (f.isEmpty()) break;
    while (f.size() < kFieldCount) f.append(QString());  // a short last record
    s = Settings{f[0],
                 f[1],
                 OptionValue::fromText(f[2]),
                 OptionValue::fromText(f[3]),
                 f[4] == QStringLiteral("0") ? WindowMode::Compact : WindowMode::Full,
                 OptionValue::fromText(f[5])};
  }
  return s;
}

Result<Settings> readSettingsFile(const std::filesystem::path& programFolder) {
  const auto path = settingsFilePath(programFolder);
  std::error_code ec;
  if (!createIfMissing(path) && !std::filesystem::exists(path, ec)) return Settings{};
  auto bytes = readWholeFile(path);
  if (!bytes) return passUp(std::move(bytes));
  return parseSettings(*bytes);
}

QByteArray formatSettings(const Settings& s) {
  const QString line = recordLine(
      {quotedField(s.left), quotedField(s.top), optionalField(s.keepInFront),
       optionalField(s.closeHostToo),
       quotedField(s.windowMode == WindowMode::Compact ? QStringLiteral("0") : QStringLiteral("1")),
       optionField(s.noConnectionCheck)});
  // The values are digits and option flags; CP932 always has them.
  auto bytes = toCp932(line);
  return bytes ? *bytes : line.toLatin1();
}

Result<> writeSettingsFile(const std::filesystem::path& programFolder, const Settings& s) {
  return writeFileAtomically(settingsFilePath(programFolder), formatSettings(s));
}

}  // namespace korobo
