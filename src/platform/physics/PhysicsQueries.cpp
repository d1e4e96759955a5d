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
  return (layerMask >> (c->gameObject().layer & 31)) & 1;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, int mask, bool triggers)
      : from(from), to(to), mask(mask), triggers(triggers) {}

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
    if (!accepts(c, mask, triggers)) return m_closestHitFraction;
    // Rays that begin inside a shape do not hit it.
    if (r.m_hitFraction <= btScalar(0)) return m_closestHitFraction;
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
    if (cp.getDistance() > 0) return 0;
    bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other =
        firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    const PhysObject* o = detail::objectOf(other);
    Collider* c = o ? o->colliderAt(firstIsProbe ? index1 : index0) : nullptr;
    if (!accepts(c, mask, triggers)) return 0;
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
  Vec3 dir = direction / len;
  btVector3 from = toBt(origin);
  btVector3 to = toBt(origin + dir * dist);
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  RayCallback cb(from, to, layerMask, hitTriggers);
  impl_->world->rayTest(from, to, cb);
  if (!cb.hitCollider) return false;
  if (hit) {
    hit->point = fromBt(cb.point);
    hit->normal = vec::Normalized(fromBt(cb.normal));
    hit->distance = cb.m_closestHitFraction * dist;
    hit->collider = cb.hitCollider;
    hit->rigidbody = cb.hitCollider->attachedRigidbody();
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
  btSphereShape sphere(std::max(radius, 1.0e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(position)));
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  OverlapCallback cb(&probe, layerMask, hitTriggers, out);
  impl_->world->contactTest(&probe, cb);
  std::sort(out.begin(), out.end(),
            [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
  return out;
}

}  // namespace tf
