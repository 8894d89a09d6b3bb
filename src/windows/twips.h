#pragma once

#include <QRect>

#include <cmath>

namespace korobo {

// A rectangle in twips (1/1440 inch), as window layouts are given.
struct TwipsRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

inline double twipsPerPixel(double logicalDpi) { return 1440.0 / logicalDpi; }

inline int twipsToPixels(double twips, double tpp) {
  return static_cast<int>(std::lround(twips / tpp));
}

inline QRect twipsToPixels(const TwipsRect& r, double tppX, double tppY) {
  return QRect(twipsToPixels(r.left, tppX), twipsToPixels(r.top, tppY),
               twipsToPixels(r.width, tppX), twipsToPixels(r.height, tppY));
}

}  // namespace korobo
