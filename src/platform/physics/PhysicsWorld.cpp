/*
 * Keeps a Bullet world in step with the game's colliders, bodies and joints, and advances it by
 * fixed steps. Registration calls mark or queue most of the work, and sync() then builds collision
 * objects, body shapes and constraints before it pushes changed transforms into Bullet.
 * fixedStep() syncs, simulates once, writes poses back to the transforms, puts resting bodies to
 * sleep and sends contact reports last. The PhysObject records tie the two sides together: each
 * collision object's user pointer leads to one, and colliders and bodies point to the same record.
 * Dirty flags on Impl decide what the next sync or step rebuilds, so code that changes structure
 * must set the matching flag.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

using detail::fromBt;
using detail::PhysObject;
using detail::toBt;

namespace {

// Unity-like surface combination: the average of both sides.
btScalar averageCombine(const btCollisionObject* a, const btCollisionObject* b) {
  // Surfaces of 0.6 and 0.2 give 0.4, the same whichever body comes first.
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
// Bullet's own rule multiplies the two values, so a ball of 0.8 on ground of 0 would not bounce at
// all; averaged, the pair gets 0.4.
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// A sphere's contact must lie straight below its centre along the (corrected) normal. Edge
// contacts sit off-centre, where a rolling wheel's surface moves into the ground, and the
// solver then kicks the wheel up at every triangle seam.
void recentreSphereContact(btManifoldPoint& cp, const btCollisionObjectWrapper* sphere,
                           const btCollisionObjectWrapper* other, bool sphereIsA) {
  const auto* s = static_cast<const btSphereShape*>(sphere->getCollisionShape());
  btVector3 c = sphere->getWorldTransform().getOrigin();
  // Bullet's contact normal points from B towards A, so it has to be turned round when the sphere
  // is B. From here on toSphere points from the ground to the sphere in both cases.
  btVector3 toSphere = sphereIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
  btVector3 surface = sphereIsA ? cp.m_positionWorldOnB : cp.m_positionWorldOnA;
  // Distance along the normal from the ground point to the sphere's surface, negative on overlap.
  // With radius 0.5, the centre 0.48 above flat ground gives -0.02: onSphere lies at height -0.02
  // and onOther, moved back by dist, at 0.
  btScalar dist = (c - surface).dot(toSphere) - s->getRadius();
  btVector3 onSphere = c - toSphere * s->getRadius();
  btVector3 onOther = onSphere - toSphere * dist;
  cp.m_distance1 = dist;
  if (sphereIsA) {
    cp.m_positionWorldOnA = onSphere;
    cp.m_positionWorldOnB = onOther;
    // The local points must change together with the world points: Bullet recomputes the world
    // points of a kept contact from the local ones, and would otherwise bring the old off-centre
    // position back.
    cp.m_localPointA = sphere->getWorldTransform().invXform(onSphere);
    cp.m_localPointB = other->getWorldTransform().invXform(onOther);
  } else {
    cp.m_positionWorldOnB = onSphere;
    cp.m_positionWorldOnA = onOther;
    cp.m_localPointB = sphere->getWorldTransform().invXform(onSphere);
    cp.m_localPointA = other->getWorldTransform().invXform(onOther);
  }
}

// Only mesh ground asks for this callback: it removes the bumps at internal triangle edges.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                  const btCollisionObjectWrapper* w1, int partId1, int index1) {
  // During a mesh collision the wrapper's shape is the single triangle being tested, not the whole
  // mesh, so the type tells which side is the ground.
  bool tri0 = w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
  bool tri1 = w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
  if (tri1) btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
  if (tri0) btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
  // Comes after the edge adjustment because the recentring reads the normal which that adjustment
  // may have changed.
  if (tri1 && w0->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    recentreSphereContact(cp, w0, w1, true);
  } else if (tri0 && w1->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    recentreSphereContact(cp, w1, w0, false);
  }
  return true;
}

// A NaN or infinite pose handed to Bullet would spread through boxes and contacts, so
// syncTransforms asks this before it takes over a changed transform.
bool poseFinite(const Transform& t) {
  return detail::finite(t.position()) && detail::finite(t.rotation());
}

// The offset is turned by the rotation but not scaled. Callers with a collider centre multiply it
// by lossyScale first; a centre of mass is passed as it is.
btTransform poseOf(const Transform& t, const Vec3& localOffset) {
  Quat q = t.rotation();
  Vec3 p = t.position() + q * localOffset;
  return btTransform(toBt(q), toBt(p));
}

// Damping per step that matches v *= 1 / (1 + drag * dt) for the fixed step.
btScalar bulletDamping(float drag, float dt) {
  // Bullet multiplies velocity by (1 - damping)^dt each step, so the wanted factor is raised to
  // -1/dt here. With drag 0.5 and dt 0.02 the factor is 1/1.01; keep is 1.01^-50, about 0.608, and
  // damping about 0.392. Over one step 0.608^0.02 gives 0.990 again. Zero, negative or NaN input
  // means no damping.
  if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
  double keep = std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt);
  return static_cast<btScalar>(std::clamp(1.0 - keep, 0.0, 1.0));
}

// Runs for each overlapping broadphase pair before its shapes are tested. Rules that can change
// while a pair exists, such as layers and ignores, are checked here because the broadphase filter
// is asked only when a pair is made.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto& impl = static_cast<PhysicsWorld::Impl::Dispatcher&>(d).impl;
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  PhysObject* oa = detail::objectOf(a);
  PhysObject* ob = detail::objectOf(b);
  if (oa && ob) {
    if (!impl.pairAllowed(*oa, *ob)) {
      // The matrix may have changed since the pair was made: drop its contacts now.
      if (pair.m_algorithm) {
        // The algorithm lives in memory handed out by the dispatcher, so it is destroyed by hand
        // and given back there. The null pointer lets Bullet create a new one if the pair is
        // allowed again later.
        pair.m_algorithm->~btCollisionAlgorithm();
        d.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
      }
      return;
    }
    // Trigger overlaps must be fresh each step; kept points would outlive the overlap.
    if (pair.m_algorithm &&
        (oa->kind == PhysObject::Kind::Trigger || ob->kind == PhysObject::Kind::Trigger)) {
      // Unless neither side moved since the last step tested the pair (a trigger is never
      // asleep, so every step tests its pairs): the points found then still hold. Triggers
      // laid along the track next to ground, coins and each other cost nothing this way.
      if (oa->still && ob->still) return;
      // The list is shared scratch space: resize(0) empties it but keeps its memory, so clearing
      // trigger contacts need not allocate at each pair.
      auto& held = impl.triggerManifolds;
      held.resize(0);
      pair.m_algorithm->getAllContactManifolds(held);
      for (int i = 0; i < held.size(); ++i) held[i]->clearManifold();
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

}  // namespace

void PhysicsWorld::Impl::World::integrateTransforms(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    PhysObject* o = detail::objectOf(body);
    if (!o || !o->rb) continue;
    // The cap is applied after the solver has set the velocities and before they turn the body.
    // The vector is scaled as a whole, so the axis stays: with a limit of 7, a spin of 14 about z
    // is halved to 7 about z. Squared lengths keep the square root for bodies that are over the
    // limit.
    btScalar limit = o->rb->maxAngularVelocity();
    btVector3 w = body->getAngularVelocity();
    btScalar len2 = w.length2();
    if (len2 > limit * limit && len2 > 0) body->setAngularVelocity(w * (limit / std::sqrt(len2)));
  }
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

// Active objects, and sleeping bodies too: a box the broadphase sees unchanged for a few steps
// moves to its tree of fixed boxes and back on waking, and that churn allocates tree nodes.
// A sleeping body that has not moved gets back the box it has, without working it out again.
void PhysicsWorld::Impl::World::updateAabbs() {
  // Bit for bit on purpose: a body that has not moved keeps the very same bits.
  // NOLINTBEGIN(bugprone-suspicious-memory-comparison)
  auto same = [](const btTransform& a, const btTransform& b) {
    // Each row compares three numbers, since the fourth slot of a Bullet vector is padding and may
    // differ between equal poses.
    const btMatrix3x3& x = a.getBasis();
    const btMatrix3x3& y = b.getBasis();
    return std::memcmp(x[0].m_floats, y[0].m_floats, 3 * sizeof(btScalar)) == 0 &&
           std::memcmp(x[1].m_floats, y[1].m_floats, 3 * sizeof(btScalar)) == 0 &&
           std::memcmp(x[2].m_floats, y[2].m_floats, 3 * sizeof(btScalar)) == 0 &&
           std::memcmp(a.getOrigin().m_floats, b.getOrigin().m_floats, 3 * sizeof(btScalar)) == 0;
  };
  // NOLINTEND(bugprone-suspicious-memory-comparison)
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* co = m_collisionObjects[i];
    PhysObject* o = detail::objectOf(co);
    if (o) {
      // Only what the step does not move itself can stay still between two steps.
      const bool fixed = co->isStaticOrKinematicObject();
      // Must be worked out before the record below is overwritten, as it compares this step with
      // the previous one. An object seen for the first time, or one that was dynamic last time,
      // has stillKnown false and counts as moved for one step.
      o->still = fixed && o->stillKnown && o->stillShape == co->getCollisionShape() &&
                 same(o->stillPose, co->getWorldTransform());
      o->stillKnown = fixed;
      o->stillShape = co->getCollisionShape();
      o->stillPose = co->getWorldTransform();
    }
    if (co->isActive()) {
      // Active objects take the full path and lose their kept box. The first step asleep therefore
      // computes the box once more and stores it, and only later steps can reuse it.
      updateSingleAabb(co);
      if (o) o->aabbKept = false;
      continue;
    }
    if (co->isStaticOrKinematicObject()) continue;
    // The interpolation pose is compared as well because Bullet can widen a rigid body's box to
    // cover that pose too; a match on the world pose alone could keep a box that is too small.
    if (o && o->aabbKept && o->aabbShape == co->getCollisionShape() &&
        same(o->aabbPose, co->getWorldTransform()) &&
        same(o->aabbInterpolated, co->getInterpolationWorldTransform())) {
      btBroadphaseProxy* proxy = co->getBroadphaseHandle();
      // Copied by value because setAabb writes to the same proxy these bounds come from.
      const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
      getBroadphase()->setAabb(proxy, lo, hi, getDispatcher());
      continue;
    }
    updateSingleAabb(co);
    if (o) {
      o->aabbKept = true;
      o->aabbShape = co->getCollisionShape();
      o->aabbPose = co->getWorldTransform();
      o->aabbInterpolated = co->getInterpolationWorldTransform();
    }
  }
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                             btBroadphaseProxy* p1) const {
  // Asked when two boxes start to overlap, so it refuses only what stays true for as long as both
  // objects exist in this form. Colliders and triggers of one body never pair with each other.
  PhysObject* a = detail::objectOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  PhysObject* b = detail::objectOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return true;
  // Nothing ever happens between two colliders without a body.
  if (!a->hasBody() && !b->hasBody()) return false;
  return a->rb != b->rb;
}

namespace {
// A ride keeps a few dozen contact pairs; Bullet's default pools hold 4096 of each (3.6 MB
// held from the first frame) and take more from the heap when full.
btDefaultCollisionConstructionInfo smallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(o), config(smallPools()), dispatcher(&config, *this) {
  // The world keeps pointers to the dispatcher, broadphase, solver and configuration, so those
  // have to exist first and outlive it.
  world = std::make_unique<World>(&dispatcher, &broadphase, &solver, &config);
  world->getPairCache()->setOverlapFilterCallback(&filter);
  dispatcher.setNearCallback(&nearCallback);
  world->setGravity(toBt(o.gravity()));
  // Joint chains (bike and rider) need more passes than the default 10 to stay stiff; 12 is what
  // the tuned bike asks for.
  btContactSolverInfo& si = world->getSolverInfo();
  si.m_numIterations = 12;
  // Overlaps deeper than 0.02 are pushed apart by a separate correction that adds no velocity, so
  // a body that sank in is not shot out. A contact at -0.01 is still corrected through the
  // velocity, one at -0.05 is not.
  si.m_splitImpulse = 1;
  si.m_splitImpulsePenetrationThreshold = -0.02f;
  world->setForceUpdateAllAabbs(false);
  // These three hooks are globals of Bullet, not settings of this world: they apply to every
  // Bullet world in the process.
  gContactAddedCallback = &contactAdded;
  gCalculateCombinedFrictionCallback = &averageCombine;
  gCalculateCombinedRestitutionCallback = &averageRestitution;
  // All bits set means every layer collides with every other until IgnoreLayerCollision clears a
  // pair.
  layerMatrix.fill(~0u);
}

PhysicsWorld::Impl::~Impl() {
  // Constraints go first, while the bodies they refer to still exist. After that the components
  // lose their pointers into this world, because they can outlive it, and only then are the
  // objects taken out and freed.
  for (Joint* j : joints) destroyJointConstraint(*j);
  for (Joint* j : joints) j->registered_ = false;
  for (Collider* c : colliders) {
    c->object_ = nullptr;
    c->body_ = nullptr;
    c->registered_ = false;
  }
  for (Rigidbody* rb : bodies) rb->object_ = nullptr;
  for (auto& o : objects) removeFromWorld(*o);
  objects.clear();
  // Shapes live in colliders that may outlive the world; drop them so none refers back.
  for (Collider* c : colliders) c->shape_.reset();
}

// The full rule for one pair at this moment. A solid pair needs a dynamic side, since nothing else
// can be pushed. A trigger pair needs only a body on one side, so a kinematic mover can set off a
// trigger although it would not collide with the ground.
bool PhysicsWorld::Impl::pairAllowed(const PhysObject& a, const PhysObject& b) const {
  bool trigger = a.kind == PhysObject::Kind::Trigger || b.kind == PhysObject::Kind::Trigger;
  if (trigger) {
    if (!a.hasBody() && !b.hasBody()) return false;
  } else if (!a.dynamic() && !b.dynamic()) {
    return false;
  }
  if (a.rb && a.rb == b.rb) return false;
  if (!layersCollide(a.layerNow, b.layerNow)) return false;
  // The flags spare a search through the ignore list: rebuildObjectIgnores marks both sides of
  // each pair, so one unmarked side already proves that the pair is not listed.
  return !a.ignores || !b.ignores || !objectsIgnored(a, b);
}

bool PhysicsWorld::Impl::objectsIgnored(const PhysObject& a, const PhysObject& b) const {
  for (const auto& [x, y] : objectIgnores) {
    if ((x == &a && y == &b) || (x == &b && y == &a)) return true;
  }
  return false;
}

// Turns the lasting list of collider serials into pointers to the current objects. Ignores are
// held per object, and a body's colliders share one, so a pair naming one of them covers the whole
// body. The pointers go stale when an object is freed, hence ignoresDirty after each change of
// objects.
void PhysicsWorld::Impl::rebuildObjectIgnores() {
  ignoresDirty = false;
  objectIgnores.clear();
  for (auto& o : objects) o->ignores = false;
  if (colliderIgnores.empty()) return;
  auto find = [&](std::uint64_t serial) -> Collider* {
    for (Collider* c : colliders) {
      if (c->serial() == serial) return c;
    }
    return nullptr;
  };
  for (const auto& [s1, s2] : colliderIgnores) {
    Collider* c1 = find(s1);
    Collider* c2 = find(s2);
    // A collider without an object is passed over but its pair stays in colliderIgnores, so the
    // ignore takes effect once the collider gets an object.
    if (c1 && c2 && c1->object_ && c2->object_) {
      objectIgnores.emplace_back(c1->object_, c2->object_);
      c1->object_->ignores = c2->object_->ignores = true;
    }
  }
}

PhysObject& PhysicsWorld::Impl::newObject(PhysObject::Kind kind) {
  // Held by unique_ptr so the address stays the same while the vector grows. Bullet's user
  // pointers, object_ in the components and the write order all rely on that.
  auto o = std::make_unique<PhysObject>();
  o->kind = kind;
  o->serial = nextSerial++;
  objects.push_back(std::move(o));
  writeOrderDirty = true;
  return *objects.back();
}

void PhysicsWorld::Impl::destroyObject(PhysObject* o) {
  if (!o) return;
  // Whatever rested on it must fall.
  if (o->kind != PhysObject::Kind::Trigger) wakeAround(*o);
  removeFromWorld(*o);
  auto it =
      std::find_if(objects.begin(), objects.end(), [&](const auto& p) { return p.get() == o; });
  if (it != objects.end()) objects.erase(it);
  // The write order and the ignore list may still hold the freed pointer; both are rebuilt at the
  // next sync, before the step uses them.
  writeOrderDirty = true;
  ignoresDirty = true;
}

void PhysicsWorld::Impl::addToWorld(PhysObject& o) {
  // The kept box and the stillness record belong to an earlier stay in the world, so they are
  // dropped even when the object is already in it.
  o.aabbKept = false;
  o.still = o.stillKnown = false;
  if (o.inWorld || !o.co) return;
  if (btRigidBody* b = o.body()) {
    world->addRigidBody(b);
  } else {
    world->addCollisionObject(o.co.get());
  }
  o.inWorld = true;
  // Only objects that are not bodies make up the cached floor height which sleepFallen uses.
  if (o.kind != PhysObject::Kind::Body) floorDirty = true;
}

void PhysicsWorld::Impl::removeFromWorld(PhysObject& o) {
  if (!o.inWorld || !o.co) return;
  if (btRigidBody* b = o.body()) {
    world->removeRigidBody(b);
  } else {
    world->removeCollisionObject(o.co.get());
  }
  o.inWorld = false;
  if (o.kind != PhysObject::Kind::Body) floorDirty = true;
}

Rigidbody* PhysicsWorld::Impl::ownerBodyOf(const Collider& c) const {
  // The nearest body wins, starting at the collider's own object. A Rigidbody without object_ is
  // not in the world and is passed over, so the collider may belong to one further up.
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->object_) return rb;
  }
  return nullptr;
}

bool PhysicsWorld::Impl::ensureShape(Collider& c, bool onBody) {
  // The scale is built into the shape and an existing shape is reused as it is. A change of size
  // or scale therefore shows only after shape_ has been reset, as colliderChanged does.
  if (!c.shape_) c.shape_.reset(c.createShape(c.transform().lossyScale(), onBody));
  return c.shape_ && c.shape_->shape;
}

void PhysicsWorld::Impl::detachCollider(Collider& c) {
  PhysObject* o = c.object_;
  c.object_ = nullptr;
  c.body_ = nullptr;
  c.childIndex_ = -1;
  if (!o) return;
  ignoresDirty = true;
  // A body's object is shared with its other colliders and stays; a static or trigger object
  // belongs to this collider alone and goes with it.
  if (o->kind == PhysObject::Kind::Body) {
    auto& ch = o->children;
    ch.erase(std::remove(ch.begin(), ch.end(), &c), ch.end());
    if (o->collider == &c) o->collider = nullptr;
    // The body's shape still points into this collider's shape: rebuild it now.
    rebuildBody(*o);
  } else {
    destroyObject(o);
  }
}

void PhysicsWorld::Impl::placeStatic(PhysObject& o) {
  if (!o.collider || !o.co) return;
  // The centre is given in the collider's local space, so it is scaled first: a centre of (0, 1,
  // 0) at scale 2 lies 2 units along the object's own y axis.
  Vec3 offset = o.collider->shapeCenter() * o.collider->transform().lossyScale();
  // Ground that moves leaves or pushes into sleeping bodies: wake them at both places.
  bool ground = o.inWorld && o.kind == PhysObject::Kind::Static;
  if (ground) wakeAround(o);
  o.co->setWorldTransform(poseOf(o.collider->transform(), offset));
  // Static ground is marked as sleeping, and updateAabbs passes over such objects, so its box must
  // be refreshed here or bodies would go on colliding at the old place.
  if (o.inWorld) world->updateSingleAabb(o.co.get());
  if (ground) wakeAround(o);
  floorDirty = true;
}

// Wakes sleeping bodies whose box comes within 0.05 of the given one. The margin catches bodies
// that rest with a small gap: with ground up to y = 1.00, a box starting at 1.04 is woken and one
// at 1.06 is not.
void PhysicsWorld::Impl::wakeNear(const btVector3& lo, const btVector3& hi) {
  const btVector3 pad(0.05f, 0.05f, 0.05f);
  for (Rigidbody* rb : bodies) {
    PhysObject* o = rb->object_;
    btRigidBody* b = o ? o->body() : nullptr;
    if (!b || !o->inWorld || b->getActivationState() != ISLAND_SLEEPING) continue;
    const btBroadphaseProxy* p = b->getBroadphaseHandle();
    if (p && TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, lo - pad, hi + pad)) wakeBody(b);
  }
}

void PhysicsWorld::Impl::wakeTouching(const btCollisionObject* co) {
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getBody0() == co) wakeBody(m->getBody1());
    if (m->getBody1() == co) wakeBody(m->getBody0());
  }
}

void PhysicsWorld::Impl::wakeAround(PhysObject& o) {
  // Does nothing for an object outside the world, so callers must wake before removing and after
  // adding.
  if (!o.co || !o.inWorld) return;
  wakeBody(o.co.get());
  wakeTouching(o.co.get());
  // Where the world last saw it, and where it is now.
  if (const btBroadphaseProxy* p = o.co->getBroadphaseHandle())
    wakeNear(p->m_aabbMin, p->m_aabbMax);
  if (const btCollisionShape* shape = o.co->getCollisionShape()) {
    btVector3 lo, hi;
    shape->getAabb(o.co->getWorldTransform(), lo, hi);
    wakeNear(lo, hi);
  }
}

void PhysicsWorld::Impl::sleepFallen() {
  // A wheel that rolled off the end of the world would otherwise fall, awake, for ever.
  constexpr btScalar kFallDepth = 25;
  // The lowest point of the fixed objects is cached and worked out again only when one was added,
  // removed or moved. Kinematic bodies move freely, so they are looked at anew each step.
  if (floorDirty) {
    floorDirty = false;
    floorKnown = false;
    for (const auto& o : objects) {
      const btBroadphaseProxy* p = o->co ? o->co->getBroadphaseHandle() : nullptr;
      if (o->kind == PhysObject::Kind::Body || !o->inWorld || !p) continue;
      floorY = floorKnown ? std::min(floorY, p->m_aabbMin.y()) : p->m_aabbMin.y();
      floorKnown = true;
    }
  }
  // Without fixed objects there is no floor to measure from, and no body is put to sleep here.
  if (!floorKnown) return;
  btScalar floor = floorY;
  // Kinematic movers go anywhere: what lies under them is still within reach.
  for (Rigidbody* rb : bodies) {
    const btRigidBody* b = rb->object_ ? rb->object_->body() : nullptr;
    const btBroadphaseProxy* p = b ? b->getBroadphaseHandle() : nullptr;
    if (p && rb->object_->inWorld && b->isKinematicObject())
      floor = std::min(floor, p->m_aabbMin.y());
  }
  for (Rigidbody* rb : bodies) {
    btRigidBody* b = rb->object_ ? rb->object_->body() : nullptr;
    const btBroadphaseProxy* p = b ? b->getBroadphaseHandle() : nullptr;
    if (!p || !rb->object_->inWorld || b->isStaticOrKinematicObject() || !b->isActive() ||
        b->getActivationState() == DISABLE_DEACTIVATION)
      continue;
    // The whole box has to be below the limit: with the floor at -3 its top must be under -28. A
    // body still rising is left alone, as it may come back. Clearing the velocities keeps it from
    // resuming the old fall speed if it is woken.
    if (p->m_aabbMax.y() < floor - kFallDepth && b->getLinearVelocity().y() <= 0) {
      b->setLinearVelocity(btVector3(0, 0, 0));
      b->setAngularVelocity(btVector3(0, 0, 0));
      b->setActivationState(ISLAND_SLEEPING);
    }
  }
}

void PhysicsWorld::Impl::settleResting(float dt) {
  // Bullet's test looks at one step's speed, which a trembling heap never gets under. Over a
  // whole second the trembling cancels out.
  constexpr btScalar kLinearShare = detail::kSleepLinearSpeed;
  constexpr btScalar kAngularShare = detail::kSleepAngularSpeed;
  for (Rigidbody* rb : bodies) {
    PhysObject* o = rb->object_;
    btRigidBody* b = o ? o->body() : nullptr;
    if (!b || !o->inWorld || b->isStaticOrKinematicObject()) continue;
    const int state = b->getActivationState();
    // The reference pose was taken when the current window began, so moved and turned measure net
    // displacement. Shaking back and forth around one spot adds up to almost nothing.
    const btTransform& t = b->getWorldTransform();
    const btScalar moved = (t.getOrigin() - o->restOrigin).length();
    const btScalar turned = t.getRotation().angleShortestPath(o->restRotation);
    // Anything faster than the trembling, or gone further than a whole second allows, is
    // moving for real: it starts again from here.
    const bool moving =
        b->getLinearVelocity().length2() > detail::kTrembleLinear * detail::kTrembleLinear ||
        b->getAngularVelocity().length2() > detail::kTrembleAngular * detail::kTrembleAngular ||
        moved > kLinearShare * detail::kRestWindow || turned > kAngularShare * detail::kRestWindow;
    // Each of these cases starts the count again from the present pose. A body seen for the first
    // time also lands here, because restKnown is still false and there is no pose to compare with.
    if (!rb->sleepsOnAverage() || state == ISLAND_SLEEPING || state == DISABLE_DEACTIVATION ||
        !o->restKnown || moving) {
      o->restKnown = rb->sleepsOnAverage();
      o->restSeconds = o->restClock = 0.0f;
      o->restOrigin = t.getOrigin();
      o->restRotation = t.getRotation();
      continue;
    }
    o->restClock += dt;
    // A window that passed is added to the calm time and the reference moves to the present pose.
    // Slow creep within the limit of one window therefore still counts as rest, however far it
    // adds up over many windows.
    if (o->restClock >= detail::kRestWindow) {
      o->restSeconds += o->restClock;
      o->restClock = 0.0f;
      o->restOrigin = t.getOrigin();
      o->restRotation = t.getRotation();
    }
    // Bullet puts an island to sleep at the next step when every body in it wants to.
    if (o->restSeconds >= detail::kCalmSeconds && !b->wantsSleeping()) {
      b->setActivationState(WANTS_DEACTIVATION);
      b->setDeactivationTime(o->restSeconds);
    }
  }
}

void PhysicsWorld::Impl::wakeAll() {
  for (Rigidbody* rb : bodies) {
    if (rb->object_) wakeBody(rb->object_->co.get());
  }
}

void PhysicsWorld::Impl::assignCollider(Collider& c) {
  // Decides where a collider lives. Solid ones below a body become children of that body's object;
  // triggers, and solid ones without a body, get an object of their own. It can be run again at
  // any time: a collider already in the right place only has body_ refreshed.
  if (!c.registered_) return;
  Rigidbody* rb = ownerBodyOf(c);
  bool onBody = rb && !c.isTrigger();
  if (c.object_) {
    bool same = c.isTrigger()
                    ? (c.object_->kind == PhysObject::Kind::Trigger && c.object_->rb == rb)
                    : (rb ? c.object_ == rb->object_ : c.object_->kind == PhysObject::Kind::Static);
    if (same && c.shape_) {
      c.body_ = rb;
      return;
    }
    detachCollider(c);
  }
  // A triangle mesh built for fixed ground is dropped when the collider joins a body, so that
  // createShape runs again with onBody set.
  if (c.shape_ && c.shape_->triangleMesh && onBody) c.shape_.reset();
  if (!ensureShape(c, onBody)) {
    Log::warnOnce("physics.shape." + c.gameObject().name,
                  "collider on '" + c.gameObject().name + "' has no usable shape");
    // The collider stays registered without an object. It gets another chance with a fresh shape
    // after colliderChanged.
    return;
  }
  c.body_ = rb;
  if (onBody) {
    PhysObject& bo = *rb->object_;
    // The body's shape is only marked here and rebuilt once after all pending colliders are
    // assigned, so three colliders joining one body in a sync cost one rebuild instead of three.
    bo.children.push_back(&c);
    bo.shapeDirty = true;
    shapesDirty = true;
    c.object_ = &bo;
    ignoresDirty = true;
    return;
  }
  PhysObject& o = newObject(c.isTrigger() ? PhysObject::Kind::Trigger : PhysObject::Kind::Static);
  o.collider = &c;
  o.rb = c.isTrigger() ? rb : nullptr;
  o.transform = &c.transform();
  o.layerField = &c.gameObject().layer;
  o.layerNow = *o.layerField;
  o.co = std::make_unique<btCollisionObject>();
  o.co->setUserPointer(&o);
  o.co->setCollisionShape(c.shape_->shape.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // Contacts with a trigger are still found, which the reports need, but the solver does not push
  // anything apart.
  if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Bullet calls contactAdded only for objects with this flag, so only mesh shapes pay for the
  // edge correction.
  if (c.shape_->triangleMesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  o.co->setCollisionFlags(flags);
  o.co->setFriction(c.material().dynamicFriction);
  o.co->setRestitution(c.material().bounciness);
  // Static ground is never woken: its box is refreshed only when game code moves it.
  if (!c.isTrigger()) o.co->setActivationState(ISLAND_SLEEPING);
  c.object_ = &o;
  // Placed before it enters the world, so the broadphase starts with the right box. Waking follows
  // the adding because wakeAround ignores objects outside the world, and noting the change count
  // keeps the next sync from placing it again.
  placeStatic(o);
  addToWorld(o);
  if (o.kind == PhysObject::Kind::Static) wakeAround(o);
  o.seenChange = o.transform->changeCount();
  ignoresDirty = true;
}

void PhysicsWorld::Impl::rebuildBody(PhysObject& o) {
  o.aabbKept = false;
  btRigidBody* body = o.body();
  Rigidbody* rb = o.rb;
  // Set before the early return so that dynamic() matches the body's present kind even when
  // nothing else is done.
  o.isDynamic = body && rb && !rb->isStatic();
  if (!body || !rb) return;
  bool wasIn = o.inWorld;
  // Its shape or mass changes: whatever rests on it must look again.
  if (wasIn) wakeAround(o);
  // The body leaves the world while shape, mass and flags change, since Bullet sorts bodies into
  // static and moving ones, and picks their collision filters, when they are added.
  removeFromWorld(o);
  o.collider = nullptr;
  o.compound.reset();
  const Transform& bt = rb->transform();
  Vec3 com = rb->centerOfMass();
  btCollisionShape* shape = nullptr;
  auto& ch = o.children;
  // A single centred collider on the body's own object can serve as the body's shape directly. An
  // offset, a shifted centre of mass or a collider further down needs a compound to hold the
  // child's pose.
  if (ch.size() == 1 && &ch[0]->gameObject() == &rb->gameObject() &&
      ch[0]->shapeCenter() == Vec3(0.0f) && com == Vec3(0.0f) && ch[0]->shape_) {
    o.collider = ch[0];
    ch[0]->childIndex_ = 0;
    shape = ch[0]->shape_->shape.get();
  } else {
    // The argument turns on a tree over the children: with 5 or more it saves tests, with up to 4
    // each is simply tried.
    o.compound = std::make_unique<btCompoundShape>(ch.size() > 4);
    btTransform inv = btTransform(toBt(bt.rotation()), toBt(bt.position())).inverse();
    btTransform comShift(btQuaternion::getIdentity(), toBt(-com));
    for (std::size_t i = 0; i < ch.size(); ++i) {
      Collider* c = ch[i];
      if (!c->shape_) continue;
      Vec3 offset = c->shapeCenter() * c->transform().lossyScale();
      // Read from right to left: the collider's world pose is brought into body space, then
      // shifted because Bullet's body origin is the centre of mass. With the body at (10, 0, 0),
      // unrotated, a centre of mass of (0, 1, 0) and a collider at (10, 3, 0), the child sits at
      // (0, 3, 0) and then (0, 2, 0).
      btTransform local = comShift * inv * poseOf(c->transform(), offset);
      c->childIndex_ = static_cast<int>(i);
      o.compound->addChildShape(local, c->shape_->shape.get());
    }
    shape = o.compound.get();
  }
  // Mass 0 is how Bullet recognises a body that forces cannot move; its inertia stays zero as
  // well.
  float mass = rb->isStatic() ? 0.0f : rb->mass();
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) {
    if (ch.empty()) {
      // Without colliders there is no extent to take inertia from, and Bullet treats zero inertia
      // as unable to turn. A sphere of radius 0.5 stands in: for mass 2 it gives 0.4 * 2 * 0.25 =
      // 0.2 about each axis.
      if (!o.emptyShape) o.emptyShape = std::make_unique<btSphereShape>(0.5f);
      o.emptyShape->calculateLocalInertia(mass, inertia);
    } else {
      shape->calculateLocalInertia(mass, inertia);
    }
  }
  body->setCollisionShape(shape);
  body->setMassProps(mass, inertia);
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rb->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  body->setWorldTransform(poseOf(bt, com));
  // Both poses are set alike so that the jump to the new place is not taken for motion during the
  // step.
  body->setInterpolationWorldTransform(body->getWorldTransform());
  body->updateInertiaTensor();
  if (!ch.empty()) {
    // A Bullet body has one friction and one restitution, so the first collider's material counts
    // for the whole body.
    body->setFriction(ch.front()->material().dynamicFriction);
    body->setRestitution(ch.front()->material().bounciness);
  }
  o.shapeDirty = false;
  // Has to come before the body is added: addRigidBody gives world gravity to moving bodies unless
  // the flag set here forbids it.
  applyBodySettings(o);
  if (wasIn || rb->object_) addToWorld(o);
  o.seenChange = o.transform ? o.transform->changeCount() : ~0ull;
}

void PhysicsWorld::Impl::applyBodySettings(PhysObject& o) {
  btRigidBody* body = o.body();
  Rigidbody* rb = o.rb;
  if (!body || !rb) return;
  // Damping is fitted to the current fixed step, so a new step length reaches a body only when its
  // settings are applied again. Without an engine 0.02 s is assumed.
  float dt = Engine::exists() ? Time::fixedDeltaTime() : 0.02f;
  body->setDamping(bulletDamping(rb->drag(), dt), bulletDamping(rb->angularDrag(), dt));
  int f = body->getFlags();
  if (rb->useGravity()) {
    f &= ~BT_DISABLE_WORLD_GRAVITY;
    body->setFlags(f);
    body->setGravity(world->getGravity());
  } else {
    f |= BT_DISABLE_WORLD_GRAVITY;
    body->setFlags(f);
    body->setGravity(btVector3(0, 0, 0));
  }
  RigidbodyConstraints c = rb->constraints();
  using RC = RigidbodyConstraints;
  // A factor of 0 stops forces and the solver from changing the velocity on that axis.
  btVector3 lin(hasFlag(c, RC::FreezePositionX) ? 0 : 1, hasFlag(c, RC::FreezePositionY) ? 0 : 1,
                hasFlag(c, RC::FreezePositionZ) ? 0 : 1);
  btVector3 ang(hasFlag(c, RC::FreezeRotationX) ? 0 : 1, hasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                hasFlag(c, RC::FreezeRotationZ) ? 0 : 1);
  body->setLinearFactor(lin);
  body->setAngularFactor(ang);
  // The factors hold back changes only, so speed already present on a frozen axis must be removed
  // here or the body would keep drifting along it.
  body->setLinearVelocity(body->getLinearVelocity() * lin);
  body->setAngularVelocity(body->getAngularVelocity() * ang);
  if (rb->collisionDetectionMode() == CollisionDetectionMode::Continuous &&
      body->getCollisionShape()) {
    btVector3 center;
    btScalar radius;
    body->getCollisionShape()->getBoundingSphere(center, radius);
    // The sweep starts once a step moves the body by more than half its bounding radius. With
    // radius 0.5 that is 0.25, or 12.5 units per second at 0.02 s, and the swept sphere has radius
    // 0.2. Zero in both turns the test off.
    body->setCcdMotionThreshold(radius * 0.5f);
    body->setCcdSweptSphereRadius(radius * 0.4f);
  } else {
    body->setCcdMotionThreshold(0);
    body->setCcdSweptSphereRadius(0);
  }
  // A resting body sleeps until something disturbs it; any settings change does. Kinematic
  // bodies stay awake so that moving them wakes what they touch.
  body->setSleepingThresholds(detail::kSleepLinearSpeed, detail::kSleepAngularSpeed);
  if (rb->isStatic()) {
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Forced because the ordinary setter refuses to leave DISABLE_DEACTIVATION; a body that was
    // static before would otherwise never fall asleep.
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
}

void PhysicsWorld::Impl::syncStructure() {
  // The order matters: assigning colliders marks body shapes and ignores as dirty, bodies are
  // rebuilt next, and ignores and joints then see the final objects. The full list replaces
  // pending because registered colliders are in it anyway.
  if (reassignAll) {
    reassignAll = false;
    pending.assign(colliders.begin(), colliders.end());
  }
  for (std::size_t i = 0; i < pending.size(); ++i) assignCollider(*pending[i]);
  pending.clear();
  if (shapesDirty) {
    shapesDirty = false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      PhysObject& o = *objects[i];
      if (o.kind == PhysObject::Kind::Body && o.shapeDirty) rebuildBody(o);
    }
  }
  if (ignoresDirty) rebuildObjectIgnores();
  if (jointsUnbuilt) {
    // Joints whose bodies are not in the world yet are tried again at every sync.
    jointsUnbuilt = false;
    for (Joint* j : joints) {
      if (!j->record_ || !j->record_->constraint) buildJoint(*j);
      // Keeps the flag up while a joint is still without a constraint, so the attempt is repeated
      // without anyone asking.
      if (!j->record_ || !j->record_->constraint) jointsUnbuilt = true;
    }
  }
  if (writeOrderDirty) {
    writeOrderDirty = false;
    // Holds bodies only, as raw pointers, so it must be refreshed before anything walks it after
    // an object was added or freed.
    writeOrder.clear();
    for (auto& o : objects) {
      if (o->kind == PhysObject::Kind::Body) writeOrder.push_back(o.get());
    }
  }
}

void PhysicsWorld::Impl::syncTransforms() {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    PhysObject& o = *objects[i];
    if (!o.transform) continue;
    // The change count tells whether game code touched the transform since the last look.
    // writeBack stores the count after its own writes, so simulated motion does not come back here
    // as a move.
    std::uint64_t change = o.transform->changeCount();
    const int layer = o.layer();
    o.layerNow = layer;
    if (change != o.seenChange && !poseFinite(*o.transform)) {
      // Game code put the object at NaN or infinity: keep the last good pose in the world.
      Log::warnOnce("physics.pose." + o.transform->gameObject().name,
                    "physics: refused non-finite pose of '" + o.transform->gameObject().name + "'");
      // Marked as seen so the bad pose is not looked at again; the object is taken up once its
      // transform changes again.
      o.seenChange = change;
      continue;
    }
    if (layer != o.seenLayer) {
      // A new layer may drop contacts that held something up.
      if (o.seenLayer >= 0) wakeAround(o);
      o.seenLayer = layer;
    }
    if (o.kind == PhysObject::Kind::Body) {
      Rigidbody* rb = o.rb;
      btRigidBody* body = o.body();
      bool moved = true;
      if (o.movePending) {
        o.movePending = false;
        // A requested move wins over a changed transform. Whichever half was not asked for comes
        // from the body's present pose.
        btTransform t = body->getWorldTransform();
        Vec3 com = rb->centerOfMass();
        Quat q = rb->hasMoveRotation_ ? rb->moveRotation_ : fromBt(t.getRotation());
        // The target is where the object should be, while the body's origin is its centre of mass.
        // For a target of (5, 0, 0), no rotation and a centre of mass of (0, 1, 0) the body goes
        // to (5, 1, 0), and the transform below gets (5, 0, 0) back.
        Vec3 p = rb->hasMoveTarget_ ? rb->movePosition_ + q * com : fromBt(t.getOrigin());
        rb->hasMoveTarget_ = rb->hasMoveRotation_ = false;
        body->setWorldTransform(btTransform(toBt(q), toBt(p)));
        // A kinematic body keeps its old interpolation pose on purpose: Bullet derives its
        // velocity from the difference, so 0.1 units in a 0.02 s step push others at 5 units per
        // second. Other bodies are teleported and gain no speed.
        if (!rb->isKinematic()) body->setInterpolationWorldTransform(body->getWorldTransform());
        // The object goes there too; a kinematic body is never written back after the step.
        o.transform->setPositionAndRotation(p - q * com, q);
        // Read again because the write above raised the count, which would otherwise look like a
        // move by game code at the next sync.
        change = o.transform->changeCount();
      } else if (change != o.seenChange) {
        body->setWorldTransform(poseOf(*o.transform, rb->centerOfMass()));
        if (!rb->isKinematic()) body->setInterpolationWorldTransform(body->getWorldTransform());
      } else {
        moved = false;
      }
      if (moved) {
        // The body has its new pose but the broadphase still holds the old box, so one call wakes
        // what lies at both places.
        if (rb->isStatic() && !rb->isKinematic()) wakeAround(o);
        wakeBody(body);
      }
    } else if (change != o.seenChange) {
      placeStatic(o);
    }
    o.seenChange = change;
  }
}

void PhysicsWorld::Impl::writeBack() {
  // Parents first, so a child body's pose is not moved again by its parent's write. A stable
  // insertion sort by depth of last step's order, which is mostly sorted already.
  for (PhysObject* o : writeOrder) {
    int d = 0;
    for (const Transform* t = o->transform ? o->transform->parent() : nullptr; t; t = t->parent())
      ++d;
    o->depth = d;
  }
  for (std::size_t i = 1; i < writeOrder.size(); ++i) {
    PhysObject* o = writeOrder[i];
    const int d = o->depth;
    std::size_t j = i;
    // The strict comparison leaves bodies of equal depth in their order. Depths 0, 2, 1 become 0,
    // 1, 2 with a single shift.
    while (j > 0 && writeOrder[j - 1]->depth > d) {
      writeOrder[j] = writeOrder[j - 1];
      --j;
    }
    writeOrder[j] = o;
  }
  for (PhysObject* o : writeOrder) {
    if (!o->dynamic() || !o->transform) continue;
    // Asleep through the whole step: the pose did not change.
    if (o->wasSleeping && o->body()->getActivationState() == ISLAND_SLEEPING) continue;
    const btTransform& t = o->body()->getWorldTransform();
    Quat q = fromBt(t.getRotation());
    // Takes the centre of mass off again to get the object's position, the reverse of poseOf.
    Vec3 p = fromBt(t.getOrigin()) - q * o->rb->centerOfMass();
    o->transform->setPositionAndRotation(p, q);
  }
  // Runs after all bodies are written. Static and trigger objects whose transforms changed along
  // with them are moved to follow, and the counts are stored so that the next sync sees only
  // changes made after this point.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    PhysObject& o = *objects[i];
    if (!o.transform) continue;
    std::uint64_t change = o.transform->changeCount();
    if (o.kind != PhysObject::Kind::Body && change != o.seenChange) placeStatic(o);
    o.seenChange = change;
  }
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
PhysicsWorld::~PhysicsWorld() = default;

int PhysicsWorld::solverIterations() const { return impl_->world->getSolverInfo().m_numIterations; }
void PhysicsWorld::setSolverIterations(int n) {
  // At least one pass is kept; zero or a negative count would leave contacts and joints unsolved.
  impl_->world->getSolverInfo().m_numIterations = std::max(1, n);
}

void PhysicsWorld::setGravity(const Vec3& g) {
  if (!detail::finite(g)) {
    Log::warn("physics: refused non-finite gravity");
    return;
  }
  gravity_ = g;
  impl_->world->setGravity(toBt(g));
  // Bullet's setGravity passes over sleeping bodies and those outside the world, and each body
  // holds its own copy, so the rest are set here. Waking them comes last, so that they react to
  // the new pull.
  for (auto& o : impl_->objects) {
    if (btRigidBody* b = o->body(); b && o->rb && o->rb->useGravity()) b->setGravity(toBt(g));
  }
  impl_->wakeAll();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    Log::warn("physics: layer out of range in IgnoreLayerCollision: ", a, ", ", b);
    return;
  }
  auto& m = impl_->layerMatrix;
  bool was = impl_->layersCollide(a, b);
  // Both halves of the matrix change together, so the order of the layers never matters. Ignoring
  // 3 and 8 clears bit 8 in row 3 and bit 3 in row 8.
  if (ignore) {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  // Only a real change wakes bodies: what rested on a layer that is now ignored has to start
  // falling.
  if (was != impl_->layersCollide(a, b)) impl_->wakeAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return !impl_->layersCollide(a, b);
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
  auto& v = impl_->colliderIgnores;
  // The smaller serial comes first, so colliders 7 and 4 give (4, 7) in either order. The list
  // stays sorted for the binary searches and has no duplicates. Serials rather than objects are
  // stored, so the ignore outlasts a rebuild of either collider.
  std::pair<std::uint64_t, std::uint64_t> k{std::min(a.serial(), b.serial()),
                                            std::max(a.serial(), b.serial())};
  auto it = std::lower_bound(v.begin(), v.end(), k);
  bool present = it != v.end() && *it == k;
  if (ignore && !present) v.insert(it, k);
  if (!ignore && present) v.erase(it);
  impl_->ignoresDirty = true;
  if (ignore != present) {
    for (const Collider* c : {&a, &b}) {
      if (c->object_) Impl::wakeBody(c->object_->co.get());
    }
  }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  std::pair<std::uint64_t, std::uint64_t> k{std::min(a.serial(), b.serial()),
                                            std::max(a.serial(), b.serial())};
  return std::binary_search(impl_->colliderIgnores.begin(), impl_->colliderIgnores.end(), k);
}

void PhysicsWorld::sync() {
  // Structure comes first, so colliders and bodies added since the last sync have their objects
  // when the transforms are read.
  impl_->syncStructure();
  impl_->syncTransforms();
}

void PhysicsWorld::fixedStep(float dt) {
  Impl& w = *impl_;
  if (w.dispatching) {
    // A report handler asked for a step: the report buffers are in use.
    Log::warnOnce("physics.reentrant", "physics: step requested from inside a report; ignored");
    return;
  }
  sync();
  // Taken after sync, which may wake or move bodies, and before the solver changes anything.
  // writeBack uses wasSleeping to skip bodies that slept throughout.
  for (PhysObject* o : w.writeOrder) {
    o->preVelocity = fromBt(o->body()->getLinearVelocity());
    o->wasSleeping = o->body()->getActivationState() == ISLAND_SLEEPING;
  }
  for (Joint* j : w.joints) w.applyJoint(*j, dt);
  // With 0 substeps Bullet advances by exactly dt in one go and keeps no leftover time, as the
  // caller already delivers fixed steps.
  w.world->stepSimulation(dt, 0, dt);
  w.jointsAfterStep();
  // Transforms are current before the reports go out, so handlers see the result of this step.
  // Reports come last because handlers run game code that may add or remove objects.
  w.writeBack();
  w.sleepFallen();
  w.settleResting(dt);
  w.collectContacts();
  w.dispatchReports();
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::collisionObjectCount() const {
  return static_cast<std::size_t>(impl_->world->getNumCollisionObjects());
}
std::size_t PhysicsWorld::activePairCount() const { return impl_->previous.size(); }
std::size_t PhysicsWorld::awakeBodyCount() const {
  std::size_t n = 0;
  for (const Rigidbody* rb : impl_->bodies) {
    const btRigidBody* b = rb->object_ ? rb->object_->body() : nullptr;
    if (b && rb->object_->inWorld && !b->isStaticOrKinematicObject() && b->isActive()) ++n;
  }
  return n;
}

void PhysicsWorld::addCollider(Collider& c) {
  if (c.registered_) return;
  c.registered_ = true;
  // Only queued, so a component can be set up further before its shape is built at the next sync.
  // The lists hold raw pointers, so removeCollider must run before the collider is destroyed.
  impl_->colliders.push_back(&c);
  impl_->pending.push_back(&c);
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (!c.registered_) return;
  c.registered_ = false;
  Impl& w = *impl_;
  // Unlike adding, removal acts at once. The collider also leaves the pending list, or the next
  // sync would touch a component that may be gone.
  w.detachCollider(c);
  w.colliders.erase(std::remove(w.colliders.begin(), w.colliders.end(), &c), w.colliders.end());
  w.pending.erase(std::remove(w.pending.begin(), w.pending.end(), &c), w.pending.end());
}

void PhysicsWorld::colliderChanged(Collider& c) {
  if (!c.registered_) {
    c.shape_.reset();
    return;
  }
  // Detach first: until then a collision object or a body's shape still points into the old shape.
  impl_->detachCollider(c);
  c.shape_.reset();
  impl_->pending.push_back(&c);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
  if (rb.object_) return;
  Impl& w = *impl_;
  PhysObject& o = w.newObject(PhysObject::Kind::Body);
  o.rb = &rb;
  o.transform = &rb.transform();
  o.layerField = &rb.gameObject().layer;
  o.layerNow = *o.layerField;
  if (!o.emptyShape) o.emptyShape = std::make_unique<btSphereShape>(0.5f);
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, o.emptyShape.get());
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(&o);
  o.co = std::move(body);
  // Must be set before rebuildBody, which adds a new body to the world only if it finds this
  // pointer.
  rb.object_ = &o;
  w.bodies.push_back(&rb);
  // Built at once without colliders, so forces work before the next sync; the flags below have it
  // built again when its colliders have joined.
  w.rebuildBody(o);
  o.shapeDirty = true;
  w.shapesDirty = true;
  // A move asked for while the body was out of the world is still carried out.
  o.movePending = rb.hasMoveTarget_ || rb.hasMoveRotation_;
  // Brings back the velocity that removeBody saved, with frozen axes masked out.
  o.body()->setLinearVelocity(toBt(rb.velocity_) * o.body()->getLinearFactor());
  o.body()->setAngularVelocity(toBt(rb.angularVelocity_) * o.body()->getAngularFactor());
  // Colliders below may have been static until now.
  w.reassignAll = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
  Impl& w = *impl_;
  PhysObject* o = rb.object_;
  if (!o) return;
  // Joints attached at either end lose their constraint before the body is freed, since Bullet's
  // constraint refers to it.
  for (Joint* j : w.joints) {
    if (j->record_ && (j->record_->own == &rb || j->record_->connected == &rb))
      w.destroyJointConstraint(*j);
  }
  rb.velocity_ = fromBt(o->body()->getLinearVelocity());
  rb.angularVelocity_ = fromBt(o->body()->getAngularVelocity());
  // Detached by hand, because detachCollider would rebuild the dying body once for each child.
  for (Collider* c : o->children) {
    c->object_ = nullptr;
    c->body_ = nullptr;
    c->childIndex_ = -1;
    if (c->shape_ && c->shape_->triangleMesh) c->shape_.reset();
  }
  o->children.clear();
  // Triggers riding on this body become plain triggers (or move to another body).
  for (auto& other : w.objects) {
    if (other->kind == PhysObject::Kind::Trigger && other->rb == &rb) {
      other->rb = nullptr;
      if (other->collider) other->collider->body_ = nullptr;
    }
  }
  // Cleared before the object is destroyed: the loops over bodies skip entries without an object,
  // and the waking inside destroyObject still walks this one.
  rb.object_ = nullptr;
  w.destroyObject(o);
  w.bodies.erase(std::remove(w.bodies.begin(), w.bodies.end(), &rb), w.bodies.end());
  w.reassignAll = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
  if (!rb.object_) return;
  // Mass and kinematic changes take effect at once, so a force right after them counts.
  impl_->rebuildBody(*rb.object_);
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& rb) {
  // Takes the short way for drag, gravity, constraints and collision mode: the body stays in the
  // world and keeps its contacts, unlike with bodyChanged.
  if (rb.object_) impl_->applyBodySettings(*rb.object_);
}

void PhysicsWorld::addJoint(Joint& j) {
  if (j.registered_) return;
  j.registered_ = true;
  impl_->joints.push_back(&j);
  // The constraint is built at a later sync, once the bodies it joins are in the world.
  impl_->jointsUnbuilt = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
  if (!j.registered_) return;
  j.registered_ = false;
  impl_->destroyJointConstraint(j);
  auto& v = impl_->joints;
  v.erase(std::remove(v.begin(), v.end(), &j), v.end());
}

}  // namespace tf
