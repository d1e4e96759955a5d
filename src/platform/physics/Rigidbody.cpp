/*
 * Holds a rigid body's settings and motion for game code and passes them to a Bullet body once the
 * physics world has supplied one. The pointer object_ decides the path: while it is null,
 * velocities live in the component's own fields and poses in the transform; once set, reads and
 * writes go to the Bullet body. Setters store the value first, then notify the world through
 * pushProperties or pushConstraints, which do nothing while there is no body. Most vector inputs
 * are checked for finite values before they reach the solver, since one NaN there would spread to
 * whatever the body touches.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace tf {

using detail::finite;
using detail::fromBt;
using detail::toBt;

namespace {

// Returns null instead of requiring an engine, so destruction, disabling and setters still work
// when the engine or its physics world is gone.
PhysicsWorld* worldIfAny() {
  return Engine::exists() ? Engine::current().findSystem<PhysicsWorld>() : nullptr;
}

bool refuse(const Rigidbody& rb, const char* what) {
  Log::warn("physics: refused non-finite ", what, " on '", rb.gameObject().name, "'");
  return true;
}

// Force and Acceleration need a time span to become a velocity change; without an engine a step of
// 0.02 s is assumed.
float stepTime() { return Engine::exists() ? Time::fixedDeltaTime() : 0.02f; }

}  // namespace

Rigidbody::Rigidbody() = default;

// A component still holding a body must leave the world before its memory goes, or the world would
// keep a dangling pointer.
Rigidbody::~Rigidbody() {
  if (object_) {
    if (PhysicsWorld* w = worldIfAny()) w->removeBody(*this);
  }
}

void Rigidbody::OnEnable() { Engine::current().system<PhysicsWorld>().addBody(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = worldIfAny()) w->removeBody(*this);
}

void Rigidbody::pushProperties() {
  if (!object_) return;
  if (PhysicsWorld* w = worldIfAny()) w->bodyChanged(*this);
}

void Rigidbody::setMass(float m) {
  // Written as !(m > 0) so that NaN is refused too. The last accepted mass_ stays, which keeps the
  // divisions by mass_ in AddForce and AddTorque away from zero. Setting 5, then -1, then 0 logs
  // one warning and leaves mass_ at 5; a later valid mass clears the flag, so the next refusal is
  // logged again.
  if (!(m > 0.0f) || !std::isfinite(m)) {
    if (!massRefused_) {
      Log::warn("physics: mass ", m, " on '", gameObject().name, "' refused; the body is static");
    }
    massRefused_ = true;
  } else {
    massRefused_ = false;
    mass_ = m;
  }
  pushProperties();
}

void Rigidbody::setDrag(float d) {
  if (!std::isfinite(d) || d < 0.0f) {
    refuse(*this, "drag");
    return;
  }
  drag_ = d;
  pushConstraints();
}

void Rigidbody::setAngularDrag(float d) {
  if (!std::isfinite(d) || d < 0.0f) {
    refuse(*this, "angular drag");
    return;
  }
  angularDrag_ = d;
  pushConstraints();
}

void Rigidbody::setMaxAngularVelocity(float w) {
  // Only NaN and negatives are refused; infinity passes and means no cap, because no length
  // exceeds it.
  if (std::isnan(w) || w < 0.0f) {
    refuse(*this, "max angular velocity");
    return;
  }
  maxAngularVelocity_ = w;
}

Vec3 Rigidbody::velocity() const {
  if (object_) return fromBt(object_->body()->getLinearVelocity());
  return velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  if (!finite(v)) {
    refuse(*this, "velocity");
    return;
  }
  if (object_) {
    btRigidBody* b = object_->body();
    // The linear factor is 0 on a locked axis, so the product drops that part of the velocity.
    b->setLinearVelocity(toBt(v) * b->getLinearFactor());
    // Bullet does not integrate a sleeping body, so without waking it the new velocity would have
    // no effect.
    b->activate(true);
  } else {
    velocity_ = v;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (object_) return fromBt(object_->body()->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (!finite(w)) {
    refuse(*this, "angular velocity");
    return;
  }
  Vec3 v = w;
  float len = glm::length(v);
  // Scales the whole vector so the spin axis is kept: with a cap of 7, a spin of 10 is multiplied
  // by 0.7. The test against zero guards the division.
  if (len > maxAngularVelocity_ && len > 0.0f) v *= maxAngularVelocity_ / len;
  if (object_) {
    btRigidBody* b = object_->body();
    b->setAngularVelocity(toBt(v) * b->getAngularFactor());
    b->activate(true);
  } else {
    angularVelocity_ = v;
  }
}

void Rigidbody::setUseGravity(bool g) {
  useGravity_ = g;
  pushConstraints();
}

void Rigidbody::setIsKinematic(bool k) {
  if (isKinematic_ == k) return;
  isKinematic_ = k;
  pushProperties();
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
  constraints_ = c & RigidbodyConstraints::FreezeAll;
  using RC = RigidbodyConstraints;
  // Frozen axes stop at once, also before the body is in the world.
  if (hasFlag(c, RC::FreezePositionX)) velocity_.x = 0;
  if (hasFlag(c, RC::FreezePositionY)) velocity_.y = 0;
  if (hasFlag(c, RC::FreezePositionZ)) velocity_.z = 0;
  if (hasFlag(c, RC::FreezeRotationX)) angularVelocity_.x = 0;
  if (hasFlag(c, RC::FreezeRotationY)) angularVelocity_.y = 0;
  if (hasFlag(c, RC::FreezeRotationZ)) angularVelocity_.z = 0;
  pushConstraints();
}

void Rigidbody::setFreezeRotation(bool f) {
  // Changes only the FreezeRotation bits and keeps frozen positions. Passing false also releases a
  // rotation axis that was frozen on its own through setConstraints.
  setConstraints(f ? constraints_ | RigidbodyConstraints::FreezeRotation
                   : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode m) {
  ccdMode_ = m;
  pushConstraints();
}

void Rigidbody::pushConstraints() {
  if (!object_) return;
  if (PhysicsWorld* w = worldIfAny()) w->bodySettingsChanged(*this);
}

void Rigidbody::setCenterOfMass(const Vec3& c) {
  if (!finite(c)) {
    refuse(*this, "centre of mass");
    return;
  }
  centerOfMass_ = c;
  // The Bullet body's origin lies at the centre of mass, so moving the centre changes more than a
  // solver setting and goes through bodyChanged.
  pushProperties();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (object_) return fromBt(object_->body()->getWorldTransform().getOrigin());
  return transform().position() + transform().rotation() * centerOfMass_;
}

Vec3 Rigidbody::position() const {
  if (object_) {
    const btTransform& t = object_->body()->getWorldTransform();
    // Undoes the offset that syncBodyPose adds. With centre (0, -0.5, 0), no rotation and the
    // object at y = 2, the Bullet origin is at y = 1.5, and 1.5 + 0.5 gives 2 again.
    return fromBt(t.getOrigin()) - fromBt(t.getRotation()) * centerOfMass_;
  }
  return transform().position();
}

Quat Rigidbody::rotation() const {
  if (object_) return fromBt(object_->body()->getWorldTransform().getRotation());
  return transform().rotation();
}

void Rigidbody::setPosition(const Vec3& p) {
  if (!finite(p)) {
    refuse(*this, "position");
    return;
  }
  transform().setPosition(p);
  syncBodyPose();
}

void Rigidbody::setRotation(const Quat& q) {
  if (!finite(q)) {
    refuse(*this, "rotation");
    return;
  }
  transform().setRotation(q);
  syncBodyPose();
}

// Copies the transform's pose to the body, so callers must write the transform first.
void Rigidbody::syncBodyPose() {
  if (!object_) return;
  // Reads of position()/rotation() see the new pose at once; the next step picks up the move.
  btRigidBody* b = object_->body();
  Quat q = transform().rotation();
  btTransform t(toBt(q), toBt(transform().position() + q * centerOfMass_));
  b->setWorldTransform(t);
  // Bullet works out a kinematic body's velocity from the gap between its interpolation pose and
  // its world pose; overwriting the former would make the move look like standing still.
  if (!isKinematic_) b->setInterpolationWorldTransform(t);
  WakeUp();
}

bool Rigidbody::IsSleeping() const {
  // A body that merely wants to deactivate still counts as awake.
  return object_ && object_->body()->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (!object_ || isStatic()) return;
  object_->body()->activate(true);
}

// With a body this only records a target and flags it as pending; the transform stays as it is
// here, and a second call before the target is used replaces the first. Position and rotation have
// separate flags, so either can be requested alone.
void Rigidbody::MovePosition(const Vec3& p) {
  if (!finite(p)) {
    refuse(*this, "position");
    return;
  }
  if (!object_) {
    transform().setPosition(p);
    return;
  }
  hasMoveTarget_ = true;
  movePosition_ = p;
  object_->movePending = true;
}

void Rigidbody::MoveRotation(const Quat& q) {
  if (!finite(q)) {
    refuse(*this, "rotation");
    return;
  }
  if (!object_) {
    transform().setRotation(q);
    return;
  }
  hasMoveRotation_ = true;
  moveRotation_ = glm::normalize(q);
  object_->movePending = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!finite(force)) {
    refuse(*this, "force");
    return;
  }
  if (isStatic()) return;
  float m = mass_;
  float dt = stepTime();
  // With no body to gather forces, each mode becomes a velocity change at once. A Force of 100 on
  // mass 2 over 0.02 s adds 100 * 0.02 / 2 = 1 to the velocity.
  if (!object_) {
    switch (mode) {
      case ForceMode::Force:
        velocity_ += force * (dt / m);
        break;
      case ForceMode::Acceleration:
        velocity_ += force * dt;
        break;
      case ForceMode::Impulse:
        velocity_ += force / m;
        break;
      case ForceMode::VelocityChange:
        velocity_ += force;
        break;
    }
    return;
  }
  btRigidBody* b = object_->body();
  b->activate(true);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(toBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by mass when it applies forces and impulses, so multiplying by mass first
      // makes Acceleration and VelocityChange independent of it.
      b->applyCentralForce(toBt(force * m));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(toBt(force));
      break;
    case ForceMode::VelocityChange:
      b->applyCentralImpulse(toBt(force * m));
      break;
  }
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
  AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!finite(torque)) {
    refuse(*this, "torque");
    return;
  }
  if (isStatic()) return;
  if (!object_) {
    // Without a body there is no inertia yet: treat the torque as a change of spin per mass.
    float dt = stepTime();
    switch (mode) {
      case ForceMode::Force:
        angularVelocity_ += torque * (dt / mass_);
        break;
      case ForceMode::Acceleration:
        angularVelocity_ += torque * dt;
        break;
      case ForceMode::Impulse:
        angularVelocity_ += torque / mass_;
        break;
      case ForceMode::VelocityChange:
        angularVelocity_ += torque;
        break;
    }
    return;
  }
  btRigidBody* b = object_->body();
  b->activate(true);
  btVector3 t = toBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Ignores inertia: the spin changes by the argument (per second for Acceleration).
      btVector3 dw = t * b->getAngularFactor();
      if (mode == ForceMode::Acceleration) dw *= stepTime();
      b->setAngularVelocity(b->getAngularVelocity() + dw);
      break;
    }
  }
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
  AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  if (!finite(force) || !finite(position)) {
    refuse(*this, "force");
    return;
  }
  if (isStatic()) return;
  if (!object_) {
    // Without a body the point of application is ignored, so the push adds no spin.
    AddForce(force, mode);
    return;
  }
  btRigidBody* b = object_->body();
  b->activate(true);
  // Bullet expects the lever arm measured from the centre of mass, which is the body's origin, and
  // in world axes.
  btVector3 rel = toBt(position) - b->getWorldTransform().getOrigin();
  float m = mass_;
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(toBt(force), rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(toBt(force * m), rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(toBt(force), rel);
      break;
    case ForceMode::VelocityChange:
      b->applyImpulse(toBt(force * m), rel);
      break;
  }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vec3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(explosionForce) || !finite(explosionPosition) ||
      !std::isfinite(explosionRadius) || !std::isfinite(upwardsModifier)) {
    refuse(*this, "explosion");
    return;
  }
  Vec3 centre = worldCenterOfMass();
  float distance = glm::length(centre - explosionPosition);
  // Strength falls linearly to zero at the radius: at distance 2.5 of radius 10 it is 0.75. A
  // radius of zero or less turns off both the falloff and the range limit.
  float falloff = 1.0f;
  if (explosionRadius > 0.0f) {
    if (distance > explosionRadius) return;
    falloff = 1.0f - distance / explosionRadius;
  }
  // Lowering the source tilts the push upwards; the falloff above still uses the real explosion
  // point.
  Vec3 from = explosionPosition - Vec3(0.0f, upwardsModifier, 0.0f);
  Vec3 dir = vec::Normalized(centre - from);
  // If the centre coincides with the lowered source there is no usable direction, so the push goes
  // straight up.
  if (glm::length(dir) < 0.5f) dir = Vec3(0.0f, 1.0f, 0.0f);
  AddForce(dir * (explosionForce * falloff), mode);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
  // Linear velocity plus spin crossed with the arm from the centre of mass, the same sum Bullet
  // computes below for a live body.
  if (!object_) return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
  btRigidBody* b = object_->body();
  return fromBt(b->getVelocityInLocalPoint(toBt(worldPoint) - b->getWorldTransform().getOrigin()));
}

}  // namespace tf
