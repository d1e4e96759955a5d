/*
 * Enters joints into PhysicsWorld and reads force, angle and speed back from the Bullet constraint
 * in the joint's record. The record lives as long as the joint, but its constraint may be absent,
 * so the readers check isActive first and return zero without one.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace tf {

using detail::fromBt;

namespace {
PhysicsWorld* worldIfAny() {
  return Engine::exists() ? Engine::current().findSystem<PhysicsWorld>() : nullptr;
}
}  // namespace

Joint::Joint() : record_(new detail::JointRecord()) {}

Joint::~Joint() {
  if (registered_) {
    if (PhysicsWorld* w = worldIfAny()) w->removeJoint(*this);
  }
  delete record_;
}

void Joint::OnEnable() { Engine::current().system<PhysicsWorld>().addJoint(*this); }

void Joint::OnDisable() {
  if (PhysicsWorld* w = worldIfAny()) w->removeJoint(*this);
}

bool Joint::isActive() const { return record_ && record_->constraint; }

Vec3 Joint::currentForce() const {
  if (!isActive()) return Vec3(0.0f);
  return fromBt(record_->feedback.m_appliedForceBodyA);
}

float HingeJoint::angle() const {
  if (!isActive()) return 0.0f;
  auto* h = static_cast<btHingeConstraint*>(record_->constraint.get());
  return h->getHingeAngle() * mathf::kRad2Deg;
}

float HingeJoint::velocity() const {
  if (!isActive()) return 0.0f;
  auto* h = static_cast<btHingeConstraint*>(record_->constraint.get());
  const btRigidBody& a = h->getRigidBodyA();
  const btRigidBody& b = h->getRigidBodyB();
  // Column 2 of body A's hinge frame is its z axis, which Bullet hinges turn about. A's rotation
  // brings it into world space, where both angular velocities are given.
  btVector3 axis = a.getWorldTransform().getBasis() * h->getAFrame().getBasis().getColumn(2);
  return (a.getAngularVelocity() - b.getAngularVelocity()).dot(axis) * mathf::kRad2Deg;
}

}  // namespace tf
