#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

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
/// Three profiles: `Perfect` sees every target through the scene, reacts in the same frame and
/// fires once the aim has settled (the tests that need stages cleared use it); `Person` plays
/// with a person's limits: it only picks what is on the camera's screen and in clear view, acts
/// a human reaction time (about 250 ms) after a new target appears, drags with a finger's error,
/// leads moving targets only roughly and pauses to re-aim between shots. Like a player who knows
/// the game it sometimes sets off a barrel that has enemies beside it, and shoots a giant's legs
/// (else its arms) when its head is out of view or out of reach. Difficulty is measured with
/// `Person`. `Novice` is a first-time player: the same view, but slower (about one shot in 2.5 s),
/// a cruder aim that it does not correct from shot to shot, and it lets the view zoom out after
/// every shot before pressing again; it goes for heads and bodies and nothing cleverer.
///
/// Call BeforeFrame between frames (before each Engine::Step).
class AutoPlayer {
 public:
  enum class Profile { Perfect, Person, Novice };
  /// "perfect", "person" or "novice"; nullopt for any other word.
  static std::optional<Profile> ParseProfile(std::string_view word);

  AutoPlayer(engine::Engine& engine, std::uint64_t seed, Profile profile = Profile::Perfect);
  void BeforeFrame();

  Profile profile() const { return profile_; }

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
  /// A barrel worth setting off now (enemies beside it, in view), or null. Person only.
  engine::Transform* ChooseBarrel(const std::function<bool(const engine::Transform*)>& usable);
  /// Whether the bot plays with a person's limits (Person and Novice).
  bool human() const { return profile_ != Profile::Perfect; }
  /// Whether a person would see `t` now: on the camera's screen and not hidden.
  bool OnScreen(const engine::Transform* t) const;
  bool TargetAlive() const;
  bool Pending(const engine::Transform* t) const;
  engine::Vector3 AimPoint(engine::Vector3 from);
  /// Draws the next shot's error, in units of ErrorSpread.
  void DrawAimError();
  /// One standard deviation of the aim error, in metres, at a target `dist` metres away.
  float ErrorSpread(float dist) const;
  void Press(engine::Vector2 at);
  void MoveTo(engine::Vector2 at);
  void Release();

  engine::Engine& engine_;
  std::mt19937_64 rng_;
  Profile profile_ = Profile::Perfect;
  // Person only: frames left before the bot acts on what it has just noticed (a new target, or
  // the end of a shot), and how much of a target's motion it leads.
  int wait_frames_ = 0;
  float lead_ = 1.0f;
  bool blind_ = false;  // the target is known but not in view
  Phase phase_ = Phase::Idle;
  Target target_;
  engine::Vector3 velocity_{};
  engine::Vector2 aim_error_{};  // this shot's error across the view, in units of ErrorSpread
  float error_left_ = 1.0f;      // share of the error left after the corrections at this target
  engine::Vector2 finger_{};
  bool down_ = false;
  int frames_in_phase_ = 0;
  // The last shot's target and how many frames until its bullet should have arrived: the bot
  // does not fire at it again before then.
  engine::Ref<engine::Transform> shot_at_;
  int shot_frames_left_ = 0;
  engine::Ref<engine::Transform> stage_root_;
  // Person only: the stage's barrels, and those it has decided against (each barrel is weighed
  // once, when enemies are first beside it).
  std::vector<engine::Ref<engine::Transform>> barrels_;
  std::vector<engine::Ref<engine::Transform>> barrels_declined_;
};

}  // namespace game
