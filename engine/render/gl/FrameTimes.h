#pragma once
#include <cstddef>
#include <vector>

namespace engine::gl {

/// Frame times of a benchmark run, in milliseconds.
class FrameTimes {
 public:
  void Add(double ms) { samples_.push_back(ms); }
  std::size_t count() const { return samples_.size(); }
  /// The value at quantile q in [0, 1] by the nearest-rank rule (0 with no samples): the smallest
  /// sample with at least q of all samples at or below it.
  double Quantile(double q) const;
  double Median() const { return Quantile(0.5); }
  double P99() const { return Quantile(0.99); }
  double Max() const { return Quantile(1.0); }
  double Mean() const;

 private:
  std::vector<double> samples_;
};

}  // namespace engine::gl
