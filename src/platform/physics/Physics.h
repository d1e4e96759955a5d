#pragma once

#include <limits>
#include <vector>

#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsTypes.h"

namespace tf {

class Collider;
class Rigidbody;

/// Scene queries and world-wide settings of the physics world of the current engine.
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static Vec3 gravity();
  static void setGravity(const Vec3& g);

  /// Whether queries see triggers when asked with QueryTriggerInteraction::UseGlobal.
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool hit);

  /// Closest hit along the ray within maxDistance on the layers of layerMask. A ray that starts
  /// inside a convex collider does not hit that collider.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity,
                      int layerMask = LayerMask::kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      int layerMask = LayerMask::kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// Every collider touching or inside the sphere, each once, in a stable order.
  static std::vector<Collider*> OverlapSphere(
      const Vec3& position, float radius, int layerMask = LayerMask::kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// The layer collision matrix; changes take effect at the next step (contacts between the
  /// layers end with an exit report, and begin again when re-enabled).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  /// Ignores contacts between two colliders (for colliders of one body, between that body and
  /// the other collider's object).
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);
};

}  // namespace tf
