#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/common/RunLoop.h"
#include "engine/render/gl/FrameTimes.h"

namespace app {

/// Draws one frame into a PNG file and ends the run: 0 once written, 1 when the write fails or
/// the game quits before the frame comes. The frame is the first for which `due` answers true.
class ScreenshotObserver final : public FrameObserver {
 public:
  using Due = std::function<bool(engine::Engine&)>;
  ScreenshotObserver(Platform& platform, std::string file, Due due);
  std::optional<int> AfterStep(engine::Engine& engine) override;

 private:
  Platform& platform_;
  std::string file_;
  Due due_;
};

/// Times frames after a warm-up and ends the run with 0 once `frames` were timed, handing the
/// platform the median and 99th-percentile whole frame, the main thread's CPU time per frame,
/// the interval between frames and (with TALLORDER_PROFILE) the renderer's passes.
class BenchObserver final : public FrameObserver {
 public:
  /// Frames a benchmark runs before it starts timing: the boot, the first shader builds, glyphs.
  static constexpr std::int64_t WARMUP_FRAMES = 60;
  BenchObserver(Platform& platform, std::int64_t frames);
  void BeforeFrame(engine::Engine& engine) override;
  std::optional<int> AfterPresent(engine::Engine& engine, double frame_ms) override;

 private:
  Platform& platform_;
  std::int64_t frames_;
  double cpu_start_ = 0;
  double last_start_ = -1;  // ms of the steady clock at the previous frame's start
  engine::gl::FrameTimes wall_, cpu_, interval_;
  double pass_ms_[6] = {};  // collect, shadow, opaque, transparent, post, ui
};

}  // namespace app
