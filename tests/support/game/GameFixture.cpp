/*
 * Builds a full game engine on Boot rather than in the constructor, so a test can first change
 * asset_root, seed or stored data. engine(), events() and log() are therefore usable only after
 * Boot.
 */
#include "tests/support/game/GameFixture.h"

#include "engine/assets/SceneManager.h"
#include "game/GameTypes.h"
#include "sdk/EventStreamWriters.h"

namespace testing_support {

GameFixture::GameFixture() = default;

GameFixture::~GameFixture() {
  events_.reset();
  log_.reset();
  engine_.reset();
}

void GameFixture::Make() {
  // Both recorders unhook themselves through the old engine, so they go before it.
  events_.reset();
  log_.reset();
  engine_.reset();
  engine::EngineConfig cfg;
  cfg.asset_root = asset_root;
  cfg.data_dir = data_.path();
  cfg.seed = seed;
  engine_ = std::make_unique<engine::Engine>(cfg);
  sdk::EventStreamOptions opts;
  opts.keep_log_on_stderr = false;
  sdk::AttachEventStream(*engine_, opts);
  log_ = std::make_unique<LogCapture>(*engine_);
  events_ = std::make_unique<EventRecorder>(*engine_);
  game::RegisterTypes(engine_->types());
  // Runs last, so that types are registered and whatever the hooks log or post is already
  // recorded.
  game::RunStartupHooks();
}

bool GameFixture::Boot(const std::string& scene) {
  Make();
  return engine_->scenes().LoadSceneNow(scene);
}

bool GameFixture::Reboot(const std::string& scene) { return Boot(scene); }

void GameFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(kFrame);
}

}  // namespace testing_support
