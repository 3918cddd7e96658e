#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"

namespace engine {
class Engine;
}

namespace app {

/// What a run prints once the engine has shut down, so that it comes after everything the
/// shutdown reports (the game's run summary is the run's last line).
struct EndReport {
  std::vector<std::string> out;  // standard output
  std::vector<std::string> err;  // standard error
};

/// Watches the frames of a run: bots feed input before a frame, stop conditions, screenshots and
/// benchmarks look after it. Every hook does nothing by default. Hooks run on the main thread in
/// the order the observers were added.
class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  /// Before the frame's step, after the platform's own input.
  virtual void BeforeFrame(engine::Engine& engine) { (void)engine; }
  /// After the frame's step, before it is presented (the drawn frame can still be read back).
  /// An exit code ends the run after this frame.
  virtual std::optional<int> AfterStep(engine::Engine& engine) {
    (void)engine;
    return std::nullopt;
  }
  /// After the frame was presented; `frame_ms` is the whole frame (input, step, present).
  /// An exit code ends the run.
  virtual std::optional<int> AfterPresent(engine::Engine& engine, double frame_ms) {
    (void)engine;
    (void)frame_ms;
    return std::nullopt;
  }
  /// Once, when the run ends with `exit_code`, while the engine still exists.
  virtual void OnEnd(engine::Engine& engine, int exit_code, EndReport& report) {
    (void)engine;
    (void)exit_code;
    (void)report;
  }
};

/// The one frame loop of every executable. `Step` runs one frame — platform input, bots, the
/// engine's step with the frame's time, stop checks, present, pacing — and is what a browser's
/// animation callback calls; `Run` steps until the run ends. A run ends when the application
/// asks to quit (its exit code), when the person closes the window (0), or when an observer
/// returns an exit code.
class RunLoop {
 public:
  RunLoop(engine::Engine& engine, Platform& platform);
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  /// Adds an observer the loop owns; returns it for the caller's further set-up.
  template <class T>
  T& Add(std::unique_ptr<T> observer) {
    T& ref = *observer;
    observers_.push_back(std::move(observer));
    return ref;
  }

  /// One frame; false once the run has ended (then `exit_code` holds its code). Calling it after
  /// the end does nothing.
  bool Step();
  /// Steps until the run ends and returns its exit code.
  int Run();

  /// Every frame takes 1/60 s even where the platform runs in real time (a recorded run).
  void set_fixed_frames(bool fixed) { fixed_frames_ = fixed; }

  bool ended() const { return ended_; }
  int exit_code() const { return exit_code_; }
  std::int64_t frames() const { return frames_; }

  /// Ends the run: calls every observer's OnEnd, tells the engine the application quits, detaches
  /// the platform and destroys the engine, then prints the report. Returns the exit code. The
  /// engine must not be used afterwards.
  int Finish(std::unique_ptr<engine::Engine> engine);

 private:
  void End(int code);

  engine::Engine& engine_;
  Platform& platform_;
  std::vector<std::unique_ptr<FrameObserver>> observers_;
  bool ended_ = false;
  bool fixed_frames_ = false;
  int exit_code_ = 0;
  std::int64_t frames_ = 0;
  double last_time_ = -1;  // seconds of the steady clock at the previous frame's start
  EndReport report_;
  bool reported_ = false;
};

/// Ends the run after `frames` frames with exit code 0.
class FrameLimit final : public FrameObserver {
 public:
  explicit FrameLimit(std::int64_t frames) : frames_(frames) {}
  std::optional<int> AfterStep(engine::Engine& engine) override;

 private:
  std::int64_t frames_;
};

}  // namespace app
