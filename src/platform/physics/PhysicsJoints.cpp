/*
 * Builds Bullet constraints for joint components and keeps them matched to the components' fields.
 * applyJoint does the work for one joint and one step: it drops a constraint whose anchor, axes,
 * collision flag or connected body changed, has buildJoint make a new one, then writes limits,
 * motors and drives into it. The JointRecord carries the constraint, the values it was built from
 * and the settings last written, so an unchanged, undriven joint returns early. After the step,
 * jointsAfterStep finds constraints that Bullet has disabled and disables their components too.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

using detail::fromBt;
using detail::JointRecord;
using detail::PhysObject;
using detail::toBt;

namespace {

// A frame at `anchor` (object-local, scaled) whose x axis is `x` and y axis close to `y`,
// expressed in the Bullet body's space (origin at the centre of mass).
btTransform jointFrame(const Rigidbody& rb, const Vec3& anchor, Vec3 x, Vec3 y) {
  // A normalized vector has length 1, so a length under 0.5 means the axis had no usable
  // direction, and the frame falls back to the x axis.
  x = vec::Normalized(x);
  if (glm::length(x) < 0.5f) x = Vec3(1, 0, 0);
  // Takes out the part of y that lies along x, so the two end up perpendicular: with x = (1,0,0),
  // y = (1,1,0) becomes (0,1,0).
  y = y - x * glm::dot(x, y);
  if (glm::length(y) < 1e-4f) {
    // Secondary axis along the main one: pick any perpendicular.
    y = std::fabs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    // The picked axis is not perpendicular yet. For x = (0.6,0.8,0) the pick is (0,1,0), the dot
    // product is 0.8 and y becomes (-0.48,0.36,0), which is normalized below.
    y = y - x * glm::dot(x, y);
  }
  y = vec::Normalized(y);
  Vec3 z = glm::cross(x, y);
  // btMatrix3x3 takes its values row by row, so x, y and z become the columns. applyJoint relies
  // on this when it reads a joint axis with getColumn.
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  // Anchor (0,1,0) at scale 2 with the centre of mass at (0,0.5,0) gives (0,1.5,0).
  Vec3 local = anchor * rb.transform().lossyScale() - rb.centerOfMass();
  return btTransform(basis, toBt(local));
}

// The hinge turns about the frame's z axis.
btTransform hingeFrame(const Rigidbody& rb, const Vec3& anchor, const Vec3& axis) {
  Vec3 z = vec::Normalized(axis);
  if (glm::length(z) < 0.5f) z = Vec3(0, 0, 1);
  // The helper axis must not be nearly parallel to z, or the projection on the next line would
  // shrink to almost nothing. For z = (0,0,1) this gives x = (1,0,0) and y = (0,1,0).
  Vec3 x = std::fabs(z.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  x = vec::Normalized(x - z * glm::dot(z, x));
  Vec3 y = glm::cross(z, x);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  Vec3 local = anchor * rb.transform().lossyScale() - rb.centerOfMass();
  return btTransform(basis, toBt(local));
}

constexpr float kDeg = mathf::kDeg2Rad;

}  // namespace

// Null covers a missing rigidbody, one without a physics object and one whose object is not in the
// world; buildJoint gives up for now in each case.
btRigidBody* PhysicsWorld::Impl::bulletBody(Rigidbody* rb) {
  return rb && rb->object_ && rb->object_->inWorld ? rb->object_->body() : nullptr;
}

// Does nothing to a joint without a record. With a record but no constraint it still resets the
// flags, so it can be called twice.
void PhysicsWorld::Impl::destroyJointConstraint(Joint& j) {
  JointRecord* r = j.record_;
  if (!r) return;
  if (r->constraint) {
    // Bodies asleep on the joint must feel it let go.
    wakeBody(&r->constraint->getRigidBodyA());
    wakeBody(&r->constraint->getRigidBodyB());
    // The world keeps a plain pointer to the constraint, so it must be removed there before reset
    // deletes it.
    world->removeConstraint(r->constraint.get());
    r->constraint.reset();
  }
  // A new constraint starts with Bullet's defaults, so the settings must be written again even if
  // they equal the last ones.
  r->appliedValid = false;
  jointsUnbuilt = true;
}

// Each early return leaves the record without a constraint, and applyJoint then tries again on its
// next call. The frames come from the poses at this moment, so the way the two bodies stand now
// becomes the joint's rest pose.
void PhysicsWorld::Impl::buildJoint(Joint& j) {
  if (!j.record_) return;
  JointRecord& r = *j.record_;
  Rigidbody* own = j.gameObject().GetComponent<Rigidbody>();
  btRigidBody* a = bulletBody(own);
  if (!a) {
    if (!own)
      Log::warnOnce("physics.joint.nobody." + j.gameObject().name,
                    "physics: joint on '" + j.gameObject().name + "' has no rigid body");
    return;
  }
  // The reference itself decides whether the joint is tied to the world, not the result of get().
  // Otherwise a joint whose connected body is gone would turn into one pinned to the world.
  bool toWorld = j.connectedBody == Ref<Rigidbody>();
  Rigidbody* other = j.connectedBody.get();
  btRigidBody* b = toWorld ? nullptr : bulletBody(other);
  if (!toWorld && !b) return;  // the connected body is gone or not in the world yet
  if (other == own) {
    Log::warnOnce("physics.joint.self", "joint connected to its own body ignored");
    return;
  }
  const btTransform& ta = a->getWorldTransform();
  btTransform frameA;
  std::unique_ptr<btTypedConstraint> c;
  if (auto* h = dynamic_cast<HingeJoint*>(&j)) {
    frameA = hingeFrame(*own, h->anchor, h->axis);
    if (b) {
      // Expresses A's joint frame in B's space, so both frames coincide in the world and the joint
      // starts without error. Without rotation, A at x = 2 with an anchor at 1 and B at x = 5 puts
      // the frame at -2 in B.
      btTransform frameB = b->getWorldTransform().inverse() * ta * frameA;
      c = std::make_unique<btHingeConstraint>(*a, *b, frameA, frameB);
    } else {
      c = std::make_unique<btHingeConstraint>(*a, frameA);
    }
  } else if (auto* cj = dynamic_cast<ConfigurableJoint*>(&j)) {
    frameA = jointFrame(*own, cj->anchor, cj->axis, cj->secondaryAxis);
    // Bullet's shared massless body stands for the world, so one code path serves both cases.
    btRigidBody& bb = b ? *b : btTypedConstraint::getFixedBody();
    btTransform frameB = bb.getWorldTransform().inverse() * ta * frameA;
    c = std::make_unique<btGeneric6DofSpring2Constraint>(*a, bb, frameA, frameB, RO_XYZ);
  } else {
    frameA = jointFrame(*own, j.anchor, j.axis, Vec3(0, 1, 0));
    btRigidBody& bb = b ? *b : btTypedConstraint::getFixedBody();
    btTransform frameB = bb.getWorldTransform().inverse() * ta * frameA;
    c = std::make_unique<btFixedConstraint>(*a, bb, frameA, frameB);
  }
  // The drive history describes motion under the previous constraint. Cleared, it makes each drive
  // start again from the gravity estimate in applyJoint.
  for (bool& v : r.driveValid) v = false;
  c->setJointFeedback(&r.feedback);
  c->enableFeedback(true);
  r.constraint = std::move(c);
  // From here on the record keeps what the constraint was built from; applyJoint compares these
  // values with the component to decide on a rebuild. A new field used by the build must be stored
  // here and compared there.
  r.own = own;
  r.connected = other;
  r.toWorld = toWorld;
  r.builtAnchor = j.anchor;
  r.builtAxis = j.axis;
  r.builtCollision = j.enableCollision;
  if (auto* cj = dynamic_cast<ConfigurableJoint*>(&j)) r.builtSecondary = cj->secondaryAxis;
  // Bullet's flag asks whether to turn off collisions between the linked bodies, the reverse of
  // enableCollision.
  world->addConstraint(r.constraint.get(), !j.enableCollision);
  wakeBody(a);
  if (b) wakeBody(b);
}

// Has to run before each step of length dt, because hinge springs and drives are applied as
// impulses worth exactly one step.
void PhysicsWorld::Impl::applyJoint(Joint& j, float dt) {
  JointRecord* r = j.record_;
  if (!r) return;
  // The joint's type, looked up once: casts cost more than the rest of this for a joint.
  if (r->kind == JointRecord::Kind::Unknown) {
    r->kind = dynamic_cast<HingeJoint*>(&j)          ? JointRecord::Kind::Hinge
              : dynamic_cast<ConfigurableJoint*>(&j) ? JointRecord::Kind::Configurable
                                                     : JointRecord::Kind::Other;
  }
  auto* hinge = r->kind == JointRecord::Kind::Hinge ? static_cast<HingeJoint*>(&j) : nullptr;
  auto* conf =
      r->kind == JointRecord::Kind::Configurable ? static_cast<ConfigurableJoint*>(&j) : nullptr;
  bool moved = r->constraint && (r->builtAnchor != j.anchor || r->builtAxis != j.axis ||
                                 r->builtCollision != j.enableCollision ||
                                 (r->toWorld != (j.connectedBody == Ref<Rigidbody>())) ||
                                 (!r->toWorld && r->connected != j.connectedBody));
  if (conf && r->constraint && r->builtSecondary != conf->secondaryAxis) moved = true;
  if (moved) destroyJointConstraint(j);
  if (!r->constraint) buildJoint(j);
  if (!r->constraint) return;
  btTypedConstraint* c = r->constraint.get();

  // Settings changed since the last step, or a joint that drives its bodies: they stay awake.
  std::array<float, 32> now;  // the first k are set
  bool driven = false;
  std::size_t k = 0;
  // A hinge fills 11 slots and a configurable joint 24 (1 + 6 + 2 + 9 + 6); added settings must
  // fit into the 32.
  auto put = [&](float v) { now[k++] = v; };
  put(j.breakForce);
  if (HingeJoint* h = hinge) {
    put(h->useLimits);
    put(h->limits.min);
    put(h->limits.max);
    put(h->useMotor);
    put(h->motor.targetVelocity);
    put(h->motor.force);
    put(h->useSpring);
    put(h->spring.spring);
    put(h->spring.damper);
    put(h->spring.targetPosition);
    // A motor with target velocity zero only holds the hinge, so it does not keep the bodies
    // awake.
    driven = (h->useMotor && h->motor.targetVelocity != 0.0f && h->motor.force > 0.0f) ||
             (h->useSpring && (h->spring.spring > 0.0f || h->spring.damper > 0.0f));
  } else if (ConfigurableJoint* cj = conf) {
    const ConfigurableJointMotion m[6] = {cj->xMotion,        cj->yMotion,
                                          cj->zMotion,        cj->angularXMotion,
                                          cj->angularYMotion, cj->angularZMotion};
    for (ConfigurableJointMotion v : m) put(static_cast<float>(v));
    put(cj->linearLimit);
    put(cj->angularZDamper);
    for (int i = 0; i < 3; ++i) {
      put(cj->lowAngularLimit[i]);
      put(cj->highAngularLimit[i]);
      put(cj->targetPosition[i]);
    }
    const JointDrive* d[3] = {&cj->xDrive, &cj->yDrive, &cj->zDrive};
    for (int i = 0; i < 3; ++i) {
      put(d[i]->positionSpring);
      put(d[i]->positionDamper);
      if (m[i] != ConfigurableJointMotion::Locked &&
          (d[i]->positionSpring > 0.0f || d[i]->positionDamper > 0.0f))
        driven = true;
    }
  }
  // A NaN setting is unequal to itself and so counts as a change on every call.
  bool same = r->appliedValid && r->appliedCount == k;
  for (std::size_t i = 0; same && i < k; ++i) same = now[i] == r->applied[i];
  if (driven || !same) {
    wakeBody(&c->getRigidBodyA());
    wakeBody(&c->getRigidBodyB());
  }
  // An undriven joint whose settings and step are as the last step left them: the constraint
  // already holds them.
  if (same && !driven && r->appliedDt == dt) return;
  std::copy(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(k), r->applied.begin());
  r->appliedCount = k;
  r->appliedValid = true;
  r->appliedDt = dt;
  // Bullet compares impulses, so the force is scaled by the step: 500 at dt 0.02 gives a threshold
  // of 10. This is one reason why a new dt alone forces a rewrite.
  c->setBreakingImpulseThreshold(std::isfinite(j.breakForce) ? j.breakForce * dt : SIMD_INFINITY);

  if (HingeJoint* h = hinge) {
    auto* hc = static_cast<btHingeConstraint*>(c);
    if (h->useLimits) {
      // The pair is sorted because Bullet reads a lower limit above the upper one as no limit at
      // all, so swapped values would free the hinge.
      float lo = std::min(h->limits.min, h->limits.max) * kDeg;
      float hi = std::max(h->limits.min, h->limits.max) * kDeg;
      hc->setLimit(lo, hi, 0.9f, 0.3f, 1.0f);
    } else {
      hc->setLimit(1.0f, -1.0f);
    }
    hc->enableAngularMotor(h->useMotor, h->motor.targetVelocity * kDeg,
                           std::max(0.0f, h->motor.force) * dt);
    if (h->useSpring && (h->spring.spring > 0.0f || h->spring.damper > 0.0f)) {
      // Backward-Euler torsion spring about the hinge axis, equal and opposite on both bodies.
      btRigidBody& a = hc->getRigidBodyA();
      btRigidBody& b = hc->getRigidBodyB();
      btVector3 axis = a.getWorldTransform().getBasis() * hc->getAFrame().getBasis().getColumn(2);
      // The inverse inertia of both bodies about the axis. A body that cannot turn adds zero, and
      // if neither can, the spring is skipped.
      btScalar invI = (a.getInvInertiaTensorWorld() * axis).dot(axis) +
                      (b.getInvInertiaTensorWorld() * axis).dot(axis);
      if (invI > btScalar(0)) {
        btScalar inertia = 1 / invI;
        btScalar k = std::max(0.0f, h->spring.spring), damp = std::max(0.0f, h->spring.damper);
        btScalar err = hc->getHingeAngle() - h->spring.targetPosition * kDeg;
        btScalar rate = (a.getAngularVelocity() - b.getAngularVelocity()).dot(axis);
        // Solves inertia * (next - rate) = -dt * (k * (err + dt * next) + damp * next) for next.
        // With inertia 1, k 100, no damping, dt 0.1, err 0.5 and rate 0, next is -5 / 2 = -2.5,
        // which halves the error in one step instead of overshooting.
        btScalar next = (inertia * rate - dt * k * err) / (inertia + dt * damp + dt * dt * k);
        btScalar impulse = inertia * (next - rate);
        a.applyTorqueImpulse(axis * impulse);
        b.applyTorqueImpulse(-axis * impulse);
      }
    }
  } else if (ConfigurableJoint* cj = conf) {
    auto* g = static_cast<btGeneric6DofSpring2Constraint*>(c);
    const ConfigurableJointMotion lin[3] = {cj->xMotion, cj->yMotion, cj->zMotion};
    const ConfigurableJointMotion ang[3] = {cj->angularXMotion, cj->angularYMotion,
                                            cj->angularZMotion};
    const JointDrive* drive[3] = {&cj->xDrive, &cj->yDrive, &cj->zDrive};
    btRigidBody& ra = g->getRigidBodyA();
    btRigidBody& rb = g->getRigidBodyB();
    const btTransform fa = ra.getWorldTransform() * g->getFrameOffsetA();
    const btTransform fb = rb.getWorldTransform() * g->getFrameOffsetB();
    const btVector3 relA = fa.getOrigin() - ra.getWorldTransform().getOrigin();
    const btVector3 relB = fb.getOrigin() - rb.getWorldTransform().getOrigin();
    for (int i = 0; i < 3; ++i) {
      float limit = std::max(0.0f, cj->linearLimit);
      switch (lin[i]) {
        case ConfigurableJointMotion::Locked:
          g->setLimit(i, 0, 0);
          break;
        case ConfigurableJointMotion::Limited:
          g->setLimit(i, -limit, limit);
          break;
        case ConfigurableJointMotion::Free:
          g->setLimit(i, 1, -1);
          break;
      }
      const JointDrive& d = *drive[i];
      float k = std::max(0.0f, d.positionSpring), damp = std::max(0.0f, d.positionDamper);
      // Forgetting the history here keeps a drive that is switched on later from comparing against
      // an old expected velocity.
      if (lin[i] == ConfigurableJointMotion::Locked || (k == 0.0f && damp == 0.0f)) {
        r->driveValid[i] = false;
        continue;
      }
      // Backward-Euler spring-damper along the joint axis: stable for any stiffness. The pull
      // from outside (gravity, the ground under the bike, other joints) is taken from what the
      // last step did beyond our own impulse, so at rest the sag is exactly m a / k.
      btVector3 n = fa.getBasis().getColumn(i);
      // The inverse mass felt along n at the joint point, including how easily each body turns
      // when pushed off its centre of mass.
      btVector3 ca = relA.cross(n), cb = relB.cross(n);
      btScalar invM = ra.getInvMass() + rb.getInvMass() +
                      (ra.getInvInertiaTensorWorld() * ca).dot(ca) +
                      (rb.getInvInertiaTensorWorld() * cb).dot(cb);
      if (invM <= btScalar(0)) continue;
      btScalar m = 1 / invM;
      btScalar x = (fa.getOrigin() - fb.getOrigin()).dot(n) - cj->targetPosition[i];
      btScalar v = (ra.getVelocityInLocalPoint(relA) - rb.getVelocityInLocalPoint(relB)).dot(n);
      btScalar a;
      if (r->driveValid[i]) {
        // Whatever velocity was not predicted came from outside: if 0 was expected and -0.196 is
        // found at dt 0.02, the outside acceleration is -9.8.
        btScalar seen = (v - r->driveExpected[i]) / dt;
        // Smoothed and bounded, so a single hard landing does not kick the drive.
        a = btScalar(0.5) * (r->driveOutside[i] + std::clamp(seen, btScalar(-200), btScalar(200)));
      } else {
        // Without history, gravity is the only known pull. Two moving bodies under equal gravity
        // cancel out, and a body of infinite mass adds none.
        btVector3 ga = ra.getInvMass() > 0 ? ra.getGravity() : btVector3(0, 0, 0);
        btVector3 gb = rb.getInvMass() > 0 ? rb.getGravity() : btVector3(0, 0, 0);
        a = (ga - gb).dot(n);
      }
      btScalar vNext = (m * v + m * a * dt - dt * k * x) / (m + dt * damp + dt * dt * k);
      // Takes out the outside part, which the step will add by itself, and leaves the spring's own
      // impulse. At rest with m 10, a -10, k 1000 and dt 0.02, x = -0.1 gives vNext = 0 and an
      // impulse of 2, exactly holding the load.
      btScalar impulse = m * (vNext - v) - m * a * dt;
      ra.applyImpulse(n * impulse, relA);
      if (rb.getInvMass() > 0) rb.applyImpulse(-n * impulse, relB);
      r->driveOutside[i] = a;
      // The velocity to expect if nothing but this impulse acted; the next call measures the
      // outside pull against it.
      r->driveExpected[i] = v + impulse * invM;
      r->driveValid[i] = true;
    }
    for (int i = 0; i < 3; ++i) {
      float lo = std::min(cj->lowAngularLimit[i], cj->highAngularLimit[i]) * kDeg;
      float hi = std::max(cj->lowAngularLimit[i], cj->highAngularLimit[i]) * kDeg;
      switch (ang[i]) {
        case ConfigurableJointMotion::Locked:
          // Indices 0 to 2 of this constraint are the linear axes and 3 to 5 the angular ones.
          g->setLimit(3 + i, 0, 0);
          break;
        case ConfigurableJointMotion::Limited:
          g->setLimit(3 + i, lo, hi);
          break;
        case ConfigurableJointMotion::Free:
          g->setLimit(3 + i, 1, -1);
          break;
      }
    }
    // The damper is a row of the solver, beside the joint's own: damping the turn alone before
    // the step would come straight back through the joint's pin.
    const float damper = std::max(0.0f, cj->angularZDamper);
    // The second test lets the block run once more after the damper drops to zero, to switch the
    // row off. Rotational motor 2 and index 5 are the same axis, and zero stiffness makes its
    // spring a pure damper.
    if (damper > 0.0f || g->getRotationalLimitMotor(2)->m_enableSpring) {
      g->enableSpring(5, damper > 0.0f);
      g->setStiffness(5, 0.0f);
      g->setDamping(5, damper);
    }
  }
}

// Bullet disables a constraint once its impulse exceeds the breaking threshold, which is the sign
// looked for here.
void PhysicsWorld::Impl::jointsAfterStep() {
  for (std::size_t i = 0; i < joints.size(); ++i) {
    Joint* j = joints[i];
    JointRecord* r = j->record_;
    if (r && r->constraint && !r->constraint->isEnabled()) {
      // Broken: the joint lets go for good, like a destroyed one.
      destroyJointConstraint(*j);
      j->setEnabled(false);
      // The loop's increment wraps this value round to 0. The restarts come to an end because each
      // one follows the removal of a constraint, and records without one are passed over.
      i = static_cast<std::size_t>(-1);  // the list changed under us; restart
      if (joints.empty()) break;
    }
  }
}

}  // namespace tf
