#pragma once

#include "common/result.h"
#include "remote/host_commands.h"
#include "shell/settings_file.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace korobo {

// Where a main window stood, as the exit records it.
struct WindowPlacement {
  QPoint restoredTopLeft;  // pixels, the window's normal (restored) position, frame included
  double twipsPerPixelX = 15.0;
  double twipsPerPixelY = 15.0;
};

// Settings fields 1 and 2 in twips; a negative value becomes 0. Nothing when the top does not fit
// a signed 16-bit value.
std::optional<std::pair<QString, QString>> positionFields(const WindowPlacement& placement);

// The exit of either main window: the window mode and the position go into the settings, the file
// is written, then the host is closed when closeHostToo is on. Settings
// that cannot be written are reported to the user (a modal message: the program ends after it),
// and the host is still closed when asked. The caller ends the program in every case.
Result<> runExitSequence(HostCommands& host, Settings settings, WindowMode windowMode,
                         const WindowPlacement& placement);

}  // namespace korobo
