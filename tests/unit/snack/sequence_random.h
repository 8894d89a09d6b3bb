#pragma once

#include "snack/snack_random.h"

#include <memory>
#include <vector>

namespace korobo::test {

// Draws a fixed sequence (repeated) and counts seeds and draws, which stay readable after the
// editor model has taken the generator over.
class SequenceRandom : public SnackRandom {
 public:
  struct Counts {
    int seeds = 0;
    int draws = 0;
  };

  explicit SequenceRandom(std::vector<double> values)
      : values_(std::move(values)), counts_(std::make_shared<Counts>()) {}

  void seedFromClock() override { ++counts_->seeds; }
  double next() override {
    return values_[static_cast<std::size_t>(counts_->draws++) % values_.size()];
  }

  std::shared_ptr<const Counts> counts() const { return counts_; }

 private:
  std::vector<double> values_;
  std::shared_ptr<Counts> counts_;
};

}  // namespace korobo::test
