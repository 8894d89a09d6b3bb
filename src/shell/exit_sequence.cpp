#include "shell/exit_sequence.h"

#include "text/number_text.h"

#include <cmath>
#include <limits>

namespace korobo {

std::optional<std::pair<QString, QString>> positionFields(const WindowPlacement& placement) {
  double left = std::round(placement.restoredTopLeft.x() * placement.twipsPerPixelX);
  const double top = std::nearbyint(placement.restoredTopLeft.y() * placement.twipsPerPixelY);
  if (top > std::numeric_limits<qint16>::max() || top < std::numeric_limits<qint16>::min())
    return std::nullopt;
  if (left < 0) left = 0;
  const long long topValue = top < 0 ? 0 : static_cast<long long>(top);
  return std::pair{numberText(static_cast<long long>(left)), numberText(topValue)};
}

Result<> runExitSequence(HostCommands& host, Settings settings, const QString& windowMode,
                         const WindowPlacement& placement) {
  settings.windowMode = windowMode;
  const auto position = positionFields(placement);
  if (!position) return fail(QStringLiteral("ウィンドウの位置を記録できません"));
  settings.left = position->first;
  settings.top = position->second;
  host.enterProgramFolder();
  if (auto written = writeSettingsFile(host.platform().programFolder, settings); !written)
    return written;
  if (settings.closeHostToo == QStringLiteral("1")) return host.closeHost();
  return {};
}

}  // namespace korobo
