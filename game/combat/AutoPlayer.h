#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Engine;
}

namespace game {

class PlayerController;
class StageContract;

/// A bot that plays the stage through the input surface as a person would: it presses the
/// screen, drags toward a target (an arrow or rock in flight first, else the nearest living
/// enemy's head or body), holds until the view has zoomed in and settled on the target, and
/// lifts the finger. It only queues pointer events; it reads the scene to choose and to judge its
/// aim, as a player reads the screen. Its small aiming errors come from its own seeded generator,
/// so a seeded run repeats exactly.
///
/// Call BeforeFrame between frames (before each Engine::Step).
class AutoPlayer {
 public:
  AutoPlayer(engine::Engine& engine, std::uint64_t seed);
  void BeforeFrame();

  bool finger_down() const { return down_; }

 private:
  enum class Phase { Idle, Aiming, Released };
  struct Target {
    engine::Ref<engine::Transform> t;
    engine::Vector3 last{};
    bool has_last = false;
    float radius = 0.5f;
  };

  StageContract* FindStage() const;
  bool ChooseTarget(StageContract& stage);
  bool TargetAlive() const;
  bool Pending(const engine::Transform* t) const;
  engine::Vector3 AimPoint(engine::Vector3 from);
  void Press(engine::Vector2 at);
  void MoveTo(engine::Vector2 at);
  void Release();

  engine::Engine& engine_;
  std::mt19937_64 rng_;
  Phase phase_ = Phase::Idle;
  Target target_;
  engine::Vector3 velocity_{};
  engine::Vector3 aim_error_{};
  engine::Vector2 finger_{};
  bool down_ = false;
  int frames_in_phase_ = 0;
  // The last shot's target and how many frames until its bullet should have arrived: the bot
  // does not fire at it again before then.
  engine::Ref<engine::Transform> shot_at_;
  int shot_frames_left_ = 0;
  engine::Ref<engine::Transform> stage_root_;
};

}  // namespace game
