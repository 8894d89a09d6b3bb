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
  // time of day kept; 0 puts it back in step. A running host follows within followSeconds().
  // A shift of another Korobo of the same hosts stays in force until that one ends it too.
  virtual Result<> shiftDays(int days) = 0;

  // Korobo is alive and answering: the shift in force lasts on. A shift that is not renewed for a
  // while (Korobo hangs) ends by itself, as it does at once when Korobo ends. False when no shift
  // is in force any more: it ended by itself before this renewal.
  virtual bool keepShift() = 0;

  // How long, in seconds, a host that runs may go on reading its clock as it was before a move.
  virtual double followSeconds() const = 0;
};

}  // namespace korobo
