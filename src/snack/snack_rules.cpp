#include "snack/snack_rules.h"

#include "snack/snack_layout.h"
#include "text/number_text.h"

#include <algorithm>

namespace korobo {

int boundedBoxValue(QStringView text, int bound) {
  const double v = leadingNumber(text);
  // Decided before rounding, so that a huge number cannot overflow the rounding.
  if (v >= bound) return bound;
  if (v <= 0.0) return 0;
  return static_cast<int>(std::clamp(roundHalfEven(v), 0LL, static_cast<long long>(bound)));
}

int caloriesBoxValue(QStringView text) {
  const float v = static_cast<float>(leadingNumber(text));
  if (v > static_cast<float>(snack::kCaloriesBound)) return snack::kCaloriesOverBound;
  if (v <= 0.0f) return 0;
  return static_cast<int>(roundHalfEven(v));
}

}  // namespace korobo
