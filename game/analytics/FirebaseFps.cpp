/*
 * Turns frame durations into a mean frame rate. Update feeds Sample, which fills a ring buffer
 * and, once it has wrapped, counts time towards the next report.
 */
#include "game/analytics/FirebaseFps.h"

#include <climits>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Time.h"
#include "game/analytics/FirebaseHelper.h"

namespace game {

void FirebaseFps::Describe(engine::TypeBuilder<FirebaseFps>& b) {
  b.Field("send_event_span_sec", &FirebaseFps::send_event_span_sec_);
}

float FirebaseFps::GetFps() const {
  // Before the first wrap only the slots below current_index_ hold samples. Thirty frames of 0.02
  // s give 1 / (0.6 / 30) = 50.
  const int n = is_stable_ ? WINDOW : current_index_;
  if (n == 0) return 0.0f;
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += delta_times_[static_cast<std::size_t>(i)];
  // Written as a negation so that a NaN sum also gives 0.
  if (!(sum > 0.0f)) return 0.0f;
  return 1.0f / (sum / static_cast<float>(n));
}

int FirebaseFps::GetFpsInt() const { return RoundHalfToEven(GetFps()); }

int FirebaseFps::RoundHalfToEven(float value) {
  if (std::isnan(value)) return 0;
  const double v = value;
  double r = std::floor(v);
  const double frac = v - r;
  // For -2.5 the floor is -3 and the fraction 0.5; -3 is odd, so the result is -2.
  if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  // Clamped before the cast, since converting an out-of-range double to int is undefined.
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

void FirebaseFps::Update() { Sample(engine::Time::unscaled_delta_time()); }

void FirebaseFps::Sample(float delta_time) {
  delta_times_[static_cast<std::size_t>(current_index_)] = delta_time;
  current_index_ = (current_index_ + 1) % WINDOW;
  // The 30th sample sets the flag and falls through, so its duration is the first one counted.
  if (current_index_ == 0)
    is_stable_ = true;
  else if (!is_stable_)
    return;
  send_event_timer_ += delta_time;
  if (send_event_timer_ >= send_event_span_sec_) {
    send_event_timer_ = 0.0f;
    FirebaseHelper::SendFpsEvent(GetFpsInt());
  }
}

}  // namespace game
