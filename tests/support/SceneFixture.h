#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace testing_support {

/// A fresh engine per test: the repository's assets as resource root, an empty data directory,
/// a captured log, and frames stepped at the fixed 1/60 s of a headless run.
class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture();
  ~SceneFixture() override;

  engine::Engine& engine() { return *engine_; }
  LogCapture& log() { return *log_; }
  const std::filesystem::path& data_dir() const { return data_.path(); }

  /// Builds a template from JSON text (named "test.json" in errors); null on bad data.
  engine::GameObject* Spawn(const std::string& json_text);
  /// Builds a template from the resources; null on bad data.
  engine::GameObject* SpawnResource(const std::string& path);
  void Step(int frames = 1);
  /// Throws away the engine and makes a new one over the same data directory (a restart).
  void Restart();

  static constexpr double kFrame = 1.0 / 60.0;

 private:
  void Make();
  TempDir data_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<LogCapture> log_;
};

}  // namespace testing_support
