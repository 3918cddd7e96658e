#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

class GameView;
class PlayerController;

/// What teaches a new player, drawn over the stage without taking touches (its graphics are no
/// raycast targets): the press-drag-release gesture on the first levels until the player's
/// bullets have struck enemies a few times (the count is kept in the preferences, so the guide
/// stays off after a restart); the "hold to aim" hint after a press that was let go before the
/// view had zoomed in far enough to fire; and the "NEW!" card of a stage that carries a
/// `StageIntro`, for a few seconds at its start.
///
/// Sits below the stage session (`GameView`) and listens to its input surface. Expects the
/// children "Canvas/Size/Guide" (with "Finger" and "Ring"), "Canvas/Size/Hint" and
/// "Canvas/Size/Card" (with the labels "Thing" and "Text").
class StageHints : public engine::Behaviour {
 public:
  /// The preference that counts the enemy hits made while the guide was still due.
  static constexpr const char* GUIDE_KEY = "GuideHits";
  /// The guide shows on level indices below this...
  static constexpr int GUIDE_LEVELS = 3;
  /// ...until this many hits have been made.
  static constexpr int GUIDE_HITS = 3;
  static constexpr float HINT_TIME = 2.0f;   // seconds the hint stays
  static constexpr float CARD_TIME = 3.0f;   // seconds the card stays
  static constexpr float GUIDE_LOOP = 2.4f;  // seconds of one shown gesture

  void Start() override;
  void Update() override;

  bool GuideShown() const;
  bool HintShown() const;
  bool CardShown() const;
  int guide_hits() const { return guide_hits_; }

  /// The stored hit count: 0 when absent; an entry of another type is reported (naming the file
  /// and the key) and counts as 0, a negative one as 0.
  static int ReadGuideHits();

 private:
  void Listen();
  void OnRelease();
  void StageBuilt(engine::Transform* stage);
  void CountHits();
  void AnimateGuide(float dt);
  PlayerController* Player() const;
  bool Running() const;
  engine::Transform* Child(const char* path) const;
  static void Show(engine::Transform* t, bool shown);

  engine::Ref<GameView> view_;
  engine::Ref<engine::Transform> stage_seen_;
  bool listening_ = false;
  int guide_hits_ = 0;
  std::int64_t hits_seen_ = 0;
  float hint_left_ = 0.0f;
  float card_left_ = 0.0f;
  float guide_time_ = 0.0f;
};

}  // namespace game
