#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace testing_support {

/// The headless game as `tallorder --headless` runs it: every type registered, the start-up
/// objects created, the event stream and log recorded, and (with Boot) the boot scene loaded.
/// Frames are stepped at 1/60 s.
class GameFixture : public ::testing::Test {
 protected:
  GameFixture();
  ~GameFixture() override;

  /// Makes the engine and loads `scene`; call at the start of a test (after any setting that the
  /// start must see, such as a stored level). Returns false (and logs) if the scene does not load.
  bool Boot(const std::string& scene = "Scenes/Boot");
  /// Throws the engine away and boots again over the same data directory (a restart of the app).
  bool Reboot(const std::string& scene = "Scenes/Boot");
  void Step(int frames = 1);
  /// Steps until `pred` holds or `max_frames` pass; returns whether it held.
  template <class F>
  bool StepUntil(F pred, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }

  engine::Engine& engine() { return *engine_; }
  EventRecorder& events() { return *events_; }
  LogCapture& log() { return *log_; }
  const std::filesystem::path& data_dir() const { return data_.path(); }
  std::filesystem::path asset_root = TALLORDER_TEST_ASSET_DIR;
  std::uint64_t seed = 1;

  static constexpr double kFrame = 1.0 / 60.0;

 private:
  void Make();
  TempDir data_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<EventRecorder> events_;
  std::unique_ptr<LogCapture> log_;
};

}  // namespace testing_support
