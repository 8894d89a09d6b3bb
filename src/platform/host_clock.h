#pragma once

#include "common/result.h"

#include <filesystem>

namespace korobo {

// The clock the host reads, apart from the system's: the call-back moves it for the host alone,
// so that nobody needs the right to set the system clock and nothing else sees the date move.
class HostClock {
 public:
  virtual ~HostClock() = default;

  // Why the clock of the host at that path cannot be moved here (with what to install); nothing
  // when it can.
  virtual Result<> ready(const std::filesystem::path& hostExecutable) = 0;

  // Puts the clock of the hosts Korobo starts `days` calendar days ahead of the real one, the
  // time of day kept; 0 puts it back in step. A running host follows at its next reading.
  virtual Result<> shiftDays(int days) = 0;
};

}  // namespace korobo
