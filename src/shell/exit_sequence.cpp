/*
 * Converts a main window's placement into the settings' position fields in twips, then carries out
 * the exit. The exit records the mode and position, writes the settings file, reports a failed
 * write, and closes the host when asked. A top that positionFields rejects counts as a failed
 * write, and the file is not touched.
 */
#include "shell/exit_sequence.h"

#include "text/number_text.h"

#include <cmath>
#include <limits>

namespace korobo {

std::optional<std::pair<QString, QString>> positionFields(const WindowPlacement& placement) {
  // Left rounds halves away from zero; top follows the current rounding mode (nearest-even by
  // default).
  double left = std::round(placement.restoredTopLeft.x() * placement.twipsPerPixelX);
  const double top = std::nearbyint(placement.restoredTopLeft.y() * placement.twipsPerPixelY);
  // Only the top is range-checked. With 15 twips per pixel, a top of 3000 px is 45000 twips, above
  // 32767, so the result is nullopt. A top of -3 px gives -45, which fits and then becomes 0.
  if (top > std::numeric_limits<qint16>::max() || top < std::numeric_limits<qint16>::min())
    return std::nullopt;
  if (left < 0) left = 0;
  const long long topValue = top < 0 ? 0 : static_cast<long long>(top);
  return std::pair{numberText(static_cast<long long>(left)), numberText(topValue)};
}

Result<> runExitSequence(HostCommands& host, Settings settings, WindowMode windowMode,
                         const WindowPlacement& placement) {
  settings.windowMode = windowMode;
  Result<> written;
  if (const auto position = positionFields(placement)) {
    settings.left = position->first;
    settings.top = position->second;
    host.enterProgramFolder();
    written = writeSettingsFile(host.platform().programFolder, settings);
  } else {
    written = fail(QStringLiteral("ウィンドウの位置が大きすぎて記録できません。"));
  }
  if (!written)
    host.platform().dialogs.showError(
        QStringLiteral("Korobo"),
        QStringLiteral("設定（%1）を書き込みできなかったので、ウィンドウの位置とオプションは"
                       "保存されていません。\n")
                .arg(kSettingsFileName) +
            written.error().message);
  // Runs whether or not the write succeeded.
  if (isOn(settings.closeHostToo)) {
    // A host that is not running simply stays closed: nothing to tell.
    (void)host.closeHost();
  }
  return written;
}

}  // namespace korobo
