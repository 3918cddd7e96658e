/*
 * Records where the target has been and rebuilds a tapering ribbon mesh from it every LateUpdate.
 * World positions go into timed samples, old samples drop out, and the rest become points that are
 * converted to this object's space for the mesh. OnEnable empties the history, so a trail switched
 * on again does not stretch from its former place.
 */
#include "game/combat/MotionTrail.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/LoadError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "game/present/DynamicLine.h"

namespace game {

using engine::Vector3;

namespace {
float Positive(float v) {
  // Written as a negation so that NaN, which fails every comparison, is refused as well.
  if (!(v > 0.0f)) throw engine::LoadError("must be greater than 0");
  return v;
}
}  // namespace

void MotionTrail::SetLength(float v) { length_ = Positive(v); }
void MotionTrail::SetInterval(float v) { interval_ = Positive(v); }
void MotionTrail::SetWidth(float v) { width_ = Positive(v); }

void MotionTrail::Describe(engine::TypeBuilder<MotionTrail>& b) {
  b.Field("target", &MotionTrail::target)
      .Property("length", &MotionTrail::GetLength, &MotionTrail::SetLength)
      .Property("interval", &MotionTrail::GetInterval, &MotionTrail::SetInterval)
      .Property("width", &MotionTrail::GetWidth, &MotionTrail::SetWidth);
}

void MotionTrail::OnEnable() {
  samples_.clear();
  points_.clear();
  clock_ = since_ = 0.0f;
}

void MotionTrail::LateUpdate() {
  engine::Transform* followed = target ? target.get() : transform();
  const float dt = engine::Time::delta_time();
  clock_ += dt;
  since_ += dt;
  const Vector3 here = followed->position();
  // The first sample is taken at once; later ones need both the interval and a move of more than
  // 0.001 units (1e-6 squared). The timer keeps running at rest, so the first move after a pause
  // is sampled immediately.
  if (samples_.empty() || (since_ >= interval_ && (here - samples_.back().p).sqr_magnitude() > 1e-6f)) {
    samples_.push_back({here, clock_});
    since_ = 0.0f;
  }
  while (!samples_.empty() && clock_ - samples_.front().t > length_) samples_.erase(samples_.begin());

  points_.clear();
  for (const Sample& s : samples_) points_.push_back(s.p);
  // Joins the ribbon to the target between samples; a point nearly on the last one is left out, as
  // it would add a segment with almost no length.
  if (!points_.empty() && (here - points_.back()).sqr_magnitude() > 1e-6f) points_.push_back(here);

  auto* line = GetComponent<DynamicLine>();
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!line || !filter) return;
  engine::Transform* self = transform();
  std::vector<Vector3> local;
  local.reserve(points_.size());
  for (const Vector3& p : points_) local.push_back(self->InverseTransformPoint(p));
  const engine::Camera* cam = engine::Camera::main();
  // Without a main camera the ribbon faces straight up.
  const Vector3 eye = cam ? cam->transform()->position() : here + Vector3::up();
  const Vector3 facing = self->InverseTransformDirection((eye - here).normalized());
  const Vector3 s = self->lossy_scale();
  // The object's scale will enlarge the mesh, so the world width is divided by the largest axis:
  // width 0.5 at scale (2, 1, 1) becomes 0.25. The floor of 1e-6 prevents a division by zero.
  const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z), 1e-6f});
  engine::Mesh m = DynamicLine::BuildLine(local, facing, width_ / scale, Vector3::zero(), 0);
  // Narrow toward the tail: each quad's two older corners are pulled together by its age.
  const std::size_t quads = m.vertices.size() / 4;
  // With four quads the first widens from 0 to 0.25 and the last from 0.75 to 1. One quad's k1
  // equals the next one's k0, so neighbouring edges keep the same width.
  for (std::size_t q = 0; q < quads; ++q) {
    const float k0 = static_cast<float>(q) / static_cast<float>(quads);
    const float k1 = static_cast<float>(q + 1) / static_cast<float>(quads);
    for (std::size_t c = 0; c < 2; ++c) {
      Vector3& a = m.vertices[q * 4 + c * 2];
      Vector3& b = m.vertices[q * 4 + c * 2 + 1];
      const float k = c == 0 ? k0 : k1;
      const Vector3 mid = (a + b) * 0.5f;
      a = mid + (a - mid) * k;
      b = mid + (b - mid) * k;
    }
  }
  filter->set_mesh(std::move(m));
}

}  // namespace game
