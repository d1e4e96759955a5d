/*
 * Gives static access to the physics world of the current engine. Each call fetches that world and
 * forwards to it, so no state is held here and settings such as gravity belong to the world.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace tf {

namespace {
// Fetched anew on each call, so no reference outlives its engine. There is no Engine::exists check
// as in the collider and joint teardown code, so callers need a current engine.
PhysicsWorld& world() { return Engine::current().system<PhysicsWorld>(); }
}  // namespace

Vec3 Physics::gravity() { return world().gravity(); }
void Physics::setGravity(const Vec3& g) { world().setGravity(g); }
bool Physics::queriesHitTriggers() { return world().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool hit) { world().queriesHitTriggers = hit; }

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  return world().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // Null in place of a hit record tells the shared world query that just the yes or no is wanted.
  return world().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  return world().OverlapSphere(position, radius, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  world().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return world().GetIgnoreLayerCollision(layer1, layer2);
}
void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  world().IgnoreCollision(a, b, ignore);
}
bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  return world().GetIgnoreCollision(a, b);
}

}  // namespace tf
