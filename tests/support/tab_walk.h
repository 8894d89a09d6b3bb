#pragma once

// The keyboard user's way through a window: Tab pressed from a first control until the focus
// is back on it, as the user's keys would move it.

#include <QStringList>

class QWidget;

namespace korobo::test {

// The object names of the controls the focus visits, the first included, in order. Shows and
// activates the window first. Stops after limit presses when the focus never comes back.
QStringList tabWalk(QWidget* window, QWidget* first, int limit = 60);

}  // namespace korobo::test
