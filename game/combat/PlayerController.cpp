/*
 * Turns pointer events into aiming, zooming and firing, and moves the camera rig to match. The
 * pointer handlers mostly set flags; Update makes the rig follow and times the zoom-out, while the
 * Focus coroutine eases the view and sets focus_, without which a release does not fire. A press
 * zooms in, a drag turns the player, and a release fires and starts the countdown. The game view
 * must be set before Init, which takes its input object from there.
 */
#include "game/combat/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventTrigger.h"
#include "game/combat/AudioSourceManager.h"
#include "game/combat/CombatNames.h"
#include "game/combat/GunHold.h"
#include "game/combat/GunfireController.h"

namespace game {

using engine::Transform;
using engine::Vector3;

namespace {
// Turn for a drag across the whole screen; half the width gives 60 degrees.
constexpr float DRAG_TURN_DEGREES = 120.0f;
constexpr float AIM_LIMIT = 60.0f;
constexpr float FOCUS_FIELD_OF_VIEW = 65.0f;
constexpr float ZOOM_OUT_DELAY = 1.0f;

// Maps angles above 180 to negative ones, 350 to -10, so that a clamp around zero works.
float SignedAngle(float a) { return a > 180.0f ? a - 360.0f : a; }
}  // namespace

void PlayerController::Describe(engine::TypeBuilder<PlayerController>& b) {
  b.Field("field_view_target_", &PlayerController::field_view_target_)
      .Field("camera_center_pos_default_", &PlayerController::camera_center_pos_default_)
      .Field("camera_zoom_pos_default_", &PlayerController::camera_zoom_pos_default_)
      .Field("camera_center_pos_zoom_", &PlayerController::camera_center_pos_zoom_)
      .Field("camera_zoom_pos_zoom_", &PlayerController::camera_zoom_pos_zoom_);
}

void PlayerController::SetGameView(engine::InterfaceRef<StageHud> v) { game_view_ = v; }
void PlayerController::SetStageController(engine::InterfaceRef<StageContract> s) { stage_controller_ = s; }

Transform* PlayerController::RigChild(const char* path) const { return camera_ ? camera_->Find(path) : nullptr; }

void PlayerController::SetCamera(Transform* camera) {
  camera_ = camera;
  if (!camera) return;
  if (Transform* cam = camera->Find(names::RIG_MAIN_CAMERA))
    if (auto* c = cam->GetComponent<engine::Camera>()) c->set_field_of_view(90.0f);
  // The same 90 degrees just given to the camera: Focus eases back to this value when zoom ends.
  field_view_origin_ = 90.0f;
  // Starts the rig in line with the player; Update would otherwise swing it round slowly from its
  // old direction.
  camera->set_forward(transform()->forward());
  // The gun is held in the rig's frame, so that it turns with the view and not ahead of it.
  for (auto* hold : game_object()->GetComponentsInChildren<GunHold>(true)) hold->SetRig(camera);
}

void PlayerController::SetActiveStage(Transform* stage) {
  active_stage_ = stage;
  // The gun is looked for on the first child only, here and in PointerUp, so the order of the
  // children matters.
  if (transform()->child_count() > 0)
    if (auto* gun = transform()->GetChild(0)->GetComponent<GunfireController>()) gun->SetActiveStage(stage);
}

void PlayerController::Init() {
  if (Transform* input = game_view_ ? game_view_->GetButtonInput() : nullptr) {
    if (auto* trigger = input->GetComponent<engine::EventTrigger>()) {
      engine::Ref<engine::Object> owner(this);
      trigger->AddListener(engine::EventTriggerType::PointerDown, owner,
                           [this](const engine::PointerEventData&) { PointerDown(); });
      trigger->AddListener(engine::EventTriggerType::Drag, owner,
                           [this](const engine::PointerEventData&) { PointerDrag(); });
      trigger->AddListener(engine::EventTriggerType::PointerUp, owner, [this](const engine::PointerEventData& d) {
        if (d.canceled)
          PointerCancel();
        else
          PointerUp();
      });
    }
  }
  StartCoroutine(Focus());
  audio_source_manager_ = AudioSourceManager::Find();
  init_ = true;
}

void PlayerController::PointerDown() {
  input_ = true;
  zoom_ = true;
  // The first drag is measured from here; without it the view would jump by the distance from the
  // previous touch.
  past_tap_pos_ = engine::Input::mouse_position();
}

void PlayerController::PointerDrag() {
  if (!enable_drag_ || !input_) return;
  tap_pos_ = engine::Input::mouse_position();
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // Drags are fractions of the screen, so the turn does not depend on resolution. Moving up a
  // quarter of the height gives a pitch of -30 degrees, and a screen size of 0 gives no turn.
  const float pitch = h > 0 ? -(tap_pos_.y - past_tap_pos_.y) / h * DRAG_TURN_DEGREES : 0.0f;
  const float yaw = w > 0 ? (tap_pos_.x - past_tap_pos_.x) / w * DRAG_TURN_DEGREES : 0.0f;
  transform()->Rotate(Vector3(pitch, yaw, 0.0f), Transform::Space::Self);
  // Moved on at each event, so that every stretch of the drag counts once.
  past_tap_pos_ = tap_pos_;
  // Turning about the player's own axes builds up roll, so the angles are written back with z at
  // 0. The clamp works on signed values: 290 reads as -70 and becomes -60.
  Vector3 e = transform()->local_euler_angles();
  const float x = engine::Mathf::Clamp(SignedAngle(e.x), -AIM_LIMIT, AIM_LIMIT);
  const float y = engine::Mathf::Clamp(SignedAngle(e.y), -AIM_LIMIT, AIM_LIMIT);
  transform()->set_local_euler_angles(Vector3(x, y, 0.0f));
}

void PlayerController::PointerUp() {
  input_ = false;
  // Set before the fire check, so a tap too short to focus still zooms back out.
  waiting_zoom_out_ = true;
  if (!(enable_fire_ && focus_)) return;
  // Closes both gates until Update opens them again during the countdown, so a second release
  // before that cannot fire.
  enable_drag_ = false;
  enable_fire_ = false;
  const Vector3 aim = GetRayHitPoint();
  if (transform()->child_count() > 0)
    if (auto* gun = transform()->GetChild(0)->GetComponent<GunfireController>()) {
      // The callback captures its own copy of the stage reference and not this controller.
      engine::InterfaceRef<StageContract> stage = stage_controller_;
      gun->FireWeapon(aim, [stage](Transform* bullet) {
        if (stage) stage->SetNewerBullet(bullet);
      });
    }
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("Fire");
  if (audio_source_manager_) audio_source_manager_->PlaySE("Shoot");
}

// A cancelled touch fires nothing and drops the zoom at once, without the countdown that follows a
// release.
void PlayerController::PointerCancel() {
  input_ = false;
  zoom_ = false;
  focus_ = false;
  waiting_zoom_out_ = false;
  elapsed_ = 0.0f;
}

// Aims through the middle of the screen, not at the finger: (540, 960) on a 1080 by 1920 screen.
// With no camera or nothing hit, the result is the world origin.
Vector3 PlayerController::GetRayHitPoint() const {
  engine::Camera* cam = engine::Camera::main();
  if (!cam)
    if (Transform* t = RigChild(names::RIG_MAIN_CAMERA)) cam = t->GetComponent<engine::Camera>();
  if (!cam) return Vector3::zero();
  const Vector3 centre(static_cast<float>(engine::Screen::width()) * 0.5f,
                       static_cast<float>(engine::Screen::height()) * 0.5f, 0.0f);
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(cam->ScreenPointToRay(centre), hit)) return hit.point;
  return Vector3::zero();
}

void PlayerController::Update() {
  if (!init_) return;
  const float dt = engine::Time::delta_time();
  if (camera_) {
    camera_->set_position(transform()->position());
    // The position follows at once, the direction with a lag: a 0.02 s frame closes 6% of the
    // remaining turn. The clamp keeps a long frame from overshooting.
    camera_->set_forward(Vector3::Slerp(camera_->forward(), transform()->forward(), engine::Mathf::Clamp01(dt * 3.0f)));
  }
  // Everything below runs only during the countdown after a release.
  if (!waiting_zoom_out_) return;
  elapsed_ += dt;
  if (elapsed_ >= ZOOM_OUT_DELAY) {
    elapsed_ = 0.0f;
    waiting_zoom_out_ = false;
    zoom_ = false;
    focus_ = false;
    return;
  }
  enable_drag_ = true;
  enable_fire_ = true;
  // A new press within the delay stops the countdown and leaves zoom_ and focus_ set, so the next
  // shot need not wait for the zoom. The drag origin is taken afresh as well.
  if (input_) {
    elapsed_ = 0.0f;
    waiting_zoom_out_ = false;
    past_tap_pos_ = engine::Input::mouse_position();
  }
}

// Runs one pass per frame without end. Each pass looks the rig's parts up again and skips those it
// does not find, and it eases from the current values, so a change of zoom_ halfway causes no
// jump.
engine::Routine PlayerController::Focus() {
  for (;;) {
    const float dt = engine::Time::delta_time();
    const float fov_t = engine::Mathf::Clamp01(dt * 4.0f);
    const float move_t = engine::Mathf::Clamp01(dt * 6.0f);
    engine::Camera* cam = nullptr;
    if (Transform* t = RigChild(names::RIG_MAIN_CAMERA)) cam = t->GetComponent<engine::Camera>();
    Transform* center = RigChild("Center");
    Transform* rot = RigChild("Center/Rot");
    Transform* zoom = RigChild("Center/Rot/Zoom");
    Transform* dammy = RigChild("Center/DammyRot");
    const bool reticle_shown = game_view_ && game_view_->ReticleShown();
    if (zoom_) {
      if (cam) {
        cam->set_field_of_view(engine::Mathf::Lerp(cam->field_of_view(), field_view_target_, fov_t));
        // Focus comes from the actual field of view, not from a timer, so the target must lie
        // below 65 for a shot to be possible. From 90 toward a target of 50 with 0.05 s frames it
        // goes 82, 75.6, 70.5, 66.4, 63.1: focused on the fifth pass.
        if (cam->field_of_view() < FOCUS_FIELD_OF_VIEW) {
          if (game_view_ && !reticle_shown) game_view_->ControlReticle(true);
          focus_ = true;
        }
      }
      if (game_view_) game_view_->ControlVignette(0.45f);
      if (center) center->set_local_position(Vector3::Lerp(center->local_position(), camera_center_pos_zoom_, move_t));
      if (zoom) zoom->set_local_position(Vector3::Lerp(zoom->local_position(), camera_zoom_pos_zoom_, move_t));
      // Zoomed in, this pivot eases toward the rig's own direction; zoomed out, it returns to that
      // of DammyRot.
      if (rot && camera_) rot->set_forward(Vector3::Slerp(rot->forward(), camera_->forward(), move_t));
    } else {
      if (cam) cam->set_field_of_view(engine::Mathf::Lerp(cam->field_of_view(), field_view_origin_, fov_t));
      if (game_view_) {
        game_view_->ControlVignette(0.0f);
        // The reticle is switched only when its state differs, whereas the vignette is set on
        // every pass. focus_ is not cleared here: Update and PointerCancel reset it together with
        // zoom_.
        if (reticle_shown) game_view_->ControlReticle(false);
      }
      if (center)
        center->set_local_position(Vector3::Lerp(center->local_position(), camera_center_pos_default_, move_t));
      if (zoom) zoom->set_local_position(Vector3::Lerp(zoom->local_position(), camera_zoom_pos_default_, move_t));
      if (rot && dammy) rot->set_forward(Vector3::Slerp(rot->forward(), dammy->forward(), move_t));
    }
    co_await engine::WaitForNextFrame{};
  }
}

}  // namespace game
