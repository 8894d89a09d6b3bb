#pragma once

#include "platform/clock.h"

namespace korobo {

// The system's clock. setDate needs CAP_SYS_TIME; without it the change is refused.
class SystemClock : public Clock {
 public:
  QDateTime now() const override;
  double seconds() const override;
  void sleepFor(double seconds) override;
  Result<> setDate(QDate date) override;
};

}  // namespace korobo
