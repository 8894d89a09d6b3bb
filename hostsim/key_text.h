#pragma once

#include <QString>
#include <Qt>

namespace hostsim {

// How a key press is written in the log: "a", "%", "Alt+F", "Ctrl+9", "Down", "Alt+Down",
// "Shift+Tab". A character typed without Ctrl or Alt is written as itself (Shift is part of the
// character then); anything else as its modifiers and key name. Empty for a modifier alone.
QString keyText(int key, Qt::KeyboardModifiers modifiers, const QString& text);

}  // namespace hostsim
