#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/combat/StageContract.h"
#include "game/combat/StageHud.h"

namespace game {

class AudioSourceManager;

/// The player at the stage's firing point: press to zoom, drag to aim, release to fire.
/// The stage controller calls SetGameView, SetStageController, SetCamera, SetActiveStage, Init, in
/// that order. The touch handlers are owned by this component, so a replaced player's handlers stop.
class PlayerController : public engine::Behaviour {
 public:
  /// The stage session (its HUD).
  void SetGameView(engine::InterfaceRef<StageHud> v);
  void SetStageController(engine::InterfaceRef<StageContract> s);
  /// Stores the rig, opens its camera to the normal field of view and turns the rig to the player.
  void SetCamera(engine::Transform* camera);
  /// Stores the stage and hands it to the gun on the first child.
  void SetActiveStage(engine::Transform* stage);
  void Init();

  void PointerDown();
  void PointerDrag();
  void PointerUp();
  /// The press was taken away without a release: the zoom ends and nothing fires.
  void PointerCancel();
  /// The point under the screen centre, or the world origin when the ray meets nothing.
  engine::Vector3 GetRayHitPoint() const;
  /// The camera rig's per-frame easing between the normal and the zoomed framing.
  engine::Routine Focus();

  void Update() override;

  bool zoomed() const { return zoom_; }
  bool focused() const { return focus_; }
  bool pressed() const { return input_; }

  static void Describe(engine::TypeBuilder<PlayerController>& b);

 private:
  engine::Transform* RigChild(const char* path) const;

  engine::InterfaceRef<StageHud> game_view_;
  engine::InterfaceRef<StageContract> stage_controller_;
  engine::Ref<AudioSourceManager> audio_source_manager_;
  engine::Ref<engine::Transform> active_stage_;
  engine::Ref<engine::Transform> camera_;
  float field_view_origin_ = 90.0f;
  float field_view_target_ = 50.0f;
  float elapsed_ = 0.0f;
  engine::Vector2 past_tap_pos_{}, tap_pos_{};
  engine::Vector3 camera_center_pos_default_{-0.3f, 1.2f, 0.0f};
  engine::Vector3 camera_zoom_pos_default_{0.0f, 0.0f, -1.2f};
  engine::Vector3 camera_center_pos_zoom_{-0.3f, 1.0f, 0.0f};
  engine::Vector3 camera_zoom_pos_zoom_{0.0f, 0.0f, -1.25f};
  bool zoom_ = false;
  bool focus_ = false;
  bool input_ = false;
  bool enable_drag_ = true;
  bool enable_fire_ = true;
  bool waiting_zoom_out_ = false;
  bool init_ = false;
};

}  // namespace game
