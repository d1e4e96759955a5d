/*
 * Answers ray casts and sphere overlaps with colliders from the Bullet world. Raycast sends a
 * RayWalk through the broadphase; the walk tests boxes with rayBox, leaves other simple shapes to
 * Bullet and passes hits to RayCallback, whose shrinking closest-hit fraction lets farther
 * candidates be dropped early. OverlapSphere puts a temporary probe through contactTest and
 * collects colliders in OverlapCallback. Both queries refuse non-finite input, call sync before
 * they search, and filter by activity, layer and trigger setting through accepts.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

using detail::fromBt;
using detail::PhysObject;
using detail::toBt;

namespace {

bool accepts(const Collider* c, int layerMask, bool hitTriggers) {
  if (!c || !c->isActiveAndEnabled()) return false;
  if (c->isTrigger() && !hitTriggers) return false;
  // Masking with 31 keeps the shift in range, so layer 32 is treated as layer 0. Mask 5 has bits 0
  // and 2 set: layer 2 gives 5 >> 2 = 1 and passes, layer 1 gives 2, whose lowest bit is 0, and
  // fails.
  return (layerMask >> (c->gameObject().layer & 31)) & 1;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, int mask, bool triggers)
      : from(from), to(to), mask(mask), triggers(triggers) {}

  // Only a coarse test of the whole object; the layer and the enabled state belong to single
  // colliders and are checked once the hit child is known.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysObject* o = detail::objectOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!o) return false;
    if (o->kind == PhysObject::Kind::Trigger && !triggers) return false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const PhysObject* o = detail::objectOf(r.m_collisionObject);
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = o ? o->colliderAt(index) : nullptr;
    // A refused hit leaves the fraction as it was, so the collider does not hide what lies behind
    // it.
    if (!accepts(c, mask, triggers)) return m_closestHitFraction;
    // Rays that begin inside a shape do not hit it.
    if (r.m_hitFraction <= btScalar(0)) return m_closestHitFraction;
    // The hit is taken as the nearest without a comparison here. Callers must first drop hits at
    // or beyond m_closestHitFraction, as RayWalk::test does for boxes.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hitCollider = c;
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point.setInterpolate3(from, to, r.m_hitFraction);
    return r.m_hitFraction;
  }

  btVector3 from, to, normal{0, 0, 0}, point{0, 0, 0};
  int mask;
  bool triggers;
  Collider* hitCollider = nullptr;
};

// Ray against a box in the box's own space: exact at any box length (Bullet's convex casts
// drift by centimetres on boxes hundreds of metres long and then miss).
bool rayBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
            btVector3& normal) {
  btVector3 d = to - from;
  // Narrows the stretch of the ray, from 0 to 1, that lies between each pair of faces in turn.
  // From x = -3 to 3 against a half size of 1, the x faces give 1/3 and 2/3, so the ray enters at
  // 1/3 with normal -x.
  btScalar enter = 0, leave = 1;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces is either between them all the way or misses the box; dividing
    // by d[i] would blow up.
    if (std::fabs(d[i]) < btScalar(1e-12)) {
      if (from[i] < -half[i] || from[i] > half[i]) return false;
      continue;
    }
    btScalar inv = 1 / d[i];
    btScalar t0 = (-half[i] - from[i]) * inv, t1 = (half[i] - from[i]) * inv;
    // A ray going up the axis enters by the low face, whose normal points down. If the times come
    // out swapped, the ray runs the other way and enters by the high face.
    btScalar s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t1);
    // Also rejects boxes behind the start, where leave drops below 0, and boxes past the end,
    // where enter rises above 1.
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // starts inside
  fraction = enter;
  normal = btVector3(0, 0, 0);
  normal[axis] = side;
  return true;
}

// Gives results from one child of a compound its child index, as Bullet's own walk does.
struct ChildResult final : btCollisionWorld::RayResultCallback {
  ChildResult(btCollisionWorld::RayResultCallback& parent, int index)
      : parent(parent), index(index) {
    // Starting from the parent's fraction lets Bullet skip parts of this child that lie behind an
    // earlier hit.
    m_closestHitFraction = parent.m_closestHitFraction;
    m_flags = parent.m_flags;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btCollisionWorld::LocalShapeInfo info{-1, index};
    // Shape info that the child already supplies is kept. The info made here lives only for this
    // call, so the parent must not hold on to its address.
    if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
    btScalar f = parent.addSingleResult(r, normalInWorldSpace);
    // Read back from the parent, which may have refused the hit; the search in this child then
    // goes on with the old bound.
    m_closestHitFraction = parent.m_closestHitFraction;
    return f;
  }
  btCollisionWorld::RayResultCallback& parent;
  int index;
};

// Walks the broadphase like btCollisionWorld::rayTest, but tests boxes exactly.
struct RayWalk final : btBroadphaseRayCallback {
  RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
      : from(from), to(to), cb(cb) {
    fromT.setIdentity();
    fromT.setOrigin(from);
    toT.setIdentity();
    toT.setOrigin(to);
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // The large number replaces a division by zero on axes along which the ray does not move.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The direction has unit length, so the broadphase measures in world units and this limit is
    // the length of the ray.
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (cb.m_closestHitFraction == btScalar(0)) return false;
    auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (cb.needsCollision(co->getBroadphaseHandle()))
      test(co, co->getCollisionShape(), co->getWorldTransform(), -1);
    return true;
  }

  // A child of -1 means the object's own shape. For a compound the function calls itself with each
  // child's index, which later picks the collider.
  void test(const btCollisionObject* co, const btCollisionShape* shape, const btTransform& t,
            int child) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const auto* box = static_cast<const btBoxShape*>(shape);
      btScalar f;
      btVector3 n;
      // Moving and rotating the segment does not change fractions along it, so f holds in the
      // world too; only the normal has to be turned back.
      if (!rayBox(t.invXform(from), t.invXform(to), box->getHalfExtentsWithMargin(), f, n)) return;
      if (f >= cb.m_closestHitFraction) return;
      btCollisionWorld::LocalShapeInfo info{-1, child};
      btCollisionWorld::LocalRayResult r(co, child >= 0 ? &info : nullptr, t.getBasis() * n, f);
      cb.addSingleResult(r, true);
      return;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* cs = compound->getChildShape(i);
        btTransform ct = t * compound->getChildTransform(i);
        btVector3 lo, hi, n;
        btScalar f = 1;
        cs->getAabb(ct, lo, hi);
        // The ray cannot hit the child before it enters the child's bounds, so a child entered at
        // or beyond the closest hit is skipped without an exact test.
        if (!btRayAabb(from, to, lo, hi, f, n) || f >= cb.m_closestHitFraction) continue;
        test(co, cs, ct, i);
      }
      return;
    }
    if (child < 0) {
      btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(co), shape, t, cb);
    } else {
      ChildResult each(cb, child);
      btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(co), shape, t,
                                      each);
    }
  }

  btVector3 from, to;
  btTransform fromT, toT;
  btCollisionWorld::RayResultCallback& cb;
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* probe, int mask, bool triggers,
                  std::vector<Collider*>& out)
      : probe(probe), mask(mask), triggers(triggers), out(out) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const PhysObject* o = detail::objectOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!o) return false;
    if (o->kind == PhysObject::Kind::Trigger && !triggers) return false;
    return true;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet can also report points that are still apart; a positive distance is a gap, not an
    // overlap.
    if (cp.getDistance() > 0) return 0;
    // The probe may come as either side of the pair, and the child index has to be taken from the
    // other side.
    bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other =
        firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    const PhysObject* o = detail::objectOf(other);
    Collider* c = o ? o->colliderAt(firstIsProbe ? index1 : index0) : nullptr;
    if (!accepts(c, mask, triggers)) return 0;
    // A collider can touch the probe at several points but is listed once.
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return 0;
  }

  const btCollisionObject* probe;
  int mask;
  bool triggers;
  std::vector<Collider*>& out;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  if (!detail::finite(origin) || !detail::finite(direction) || std::isnan(maxDistance)) {
    Log::warn("physics: refused ray cast with non-finite input");
    return false;
  }
  float len = glm::length(direction);
  if (len <= 0.0f || maxDistance <= 0.0f) return false;
  sync();
  // An unbounded ray is cut at a distance far beyond any level.
  float dist = std::isinf(maxDistance) ? 1.0e5f : maxDistance;
  // The direction need not have unit length; maxDistance and the reported distance are in world
  // units either way.
  Vec3 dir = direction / len;
  btVector3 from = toBt(origin);
  btVector3 to = toBt(origin + dir * dist);
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  RayCallback cb(from, to, layerMask, hitTriggers);
  RayWalk walk(from, to, cb);
  impl_->broadphase.rayTest(from, to, walk);
  if (!cb.hitCollider) return false;
  if (hit) {
    hit->point = fromBt(cb.point);
    hit->normal = vec::Normalized(fromBt(cb.normal));
    // The fraction counts along the cut ray: 0.25 of a 20 unit ray is a distance of 5.
    hit->distance = cb.m_closestHitFraction * dist;
    hit->collider = cb.hitCollider;
    hit->rigidbody = cb.hitCollider->attachedRigidbody();
    // For a collider that belongs to a body this is the body's transform, which may sit on another
    // object than the collider.
    hit->transform = hit->rigidbody ? &hit->rigidbody->transform() : &cb.hitCollider->transform();
  }
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& position, float radius,
                                                   int layerMask,
                                                   QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!detail::finite(position) || !std::isfinite(radius) || radius < 0.0f) {
    Log::warn("physics: refused overlap sphere with bad input");
    return out;
  }
  sync();
  // A zero radius is allowed and becomes a tiny sphere, so the query works as a point test.
  btSphereShape sphere(std::max(radius, 1.0e-4f));
  // The probe is never added to the world, so it can live on the stack beside its shape.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(position)));
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  OverlapCallback cb(&probe, layerMask, hitTriggers, out);
  impl_->world->contactTest(&probe, cb);
  // Sorting by serial makes the result independent of the order in which Bullet finds the
  // contacts.
  std::sort(out.begin(), out.end(),
            [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
  return out;
}

}  // namespace tf
