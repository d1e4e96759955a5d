#pragma once

// Bullet lives behind this header; only the physics folder's sources include it.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"

namespace tf {

class Collider;
class Joint;
class Rigidbody;
class Transform;

namespace detail {

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline bool finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// A collider's built shape and the data it points into.
struct ShapeRecord {
  std::unique_ptr<btCollisionShape> shape;
  // Triangle meshes reference these arrays.
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::unique_ptr<btTriangleInfoMap> edgeInfo;
  bool triangleMesh = false;
};

/// One collision object in the Bullet world: a static collider, a trigger, or a body.
struct PhysObject {
  enum class Kind { Static, Trigger, Body };
  // What the sync reads for every object, queries included, kept together.
  Kind kind = Kind::Static;
  bool inWorld = false;
  bool isDynamic = false;    // a body that can move by itself (not kinematic, mass not refused)
  bool movePending = false;  // the body has a MovePosition/MoveRotation to carry out
  bool ignores = false;      // named in some pair ignored by IgnoreCollision
  int seenLayer = -1;
  int layerNow = 0;                 // the layer as of the last sync, for the pair filter
  Transform* transform = nullptr;   // whose pose this object follows
  const int* layerField = nullptr;  // the owning object's layer
  std::uint64_t seenChange = ~0ull;
  Rigidbody* rb = nullptr;       // Body: the body; Trigger: the body it rides on, if any
  Collider* collider = nullptr;  // Static/Trigger: its collider; Body: the direct single shape
  std::unique_ptr<btCollisionObject> co;  // a btRigidBody for Kind::Body

  std::uint64_t serial = 0;
  std::vector<Collider*> children;  // Body: colliders in compound order
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> emptyShape;
  bool shapeDirty = true;
  bool wasSleeping = false;  // asleep when the current step began
  // Where the body was at the start of the current second, and how long it has been calm.
  bool restKnown = false;
  float restSeconds = 0.0f;
  float restClock = 0.0f;
  btVector3 restOrigin{0, 0, 0};
  btQuaternion restRotation = btQuaternion::getIdentity();
  int depth = 0;  // of its transform in the hierarchy, as of the last write-back
  Vec3 preVelocity{0.0f};
  // A sleeping body's broadphase box, kept while its poses and shape stay as they were.
  bool aabbKept = false;
  const btCollisionShape* aabbShape = nullptr;
  btTransform aabbPose, aabbInterpolated;
  // A static, trigger or kinematic object whose pose and shape are those of the last step: its
  // trigger pairs with other such objects keep the overlap they found then.
  bool still = false;
  bool stillKnown = false;
  const btCollisionShape* stillShape = nullptr;
  btTransform stillPose;

  btRigidBody* body() const {
    return kind == Kind::Body ? static_cast<btRigidBody*>(co.get()) : nullptr;
  }
  /// The collider hit at a contact or query index (compound child index for bodies).
  Collider* colliderAt(int index) const {
    if (collider) return collider;
    if (index >= 0 && static_cast<std::size_t>(index) < children.size())
      return children[static_cast<std::size_t>(index)];
    return children.empty() ? nullptr : children.front();
  }
  int layer() const { return layerField ? *layerField : 0; }
  bool dynamic() const { return isDynamic; }
  bool hasBody() const { return rb != nullptr; }
};

inline PhysObject* objectOf(const btCollisionObject* co) {
  return co ? static_cast<PhysObject*>(co->getUserPointer()) : nullptr;
}

struct JointRecord {
  std::unique_ptr<btTypedConstraint> constraint;
  btJointFeedback feedback;
  Ref<Rigidbody> own;
  Ref<Rigidbody> connected;
  bool toWorld = false;
  Vec3 builtAnchor{0.0f};
  Vec3 builtAxis{0.0f};
  Vec3 builtSecondary{0.0f};
  bool builtCollision = false;
  // Drive state per linear axis: the relative speed expected right after our impulse, and the
  // outside acceleration seen since (contacts and other joints), used by the next step.
  float driveExpected[3] = {0, 0, 0};
  float driveOutside[3] = {0, 0, 0};
  bool driveValid[3] = {false, false, false};
  enum class Kind : std::uint8_t { Unknown, Hinge, Configurable, Other };
  Kind kind = Kind::Unknown;
  // The settings the last step applied: a change wakes the joined bodies.
  std::array<float, 32> applied{};
  std::size_t appliedCount = 0;
  float appliedDt = 0.0f;
  bool appliedValid = false;
};

/// Bodies slower than this (m/s, rad/s) for Bullet's deactivation time (2 s) fall asleep.
inline constexpr float kSleepLinearSpeed = 0.15f;
inline constexpr float kSleepAngularSpeed = 0.3f;
/// Seconds over which a body's average speed is judged for resting (long enough for a heap's
/// trembling to cancel out), how long a body sleeping on average must stay calm, and Bullet's
/// deactivation time.
inline constexpr float kRestWindow = 0.5f;
inline constexpr float kCalmSeconds = 1.5f;
inline constexpr float kDeactivationSeconds = 2.0f;
/// Fastest a body sleeping on average may tremble (m/s, rad/s): more is real motion.
inline constexpr float kTrembleLinear = 1.0f;
inline constexpr float kTrembleAngular = 8.0f;

}  // namespace detail
}  // namespace tf
