#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tf {

class Behaviour;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// How AddForce/AddTorque interpret their argument.
enum class ForceMode {
  Force,           ///< continuous force (N), applied over the next step, uses mass
  Acceleration,    ///< continuous acceleration, applied over the next step, ignores mass
  Impulse,         ///< instant change of momentum (N·s), uses mass
  VelocityChange,  ///< instant change of velocity, ignores mass
};

/// Per-axis freezes in world axes. Side-on play keeps bodies in the x/y plane turning about z:
/// FreezePositionZ | FreezeRotationX | FreezeRotationY.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                           static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) &
                                           static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(
      ~static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) ==
         static_cast<std::uint32_t>(flag);
}

/// Discrete is cheapest; Continuous adds a swept-sphere test so fast small bodies (wheels)
/// do not tunnel through thin ground.
namespace detail {
/// What the last look at an object's components found: its behaviours, valid while the object
/// holds the same components (their count and handles), and which reports they take, as of
/// the step `stamp`.
struct ReceiverCache {
  std::size_t count = ~std::size_t{0};
  std::uint64_t sum = 0;
  std::vector<Ref<Behaviour>> behaviours;
  std::uint64_t stamp = 0;
  std::uint8_t heard = 0;
  // A collider's own cache also keeps the union with its body's object.
  std::uint64_t unionStamp = 0;
  std::uint8_t unionHeard = 0;
};
}  // namespace detail

enum class CollisionDetectionMode { Discrete, Continuous };

/// Whether a query sees trigger colliders. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// Surface values of a collider. Two touching surfaces combine by averaging.
struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float bounciness = 0.0f;
};

/// One point of contact as seen from one side of a collision.
struct ContactPoint {
  Vec3 point{0.0f};
  /// Points away from the other collider, towards this one.
  Vec3 normal{0.0f};
  /// Negative when the shapes overlap.
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter/Stay/Exit receive. Everything refers to the other side; the contact
/// list is only valid during the call.
struct Collision {
  Collider* collider = nullptr;
  /// The other's rigid body object when it has one, else the other collider's object.
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  /// Velocity of the other side minus this side's, before the step that made the contact.
  Vec3 relativeVelocity{0.0f};
  /// Total impulse the solver applied on this side during the step.
  Vec3 impulse{0.0f};
  std::span<const ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<std::size_t>(i)]; }
};

/// Result of a ray cast.
struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  /// The hit body's transform, or the collider's when it has no body.
  Transform* transform = nullptr;
};

/// Limits of a hinge, in degrees.
struct JointLimits {
  float min = 0.0f;
  float max = 0.0f;
  float bounciness = 0.0f;
};

/// Motor of a hinge: target angular speed in degrees per second and the largest torque it
/// may use to get there.
struct JointMotor {
  float targetVelocity = 0.0f;
  float force = 0.0f;
};

/// Spring of a hinge towards targetPosition (degrees).
struct JointSpring {
  float spring = 0.0f;
  float damper = 0.0f;
  float targetPosition = 0.0f;
};

/// Freedom of one axis of a ConfigurableJoint.
enum class ConfigurableJointMotion { Locked, Limited, Free };

/// Spring/damper drive of one linear axis of a ConfigurableJoint: force = spring × (target −
/// offset) − damper × speed along the axis.
struct JointDrive {
  float positionSpring = 0.0f;
  float positionDamper = 0.0f;
};

}  // namespace tf
