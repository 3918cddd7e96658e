// One physics step of a battle scene: 9 ragdolls of 20 jointed bodies (capsules and boxes) and 30
// loose bodies falling on a static ground, through our layer and, as the reference, the same bodies
// built directly in a bare Bullet world.
//
// Each benchmark replays episodes of 150 steps (3 s: the ragdolls stand, collapse and pile up while
// the loose bodies rain on them); rebuilding between episodes is not timed. Time is per step;
// BM_RagdollStep_Ratio steps both worlds alternately and reports our step over the bare one.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

constexpr int kEpisodeSteps = 150;
// Both worlds advance by exactly this much per step, and the bare scene's damping is derived from
// it, so a change here alters the damping value too.
constexpr float kDt = 0.02f;
constexpr int kRagdolls = 9;
constexpr int kLoose = 30;

enum class Shape { Box, CapsuleX, CapsuleY, Sphere };
enum class JointKind { None, Cone, Hinge };

// One bone: where its transform sits relative to its parent's (all bones unrotated, T-pose), its
// collider, and the joint to its parent.
struct Bone {
  // Index into the bone list, -1 for the root. A parent must come before its children: both scenes
  // place the bones in one forward pass and look the parent up by this index.
  int parent;
  Vector3 local;
  Shape shape;
  // A capsule's height is its full length, both caps included.
  Vector3 size;  // box: edge lengths; capsule: (radius, height, -); sphere: (radius, -, -)
  // Offset of the collider's centre from the bone's transform. The bare scene puts the body itself
  // there, because a Bullet body's origin is its centre of mass.
  Vector3 center;
  JointKind joint;
  Vector3 axis;
  // Read for cones only; hinges leave it empty.
  Vector3 swing;
  // All angles are in degrees; the bare scene converts them to radians before handing them to
  // Bullet.
  float a, b, c;  // cone: swing1, swing2, twist; hinge: min, max
};

// Indices 0 to 5 form the trunk, each bone hanging on the one before. The loop then adds seven
// bones per side, 6 + 2 * 7 = 20.
std::vector<Bone> RagdollBones() {
  std::vector<Bone> v = {
      {-1, {0, 1.0f, 0}, Shape::Box, {0.35f, 0.2f, 0.2f}, {0, 0, 0}, JointKind::None, {}, {}, 0, 0, 0},
      {0,
       {0, 0.1f, 0},
       Shape::Box,
       {0.3f, 0.2f, 0.18f},
       {0, 0.1f, 0},
       JointKind::Cone,
       {0, 1, 0},
       {1, 0, 0},
       20,
       20,
       15},
      {1,
       {0, 0.2f, 0},
       Shape::Box,
       {0.32f, 0.2f, 0.18f},
       {0, 0.1f, 0},
       JointKind::Cone,
       {0, 1, 0},
       {1, 0, 0},
       20,
       20,
       15},
      {2,
       {0, 0.2f, 0},
       Shape::Box,
       {0.36f, 0.25f, 0.2f},
       {0, 0.12f, 0},
       JointKind::Cone,
       {0, 1, 0},
       {1, 0, 0},
       20,
       20,
       15},
      {3,
       {0, 0.25f, 0},
       Shape::CapsuleY,
       {0.05f, 0.15f, 0},
       {0, 0.07f, 0},
       JointKind::Cone,
       {0, 1, 0},
       {1, 0, 0},
       30,
       30,
       20},
      {4,
       {0, 0.12f, 0},
       Shape::Box,
       {0.2f, 0.22f, 0.2f},
       {0, 0.11f, 0},
       JointKind::Cone,
       {0, 1, 0},
       {1, 0, 0},
       40,
       30,
       40},
  };
  for (float s : {-1.0f, 1.0f}) {
    // Index of this side's first bone, 6 on the first pass and 13 on the second. The later bones
    // name their parents as offsets from it, so adding or reordering a push_back means renumbering
    // those offsets.
    int clav = static_cast<int>(v.size());
    v.push_back({3,
                 {s * 0.05f, 0.2f, 0},
                 Shape::CapsuleX,
                 {0.04f, 0.15f, 0},
                 {s * 0.07f, 0, 0},
                 JointKind::Cone,
                 {s, 0, 0},
                 {0, 1, 0},
                 10,
                 10,
                 5});
    v.push_back({clav,
                 {s * 0.15f, 0, 0},
                 Shape::CapsuleX,
                 {0.05f, 0.3f, 0},
                 {s * 0.15f, 0, 0},
                 JointKind::Cone,
                 {s, 0, 0},
                 {0, 1, 0},
                 70,
                 50,
                 40});
    v.push_back({clav + 1,
                 {s * 0.3f, 0, 0},
                 Shape::CapsuleX,
                 {0.045f, 0.27f, 0},
                 {s * 0.13f, 0, 0},
                 JointKind::Hinge,
                 {0, 1, 0},
                 {},
                 -5,
                 140,
                 0});
    v.push_back({clav + 2,
                 {s * 0.27f, 0, 0},
                 Shape::Box,
                 {0.1f, 0.03f, 0.06f},
                 {s * 0.05f, 0, 0},
                 JointKind::Cone,
                 {s, 0, 0},
                 {0, 1, 0},
                 30,
                 30,
                 20});
    // Starts a second chain from bone 0. It lands at clav + 4, which is the parent the next bone
    // names.
    v.push_back({0,
                 {s * 0.1f, -0.05f, 0},
                 Shape::CapsuleY,
                 {0.07f, 0.45f, 0},
                 {0, -0.22f, 0},
                 JointKind::Cone,
                 {0, -1, 0},
                 {1, 0, 0},
                 60,
                 40,
                 20});
    v.push_back({clav + 4,
                 {0, -0.45f, 0},
                 Shape::CapsuleY,
                 {0.055f, 0.42f, 0},
                 {0, -0.21f, 0},
                 JointKind::Hinge,
                 {1, 0, 0},
                 {},
                 -140,
                 5,
                 0});
    v.push_back({clav + 5,
                 {0, -0.42f, 0},
                 Shape::Box,
                 {0.1f, 0.05f, 0.22f},
                 {0, -0.03f, 0.05f},
                 JointKind::Hinge,
                 {1, 0, 0},
                 {},
                 -30,
                 30,
                 0});
  }
  return v;
}

// Lays the ragdolls out in a 3 by 3 grid, 2.5 apart and centred on zero: i = 5 gives x = 2 * 2.5 -
// 2.5 = 2.5 and z = 1 * 2.5 - 2.5 = 0. With the 0.2 lift the lowest boxes start about 0.225 above
// the ground, whose top is at y = 0.
Vector3 RagdollOrigin(int i) {
  return {static_cast<float>(i % 3) * 2.5f - 2.5f, 0.2f, static_cast<float>(i / 3) * 2.5f - 2.5f};
}

struct Loose {
  Shape shape;
  Vector3 size;
  Vector3 position;
};

// Positions come from the index alone, without a random source, so both worlds and every episode
// get the same ones. Start heights run from 3.0 to 6.0 in steps of 0.6, and there are ten bodies
// of each shape.
std::vector<Loose> LooseBodies() {
  std::vector<Loose> v;
  for (int i = 0; i < kLoose; ++i) {
    Vector3 p{std::sin(i * 1.7f) * 3.5f, 3.0f + static_cast<float>(i % 6) * 0.6f, std::cos(i * 2.3f) * 3.5f};
    switch (i % 3) {
      case 0: v.push_back({Shape::Box, {0.4f, 0.4f, 0.4f}, p}); break;
      case 1: v.push_back({Shape::Sphere, {0.25f, 0, 0}, p}); break;
      default: v.push_back({Shape::CapsuleY, {0.15f, 0.6f, 0}, p}); break;
    }
  }
  return v;
}

// --- the reference: bare Bullet, built by hand ---------------------------------------------------

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

// Converts the table's sizes to Bullet's conventions: boxes take half extents, and capsules take
// only the distance between the cap centres. Radius 0.05 with height 0.3 becomes 0.3 - 2 * 0.05 =
// 0.2.
std::unique_ptr<btCollisionShape> BareShape(Shape s, Vector3 size) {
  switch (s) {
    case Shape::Box: {
      btVector3 half = Bt(size) * 0.5f;
      auto box = std::make_unique<btBoxShape>(half);
      // Caps the collision margin at a fifth of the thinnest half extent, since 0.04 would be
      // thicker than a small box. The box with edges 0.1, 0.03, 0.06 has a smallest half extent of
      // 0.015 and gets 0.003; the ground keeps 0.04.
      box->setMargin(std::min(0.04f, 0.2f * half[half.minAxis()]));
      return box;
    }
    case Shape::CapsuleX: return std::make_unique<btCapsuleShapeX>(size.x, size.y - 2 * size.x);
    case Shape::CapsuleY: return std::make_unique<btCapsuleShape>(size.x, size.y - 2 * size.x);
    case Shape::Sphere: return std::make_unique<btSphereShape>(size.x);
  }
  return nullptr;
}

// Joint frame basis: cone twist x = axis, z = swing; hinge z = axis.
btMatrix3x3 JointBasis(const Bone& b) {
  btVector3 x, y, z;
  if (b.joint == JointKind::Cone) {
    x = Bt(b.axis).normalized();
    // Removes the part of swing that lies along the axis, so z is perpendicular to x even if the
    // table's vectors are not. Swing must not be parallel to the axis, or a zero vector would be
    // normalized. Axis (0,1,0) with swing (1,0,0) gives x = (0,1,0), z = (1,0,0), y = (0,0,1).
    z = (Bt(b.swing) - x * x.dot(Bt(b.swing))).normalized();
    y = z.cross(x);
  } else {
    z = Bt(b.axis).normalized();
    // Any reference direction works unless it is nearly parallel to the hinge axis, so an axis
    // within about 26 degrees of vertical switches to z. Axis (0,1,0) therefore gives y = (0,0,1)
    // and x = (-1,0,0).
    btVector3 ref = std::fabs(z.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(0, 0, 1);
    y = (ref - z * z.dot(ref)).normalized();
    x = y.cross(z);
  }
  // The constructor takes its values row by row; this order makes x, y and z the columns, so the
  // matrix maps joint space to body space.
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// Bullet's world keeps raw pointers and owns none of the shapes, bodies or constraints, so the
// scene holds them in its own vectors for as long as the world uses them.
class BareScene {
 public:
  BareScene() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    AddStatic(BareShape(Shape::Box, {60, 1, 60}), {0, -0.5f, 0});
    std::vector<Bone> bones = RagdollBones();
    // Bullet scales angular velocity by (1 - d)^dt each step. Solving (1 - d)^dt = 1 / (1 + 0.05 *
    // dt) for d gives this formula, about 0.0487 at dt = 0.02, so each step divides the velocity
    // by 1.001.
    const float angular_damping = 1.0f - std::pow(1.0f + 0.05f * kDt, -1.0f / kDt);
    for (int r = 0; r < kRagdolls; ++r) {
      std::vector<Vector3> origin(bones.size());
      std::vector<btRigidBody*> body(bones.size());
      for (std::size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        // Nothing is rotated at the start, so world positions are plain sums of the local offsets
        // down the chain.
        origin[i] = (b.parent < 0 ? RagdollOrigin(r) : origin[static_cast<std::size_t>(b.parent)]) + b.local;
        body[i] = AddDynamic(BareShape(b.shape, b.size), origin[i] + b.center, angular_damping);
      }
      for (std::size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        if (b.joint == JointKind::None) continue;
        auto p = static_cast<std::size_t>(b.parent);
        btMatrix3x3 basis = JointBasis(b);
        // Both frames describe the same pivot, the bone's transform origin, each seen from its own
        // body's centre. For bone 1 that is (0,-0.1,0) from the bone and (0,0.1,0) from its
        // parent. One basis serves both because the two bodies start unrotated.
        btTransform fa(basis, -Bt(b.center));
        btTransform fb(basis, Bt(origin[i] - (origin[p] + bones[p].center)));
        std::unique_ptr<btTypedConstraint> c;
        constexpr float d2r = 3.14159265f / 180.0f;
        if (b.joint == JointKind::Cone) {
          auto cone = std::make_unique<btConeTwistConstraint>(*body[i], *body[p], fa, fb);
          cone->setLimit(b.a * d2r, b.b * d2r, b.c * d2r);
          c = std::move(cone);
        } else {
          auto hinge = std::make_unique<btHingeConstraint>(*body[i], *body[p], fa, fb);
          hinge->setLimit(b.a * d2r, b.b * d2r);
          c = std::move(hinge);
        }
        // The true flag turns off collisions between the two linked bodies; neighbouring shapes
        // meet or overlap at the joint and would otherwise push against it.
        world_.addConstraint(c.get(), true);
        constraints_.push_back(std::move(c));
      }
    }
    for (const Loose& l : LooseBodies()) AddDynamic(BareShape(l.shape, l.size), l.position, angular_damping);
  }
  // The members are destroyed before world_, whose own destructor still visits the objects
  // registered with it. Everything is unregistered first, constraints ahead of the bodies they
  // refer to.
  ~BareScene() {
    for (auto& c : constraints_) world_.removeConstraint(c.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }
  // Zero substeps makes Bullet take one step of exactly kDt, with no time accumulator and no
  // interpolation, so each call does the same amount of stepping.
  void Step() { world_.stepSimulation(kDt, 0, kDt); }

 private:
  void AddStatic(std::unique_ptr<btCollisionShape> shape, Vector3 at) {
    // Mass 0 makes the body static. The info holds a raw shape pointer, which stays valid when the
    // unique_ptr moves into shapes_.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    info.m_startWorldTransform.setOrigin(Bt(at));
    info.m_friction = 0.6f;
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    world_.addRigidBody(bodies_.back().get());
    shapes_.push_back(std::move(shape));
  }
  btRigidBody* AddDynamic(std::unique_ptr<btCollisionShape> shape, Vector3 at, float angular_damping) {
    btVector3 inertia;
    // Inertia must be computed for the same mass that is passed to the body below; every dynamic
    // body here weighs 1.
    shape->calculateLocalInertia(1.0f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), inertia);
    info.m_startWorldTransform.setOrigin(Bt(at));
    info.m_friction = 0.6f;
    info.m_angularDamping = angular_damping;
    // Well below Bullet's defaults of 0.8 and 1.0, so bodies have to be much stiller before they
    // fall asleep.
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    world_.addRigidBody(bodies_.back().get());
    shapes_.push_back(std::move(shape));
    return bodies_.back().get();
  }

  // Declaration order matters: world_ is built from pointers to the four members above it and must
  // be destroyed before them.
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
};

// --- our layer: the same scene as objects and components -----------------------------------------

void AddCollider(GameObject* go, Shape s, Vector3 size, Vector3 center) {
  switch (s) {
    case Shape::Box: {
      auto* c = go->AddComponent<BoxCollider>();
      c->set_size(size);
      c->set_center(center);
      break;
    }
    case Shape::CapsuleX:
    case Shape::CapsuleY: {
      auto* c = go->AddComponent<CapsuleCollider>();
      c->set_radius(size.x);
      // Passed whole, caps included, whereas BareShape subtracts them for Bullet.
      c->set_height(size.y);
      c->set_direction(s == Shape::CapsuleX ? 0 : 1);
      c->set_center(center);
      break;
    }
    case Shape::Sphere: {
      auto* c = go->AddComponent<SphereCollider>();
      c->set_radius(size.x);
      c->set_center(center);
      break;
    }
  }
}

class LayerScene {
 public:
  LayerScene() : engine_(Config()) {
    GameObject* ground = engine_.CreateGameObject("Ground");
    ground->transform()->set_position({0, -0.5f, 0});
    // No Rigidbody is added to the ground, the counterpart of the mass 0 body in the bare scene.
    AddCollider(ground, Shape::Box, {60, 1, 60}, {});
    std::vector<Bone> bones = RagdollBones();
    for (int r = 0; r < kRagdolls; ++r) {
      GameObject* root = engine_.CreateGameObject("Ragdoll");
      root->transform()->set_position(RagdollOrigin(r));
      std::vector<GameObject*> go(bones.size());
      for (std::size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        // Bones nest under their parents, so each local offset is set as it stands instead of
        // being summed as in BareScene. The root object only carries the ragdoll's position and
        // has no collider or body.
        Transform* parent = b.parent < 0 ? root->transform() : go[static_cast<std::size_t>(b.parent)]->transform();
        go[i] = engine_.CreateGameObject("Bone", parent);
        go[i]->transform()->set_local_position(b.local);
        AddCollider(go[i], b.shape, b.size, b.center);
        go[i]->AddComponent<Rigidbody>();
        if (b.joint == JointKind::Cone) {
          auto* j = go[i]->AddComponent<CharacterJoint>();
          j->set_axis(b.axis);
          j->set_swing_axis(b.swing);
          // The order differs from Bullet's setLimit: twist comes first, as a symmetric low and
          // high, then the two swings, all in degrees. Bone 1 passes -15, 15, 20, 20.
          j->SetLimits(-b.c, b.c, b.a, b.b);
          // The parent's Rigidbody already exists, because parents precede children in the bone
          // list.
          j->set_connected_body(go[static_cast<std::size_t>(b.parent)]->GetComponent<Rigidbody>());
        } else if (b.joint == JointKind::Hinge) {
          auto* j = go[i]->AddComponent<HingeJoint>();
          j->set_axis(b.axis);
          j->SetLimits(true, b.a, b.b);
          j->set_connected_body(go[static_cast<std::size_t>(b.parent)]->GetComponent<Rigidbody>());
        }
      }
    }
    for (const Loose& l : LooseBodies()) {
      GameObject* go = engine_.CreateGameObject("Loose");
      go->transform()->set_position(l.position);
      AddCollider(go, l.shape, l.size, {});
      go->AddComponent<Rigidbody>();
    }
    world_ = &engine_.GetOrAddModule<PhysicsWorld>();
    // Done once after the whole scene is placed, and inside the constructor, so it falls in the
    // untimed part of an episode.
    world_->SyncTransforms();
  }
  // Steps the physics module alone, not a whole engine frame, to stay comparable with
  // BareScene::Step.
  void Step() { world_->Step(kDt); }

 private:
  // Static because it runs in the initializer list, before engine_ exists.
  static EngineConfig Config() {
    EngineConfig cfg;
    cfg.data_dir = "/tmp/tallorder-bench";
    return cfg;
  }
  Engine engine_;
  PhysicsWorld* world_ = nullptr;
};

// Scene needs only a default constructor that builds everything and a Step() that advances it by
// kDt.
template <class Scene>
void RunEpisodes(benchmark::State& state) {
  std::unique_ptr<Scene> scene;
  // Starting at the limit makes the first iteration build the scene through the same branch as
  // every later episode.
  int steps = kEpisodeSteps;
  for (auto _ : state) {
    if (steps == kEpisodeSteps) {
      state.PauseTiming();
      // Frees the old scene before the new one is built, so two never exist at once; assigning
      // directly would construct the new one first.
      scene.reset();
      scene = std::make_unique<Scene>();
      steps = 0;
      state.ResumeTiming();
    }
    scene->Step();
    ++steps;
  }
  state.counters["steps_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RagdollStep_BareBullet(benchmark::State& state) { RunEpisodes<BareScene>(state); }
BENCHMARK(BM_RagdollStep_BareBullet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RagdollStep_OurLayer(benchmark::State& state) { RunEpisodes<LayerScene>(state); }
BENCHMARK(BM_RagdollStep_OurLayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Both worlds stepped alternately, so a busy machine slows them alike: the ratio to trust.
void BM_RagdollStep_Ratio(benchmark::State& state) {
  std::unique_ptr<BareScene> bare;
  std::unique_ptr<LayerScene> ours;
  // One counter drives both worlds, so they are rebuilt together and always compared at the same
  // step of the episode.
  int steps = kEpisodeSteps;
  double bare_s = 0, ours_s = 0;
  for (auto _ : state) {
    if (steps == kEpisodeSteps) {
      state.PauseTiming();
      bare.reset();
      ours.reset();
      bare = std::make_unique<BareScene>();
      ours = std::make_unique<LayerScene>();
      steps = 0;
      state.ResumeTiming();
    }
    auto t0 = std::chrono::steady_clock::now();
    bare->Step();
    // Ends the bare measurement and starts ours, so no time between the two steps goes uncounted.
    auto t1 = std::chrono::steady_clock::now();
    ours->Step();
    auto t2 = std::chrono::steady_clock::now();
    bare_s += std::chrono::duration<double>(t1 - t0).count();
    ours_s += std::chrono::duration<double>(t2 - t1).count();
    ++steps;
  }
  double n = static_cast<double>(state.iterations());
  // Mean microseconds per step: 0.3 s over 1000 iterations reports 300.
  state.counters["bare_us"] = bare_s * 1e6 / n;
  state.counters["ours_us"] = ours_s * 1e6 / n;
  // A ratio of totals, not a mean of per-step ratios, so costly pile-up steps weigh in by the time
  // they take. It reports 0 when no bare time was measured.
  state.counters["ratio"] = bare_s > 0 ? ours_s / bare_s : 0.0;
}
// Each iteration steps both worlds, so the time the library prints is their sum; the counters hold
// the separate figures.
BENCHMARK(BM_RagdollStep_Ratio)->Unit(benchmark::kMicrosecond)->MinTime(4.0);

}  // namespace
