#pragma once

#include <random>

namespace korobo {

// Uniform draws in [0, 1) for the kind and sound a load re-assigns. Tests give a fixed sequence.
class SnackRandom {
 public:
  virtual ~SnackRandom() = default;
  virtual void seedFromClock() = 0;
  virtual double next() = 0;
};

class ClockSeededRandom final : public SnackRandom {
 public:
  void seedFromClock() override;
  double next() override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace korobo
