#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsTypes.h"

namespace tf {

class Collider;
class Joint;
class Rigidbody;

/// The rigid-body world of one engine. Each fixed step it picks up objects game code moved,
/// runs one solver step of exactly the fixed time, writes poses back to the transforms, and
/// then reports trigger and collision enter/stay/exit to the behaviours of both sides.
///
/// Reports are ordered by the creation order of the two colliders, so a run is repeatable.
/// They describe the contacts the step found, which Bullet computes from the poses the step
/// began with. Only active, enabled behaviours hear them. A collider disabled or destroyed
/// before its report is due gets no further reports (no exit either).
///
/// Sleeping: a dynamic body that stays slower than its sleep speeds (0.15 m/s and 0.3 rad/s
/// unless set) for 2 s falls asleep and drops out of the step, as does one that has fallen
/// 25 m below the lowest static ground, trigger and kinematic body. It wakes on forces,
/// velocity or pose changes, settings changes, contact with a moving body, a kinematic mover,
/// driven or destroyed joints, gravity or layer changes, and when static ground under or around
/// it moves, changes layer or goes away.
///
/// Filtering: a pair is tested when one side is a dynamic body (or, for triggers, when one
/// side rides on any body), the layer matrix allows the two layers, and the pair is not
/// ignored. The layer of a body's colliders is the layer of the body's object. A trigger pair
/// whose two sides (static, triggers or kinematic) did not move since the last step keeps the
/// overlap that step found instead of testing again.
class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  /// Solver passes per step (more makes the bike's joint chains stiffer).
  int solverIterations() const;
  void setSolverIterations(int n);

  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g);
  bool queriesHitTriggers = true;

  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  void IgnoreCollision(const Collider& a, const Collider& b, bool ignore);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
               int layerMask, QueryTriggerInteraction triggers);
  std::vector<Collider*> OverlapSphere(const Vec3& position, float radius, int layerMask,
                                       QueryTriggerInteraction triggers);

  /// Brings the world up to date with components and transforms (done before every step and
  /// query; public for tests and tools).
  void sync();

  // EngineSystem
  void fixedStep(float dt) override;

  // Counters for tests and benchmarks.
  std::size_t bodyCount() const;
  std::size_t collisionObjectCount() const;
  std::size_t activePairCount() const;
  /// Dynamic bodies the step simulates (the others are asleep).
  std::size_t awakeBodyCount() const;

  // Called by the components.
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void colliderChanged(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void bodyChanged(Rigidbody& rb);
  void bodySettingsChanged(Rigidbody& rb);
  void addJoint(Joint& j);
  void removeJoint(Joint& j);

  struct Impl;

 private:
  Vec3 gravity_{0.0f, -9.81f, 0.0f};  // before impl_: the world reads it when made
  std::unique_ptr<Impl> impl_;
};

}  // namespace tf
