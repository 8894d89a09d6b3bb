#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace korobo {

// How much of a title bar must lie on one screen for the user to take hold of it.
inline constexpr int kTitleBarGrip = 100;

// Where to put a window whose frame (frameSize, title bar titleHeight high at its top) the
// settings place at `wanted` pixels (any value, however far off): there, when its title bar lies
// on one of the screens for its full height and at least kTitleBarGrip pixels (or its whole width
// when narrower) of its width; otherwise moved the shortest way onto the screen nearest to the
// title bar, so that the whole title bar is on it (its left end when the window is wider than the
// screen). Without screens the position stays as wanted.
QPoint placeTitleBarOnScreen(QPointF wanted, QSize frameSize, int titleHeight,
                             const QList<QRect>& screens);

}  // namespace korobo
