/*
 * Mirrors enabled bodies, colliders and joints into a Bullet world and reports first contacts back
 * to behaviours. Add and Remove keep one record per component and raise dirty flags; SyncStructure
 * later resolves colliders, then bodies, then joints, because each stage uses the one before. A
 * step pushes changed transforms in, sweeps kinematic bodies, simulates, writes dynamic poses
 * back, and runs contact callbacks last. Ray casts push transforms first, so they see current
 * poses. Transform versions and chain hashes tell outside edits from the world's own writes.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/ExceptionBarrier.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using detail::BodyRec;
using detail::ColliderRec;
using detail::FromBt;
using detail::JointRec;
using detail::ToBt;

namespace {

// Contact points further apart than this do not count as touching (Bullet keeps points a little
// beyond the surface in its manifolds).
constexpr float TOUCH_DISTANCE = 0.01f;
// "Unlimited" ray length: far beyond any stage, short enough for float precision at the hit.
constexpr float MAX_RAY_LENGTH = 1.0e4f;
constexpr float FRICTION = 0.6f;
constexpr short DYNAMIC_GROUP = btBroadphaseProxy::DefaultFilter;
constexpr short STATIC_GROUP = btBroadphaseProxy::StaticFilter;
constexpr short ALL_MASK = btBroadphaseProxy::AllFilter;
constexpr short NOT_STATIC_MASK = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  // The smaller id goes into the high half, so the key does not depend on the order of the pair:
  // (7, 3) and (3, 7) both give 3 << 32 | 7.
  return a < b ? (static_cast<std::uint64_t>(a) << 32) | b : (static_cast<std::uint64_t>(b) << 32) | a;
}

// Bullet damping keeps (1 - d)^dt of the velocity per step; drag keeps 1 / (1 + drag × dt).
float DampingFor(float drag, float dt) {
  if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
  // Solves (1 - d)^dt = 1 / (1 + drag × dt) for d. With drag 1 and dt 0.02, 1.02^-50 is about
  // 0.37, so d is about 0.63 and a full step keeps about 0.98 of the velocity. The loss is a power
  // of time, so splitting the step into substeps gives the same total.
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// The collider a Bullet object (and a child index inside a compound) stands for.
ColliderRec* ResolveCollider(const btCollisionObject* o, int child) {
  if (!o) return nullptr;
  if (o->getUserIndex3() == detail::ColliderObject) return static_cast<ColliderRec*>(o->getUserPointer());
  if (o->getUserIndex3() != detail::BodyObject) return nullptr;
  auto* b = static_cast<BodyRec*>(o->getUserPointer());
  if (b->solids.empty()) return nullptr;
  // A lone solid is the body's shape itself, not a compound child, so the child index means
  // nothing and is ignored.
  if (b->solids.size() == 1) return b->solids.front();
  // With several solids, an index of -1 or one past the end gives null, and callers drop that
  // contact or hit.
  return child >= 0 && static_cast<std::size_t>(child) < b->solids.size() ? b->solids[static_cast<std::size_t>(child)]
                                                                          : nullptr;
}

// Tells whether every contact point of the object belongs to one collider. An object that is not
// marked as a collider is taken to be a body, so its user pointer must be a BodyRec.
bool SingleCollider(const btCollisionObject* o) {
  if (o->getUserIndex3() == detail::ColliderObject) return true;
  return static_cast<const BodyRec*>(o->getUserPointer())->solids.size() <= 1;
}

bool Kinematic(const BodyRec* b) { return b && b->body->isKinematicObject(); }

// Two kinematic bodies of one rig (joined by joints that do not collide, directly or through
// other bodies) are posed together by their animation: their overlaps are the rig's own shape,
// never a contact, so the pair skips the narrow phase and the kinematic sweeps.
bool SameKinematicRig(const btCollisionObject* a, const btCollisionObject* b) {
  if (a->getUserIndex3() != detail::BodyObject || b->getUserIndex3() != detail::BodyObject) return false;
  if (!a->isKinematicObject() || !b->isKinematicObject()) return false;
  std::uint32_t rig = static_cast<const BodyRec*>(a->getUserPointer())->rig;
  // Rig 0 means that no rig has been assigned yet and must not match another 0. Once RebuildRigs
  // has run, each body has a nonzero rig, since body ids skip 0.
  return rig != 0 && rig == static_cast<const BodyRec*>(b->getUserPointer())->rig;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (SameKinematicRig(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                       static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject))) {
    if (pair.m_algorithm) {  // contacts from before the bodies became one kinematic rig
      // Bullet builds algorithms inside the dispatcher's own memory, so the destructor is called
      // by hand before that memory is handed back. The null lets the default callback create a new
      // algorithm if the pair later stops being one rig.
      pair.m_algorithm->~btCollisionAlgorithm();
      dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
      pair.m_algorithm = nullptr;
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Broadphase filter: group/mask (static objects never pair with static objects), never two objects
// of one body, and the layer collision matrix.
struct LayerFilter final : btOverlapFilterCallback {
  const unsigned* matrix = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // User index 2 holds the body id and is 0 for static colliders. The zero test is needed, or
    // two objects without a body would count as parts of the same one.
    int ba = a->getUserIndex2();
    if (ba != 0 && ba == b->getUserIndex2()) return false;
    // User index 1 holds the layer. Reading one row is enough for either proxy order because
    // IgnoreLayerCollision keeps the matrix symmetric.
    return (matrix[a->getUserIndex() & 31] >> (b->getUserIndex() & 31)) & 1u;
  }
};

// One pair of colliders touching in this step, before deciding whether it is new.
struct TouchCandidate {
  std::uint64_t key;
  ColliderRec* a;
  ColliderRec* b;
  bool touching;
  btVector3 point;   // midway between the surfaces
  btVector3 normal;  // from b toward a
};

// A first contact to deliver after the step. Holds handles only: callbacks may change anything.
struct EnterEvent {
  Ref<Collider> a, b;
  Ref<Rigidbody> body_a, body_b;
  bool trigger = false;
  Vector3 velocity_a, velocity_b;
  ContactPoint contact;  // as seen from a: the normal points from b toward a; unused for triggers
};

// What one delivery of a first contact works with, kept between steps so that a steady stream
// of contacts does not allocate. One per nesting level (a callback may step the world).
struct DeliveryScratch {
  std::vector<Ref<Behaviour>> targets;
  Collision col;
};

}  // namespace

// Owns the Bullet world and the records behind the components. Member order matters: the world
// comes after the configuration, dispatcher, broadphase and solver it points to, so it is
// destroyed before them. The records come later still and die first, which is why the destructor
// takes their objects out of the world beforehand.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;
  btEmptyShape empty_shape;

  // Records are held by pointer so that their addresses survive growth and swap-removal of the
  // vector; Bullet user pointers, the components and other records all keep raw pointers to them.
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<BodyRec*> order;  // parents before children, for the write-back
  bool order_dirty = false;
  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<JointRec>> joints;
  // Dirty flags let many edits between two syncs cost one rebuild. Setting a flag on a record
  // alone is not enough: the matching flag here must be raised too, or SyncStructure does not look
  // at the records.
  bool structure_dirty = false;
  bool joints_dirty = false;
  std::uint32_t next_collider_id = 1;
  std::uint32_t next_body_id = 1;
  unsigned layer_matrix[32];
  float fixed_dt = 0.02f;

  // Must stay sorted, since WasTouching uses a binary search on it.
  std::vector<std::uint64_t> prev_keys;  // sorted: pairs touching after the last step
  std::vector<std::uint64_t> next_keys;
  std::vector<TouchCandidate> candidates;
  std::vector<std::size_t> sorted;
  std::vector<EnterEvent> events;
  std::vector<std::size_t> entered;
  std::vector<std::size_t> rig_parent;  // by body slot, while the rigs are rebuilt
  std::vector<std::unique_ptr<DeliveryScratch>> delivery_scratch;
  std::size_t delivery_depth = 0;

  Impl() {
    // All bits set means that every pair of layers collides until IgnoreLayerCollision clears one.
    std::fill(std::begin(layer_matrix), std::end(layer_matrix), ~0u);
    filter.matrix = layer_matrix;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet now refreshes bounds in a step for active objects only, so PushTransforms has to
    // update them for objects it moves while they sleep.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    // Constraints go first because they refer to the bodies that are taken out below.
    for (auto& j : joints)
      if (j->constraint) world.removeConstraint(j->constraint.get());
    for (auto& c : colliders)
      if (c->in_world) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
      if (b->in_world) world.removeRigidBody(b->body.get());
  }

  // --- adding and removing Bullet objects -------------------------------------------------------

  void AddBodyToWorld(BodyRec& b) {
    if (b.in_world) return;
    // The layer has to be in place before insertion, because LayerFilter reads it when pairs form.
    b.body->setUserIndex(b.layer);
    // A body without solids gets mask 0, so it pairs with nothing while still moving under forces
    // and joints.
    world.addRigidBody(b.body.get(), DYNAMIC_GROUP, b.solids.empty() ? short(0) : ALL_MASK);
    b.in_world = true;
  }
  void RemoveBodyFromWorld(BodyRec& b) {
    if (!b.in_world) return;
    world.removeRigidBody(b.body.get());
    b.in_world = false;
  }
  void AddObjectToWorld(ColliderRec& c) {
    if (c.in_world || !c.object) return;
    c.object->setUserIndex(c.layer);
    // A trigger on a body joins the dynamic group and so can meet static colliders. A static
    // collider or static trigger masks out the static group, so two of them never form a pair.
    if (c.body)
      world.addCollisionObject(c.object.get(), DYNAMIC_GROUP, ALL_MASK);
    else
      world.addCollisionObject(c.object.get(), STATIC_GROUP, NOT_STATIC_MASK);
    c.in_world = true;
  }
  void RemoveObjectFromWorld(ColliderRec& c) {
    if (!c.in_world) return;
    world.removeCollisionObject(c.object.get());
    c.in_world = false;
  }

  // --- structure ----------------------------------------------------------------------------------

  static BodyRec* NearestBody(Collider* c) {
    for (Transform* t = c->transform(); t; t = t->parent())
      if (auto* rb = t->game_object()->GetComponent<Rigidbody>(); rb && rb->rec_) return rb->rec_;
    return nullptr;
  }

  // Takes a collider off its body and drops its own Bullet object, but keeps its shape and record.
  // Removing a solid marks the body for a rebuild, since the body's shape still includes it.
  void Detach(ColliderRec& c) {
    if (c.body) {
      // c.trigger is the value from the last build, not the component's current one, so it names
      // the list the record is really in even when isTrigger has just been switched.
      auto& list = c.trigger ? c.body->triggers : c.body->solids;
      list.erase(std::remove(list.begin(), list.end(), &c), list.end());
      if (!c.trigger) c.body->shape_dirty = true;
    }
    RemoveObjectFromWorld(c);
    c.object.reset();
    c.body = nullptr;
  }

  // Re-reads a collider's shape and attachment.
  void Resolve(ColliderRec& c) {
    Collider* col = c.collider;
    BodyRec* body = NearestBody(col);
    bool trigger = col->is_trigger();
    Vector3 scale = col->transform()->lossy_scale();
    // When nothing that matters has changed, the Bullet object and its contacts stay as they are.
    // A solid that merely moved on its body ends here too: RebuildBody then computes its new local
    // frame from the body's own dirty flag.
    if (!c.shape_dirty && body == c.body && trigger == c.trigger && scale == c.built_scale) {
      c.resolve_pending = false;
      return;
    }
    Detach(c);
    c.shape = col->BuildShape(scale);
    c.built_scale = scale;
    c.shape_dirty = false;
    c.resolve_pending = false;
    c.trigger = trigger;
    c.body = body;
    c.layer = col->game_object()->layer();
    // A solid gets no Bullet object of its own. It joins the body's list, whose order becomes the
    // compound child order, and RebuildBody places it.
    if (body && !trigger) {
      body->solids.push_back(&c);
      body->shape_dirty = true;
      return;
    }
    // A static collider or a trigger: its own object, placed at its centre.
    c.local = btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(scale, col->center())));
    c.object = std::make_unique<btCollisionObject>();
    c.object->setFriction(FRICTION);
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserPointer(&c);
    c.object->setUserIndex3(detail::ColliderObject);
    // Sharing the body's id makes LayerFilter refuse pairs between a trigger and its own body or
    // that body's other triggers.
    c.object->setUserIndex2(body ? static_cast<int>(body->id) : 0);
    int flags = trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (body) {
      // A body's trigger is moved from its transform rather than by forces, so it is kinematic,
      // and it is kept from falling asleep.
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      c.object->setActivationState(DISABLE_DEACTIVATION);
      body->triggers.push_back(&c);
    } else {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    c.object->setCollisionFlags(flags);
    c.object->setWorldTransform(detail::PoseOf(*col->transform()) * c.local);
    c.chain_hash = detail::ChainHash(col->transform(), nullptr);
    btVector3 lo, hi;
    c.shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 ext = hi - lo;
    // A quarter of the thinnest extent: a box of 1 × 1 × 0.4 gives 0.1. SweepKinematics sweeps
    // moves longer than this and leaves shorter ones to the ordinary contact test.
    c.sweep_min = 0.25f * ext[ext.minAxis()];
    AddObjectToWorld(c);
    // Static objects only wake for moving bodies; their bounds are refreshed when they are moved.
    if (!body) c.object->setActivationState(ISLAND_SLEEPING);
  }

  // Recomputes a body's shape, centre of mass and inertia from its solids. The body leaves the
  // world first and re-enters at the end, so that Bullet drops the contacts and bounds that
  // belonged to the old shape.
  void RebuildBody(BodyRec& b) {
    b.shape_dirty = false;
    Rigidbody* rb = b.rb;
    Transform* t = rb->transform();
    RemoveBodyFromWorld(b);
    btTransform pose = detail::PoseOf(*t);
    btTransform pose_inv = pose.inverse();
    btCollisionShape* shape = &empty_shape;
    b.compound.reset();
    b.com.setIdentity();
    b.unit_inertia = btVector3(0.1f, 0.1f, 0.1f);
    for (ColliderRec* s : b.solids) {
      Transform* ct = s->collider->transform();
      btTransform world_frame(ToBt(ct->rotation()), ToBt(ct->TransformPoint(s->collider->center())));
      // The frame of the collider's centre relative to the body's transform without scale. Scale
      // is already in the shape's size and in the position that TransformPoint returns, so it must
      // not be applied again.
      s->local = pose_inv * world_frame;
      // The chain stops below the body, so moving the whole body leaves this value alone while
      // moving a child on it changes it.
      s->chain_hash = detail::ChainHash(ct, t);
    }
    if (b.solids.size() == 1) {
      shape = b.solids.front()->shape.get();
      // A single collider is used without a compound: Bullet's body frame simply sits at the
      // collider's centre, and com records the offset from the transform.
      b.com = b.solids.front()->local;
      shape->calculateLocalInertia(1.0f, b.unit_inertia);
    } else if (b.solids.size() > 1) {
      // A temporary compound in the transform's frame, used just to find the common centre of mass
      // and principal axes. The one that Bullet keeps is built afterwards, relative to that
      // result.
      btCompoundShape placed(false, static_cast<int>(b.solids.size()));
      std::vector<btScalar> masses;
      float total = 0.0f;
      for (ColliderRec* s : b.solids) {
        placed.addChildShape(s->local, s->shape.get());
        // Volume stands in for mass, as if all parts had equal density. The lower bound keeps the
        // total above zero for the division below.
        float v = std::max(s->collider->Volume(s->built_scale), 1e-9f);
        masses.push_back(v);
        total += v;
      }
      // Volumes 3 and 1 become 0.75 and 0.25. Since the masses add up to 1, the inertia that comes
      // out is per unit of mass, and ApplySettings can multiply it by the real mass.
      for (auto& m : masses) m /= total;
      btTransform principal;
      placed.calculatePrincipalAxisTransform(masses.data(), principal, b.unit_inertia);
      b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, static_cast<int>(b.solids.size()));
      btTransform principal_inv = principal.inverse();
      // Bullet expects a body's origin at its centre of mass with a diagonal inertia, so each
      // child is moved into the principal frame. Adding them in the order of solids keeps the
      // child index usable as an index into that list.
      for (ColliderRec* s : b.solids) b.compound->addChildShape(principal_inv * s->local, s->shape.get());
      b.com = principal;
      shape = b.compound.get();
    }
    b.com_inv = b.com.inverse();
    b.body->setCollisionShape(shape);
    b.body->setWorldTransform(pose * b.com);
    // Bullet derives a kinematic body's velocity from the difference between this pose and the
    // world pose. Setting both keeps a shifted centre of mass from looking like motion.
    b.body->setInterpolationWorldTransform(pose * b.com);
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 ext = hi - lo;
    b.sweep_min = b.solids.empty() ? 0.0f : 0.25f * ext[ext.minAxis()];
    // Has to follow the lines above, as it reads unit_inertia and sweep_min.
    ApplySettings(b);
    AddBodyToWorld(b);
    // Constraint frames are given relative to the centre of mass, which may just have moved, so
    // the body's joints are rebuilt in the joint stage of the same sync.
    for (JointRec* j : b.joints) j->dirty = true;
    if (!b.joints.empty()) joints_dirty = true;
  }

  // Copies the Rigidbody's settings onto the Bullet body. It can run again at any time without a
  // shape rebuild, because it starts from the stored unit_inertia and sweep_min.
  void ApplySettings(BodyRec& b) {
    Rigidbody* rb = b.rb;
    btRigidBody& r = *b.body;
    int flags = r.getCollisionFlags();
    if (rb->is_kinematic()) {
      r.setMassProps(0.0f, btVector3(0, 0, 0));
      // Mass 0 marks a Bullet body static; ours stays kinematic so the world keeps moving it.
      r.setCollisionFlags((flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT);
      r.forceActivationState(DISABLE_DEACTIVATION);
      r.setGravity(btVector3(0, 0, 0));
      r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    } else {
      r.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      r.setMassProps(rb->mass(), b.unit_inertia * rb->mass());
      // A body that was kinematic still carries the state that forbids sleeping. Plain
      // setActivationState does not leave that state, hence the forced call.
      if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
      r.setDeactivationTime(0);
      if (rb->use_gravity()) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(world.getGravity());
      } else {
        // Without this flag Bullet would put the world's gravity back on the body when it
        // re-enters the world.
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
      }
    }
    r.updateInertiaTensor();
    // Damping depends on the step length, which is why Step calls this method again for all bodies
    // when dt changes.
    r.setDamping(DampingFor(rb->drag(), fixed_dt), DampingFor(rb->angular_drag(), fixed_dt));
    int c = rb->constraints();
    r.setLinearFactor(
        btVector3(c & FreezePositionX ? 0.f : 1.f, c & FreezePositionY ? 0.f : 1.f, c & FreezePositionZ ? 0.f : 1.f));
    r.setAngularFactor(
        btVector3(c & FreezeRotationX ? 0.f : 1.f, c & FreezeRotationY ? 0.f : 1.f, c & FreezeRotationZ ? 0.f : 1.f));
    if (rb->collision_detection_mode() == CollisionDetectionMode::Continuous && !rb->is_kinematic() &&
        b.sweep_min > 0) {
      r.setCcdMotionThreshold(b.sweep_min);
      // For a unit box the threshold is 0.25 and the swept sphere's radius 0.2, which is less than
      // the half extent of 0.5, so the sphere fits inside the shape.
      r.setCcdSweptSphereRadius(b.sweep_min * 0.8f);
    } else {
      // A motion threshold of zero turns Bullet's continuous test off.
      r.setCcdMotionThreshold(0);
    }
  }

  void RemoveConstraint(JointRec& j) {
    // j.a and j.b are set only together with a constraint, so without one there is no body list to
    // clean up.
    if (!j.constraint) return;
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    for (BodyRec* b : {j.a, j.b})
      if (b) b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), &j), b->joints.end());
    // Both bodies have dropped the joint by now. Remove(Rigidbody) relies on that: its loop ends
    // because each call shortens the body's joint list.
    j.a = j.b = nullptr;
  }

  // Takes the joint's frame, and the connected body's side of it, from the current transforms.
  static void Anchor(JointRec& j) {
    Joint* joint = j.joint;
    Transform* ta = joint->transform();
    Rigidbody* rb_b = joint->connected_body().get();
    btTransform frame_world(ToBt(ta->rotation() * joint->FrameRotation()), ToBt(ta->TransformPoint(joint->anchor())));
    // Both sides describe the same world frame, so the current placement becomes the rest pose.
    // The frames are stored relative to the transforms, not the centres of mass, so a later change
    // of colliders does not invalidate them; BuildJoint adds the offset.
    j.frame_a = detail::PoseOf(*ta).inverse() * frame_world;
    j.frame_b = rb_b ? detail::PoseOf(*rb_b->transform()).inverse() * frame_world : frame_world;
    j.anchored = true;
    j.to_world = rb_b == nullptr;
  }

  // Drops the old constraint and builds a new one if both ends are available. Each early return
  // leaves the joint without a constraint and no longer dirty; it then waits until a body enters
  // the world or the joint is changed, which marks it dirty again.
  void BuildJoint(JointRec& j) {
    j.dirty = false;
    RemoveConstraint(j);
    Joint* joint = j.joint;
    auto* rb_a = joint->game_object()->GetComponent<Rigidbody>();
    if (!rb_a || !rb_a->rec_) {
      // A missing component is reported once per stay in the world, while a Rigidbody that is
      // merely out of the world is waited for in silence.
      if (!rb_a && !j.warned) {
        j.warned = true;
        Log::Warning("Joint on " + joint->transform()->GetPath() + " needs a Rigidbody on the same object");
      }
      return;
    }
    Rigidbody* rb_b = joint->connected_body().get();
    if (rb_b == rb_a) return;
    if (j.anchored && !j.to_world && !rb_b) return;  // the connected body is gone: the joint is broken
    // The far side was stored in world space while nothing was connected, so it has to be taken
    // again relative to the body that is there now.
    if (j.anchored && j.to_world && rb_b) Anchor(j);
    if (rb_b && !rb_b->rec_) return;  // waits for the connected body to enter
    BodyRec* a = rb_a->rec_;
    BodyRec* b = rb_b ? rb_b->rec_ : nullptr;
    if (!j.anchored) Anchor(j);
    if (!j.to_world && !b) return;  // anchored to a body that has gone since
    btTransform fa = a->com_inv * j.frame_a;
    // Multiplying the offset on the right turns it about the joint frame's own axes. With no
    // connected body, frame_b is used as a world frame against Bullet's fixed body.
    btTransform fb = (b ? b->com_inv * j.frame_b : j.frame_b) * btTransform(ToBt(joint->ConnectedFrameOffset()));
    j.constraint = joint->BuildConstraint(*a->body, b ? *b->body : btTypedConstraint::getFixedBody(), fa, fb);
    if (!j.constraint) return;
    // The second argument switches collisions between the linked bodies off, so it is the negation
    // of enable_collision.
    world.addConstraint(j.constraint.get(), !joint->enable_collision());
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    if (b) b->joints.push_back(&j);
    UpdateJointEnabled(j);
  }

  // Needs a built constraint, and so a non-null j.a. A joint is live if either side can move:
  // kinematic with kinematic, or kinematic with the world, is switched off, while kinematic with
  // dynamic stays on.
  static void UpdateJointEnabled(JointRec& j) {
    bool live = !Kinematic(j.a) || (j.b && !Kinematic(j.b));
    if (j.constraint->isEnabled() == live) return;
    j.constraint->setEnabled(live);
    if (live) {
      // A sleeping body would not react to a constraint that has just been switched on, so both
      // sides are woken.
      j.a->body->activate();
      if (j.b) j.b->body->activate();
    }
  }

  // Joint islands: union-find over the bodies' slots.
  void RebuildRigs() {
    rig_parent.resize(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) rig_parent[i] = i;
    auto find = [&](std::size_t i) {
      while (rig_parent[i] != i) {
        // Halves the path while walking up, which keeps later lookups short.
        rig_parent[i] = rig_parent[rig_parent[i]];
        i = rig_parent[i];
      }
      return i;
    };
    for (auto& j : joints) {
      // Joints to the world and joints whose bodies may collide do not merge rigs.
      if (!j->constraint || !j->a || !j->b || j->joint->enable_collision()) continue;
      std::size_t x = find(j->a->slot), y = find(j->b->slot);
      if (x != y) rig_parent[x] = y;
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->rig = bodies[find(i)]->id;
  }

  void SyncStructure() {
    // Read before the flags are cleared below. RebuildBody can raise joints_dirty in the first
    // stage, so the joint stage tests that flag afresh instead of using this value.
    const bool changed = structure_dirty || joints_dirty;
    if (structure_dirty) {
      // Resolve may replace a shape that a body still refers to. The body loop that follows puts
      // the new one in, so nothing may step or query the world between the two loops.
      structure_dirty = false;
      for (auto& c : colliders)
        if (c->resolve_pending || c->shape_dirty) Resolve(*c);
      for (auto& b : bodies)
        if (b->shape_dirty) RebuildBody(*b);
    }
    if (joints_dirty) {
      joints_dirty = false;
      for (auto& j : joints)
        if (j->dirty) BuildJoint(*j);
    }
    if (changed) RebuildRigs();
  }

  void EnsureOrder() {
    if (!order_dirty) return;
    order_dirty = false;
    order.clear();
    for (auto& b : bodies) {
      int d = 0;
      for (Transform* t = b->rb->transform()->parent(); t; t = t->parent()) ++d;
      b->depth = d;
      order.push_back(b.get());
    }
    // Writing a parent's pose carries its children along, so shallower bodies come first; ties
    // keep their order in bodies.
    std::stable_sort(order.begin(), order.end(),
                     [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
  }

  // --- poses ---------------------------------------------------------------------------------------

  // Pushes changed transforms into Bullet. `refresh_aabbs`: outside a step, where Bullet will not
  // update the bounds of moved objects itself.
  void PushTransforms(bool refresh_aabbs) {
    SyncStructure();
    bool rebuilt = false;
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      if (!b.in_world) continue;
      Transform* t = b.rb->transform();
      int layer = b.rb->game_object()->layer();
      // Bullet filters pairs when they form, so a new layer takes effect by leaving and
      // re-entering the world.
      if (layer != b.layer) {
        b.layer = layer;
        RemoveBodyFromWorld(b);
        AddBodyToWorld(b);
      }
      btRigidBody& r = *b.body;
      if (r.isKinematicObject()) {
        // A kinematic body follows its transform, so a change anywhere up the parent chain moves
        // it and the whole chain is hashed.
        std::uint64_t h = detail::ChainHash(t, nullptr);
        if (h != b.chain_hash) {
          b.chain_hash = h;
          r.setWorldTransform(detail::PoseOf(*t) * b.com);
          if (refresh_aabbs) world.updateSingleAabb(&r);
          rebuilt |= CheckScale(b);
        }
      } else {
        // Saved before the simulation, because afterwards the solver has already removed the
        // approach speed that contact reports need.
        b.last_velocity = r.getLinearVelocity();
        // A dynamic body reacts to edits of its own transform only. A moved parent does not drag
        // it along: WriteBack restores its world pose after the step.
        if (t->version() != b.own_version) {
          b.own_version = t->version();
          btTransform p = detail::PoseOf(*t) * b.com;
          r.setWorldTransform(p);
          r.setInterpolationWorldTransform(p);
          // A body placed by hand may have been asleep; it has to wake to fall or collide from its
          // new position.
          r.activate(true);
          world.updateSingleAabb(&r);
          rebuilt |= CheckScale(b);
        }
      }
      // A child collider that moved on its body, or left it (re-parented elsewhere).
      for (ColliderRec* s : b.solids)
        if (s->collider->game_object() != b.rb->game_object() &&
            detail::ChainHash(s->collider->transform(), t) != s->chain_hash) {
          // The child may have moved on this body or left it. Resolve looks up the owner again,
          // and the body's dirty flag recomputes the local frames if it stayed.
          s->resolve_pending = true;
          b.shape_dirty = true;
          rebuilt = true;
        }
    }
    for (auto& cp : colliders) {
      ColliderRec& c = *cp;
      // Solids have no object in the world and are skipped here; they were checked with their body
      // above.
      if (!c.in_world) continue;
      Transform* t = c.collider->transform();
      int layer = c.collider->game_object()->layer();
      if (layer != c.layer) {
        c.layer = layer;
        RemoveObjectFromWorld(c);
        AddObjectToWorld(c);
      }
      std::uint64_t h = detail::ChainHash(t, nullptr);
      if (h == c.chain_hash) continue;
      c.chain_hash = h;
      c.object->setWorldTransform(detail::PoseOf(*t) * c.local);
      world.updateSingleAabb(c.object.get());
      // Re-parenting may have put it under a body, or taken it from its body.
      bool moved_owner = c.body ? !t->IsChildOf(*c.body->rb->transform()) : NearestBody(c.collider) != nullptr;
      if (moved_owner || !(t->lossy_scale() == c.built_scale)) {
        c.resolve_pending = true;
        // A change of owner alone keeps the shape's size, so the shape is marked only when the
        // scale differs.
        c.shape_dirty = !(t->lossy_scale() == c.built_scale);
        rebuilt = true;
      }
    }
    // The loops above only raise flags, since Resolve edits the solids lists they walk over. The
    // second sync then applies all changes before the caller steps or queries.
    if (rebuilt) {
      structure_dirty = true;
      SyncStructure();
    }
  }

  // Marks solids whose world scale no longer matches their built shape and returns whether there
  // were any. The caller must then run a sync; the body itself is flagged when Resolve detaches
  // the collider.
  bool CheckScale(BodyRec& b) {
    bool changed = false;
    for (ColliderRec* s : b.solids)
      if (!(s->collider->transform()->lossy_scale() == s->built_scale)) {
        s->shape_dirty = true;
        changed = true;
      }
    return changed;
  }

  // Copies simulated poses to the transforms of dynamic bodies. Kinematic bodies are left out,
  // since for them the transform is the source and Bullet the copy.
  void WriteBack() {
    EnsureOrder();
    for (BodyRec* b : order) {
      if (!b->in_world) continue;
      btRigidBody& r = *b->body;
      if (r.isKinematicObject()) continue;
      Transform* t = b->rb->transform();
      std::uint64_t ph = detail::ChainHash(t->parent(), nullptr);
      // A sleeping body is skipped if its transform still stands where the last write left it. If
      // a parent has moved, the hash differs and the body's world pose is written again.
      if (!r.isActive() && ph == b->parent_hash && t->version() == b->own_version) continue;
      // Bullet's pose is that of the centre of mass; com_inv undoes the offset that was applied on
      // the way in.
      btTransform w = r.getWorldTransform() * b->com_inv;
      t->SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
      // Recording the version after the world's own write keeps the next PushTransforms from
      // taking it for an outside edit.
      b->own_version = t->version();
      b->parent_hash = ph;
    }
  }

  // --- contacts ------------------------------------------------------------------------------------

  bool WasTouching(std::uint64_t key) const { return std::binary_search(prev_keys.begin(), prev_keys.end(), key); }

  // Finds the nearest collider that a swept shape newly meets, leaving out the object itself, its
  // body's other objects, its kinematic rig and ignored layers.
  struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    Impl* impl;
    const btCollisionObject* self;
    ColliderRec* self_collider;
    int self_body;
    int self_layer;
    ColliderRec* hit = nullptr;
    SweepCallback(Impl* i, const btCollisionObject* s, ColliderRec* sc, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), impl(i), self(s), self_collider(sc) {
      self_body = s->getUserIndex2();
      self_layer = sc->layer;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o == self || (self_body != 0 && o->getUserIndex2() == self_body)) return false;
      if (!(proxy->m_collisionFilterGroup & ALL_MASK) || !(DYNAMIC_GROUP & proxy->m_collisionFilterMask)) return false;
      if (SameKinematicRig(self, o)) return false;
      return (impl->layer_matrix[self_layer & 31] >> (o->getUserIndex() & 31)) & 1u;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderRec* c = ResolveCollider(r.m_hitCollisionObject, child);
      // Returning the unchanged fraction lets the sweep go on, so a collider that is already
      // touching does not hide a new one behind it.
      if (!c || impl->WasTouching(PairKey(self_collider->id, c->id))) return m_closestHitFraction;
      // The broadphase test saw the object's layer, which for a body is the Rigidbody's. The
      // collider hit inside it may be on another layer, so its own is tested too.
      if (!((impl->layer_matrix[self_layer & 31] >> (c->layer & 31)) & 1u)) return m_closestHitFraction;
      hit = c;
      return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
    }
  };

  // Sweeps one convex shape of a kinematic body along its move; records the first new collider hit.
  void Sweep(const btCollisionObject* self, ColliderRec* self_collider, const btCollisionShape* shape,
             const btTransform& from, const btTransform& to) {
    if (!shape->isConvex()) return;
    SweepCallback cb(this, self, self_collider, from.getOrigin(), to.getOrigin());
    world.convexSweepTest(static_cast<const btConvexShape*>(shape), from, to, cb, 0.0f);
    if (!cb.hit) return;
    // The candidate counts as touching whatever the end pose is, so a fast body that passes right
    // through something thin is still reported.
    candidates.push_back(TouchCandidate{PairKey(self_collider->id, cb.hit->id), self_collider, cb.hit, true,
                                        cb.m_hitPointWorld, cb.m_hitNormalWorld});
  }

  // Catches contacts that kinematic bodies would skip by moving far in one step. It has to run
  // once per step, after the new poses are pushed, because it also replaces step_pose with the
  // current pose for the next comparison.
  void SweepKinematics() {
    for (auto& bp : bodies) {
      BodyRec& b = *bp;
      if (!b.in_world || !b.body->isKinematicObject()) continue;
      const btTransform& now = b.body->getWorldTransform();
      btTransform before = b.step_pose * b.com;
      b.step_pose = now * b.com_inv;
      // Compares squared lengths of the centre's move: with sweep_min 0.25, a move of 0.1 is left
      // to the normal contact test and one of 0.6 is swept. Rotation in place does not start a
      // sweep.
      if (b.solids.empty() || (now.getOrigin() - before.getOrigin()).length2() <= b.sweep_min * b.sweep_min) continue;
      if (b.solids.size() == 1) {
        Sweep(b.body.get(), b.solids.front(), b.body->getCollisionShape(), before, now);
      } else {
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
          Sweep(b.body.get(), b.solids[static_cast<std::size_t>(i)], b.compound->getChildShape(i),
                before * b.compound->getChildTransform(i), now * b.compound->getChildTransform(i));
      }
    }
    // The same for triggers on kinematic bodies, which have their own objects. Static colliders
    // have no body and are skipped.
    for (auto& cp : colliders) {
      ColliderRec& c = *cp;
      if (!c.in_world || !c.body || !c.body->body->isKinematicObject()) continue;
      const btTransform& now = c.object->getWorldTransform();
      btTransform before = c.step_pose * c.local;
      c.step_pose = detail::PoseOf(*c.collider->transform());
      if ((now.getOrigin() - before.getOrigin()).length2() > c.sweep_min * c.sweep_min)
        Sweep(c.object.get(), &c, c.shape.get(), before, now);
    }
  }

  void CollectManifolds() {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int points = m->getNumContacts();
      if (points == 0) continue;
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      // When each side is one collider, the whole manifold is one pair, and its deepest point
      // speaks for it. Distances are negative under penetration, so of 0.004 and -0.02 the second
      // is chosen.
      if (SingleCollider(o0) && SingleCollider(o1)) {
        ColliderRec* a = ResolveCollider(o0, -1);
        ColliderRec* b = ResolveCollider(o1, -1);
        if (!a || !b) continue;
        int best = 0;
        for (int p = 1; p < points; ++p)
          if (m->getContactPoint(p).getDistance() < m->getContactPoint(best).getDistance()) best = p;
        const btManifoldPoint& pt = m->getContactPoint(best);
        candidates.push_back(TouchCandidate{PairKey(a->id, b->id), a, b, pt.getDistance() < TOUCH_DISTANCE,
                                            (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f,
                                            pt.m_normalWorldOnB});
        continue;
      }
      // With a compound, points of one manifold can belong to different colliders. Each becomes
      // its own candidate, and FindEnters merges those with equal keys.
      for (int p = 0; p < points; ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        ColliderRec* a = ResolveCollider(o0, pt.m_index0);
        ColliderRec* b = ResolveCollider(o1, pt.m_index1);
        if (!a || !b) continue;
        // Points beyond the touch distance are passed on as not touching rather than dropped,
        // because FindEnters uses them to keep an existing contact alive.
        candidates.push_back(TouchCandidate{PairKey(a->id, b->id), a, b, pt.getDistance() < TOUCH_DISTANCE,
                                            (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f,
                                            pt.m_normalWorldOnB});
      }
    }
  }

  static Vector3 VelocityOf(const BodyRec* b) {
    if (!b) return {};
    return FromBt(b->body->isKinematicObject() ? b->body->getLinearVelocity() : b->last_velocity);
  }

  // Turns this step's candidates into the pairs that began touching; keeps the touching set.
  void FindEnters() {
    events.clear();
    next_keys.clear();
    sorted.resize(candidates.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    // Groups candidates by pair and keeps discovery order inside a group, so the first touching
    // point found is the one reported. Indices are sorted so that the candidates themselves stay
    // in place.
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t x, std::size_t y) {
      return candidates[x].key != candidates[y].key ? candidates[x].key < candidates[y].key : x < y;
    });
    entered.clear();
    for (std::size_t i = 0; i < sorted.size();) {
      std::size_t first = sorted[i];
      std::uint64_t key = candidates[first].key;
      bool touching = false;
      std::size_t touch_index = first;
      for (; i < sorted.size() && candidates[sorted[i]].key == key; ++i)
        if (!touching && candidates[sorted[i]].touching) {
          touching = true;
          touch_index = sorted[i];
        }
      bool was = WasTouching(key);
      // A known pair stays in the set as long as it has any candidate, even one beyond the touch
      // distance. A gap that wavers between 0.008 and 0.012 therefore gives one enter, not many.
      // Keys arrive in ascending order without repeats, which keeps the set ready for binary
      // search.
      if (was || touching) next_keys.push_back(key);
      if (!was && touching) entered.push_back(touch_index);
    }
    std::swap(prev_keys, next_keys);
    std::sort(entered.begin(), entered.end());  // discovery order
    for (std::size_t idx : entered) {
      const TouchCandidate& t = candidates[idx];
      EnterEvent e;
      e.a = t.a->collider;
      e.b = t.b->collider;
      if (t.a->body) e.body_a = t.a->body->rb;
      if (t.b->body) e.body_b = t.b->body->rb;
      // One trigger in the pair is enough to make it a trigger event, which carries no contact
      // point.
      e.trigger = t.a->trigger || t.b->trigger;
      e.velocity_a = VelocityOf(t.a->body);
      e.velocity_b = VelocityOf(t.b->body);
      if (!e.trigger) e.contact = ContactPoint{FromBt(t.point), FromBt(t.normal).normalized()};
      events.push_back(std::move(e));
    }
    candidates.clear();
  }

  // Copies the behaviours into a list before any callback runs, since callbacks may add or remove
  // components while the list is being worked through.
  static void CollectTargets(GameObject* go, std::vector<Ref<Behaviour>>& out) {
    if (!IsAlive(go) || !go->active_in_hierarchy()) return;
    for (auto& c : go->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->destroy_pending()) out.emplace_back(b);
  }

  void DeliverSide(Collider* self, Rigidbody* self_body, Collider* other, Rigidbody* other_body, const EnterEvent& e,
                   bool self_is_a) {
    // One push is enough, as the depth grows by one at a time. The scratch objects are held by
    // pointer, so a nested delivery that enlarges the vector does not invalidate this one's
    // reference.
    if (delivery_scratch.size() <= delivery_depth) delivery_scratch.push_back(std::make_unique<DeliveryScratch>());
    DeliveryScratch& scratch = *delivery_scratch[delivery_depth];
    struct Nest {
      std::size_t& depth;
      // Raises the depth for the length of this call and lowers it on each way out, including the
      // early return below.
      explicit Nest(std::size_t& d) : depth(d) { ++depth; }
      ~Nest() { --depth; }
    } nest(delivery_depth);
    std::vector<Ref<Behaviour>>& targets = scratch.targets;
    targets.clear();
    CollectTargets(self->game_object(), targets);
    // The body's object is added only if it differs from the collider's, or its behaviours would
    // be called twice.
    if (self_body && self_body->game_object() != self->game_object()) CollectTargets(self_body->game_object(), targets);
    if (targets.empty()) return;
    Collision& col = scratch.col;
    col.collider = nullptr;
    col.rigidbody = nullptr;
    col.game_object = nullptr;
    col.transform = nullptr;
    col.relative_velocity = Vector3();
    col.contacts.clear();
    if (!e.trigger) {
      col.collider = other;
      col.rigidbody = other_body;
      col.game_object = other->game_object();
      col.transform = other_body ? other_body->transform() : other->transform();
      // The other side's velocity as seen from this one: if self moves at 3 along x toward a
      // resting object, the result is -3 along x. The normal is flipped for side b so that it
      // points toward self on both sides.
      col.relative_velocity = self_is_a ? e.velocity_b - e.velocity_a : e.velocity_a - e.velocity_b;
      col.contacts.push_back(e.contact);
      if (!self_is_a) col.contacts.back().normal = -col.contacts.back().normal;
    }
    for (auto& h : targets) {
      Behaviour* b = h.get();
      // An earlier callback in this loop may have destroyed a target or switched its object off,
      // so this is tested again just before each call.
      if (!h.alive() || !b->game_object()->active_in_hierarchy()) continue;
      if (e.trigger)
        CatchAndLog([&] { return HookSite("OnTriggerEnter", b); }, [&] { b->OnTriggerEnter(other); });
      else
        CatchAndLog([&] { return HookSite("OnCollisionEnter", b); }, [&] { b->OnCollisionEnter(col); });
    }
  }

  // Being alive is not enough: a collider disabled by a callback has lost its record and gets no
  // further events.
  static bool InWorld(Collider* c) { return c && c->rec_ && IsAlive(c); }

  void Dispatch() {
    if (events.empty()) return;
    std::vector<EnterEvent> batch;
    batch.swap(events);  // callbacks may step queries that reuse the member vectors
    for (const EnterEvent& e : batch) {
      // Checked before each side, because the callbacks of the first may remove either collider
      // from the world.
      if (!InWorld(e.a.get()) || !InWorld(e.b.get())) continue;
      DeliverSide(e.a.get(), e.body_a.get(), e.b.get(), e.body_b.get(), e, true);
      if (!InWorld(e.a.get()) || !InWorld(e.b.get())) continue;
      DeliverSide(e.b.get(), e.body_b.get(), e.a.get(), e.body_a.get(), e, false);
    }
    batch.clear();
    if (events.empty()) events.swap(batch);  // keep the capacity
  }

  void UpdateJoints() {
    for (auto& j : joints)
      if (j->constraint) UpdateJointEnabled(*j);
  }
};

// --- PhysicsWorld --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  // Takes the step length from the engine at once, so that bodies added before the first step get
  // damping for the right dt.
  if (Engine* e = Engine::Current()) impl_->fixed_dt = static_cast<float>(e->time().fixed_delta_time);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep() {
  Engine* e = Engine::Current();
  Step(e ? static_cast<float>(e->time().fixed_delta_time) : 0.02f);
}

// Runs one fixed step. The order matters: poses go in before the sweeps and the simulation,
// results are written back before contacts are gathered, and callbacks come last because they may
// change anything, even step the world again. A dt of zero or less does nothing.
void PhysicsWorld::Step(float dt) {
  if (dt <= 0.0f) return;
  Impl& m = *impl_;
  if (dt != m.fixed_dt) {
    m.fixed_dt = dt;
    for (auto& b : m.bodies) m.ApplySettings(*b);
  }
  m.PushTransforms(false);
  m.UpdateJoints();
  m.SweepKinematics();
  float sub = dt / static_cast<float>(substeps_);
  // A maximum of 0 substeps makes Bullet advance by exactly the time given, without its own clock.
  // A dt of 0.02 with 4 substeps runs four steps of 0.005.
  for (int i = 0; i < substeps_; ++i) m.world.stepSimulation(sub, 0, sub);
  m.WriteBack();
  m.CollectManifolds();
  m.FindEnters();
  m.Dispatch();
}

Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::set_gravity(Vector3 g) {
  impl_->world.setGravity(ToBt(g));
  for (auto& b : impl_->bodies) b->body->activate();
}

// The lower bound also protects Step, which divides by this number.
void PhysicsWorld::set_substeps(int n) { substeps_ = std::clamp(n, 1, 16); }

int PhysicsWorld::solver_iterations() const { return impl_->world.getSolverInfo().m_numIterations; }

void PhysicsWorld::set_solver_iterations(int n) { impl_->world.getSolverInfo().m_numIterations = std::max(1, n); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " + std::to_string(b));
    return;
  }
  Impl& m = *impl_;
  unsigned before = m.layer_matrix[a];
  if (ignore) {
    // Both directions are written because LayerFilter reads only one of them: for layers 2 and 5,
    // bit 5 of row 2 and bit 2 of row 5.
    m.layer_matrix[a] &= ~(1u << b);
    m.layer_matrix[b] &= ~(1u << a);
  } else {
    m.layer_matrix[a] |= 1u << b;
    m.layer_matrix[b] |= 1u << a;
  }
  // The two bits change together, so comparing row a is enough to see that nothing changed and to
  // avoid the costly re-entry.
  if (before == m.layer_matrix[a]) return;
  // Bullet filters pairs only when they form: re-enter everything so the new matrix applies.
  for (auto& c : m.colliders)
    if (c->in_world) {
      m.RemoveObjectFromWorld(*c);
      m.AddObjectToWorld(*c);
    }
  for (auto& bp : m.bodies)
    if (bp->in_world) {
      m.RemoveBodyFromWorld(*bp);
      m.AddBodyToWorld(*bp);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !((impl_->layer_matrix[a] >> b) & 1u);
}

unsigned PhysicsWorld::LayerCollisionMask(int layer) const {
  return layer >= 0 && layer < 32 ? impl_->layer_matrix[layer] : 0u;
}

namespace {

// Collects ray hits on colliders that pass the layer mask and the trigger setting, either the
// nearest one or all of them.
struct RayCallback final : btCollisionWorld::RayResultCallback {
  int mask;
  bool hit_triggers;
  bool all;
  struct Hit {
    ColliderRec* collider;
    btScalar fraction;
    btVector3 normal;
  };
  std::vector<Hit> hits;  // all: every hit; else the nearest only
  RayCallback(int m, bool t, bool a) : mask(m), hit_triggers(t), all(a) {}

  bool Accepts(const ColliderRec* c) const {
    return c && ((static_cast<unsigned>(mask) >> (c->layer & 31)) & 1u) && (hit_triggers || !c->trigger) &&
           IsAlive(c->collider);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex3() == detail::ColliderObject)
      return Accepts(static_cast<const ColliderRec*>(o->getUserPointer()));
    // A body is let through without a layer test, because which of its colliders the ray meets is
    // known only in addSingleResult.
    return o->getUserIndex3() == detail::BodyObject;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = ResolveCollider(r.m_collisionObject, child);
    // The unchanged fraction lets the ray continue, so a refused collider does not block one
    // behind it.
    if (!Accepts(c)) return m_closestHitFraction;
    btVector3 n =
        normal_in_world ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (all) {
      hits.push_back(Hit{c, r.m_hitFraction, n});
      m_collisionObject = r.m_collisionObject;
      // In this mode the fraction is never lowered, so Bullet keeps reporting farther hits as
      // well.
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hits.assign(1, Hit{c, r.m_hitFraction, n});
    return r.m_hitFraction;
  }
};

// Turns a fraction of the ray into a distance and a point: fraction 0.25 of length 40 is distance
// 10. This relies on a direction of unit length. For a collider on a body, the transform is the
// body's, not the collider's.
RaycastHit MakeHit(const RayCallback::Hit& h, const Ray& ray, float length) {
  RaycastHit out;
  out.distance = h.fraction * length;
  out.point = ray.origin + ray.direction * out.distance;
  out.normal = FromBt(h.normal).normalized();
  out.collider = h.collider->collider;
  if (h.collider->body) {
    out.rigidbody = h.collider->body->rb;
    out.transform = h.collider->body->rb->transform();
  } else {
    out.transform = h.collider->collider->transform();
  }
  return out;
}

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float max_distance, int layer_mask,
                           QueryTriggerInteraction q) {
  Impl& m = *impl_;
  m.PushTransforms(true);
  float length = std::min(max_distance, MAX_RAY_LENGTH);
  // The negated test also refuses a NaN length, and the second one a zero direction. On failure
  // hit is left untouched.
  if (!(length > 0.0f) || ray.direction.sqr_magnitude() < 0.5f) return false;
  bool triggers =
      q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queries_hit_triggers_);
  RayCallback cb(layer_mask, triggers, false);
  m.world.rayTest(ToBt(ray.origin), ToBt(ray.GetPoint(length)), cb);
  if (cb.hits.empty()) return false;
  hit = MakeHit(cb.hits.front(), ray, length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float max_distance, int layer_mask,
                                                 QueryTriggerInteraction q) {
  Impl& m = *impl_;
  m.PushTransforms(true);
  std::vector<RaycastHit> out;
  float length = std::min(max_distance, MAX_RAY_LENGTH);
  if (!(length > 0.0f) || ray.direction.sqr_magnitude() < 0.5f) return out;
  bool triggers =
      q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queries_hit_triggers_);
  RayCallback cb(layer_mask, triggers, true);
  m.world.rayTest(ToBt(ray.origin), ToBt(ray.GetPoint(length)), cb);
  // Bullet reports hits in the order it visits objects, so they have to be sorted by distance
  // here.
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
  for (const auto& h : cb.hits) out.push_back(MakeHit(h, ray, length));
  return out;
}

void PhysicsWorld::SyncTransforms() { impl_->PushTransforms(true); }

void PhysicsWorld::SyncStructure() { impl_->SyncStructure(); }

std::size_t PhysicsWorld::bullet_object_count() {
  // Pending edits are applied first, so the count matches the components enabled now rather than
  // those at the last step.
  impl_->SyncStructure();
  return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

std::size_t PhysicsWorld::bullet_constraint_count() {
  impl_->SyncStructure();
  return static_cast<std::size_t>(impl_->world.getNumConstraints());
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet_world() { return impl_->world; }

// --- registration ----------------------------------------------------------------------------------

void PhysicsWorld::Add(Rigidbody* rb) {
  Impl& m = *impl_;
  auto rec = std::make_unique<BodyRec>();
  BodyRec& b = *rec;
  b.rb = rb;
  b.id = m.next_body_id++;
  // Zero marks objects without a body, so the counter skips it when it wraps.
  if (m.next_body_id == 0) m.next_body_id = 1;
  b.slot = m.bodies.size();
  b.layer = rb->game_object()->layer();
  // The body starts with the empty shape and outside Bullet's world; the next sync gives it its
  // real shape and adds it.
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, &m.empty_shape, btVector3(0.1f, 0.1f, 0.1f));
  info.m_friction = FRICTION;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex2(static_cast<int>(b.id));
  b.body->setUserIndex3(detail::BodyObject);
  b.body->setSleepingThresholds(0.1f, 0.1f);
  Transform* t = rb->transform();
  b.body->setWorldTransform(detail::PoseOf(*t));
  // Starting from the present pose keeps the first sweep from seeing a jump from the origin.
  b.step_pose = detail::PoseOf(*t);
  b.own_version = t->version();
  b.parent_hash = detail::ChainHash(t->parent(), nullptr);
  b.chain_hash = detail::ChainHash(t, nullptr);
  rb->rec_ = &b;
  rb->world_ = this;
  m.bodies.push_back(std::move(rec));
  m.order_dirty = true;
  m.structure_dirty = true;
  m.joints_dirty = true;
  b.shape_dirty = true;
  // Colliders below may belong to this body now.
  for (Collider* c : rb->game_object()->GetComponentsInChildren<Collider>(false))
    if (c->rec_) c->rec_->resolve_pending = true;
  for (auto& j : m.joints)
    if (!j->constraint) j->dirty = true;
  // The body enters Bullet at the next sync, with its shape; until then forces and velocities
  // still act on it.
  if (!rb->is_kinematic()) {
    // Velocities set or saved while the body was out of the world take effect now.
    b.body->setLinearVelocity(ToBt(rb->pending_velocity_));
    b.body->setAngularVelocity(ToBt(rb->pending_angular_velocity_));
  }
}

void PhysicsWorld::Remove(Rigidbody* rb) {
  Impl& m = *impl_;
  BodyRec* b = rb->rec_;
  if (!b) return;
  if (!rb->is_kinematic()) {
    // Kept on the component so that a disabled body goes on at the same speed when it is enabled
    // again.
    rb->pending_velocity_ = FromBt(b->body->getLinearVelocity());
    rb->pending_angular_velocity_ = FromBt(b->body->getAngularVelocity());
  }
  while (!b->joints.empty()) {
    JointRec* j = b->joints.back();
    m.RemoveConstraint(*j);
    // The joint's record stays and waits, since only its constraint depended on this body.
    j->dirty = true;
    m.joints_dirty = true;
  }
  // Walks over a copy, because Detach erases from the list. The freed colliders are resolved at
  // the next sync, when they join a body further up or become static.
  for (ColliderRec* c : std::vector<ColliderRec*>(b->solids)) {
    m.Detach(*c);
    c->resolve_pending = true;
  }
  for (ColliderRec* c : std::vector<ColliderRec*>(b->triggers)) {
    m.Detach(*c);
    c->resolve_pending = true;
  }
  m.RemoveBodyFromWorld(*b);
  // Cleared before that sync, so NearestBody no longer finds this body.
  rb->rec_ = nullptr;
  rb->world_ = nullptr;
  std::size_t slot = b->slot;
  if (slot + 1 != m.bodies.size()) {
    // The last record moves into the gap and takes over its slot number, so removal needs no
    // shifting. RebuildRigs depends on slots matching positions.
    m.bodies[slot] = std::move(m.bodies.back());
    m.bodies[slot]->slot = slot;
  }
  m.bodies.pop_back();
  m.order.erase(std::remove(m.order.begin(), m.order.end(), b), m.order.end());
  m.structure_dirty = true;
}

// Applies changed settings at once and wakes the body so that they show. For a body out of the
// world nothing is done; its settings are read when it is rebuilt on entry.
void PhysicsWorld::SettingsChanged(Rigidbody* rb) {
  if (!rb->rec_) return;
  impl_->ApplySettings(*rb->rec_);
  rb->rec_->body->activate();
}

void PhysicsWorld::KinematicChanged(Rigidbody* rb) {
  BodyRec* b = rb->rec_;
  if (!b) return;
  Impl& m = *impl_;
  Transform* t = rb->transform();
  btTransform p = detail::PoseOf(*t) * b->com;
  // On a switch the transform decides the pose, and all velocities are cleared so that none is
  // carried over into the other mode.
  b->body->setWorldTransform(p);
  b->body->setInterpolationWorldTransform(p);
  b->body->setLinearVelocity(btVector3(0, 0, 0));
  b->body->setAngularVelocity(btVector3(0, 0, 0));
  b->body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b->body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  b->step_pose = detail::PoseOf(*t);
  // Change markers for both modes are refreshed, so the next PushTransforms does not treat this
  // placement as a new edit.
  b->chain_hash = detail::ChainHash(t, nullptr);
  b->own_version = t->version();
  b->parent_hash = detail::ChainHash(t->parent(), nullptr);
  // Re-entering resets Bullet's bookkeeping of static, kinematic and dynamic bodies.
  m.RemoveBodyFromWorld(*b);
  m.ApplySettings(*b);
  m.AddBodyToWorld(*b);
  b->body->activate(true);
  // Whether a joint is live depends on which of its bodies are kinematic, so each is decided
  // again.
  for (JointRec* j : b->joints) Impl::UpdateJointEnabled(*j);
}

void PhysicsWorld::Add(Collider* c) {
  Impl& m = *impl_;
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = c;
  rec->id = m.next_collider_id++;
  if (m.next_collider_id == 0) m.next_collider_id = 1;
  rec->slot = m.colliders.size();
  rec->step_pose = detail::PoseOf(*c->transform());
  // Only the record is made here. Its dirty flags start out true, so the next sync builds the
  // shape and finds the body.
  c->rec_ = rec.get();
  c->world_ = this;
  m.colliders.push_back(std::move(rec));
  m.structure_dirty = true;
}

void PhysicsWorld::Remove(Collider* c) {
  Impl& m = *impl_;
  ColliderRec* rec = c->rec_;
  if (!rec) return;
  // Detach must come while the record still exists, since it takes the record out of the body's
  // list.
  m.Detach(*rec);
  c->rec_ = nullptr;
  c->world_ = nullptr;
  std::size_t slot = rec->slot;
  if (slot + 1 != m.colliders.size()) {
    m.colliders[slot] = std::move(m.colliders.back());
    m.colliders[slot]->slot = slot;
  }
  m.colliders.pop_back();
  m.structure_dirty = true;
}

void PhysicsWorld::ShapeChanged(Collider* c) {
  if (!c->rec_) return;
  c->rec_->shape_dirty = true;
  impl_->structure_dirty = true;
}

void PhysicsWorld::Add(Joint* j) {
  Impl& m = *impl_;
  auto rec = std::make_unique<JointRec>();
  rec->joint = j;
  rec->slot = m.joints.size();
  // Anchored at once, even if the constraint has to wait for a body, so that the rest pose is the
  // one at the moment of entry.
  Impl::Anchor(*rec);
  j->rec_ = rec.get();
  j->world_ = this;
  m.joints.push_back(std::move(rec));
  m.joints_dirty = true;
}

void PhysicsWorld::Remove(Joint* j) {
  Impl& m = *impl_;
  JointRec* rec = j->rec_;
  if (!rec) return;
  m.RemoveConstraint(*rec);
  j->rec_ = nullptr;
  j->world_ = nullptr;
  std::size_t slot = rec->slot;
  if (slot + 1 != m.joints.size()) {
    m.joints[slot] = std::move(m.joints.back());
    m.joints[slot]->slot = slot;
  }
  m.joints.pop_back();
}

void PhysicsWorld::JointChanged(Joint* j, bool reanchor) {
  if (!j->rec_) return;
  // Done right away rather than at the next sync, so the rest pose comes from the transforms as
  // they are at the call. A change of limits leaves the old frames in place.
  if (reanchor) Impl::Anchor(*j->rec_);
  j->rec_->dirty = true;
  impl_->joints_dirty = true;
}

}  // namespace engine
