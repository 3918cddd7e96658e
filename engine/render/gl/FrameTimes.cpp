/*
 * Computes the mean and nearest-rank quantiles of the collected samples, sorting a copy so they
 * keep their order.
 */
#include "engine/render/gl/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine::gl {

double FrameTimes::Quantile(double q) const {
  if (samples_.empty()) return 0.0;
  std::vector<double> s = samples_;
  std::sort(s.begin(), s.end());
  q = std::clamp(q, 0.0, 1.0);
  // Ranks count from 1: five samples at q 0.5 give ceil(2.5) = 3, so s[2].
  auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(s.size())));
  return s[rank == 0 ? 0 : rank - 1];
}

double FrameTimes::Mean() const {
  if (samples_.empty()) return 0.0;
  return std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size());
}

}  // namespace engine::gl
