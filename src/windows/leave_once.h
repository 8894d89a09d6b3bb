#pragma once

#include <utility>

namespace korobo {

// A window's way out, taken once. Leaving opens message boxes and closes the window, so a second
// click or the close event arrives while the first leave still runs; those do nothing.
class LeaveOnce {
 public:
  // A window that is only hidden when left (and shown again later) can be left again afterwards.
  enum class Again { Never, AfterLeaving };
  explicit LeaveOnce(Again again = Again::Never) : again_(again) {}

  // Runs leave unless a leave is running or, for Again::Never, has run. True when it ran.
  template <class F>
  bool operator()(F&& leave) {
    if (busy_) return false;
    busy_ = true;
    std::forward<F>(leave)();
    if (again_ == Again::AfterLeaving) busy_ = false;
    return true;
  }

  // For a way out that is taken elsewhere (a refusal window replacing this one).
  void markLeft() { busy_ = true; }
  bool leaving() const { return busy_; }

 private:
  Again again_;
  bool busy_ = false;
};

}  // namespace korobo
