#pragma once

#include "shell/exit_sequence.h"

#include <QString>

class QCheckBox;
class QWidget;

namespace korobo {

// Puts the window into the always-on-top band, or out of it, keeping its place and size.
void keepInFront(QWidget* window, bool on);

// Toggles a box from the program; its toggled handler runs as for a click.
void toggle(QCheckBox* box);

// Moves the window (size unchanged) to the settings' left and top, given in twips, unless that
// would leave its title bar off the screens (placeTitleBarOnScreen). The settings are not changed.
void moveToSettingsPosition(QWidget* window, const QString& left, const QString& top);

// The window's restored position, frame included, with the screen's twips per pixel.
WindowPlacement placementOf(const QWidget* window);

}  // namespace korobo
