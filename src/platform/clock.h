#pragma once

#include <QDateTime>

namespace korobo {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time of day.
  virtual QDateTime now() const = 0;
  // Seconds on a clock that never jumps back (not even at midnight).
  virtual double seconds() const = 0;
  // Blocks the calling thread; the fake just moves its time on.
  virtual void sleepFor(double seconds) = 0;
};

}  // namespace korobo
