/*
 * Owns the engine and log capture behind each scene test and gives short ways to spawn objects and
 * step frames. Make builds both, for the constructor and for Restart, over one data directory that
 * lasts the whole test.
 */
#include "tests/support/SceneFixture.h"

namespace testing_support {

SceneFixture::SceneFixture() { Make(); }

SceneFixture::~SceneFixture() {
  // The capture goes first because its destructor still uses the engine to remove its sink.
  log_.reset();
  engine_.reset();
}

void SceneFixture::Make() {
  engine::EngineConfig cfg;
  cfg.asset_root = TALLORDER_TEST_ASSET_DIR;
  cfg.data_dir = data_.path();
  // A fixed seed keeps runs repeatable.
  cfg.seed = 1;
  engine_ = std::make_unique<engine::Engine>(cfg);
  log_ = std::make_unique<LogCapture>(*engine_);
}

void SceneFixture::Restart() {
  log_.reset();
  engine_.reset();
  Make();
}

engine::GameObject* SceneFixture::Spawn(const std::string& json_text) {
  try {
    auto t = engine::Template::FromText(json_text, "test.json");
    return engine::Instantiate(*t).get();
  } catch (const engine::LoadError& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

engine::GameObject* SceneFixture::SpawnResource(const std::string& path) {
  auto t = engine_->resources().LoadAsset<engine::Template>(path);
  return t ? engine::Instantiate(*t).get() : nullptr;
}

void SceneFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(kFrame);
}

}  // namespace testing_support
