#pragma once

#include "platform/clock.h"

namespace korobo {

// The system's clock, only ever read: the call-back moves the host's own clock instead.
class SystemClock : public Clock {
 public:
  QDateTime now() const override;
  double seconds() const override;
  void sleepFor(double seconds) override;
};

}  // namespace korobo
