#pragma once

#include <QStringView>

namespace korobo {

// The value a count or best-before box keeps of its text: the leading number (blanks ignored,
// 0 when there is none), rounded halves to even, then held to 0..bound. Negative numbers become
// 0, because the field is an unsigned byte.
int boundedBoxValue(QStringView text, int bound);

// The value the calories box keeps of its text: the leading number as a single-precision value;
// above 32000 it becomes 9999, otherwise it is rounded halves to even; below 0 it becomes 0.
int caloriesBoxValue(QStringView text);

}  // namespace korobo
