/*
 * Converts points between world, viewport and screen space for one camera, and keeps enabled
 * cameras listed in the render system. Screen points pass through pixel_rect to become viewport
 * points; ViewportToCamera then places those in camera space, and the object's rotation and
 * position take them into the world. WorldToViewportPoint runs the same steps backwards, so the
 * two must change together.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/Screen.h"

namespace engine {

// The limits keep the tangent of the half angle above zero and finite, which the projections below
// divide or multiply by.
void Camera::set_field_of_view(float f) { field_of_view_ = Mathf::Clamp(f, 1e-5f, 179.0f); }

Rect Camera::pixel_rect() const {
  const ScreenState& s = game_object()->engine()->screen();
  const auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  // Corners are clamped, not the size, so a part hanging off the screen is cut away: x -0.25 with
  // width 0.5 covers 0 to 0.25, which is 270 of 1080 pixels.
  float x0 = Mathf::Clamp01(rect_.x), y0 = Mathf::Clamp01(rect_.y);
  float x1 = Mathf::Clamp01(rect_.x + rect_.width), y1 = Mathf::Clamp01(rect_.y + rect_.height);
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixel_width() const { return static_cast<int>(std::lround(pixel_rect().width)); }
int Camera::pixel_height() const { return static_cast<int>(std::lround(pixel_rect().height)); }

float Camera::aspect() const {
  Rect r = pixel_rect();
  return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::ViewportToCamera(float vx, float vy, float z) const {
  // Moves 0..1 to -1..1, so the centre lands on the view axis. With a 90 degree field of view,
  // aspect 1 and z 2, viewport (1, 0.5) gives (2, 0, 2).
  const float nx = vx * 2.0f - 1.0f, ny = vy * 2.0f - 1.0f;
  if (orthographic_) return {nx * orthographic_size_ * aspect(), ny * orthographic_size_, z};
  const float t = std::tan(field_of_view_ * Mathf::DEG2RAD * 0.5f);
  return {nx * t * aspect() * z, ny * t * z, z};
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
  const Transform* tr = transform();
  const Quaternion rot = tr->rotation();
  const Vector3 origin = tr->position() + rot * ViewportToCamera(v.x, v.y, near_);
  if (orthographic_) return Ray(origin, rot * Vector3::forward());
  // The direction is taken at distance 1, not at the near plane, so a near distance of 0 still
  // gives a usable one.
  return Ray(origin, rot * ViewportToCamera(v.x, v.y, 1.0f));
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform* tr = transform();
  Vector3 c = Quaternion::Inverse(tr->rotation()) * (world - tr->position());
  float hx, hy;  // half the view's width and height at the point's distance
  if (orthographic_) {
    hy = orthographic_size_;
  } else {
    // Negative for a point behind the camera, which mirrors the resulting x and y; callers must
    // check that the returned z is positive before using them.
    hy = std::tan(field_of_view_ * Mathf::DEG2RAD * 0.5f) * c.z;
  }
  hx = hy * aspect();
  if (std::fabs(hy) < 1e-20f) return {0.5f, 0.5f, c.z};  // on the camera's plane: no projection
  return {(c.x / hx + 1.0f) * 0.5f, (c.y / hy + 1.0f) * 0.5f, c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const Transform* tr = transform();
  return tr->position() + tr->rotation() * ViewportToCamera(v.x, v.y, v.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  Rect r = pixel_rect();
  // An empty rect divides by 1 instead of 0, so the result stays finite.
  float w = r.width > 0 ? r.width : 1.0f, h = r.height > 0 ? r.height : 1.0f;
  return {(p.x - r.x) / w, (p.y - r.y) / h, p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect r = pixel_rect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Matrix4x4 Camera::world_to_camera_matrix() const {
  // Unit scale keeps a scaled object from stretching the view.
  return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projection_matrix() const {
  if (orthographic_) {
    float hx = orthographic_size_ * aspect();
    return Matrix4x4::Ortho(-hx, hx, -orthographic_size_, orthographic_size_, near_, far_);
  }
  return Matrix4x4::Perspective(field_of_view_, aspect(), near_, far_);
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  // Looks the module up without adding it, so a query does not create a render system.
  RenderSystem* rs = e ? e->GetModule<RenderSystem>() : nullptr;
  if (!rs) return nullptr;
  for (Camera* c : rs->cameras().Live())
    if (c->game_object()->CompareTag("MainCamera") && IsAlive(c)) return c;
  return nullptr;
}

std::vector<Camera*> Camera::all_cameras() {
  Engine* e = Engine::Current();
  RenderSystem* rs = e ? e->GetModule<RenderSystem>() : nullptr;
  return rs ? rs->cameras().Live() : std::vector<Camera*>{};
}

void Camera::OnEnable() { game_object()->engine()->GetOrAddModule<RenderSystem>().cameras().Add(this); }

void Camera::OnDisable() {
  if (auto* rs = game_object()->engine()->GetModule<RenderSystem>()) rs->cameras().Remove(this);
}

void Camera::Describe(TypeBuilder<Camera>& b) {
  // Registered with its setter, so values written this way are clamped too, unlike the plain
  // fields.
  b.Property("fieldOfView", &Camera::field_of_view, &Camera::set_field_of_view)
      .Field("nearClipPlane", &Camera::near_)
      .Field("farClipPlane", &Camera::far_)
      .Field("backgroundColor", &Camera::background_)
      .Field("clearFlags", &Camera::clear_flags_)
      .Field("rect", &Camera::rect_)
      .Field("orthographic", &Camera::orthographic_)
      .Field("orthographicSize", &Camera::orthographic_size_)
      .Field("depth", &Camera::depth_)
      .Field("cullingMask", &Camera::culling_mask_);
}

}  // namespace engine
