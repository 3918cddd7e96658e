#pragma once
#include <array>

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

/// Frame-rate sampler on the persistent object "FirebaseFpsCounter": keeps the durations of the
/// last 30 frames and, once that window has been filled, sends the rounded mean frame rate as a
/// Firebase "fps" event every 30 seconds of counted frame time (FirebaseHelper::SendFpsEvent).
class FirebaseFps : public engine::Behaviour {
 public:
  static constexpr int WINDOW = 30;

  /// 1 / (mean duration) over the buffered frames (all 30 once the window has wrapped); 0 before
  /// any frame, or when the buffered frames took no measurable time.
  float GetFps() const;
  /// GetFps rounded to the nearest integer, halves to the even neighbour.
  int GetFpsInt() const;

  void Update() override;
  /// One frame's step with that frame's duration in seconds (Update passes the real duration of
  /// the frame, so a paused game time does not read as an infinite rate).
  void Sample(float delta_time);

  /// Nearest integer, ties to even (58.5 -> 58, 59.5 -> 60), clamped to the int range.
  static int RoundHalfToEven(float value);

  bool is_stable() const { return is_stable_; }
  int current_index() const { return current_index_; }
  float send_event_timer() const { return send_event_timer_; }

  static void Describe(engine::TypeBuilder<FirebaseFps>& b);

 private:
  std::array<float, WINDOW> delta_times_{};
  int current_index_ = 0;
  bool is_stable_ = false;
  float send_event_span_sec_ = 30.0f;
  float send_event_timer_ = 0.0f;
};

}  // namespace game
