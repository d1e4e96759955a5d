#pragma once

#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"

namespace tf {

class Rigidbody;

namespace detail {
struct JointRecord;
}

/// Base of the joints. A joint sits on an object with a Rigidbody and ties it to
/// connectedBody (or to the world when that is null). Settings are public fields read every
/// step; changing connectedBody, anchor or axis re-creates the joint from the current poses.
/// Disabling or destroying the joint frees both bodies.
class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  Ref<Rigidbody> connectedBody;
  /// Anchor in this object's local space.
  Vec3 anchor{0.0f};
  /// Main axis in this object's local space.
  Vec3 axis{1.0f, 0.0f, 0.0f};
  /// Whether the two joined bodies still collide with each other.
  bool enableCollision = false;
  /// The joint breaks (and disables itself) when its reaction force exceeds this.
  float breakForce = std::numeric_limits<float>::infinity();

  /// Whether the joint currently holds its bodies in the world.
  bool isActive() const;
  /// Force the joint applied during the last step (world axes).
  Vec3 currentForce() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsWorld;
  detail::JointRecord* record_ = nullptr;
  bool registered_ = false;
};

/// Hinge about `axis` (default z, the side-on turning axis) through `anchor`, with optional
/// limits, spring and motor. A motor with target 0 and a bounded force brakes the hinge.
/// angle() is in degrees, positive when this body turns counter-clockwise about the axis
/// relative to the connected body.
class HingeJoint : public Joint {
 public:
  HingeJoint() { axis = Vec3(0.0f, 0.0f, 1.0f); }
  bool useLimits = false;
  JointLimits limits{};
  bool useMotor = false;
  JointMotor motor{};
  bool useSpring = false;
  JointSpring spring{};

  float angle() const;
  /// Degrees per second about the axis.
  float velocity() const;
};

/// A six-axis joint. Joint axes: x = `axis`, y = `secondaryAxis`, z = their cross product.
/// Each linear axis is locked, limited to ±linearLimit or free; free and limited linear axes
/// are driven by xDrive/yDrive/zDrive towards targetPosition, the wanted offset of this
/// body's anchor from where it was when the joint was made. Angular axes are locked,
/// limited (degrees) or free.
class ConfigurableJoint : public Joint {
 public:
  Vec3 secondaryAxis{0.0f, 1.0f, 0.0f};
  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
  float linearLimit = 0.0f;
  /// Degrees, per angular axis: [lowAngularLimit, highAngularLimit].
  Vec3 lowAngularLimit{0.0f};
  Vec3 highAngularLimit{0.0f};
  JointDrive xDrive{};
  JointDrive yDrive{};
  JointDrive zDrive{};
  Vec3 targetPosition{0.0f};
  /// Resists the two bodies turning against each other about the joint's z axis, in newton
  /// metre seconds per radian. It only takes motion out: it keeps no body awake.
  float angularZDamper = 0.0f;
};

/// Holds the two bodies in their relative pose.
class FixedJoint : public Joint {};

}  // namespace tf
