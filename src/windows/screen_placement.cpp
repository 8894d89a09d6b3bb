#include "windows/screen_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korobo {

namespace {

// Far beyond any screen, and safe to add sizes to.
constexpr double kFar = 1.0e7;

int toPixel(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, -kFar, kFar)));
}

bool holdable(const QRect& titleBar, const QRect& screen) {
  const QRect on = titleBar.intersected(screen);
  return !on.isEmpty() && on.height() == titleBar.height() &&
         on.width() >= std::min(kTitleBarGrip, titleBar.width());
}

// Squared distance between two rectangles, 0 when they meet.
double distance(const QRect& a, const QRect& b) {
  const double dx = std::max({0.0, double(b.left()) - a.right(), double(a.left()) - b.right()});
  const double dy = std::max({0.0, double(b.top()) - a.bottom(), double(a.top()) - b.bottom()});
  return dx * dx + dy * dy;
}

}  // namespace

QPoint placeTitleBarOnScreen(QPointF wanted, QSize frameSize, int titleHeight,
                             const QList<QRect>& screens) {
  const QPoint at(toPixel(wanted.x()), toPixel(wanted.y()));
  const QRect titleBar(at, QSize(std::max(1, frameSize.width()), std::max(1, titleHeight)));
  if (screens.isEmpty()) return at;
  for (const QRect& s : screens)
    if (holdable(titleBar, s)) return at;

  const QRect* nearest = &screens.front();
  double best = std::numeric_limits<double>::infinity();
  for (const QRect& s : screens) {
    const double d = distance(titleBar, s);
    if (d < best) {
      best = d;
      nearest = &s;
    }
  }
  const QRect& s = *nearest;
  const int x = std::clamp(at.x(), s.left(), std::max(s.left(), s.right() + 1 - titleBar.width()));
  const int y = std::clamp(at.y(), s.top(), std::max(s.top(), s.bottom() + 1 - titleBar.height()));
  return QPoint(x, y);
}

}  // namespace korobo
