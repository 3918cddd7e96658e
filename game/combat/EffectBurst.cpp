/*
 * Spawns short-lived mesh particles from a list of emitters and animates them in code. Enabling an
 * EffectBurst only marks it pending; its next Update calls Emit, which builds a holder object with
 * an EffectParticles component and one child object per particle. From then on
 * EffectParticles::Step ages, moves, sizes and colours them, and the holder is destroyed once none
 * is left. The codecs at the end read emitters from JSON and enforce ranges that the simulation
 * relies on.
 */
#include "game/combat/EffectBurst.h"

#include <algorithm>
#include <cstring>
#include <cmath>

#include "engine/assets/LoadError.h"
#include "engine/core/Engine.h"
#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using engine::Vector3;

namespace {

// A small generator of the burst's own (SplitMix64), so effects leave the game's draws alone.
class BurstRandom {
 public:
  explicit BurstRandom(std::uint64_t seed) : s_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 24 bits, as many as a float holds exactly, so the result stays below 1: at most
  // 16777215 / 16777216.
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }
  float Range(float a, float b) { return a + (b - a) * Unit(); }
  Vector3 OnSphere() {
    // Bands of equal height on a sphere have equal area, so an even z and an even angle give
    // evenly spread directions.
    const float z = Range(-1.0f, 1.0f), a = Range(0.0f, 2.0f * engine::Mathf::PI);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
  }

 private:
  std::uint64_t s_;
};

// A direction within `spread` degrees of `axis` (a unit vector), spread evenly over the cap.
Vector3 InCone(BurstRandom& rnd, Vector3 axis, float spread) {
  const float cos_max = std::cos(std::clamp(spread, 0.0f, 180.0f) * engine::Mathf::DEG2RAD);
  // The cosine, not the angle, is drawn evenly, which is what spreads directions evenly over the
  // cap. A spread of 60 draws it from 0.5 to 1, 0 gives the axis itself, and 180 covers the whole
  // sphere.
  const float c = rnd.Range(cos_max, 1.0f), s = std::sqrt(std::max(0.0f, 1.0f - c * c));
  const float a = rnd.Range(0.0f, 2.0f * engine::Mathf::PI);
  // A cross product with a parallel vector is zero and has no direction, so a nearly vertical axis
  // is crossed with right instead of up.
  Vector3 side =
      std::fabs(axis.y) < 0.9f ? Vector3::Cross(axis, Vector3::up()) : Vector3::Cross(axis, Vector3::right());
  side = side.normalized();
  const Vector3 other = Vector3::Cross(axis, side);
  return axis * c + side * (s * std::cos(a)) + other * (s * std::sin(a));
}

// Mixes the frame number with the raw bits of the position. Two bursts at the same point in the
// same frame therefore draw the same sequence.
std::uint64_t Seed(Vector3 p) {
  const auto bits = [](float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return static_cast<std::uint64_t>(u);
  };
  return static_cast<std::uint64_t>(engine::Time::frame_count()) * 0x100000001B3ull ^ bits(p.x) ^ (bits(p.y) << 21) ^
         (bits(p.z) << 42);
}

engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void EffectBurst::Describe(engine::TypeBuilder<EffectBurst>& b) {
  // keepSizeFrom goes through its setter, so that the range check applies to it.
  b.Field("emitters", &EffectBurst::emitters)
      .Field("anchor", &EffectBurst::anchor)
      .Field("anchorOffset", &EffectBurst::anchor_offset)
      .Property("keepSizeFrom", &EffectBurst::GetKeepSizeFrom, &EffectBurst::SetKeepSizeFrom)
      .Field("after", &EffectBurst::after);
}

void EffectBurst::SetKeepSizeFrom(float v) {
  // Written as a negated test so that NaN is refused too; v < 0 would let it through.
  if (!(v >= 0.0f)) throw engine::LoadError("must be 0 or more");
  keep_size_from = v;
}

float EffectBurst::DistanceScale(float keep_size_from, float distance) {
  // With keep_size_from 10, a distance of 5 gives 1, 20 gives 2 and 50 gives the cap of 3. A value
  // of 0 turns the growth off.
  if (keep_size_from <= 0.0f || distance <= keep_size_from) return 1.0f;
  return std::min(distance / keep_size_from, 3.0f);
}

void EffectBurst::OnEnable() { pending_ = true; }

void EffectBurst::Update() {
  if (!pending_) return;
  // Cleared before emitting, so with Keep the object stays active but bursts again only after it
  // is disabled and enabled once more.
  pending_ = false;
  Emit();
  if (after == After::Destroy)
    engine::Destroy(game_object());
  else if (after == After::Deactivate)
    game_object()->SetActive(false);
}

engine::GameObject* EffectBurst::Emit() {
  const Vector3 at = anchor ? anchor->TransformPoint(anchor_offset) : transform()->position();
  const engine::Quaternion turn = transform()->rotation();
  const engine::Camera* cam = engine::Camera::main();
  // The same factor scales sizes, speeds, offsets, radius and gravity, so a distant burst grows as
  // a whole and keeps its shape. Without a main camera it stays 1.
  const float grow = cam ? DistanceScale(keep_size_from, Vector3::Distance(cam->transform()->position(), at)) : 1.0f;
  int total = 0;
  // Must skip the same emitters as the spawning loop below; if nothing is left to spawn, no holder
  // is created and the caller gets null.
  for (const BurstEmitter& e : emitters)
    if (e.mesh && e.material) total += e.count;
  if (total == 0) return nullptr;

  // Held beside the effect object, so the particles end with what holds it (a stage, a barrel, a
  // giant) even when that ends first; they are placed in world space, so its motion leaves them be.
  engine::GameObject* holder =
      game_object()->engine()->CreateGameObject(game_object()->name() + " particles", transform()->parent());
  holder->transform()->set_position(at);
  auto* live = holder->AddComponent<EffectParticles>();
  live->specs = emitters;  // the particles point into this copy, which lives as long as they do
  live->particles.reserve(static_cast<std::size_t>(total));
  BurstRandom rnd(Seed(at));
  for (const BurstEmitter& e : live->specs) {
    if (!e.mesh || !e.material) continue;
    const Vector3 axis = (turn * e.direction).normalized();
    for (int i = 0; i < e.count; ++i) {
      EffectParticles::Particle p;
      p.emitter = &e;
      p.life = rnd.Range(e.lifetime_min, e.lifetime_max);
      // A negative age is the delay still to wait: a delay of 0.5 starts at -0.5, and the particle
      // stays hidden until its age reaches 0.
      p.age = -e.delay;
      p.scale = rnd.Range(e.size_random_min, e.size_random_max) * grow;
      p.grow = grow;
      // A zero axis means no preferred direction: the particle may fly anywhere and spread is
      // ignored.
      const Vector3 dir = axis == Vector3::zero() ? rnd.OnSphere() : InCone(rnd, axis, e.spread);
      p.velocity = dir * (rnd.Range(e.speed_min, e.speed_max) * grow);
      // The cube root fills the ball evenly instead of crowding its centre: half of a ball's
      // volume lies within 0.79 of its radius, and the cube root of 0.5 is 0.79.
      p.position = at + turn * e.offset * grow + rnd.OnSphere() * (e.radius * grow * std::cbrt(rnd.Unit()));
      p.rotation = e.random_rotation ? engine::Quaternion::LookRotation(rnd.OnSphere(), rnd.OnSphere()) : turn;
      p.spin_axis = rnd.OnSphere();
      p.spin = e.spin * rnd.Range(0.5f, 1.0f);
      engine::GameObject* go = game_object()->engine()->CreateGameObject("Particle", holder->transform());
      auto* renderer = go->AddComponent<engine::MeshRenderer>();
      renderer->set_shared_mesh(e.mesh);
      renderer->set_shared_material(e.material);
      renderer->set_cast_shadows(false);
      renderer->set_receive_shadows(false);
      p.material = renderer->material();
      p.t = go->transform();
      live->particles.push_back(p);
    }
  }
  // A step of zero time places, sizes and colours the particles at once and hides those still
  // delayed, without waiting for the holder's first Update.
  live->Step(0.0f);
  return holder;
}

void EffectParticles::Update() {
  if (!Step(engine::Time::delta_time())) engine::Destroy(game_object());
}

// Returns true while at least one particle is alive or still waiting out its delay; Update
// destroys the holder on false.
bool EffectParticles::Step(float dt) {
  const engine::Camera* cam = engine::Camera::main();
  // Sizes are in world units whatever the scale of the object holding the particles.
  const Vector3 held = transform()->lossy_scale();
  // Cancels the holder's scale: a scale of 2 gives a factor of 0.5. An axis scaled to 0 uses 1,
  // which avoids dividing by zero.
  const Vector3 unscale{held.x != 0.0f ? 1.0f / held.x : 1.0f, held.y != 0.0f ? 1.0f / held.y : 1.0f,
                        held.z != 0.0f ? 1.0f / held.z : 1.0f};
  bool any = false;
  for (Particle& p : particles) {
    engine::Transform* t = p.t.get();
    // Covers particles that ended in an earlier step as well as objects destroyed from elsewhere.
    if (!t) continue;
    const BurstEmitter& e = *p.emitter;
    const bool was_waiting = p.age < 0.0f;
    p.age += dt;
    if (p.age >= p.life) {
      // The object is only hidden here, and clearing the reference makes later steps pass it by.
      t->game_object()->SetActive(false);
      p.t = nullptr;
      continue;
    }
    any = true;
    if (p.age < 0.0f) {
      if (t->game_object()->active_self()) t->game_object()->SetActive(false);
      continue;
    }
    if (was_waiting && !t->game_object()->active_self()) t->game_object()->SetActive(true);
    // In the step where the delay runs out, only the time since the start counts: an age of -0.01
    // and a dt of 0.03 move the particle by 0.02 s.
    const float moved = was_waiting ? p.age : dt;
    // The clamp lets strong drag stop a particle but not reverse it: drag 50 over 0.03 s would
    // otherwise give a factor of -0.5.
    p.velocity = p.velocity * std::max(0.0f, 1.0f - e.drag * moved) + Vector3::down() * (e.gravity * p.grow * moved);
    p.position = p.position + p.velocity * moved;
    if (p.spin != 0.0f) p.rotation = engine::Quaternion::AngleAxis(p.spin * moved, p.spin_axis) * p.rotation;

    // Below 1, because particles that reached their life were dropped above; the codec's minimum
    // lifetime of 0.01 keeps the divisor positive.
    const float k = p.age / p.life;
    const float size = p.scale * (e.size_start + (e.size_end - e.size_start) * k);
    const float speed = p.velocity.magnitude();
    engine::Quaternion rotation = p.rotation;
    // A particle almost at rest has no usable direction, so it falls back to its own rotation, as
    // does camera alignment without a main camera.
    if (e.align == BurstEmitter::Align::Motion && speed > 1e-4f)
      rotation = engine::Quaternion::LookRotation(p.velocity / speed);
    else if (e.align == BurstEmitter::Align::Camera && cam)
      rotation = cam->transform()->rotation();
    t->set_position(p.position);
    t->set_rotation(rotation);
    // Stretch lengthens only local z, in proportion to speed: size 0.2, stretch 0.05 and speed 10
    // give a length of 0.7.
    t->set_local_scale(Vector3{size * unscale.x, size * unscale.y, (size + e.stretch * speed) * unscale.z});
    p.material->set_color(Mix(e.color, e.color_end, k));
  }
  return any;
}

}  // namespace game

namespace engine {

namespace {

float Number(const Json& j, const char* key, float lo, float hi) {
  float v = detail::ReadFloat(j);
  // Both bounds are themselves allowed.
  if (v < lo || v > hi)
    throw LoadError(std::string("\"") + key + "\" must lie in [" + ShortestFloatText(lo) + ", " +
                    ShortestFloatText(hi) + "], got " + ShortestFloatText(v));
  return v;
}

// [min, max] with min <= max, each in [lo, hi].
void Pair(const Json& j, const char* key, float lo, float hi, float& a, float& b, bool ordered = true) {
  if (!j.is_array() || j.size() != 2)
    throw LoadError(std::string("\"") + key + "\" must be an array of two numbers, got " + JsonTypeName(j));
  a = Number(j[0], key, lo, hi);
  b = Number(j[1], key, lo, hi);
  if (ordered && a > b) throw LoadError(std::string("\"") + key + "\": the first number must not exceed the second");
}

}  // namespace

void FieldCodec<game::BurstEmitter>::Read(const Json& j, game::BurstEmitter& v, ReadContext& ctx) {
  if (!j.is_object()) throw LoadError(std::string("an emitter must be a JSON object, got ") + JsonTypeName(j));
  // Filled in place of v and moved over only at the end, so an emitter that fails to load leaves v
  // unchanged, and keys left out keep their defaults.
  game::BurstEmitter e;
  bool has_mesh = false, has_material = false;
  constexpr float BIG = 1e4f;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string_view k = it.key();
    const Json& x = it.value();
    try {
      if (k == "count") {
        FieldCodec<int>::Read(x, e.count, ctx);
        if (e.count < 0 || e.count > game::BurstEmitter::MAX_COUNT)
          throw LoadError("must lie in [0, " + std::to_string(game::BurstEmitter::MAX_COUNT) + "], got " +
                          std::to_string(e.count));
      } else if (k == "mesh") {
        FieldCodec<std::shared_ptr<const Mesh>>::Read(x, e.mesh, ctx);
        // A mesh that reads as null counts as missing and is refused after the loop.
        has_mesh = e.mesh != nullptr;
      } else if (k == "material") {
        FieldCodec<std::shared_ptr<const Material>>::Read(x, e.material, ctx);
        has_material = e.material != nullptr;
      } else if (k == "lifetime") {
        Pair(x, "lifetime", 0.01f, 600.0f, e.lifetime_min, e.lifetime_max);
      } else if (k == "delay") {
        e.delay = Number(x, "delay", 0.0f, 60.0f);
      } else if (k == "speed") {
        Pair(x, "speed", 0.0f, BIG, e.speed_min, e.speed_max);
      } else if (k == "direction") {
        FieldCodec<Vector3>::Read(x, e.direction, ctx);
      } else if (k == "spread") {
        e.spread = Number(x, "spread", 0.0f, 180.0f);
      } else if (k == "radius") {
        e.radius = Number(x, "radius", 0.0f, BIG);
      } else if (k == "offset") {
        FieldCodec<Vector3>::Read(x, e.offset, ctx);
      } else if (k == "size") {
        // These are start and end sizes, not a random range, so [1, 0] is valid and shrinks the
        // particle to nothing over its life.
        Pair(x, "size", 0.0f, BIG, e.size_start, e.size_end, /*ordered=*/false);
      } else if (k == "sizeRandom") {
        Pair(x, "sizeRandom", 0.0f, BIG, e.size_random_min, e.size_random_max);
      } else if (k == "stretch") {
        e.stretch = Number(x, "stretch", 0.0f, BIG);
      } else if (k == "color") {
        FieldCodec<Color>::Read(x, e.color, ctx);
      } else if (k == "colorEnd") {
        FieldCodec<Color>::Read(x, e.color_end, ctx);
      } else if (k == "gravity") {
        e.gravity = Number(x, "gravity", -BIG, BIG);
      } else if (k == "drag") {
        e.drag = Number(x, "drag", 0.0f, BIG);
      } else if (k == "spin") {
        e.spin = Number(x, "spin", -BIG, BIG);
      } else if (k == "randomRotation") {
        FieldCodec<bool>::Read(x, e.random_rotation, ctx);
      } else if (k == "align") {
        if (!x.is_string()) throw LoadError(std::string("expected a string, got ") + JsonTypeName(x));
        const std::string& s = x.get_ref<const std::string&>();
        if (s == "none")
          e.align = game::BurstEmitter::Align::None;
        else if (s == "motion")
          e.align = game::BurstEmitter::Align::Motion;
        else if (s == "camera")
          e.align = game::BurstEmitter::Align::Camera;
        else
          throw LoadError("expected \"none\", \"motion\" or \"camera\", got \"" + s + "\"");
      } else {
        // Refusing unknown keys makes a misspelt one fail the load rather than silently leave a
        // default in place.
        throw LoadError("unknown key");
      }
    } catch (const LoadError& err) {
      throw LoadError("\"" + std::string(k) + "\": " + err.what());
    }
  }
  // Checked after the loop, since the mesh and material keys may come in any order or not at all.
  if (!has_mesh) throw LoadError("an emitter needs a \"mesh\"");
  if (!has_material) throw LoadError("an emitter needs a \"material\"");
  v = std::move(e);
}

void FieldCodec<game::EffectBurst::After>::Read(const Json& j, game::EffectBurst::After& v, ReadContext&) {
  constexpr const char* CHOICES = "expected \"deactivate\", \"destroy\" or \"keep\"";
  if (!j.is_string()) throw LoadError(std::string(CHOICES) + ", got " + JsonTypeName(j));
  const std::string& s = j.get_ref<const std::string&>();
  // The match is exact, including case, and v is written only when a choice matches.
  if (s == "deactivate")
    v = game::EffectBurst::After::Deactivate;
  else if (s == "destroy")
    v = game::EffectBurst::After::Destroy;
  else if (s == "keep")
    v = game::EffectBurst::After::Keep;
  else
    throw LoadError(std::string(CHOICES) + ", got \"" + s + "\"");
}

}  // namespace engine
