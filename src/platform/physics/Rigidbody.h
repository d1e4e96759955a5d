#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace tf {

namespace detail {
struct PhysObject;
}

/// A simulated body. Colliders on its object and on child objects without a body of their
/// own form its shape. The body follows its transform when game code moves it, and writes
/// its pose back after each step.
///
/// Bad input is refused: a mass of zero or less makes the body static (one warning), and
/// NaN or infinite forces, velocities or positions are dropped with a warning.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float m);
  /// Linear drag: velocity shrinks by a factor (1 − drag × dt) each step.
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  /// Upper bound of the angular speed in rad/s (default 7), enforced after every solver pass.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void setMaxAngularVelocity(float w);

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  /// Radians per second, world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);

  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool g);
  /// A kinematic body is moved only by its transform (or MovePosition) and pushes others.
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool k);
  /// True when the body cannot move by itself: kinematic, or refused mass.
  bool isStatic() const { return isKinematic_ || massRefused_; }

  RigidbodyConstraints constraints() const { return constraints_; }
  void setConstraints(RigidbodyConstraints c);
  /// The whole-rotation lock: the body stops turning at once and cannot be turned by
  /// contacts, joints or torques until unlocked (a locked wheel slides instead of rolling).
  bool freezeRotation() const {
    return hasFlag(constraints_, RigidbodyConstraints::FreezeRotation);
  }
  void setFreezeRotation(bool f);

  CollisionDetectionMode collisionDetectionMode() const { return ccdMode_; }
  void setCollisionDetectionMode(CollisionDetectionMode m);

  /// Local offset of the centre of mass from the object's origin (default: the origin).
  Vec3 centerOfMass() const { return centerOfMass_; }
  void setCenterOfMass(const Vec3& c);
  Vec3 worldCenterOfMass() const;

  /// Pose of the body in the world (the object's position and rotation).
  Vec3 position() const;
  Quat rotation() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  /// Moves the body to p at the next step (a kinematic body sweeps and pushes on the way).
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position,
                          ForceMode mode = ForceMode::Force);
  /// Pushes the body away from explosionPosition with a strength falling linearly from
  /// explosionForce at the centre to 0 at explosionRadius (radius 0: no falloff). The push
  /// direction is taken from a centre upwardsModifier units lower, which throws bodies upward.
  void AddExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  /// A body at rest falls asleep and is not simulated until something disturbs it (see
  /// PhysicsWorld); a sleeping body reads zero velocity.
  bool IsSleeping() const;
  void WakeUp();
  /// Also falls asleep when its average speed over each half second stays under the sleep
  /// speeds for 1.5 s, however much it trembles from step to step: for loose heaps (a crashed
  /// rider on its joints) whose solver jitter never lets the per-step test pass. Off by default.
  bool sleepsOnAverage() const { return sleepsOnAverage_; }
  void setSleepsOnAverage(bool on) { sleepsOnAverage_ = on; }

  /// Velocity of a world point moving with the body.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void pushProperties();
  void pushConstraints();
  void syncBodyPose();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  bool sleepsOnAverage_ = false;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool massRefused_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  CollisionDetectionMode ccdMode_ = CollisionDetectionMode::Discrete;
  Vec3 centerOfMass_{0.0f};
  // Kept while the body is not in the world, applied when it enters.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  bool hasMoveTarget_ = false;
  Vec3 movePosition_{0.0f};
  bool hasMoveRotation_ = false;
  Quat moveRotation_{1, 0, 0, 0};

  detail::PhysObject* object_ = nullptr;
  detail::ReceiverCache receivers_;

  friend class PhysicsWorld;
};

}  // namespace tf
