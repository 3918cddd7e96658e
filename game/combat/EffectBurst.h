#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace game {

/// One group of particles of a burst, as a template writes it:
/// {"count", "mesh", "material", "lifetime": [min, max], "delay", "speed": [min, max],
///  "direction", "spread" (degrees around the direction; 180 is every way), "radius" (start
///  positions within a ball), "offset", "size": [start, end], "sizeRandom": [min, max],
///  "stretch" (length added along the motion per unit of speed), "color", "colorEnd",
///  "gravity", "drag", "spin" (degrees/s about a random axis), "randomRotation", "align"
///  ("none": the effect's own turn, "motion": along the motion, "camera": facing the camera)}.
/// Directions and offsets are in the effect object's space; sizes and speeds in world units.
struct BurstEmitter {
  enum class Align { None, Motion, Camera };

  int count = 1;
  std::shared_ptr<const engine::Mesh> mesh;
  std::shared_ptr<const engine::Material> material;
  float lifetime_min = 0.5f, lifetime_max = 0.5f;
  float delay = 0.0f;
  float speed_min = 0.0f, speed_max = 0.0f;
  engine::Vector3 direction{0.0f, 1.0f, 0.0f};
  float spread = 180.0f;
  float radius = 0.0f;
  engine::Vector3 offset{};
  float size_start = 1.0f, size_end = 1.0f;
  float size_random_min = 1.0f, size_random_max = 1.0f;
  float stretch = 0.0f;
  engine::Color color = engine::Color::white();
  engine::Color color_end = engine::Color::clear();
  float gravity = 0.0f;
  float drag = 0.0f;
  float spin = 0.0f;
  bool random_rotation = false;
  Align align = Align::None;

  /// Largest number of particles one group may ask for.
  static constexpr int MAX_COUNT = 256;
};

/// A one-shot particle effect: each time its object becomes active it throws out the particles
/// of its groups (`emitters`), held by a new object beside it (under the same parent) but moving
/// in world space, where they move, grow and fade on their own for their lifetime and are then
/// removed, even if the effect object is gone by then; they end with the effect's parent. The effect
/// object itself is left (`after`) inactive, so showing it again plays it again ("deactivate"),
/// destroyed (an effect instantiated per contact: "destroy"), or as it is (the burst sits on an
/// object that stays shown, such as a rock's fragments: "keep"). With `anchor` set the burst starts at that object's
/// position (moved by `anchorOffset` in the anchor's space) instead of its own: an effect kept
/// apart from the moving part it belongs to.
///
/// The particles draw through ordinary mesh renderers; they have no colliders and take no part
/// in the game. Their random spread comes from the burst's own generator, seeded from the frame
/// and the place, so effects never draw from the game's random sequence.
class EffectBurst : public engine::Behaviour {
 public:
  enum class After { Deactivate, Destroy, Keep };

  std::vector<BurstEmitter> emitters;
  engine::Ref<engine::Transform> anchor;
  engine::Vector3 anchor_offset{};  // in the anchor's own space
  After after = After::Deactivate;
  /// Beyond this distance from the main camera the whole burst (sizes, speeds, spreads) grows
  /// with the distance, up to three times, so a far hit still reads on a phone; 0 keeps it as
  /// authored everywhere.
  float GetKeepSizeFrom() const { return keep_size_from; }
  void SetKeepSizeFrom(float v);
  float keep_size_from = 0.0f;

  void OnEnable() override;
  void Update() override;

  /// Throws the particles out now, at the anchor or the object's own place; returns the object
  /// that holds them (null when there is nothing to draw).
  engine::GameObject* Emit();
  /// The factor `keepSizeFrom` gives at `distance` from the camera: 1 up to it, then growing
  /// with the distance, at most 3.
  static float DistanceScale(float keep_size_from, float distance);

  static void Describe(engine::TypeBuilder<EffectBurst>& b);

 private:
  bool pending_ = false;
};

/// The live particles of one burst, on the object that holds them; added by EffectBurst. Removes its object once the last particle has run its course.
class EffectParticles : public engine::Behaviour {
 public:
  struct Particle {
    engine::Ref<engine::Transform> t;
    engine::Material* material = nullptr;  // the particle renderer's own copy
    const BurstEmitter* emitter = nullptr;
    engine::Vector3 position{}, velocity{};
    engine::Vector3 spin_axis{0.0f, 1.0f, 0.0f};
    engine::Quaternion rotation = engine::Quaternion::identity();
    float age = 0.0f;  // negative while the group's delay runs
    float life = 1.0f;
    float scale = 1.0f;
    float spin = 0.0f;
    float grow = 1.0f;  // the burst's distance scale
  };

  /// The emitters the particles point into (kept alive with them).
  std::vector<BurstEmitter> specs;
  std::vector<Particle> particles;

  void Update() override;
  /// Moves every particle on by `dt` seconds; false once all have ended.
  bool Step(float dt);
};

}  // namespace game

namespace engine {

template <>
struct FieldCodec<game::BurstEmitter> {
  static void Read(const Json& j, game::BurstEmitter& v, ReadContext& ctx);
  static void Copy(const game::BurstEmitter& s, game::BurstEmitter& d, const CloneContext&) { d = s; }
};

template <>
struct FieldCodec<game::EffectBurst::After> {
  static void Read(const Json& j, game::EffectBurst::After& v, ReadContext& ctx);
  static void Copy(const game::EffectBurst::After& s, game::EffectBurst::After& d, const CloneContext&) { d = s; }
};

}  // namespace engine
