#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace tf {

class GameObject;

/// The world's private state, shared by the world's sources.
struct PhysicsWorld::Impl {
  // Clamps angular speed between the solver and the position update (Bullet never does).
  class World final : public btDiscreteDynamicsWorld {
   public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override;

   protected:
    void integrateTransforms(btScalar timeStep) override;
  };

  class Dispatcher final : public btCollisionDispatcher {
   public:
    Dispatcher(btCollisionConfiguration* config, Impl& owner)
        : btCollisionDispatcher(config), impl(owner) {}
    Impl& impl;
  };

  class PairFilter final : public btOverlapFilterCallback {
   public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  };

  struct PairRecord {
    std::uint64_t keyA = 0, keyB = 0;  // serials, keyA < keyB
    Ref<Collider> a, b;
    bool trigger = false;
    std::uint32_t contactBegin =
        0;  // a's view at [begin, begin+count), b's at [begin+count, begin+2count)
    std::uint32_t contactCount = 0;
    float impulse = 0.0f;
    Vec3 normalSum{0.0f};  // from b towards a
    Vec3 velA{0.0f}, velB{0.0f};
  };
  // The points of one collider pair that one manifold holds, in the manifold's order.
  struct ContactRun {
    std::uint64_t keyA, keyB;
    Collider* a;
    Collider* b;
    detail::PhysObject* objA;
    detail::PhysObject* objB;
    std::uint32_t begin, count;  // into points
    bool trigger;
    bool swapped;  // a and b are the manifold's second and first
  };
  enum class EventKind : std::uint8_t { Enter, Stay, Exit };

  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  bool pairAllowed(const detail::PhysObject& a, const detail::PhysObject& b) const;
  bool layersCollide(int a, int b) const { return (layerMatrix[a & 31] >> (b & 31)) & 1u; }
  bool objectsIgnored(const detail::PhysObject& a, const detail::PhysObject& b) const;
  void rebuildObjectIgnores();

  // Structure
  detail::PhysObject& newObject(detail::PhysObject::Kind kind);
  void destroyObject(detail::PhysObject* o);
  void detachCollider(Collider& c);
  void assignCollider(Collider& c);
  Rigidbody* ownerBodyOf(const Collider& c) const;
  void rebuildBody(detail::PhysObject& o);
  void addToWorld(detail::PhysObject& o);
  void removeFromWorld(detail::PhysObject& o);
  void applyBodySettings(detail::PhysObject& o);
  void placeStatic(detail::PhysObject& o);
  void syncStructure();
  void syncTransforms();
  void writeBack();
  void destroyJointConstraint(Joint& j);
  void buildJoint(Joint& j);
  void applyJoint(Joint& j, float dt);
  void jointsAfterStep();
  bool ensureShape(Collider& c, bool onBody);
  static btRigidBody* bulletBody(Rigidbody* rb);
  static Vec3 preVelocityOf(const detail::PhysObject* o);

  // Sleeping: resting bodies drop out of the step until something disturbs them.
  void wakeNear(const btVector3& lo, const btVector3& hi);
  void wakeTouching(const btCollisionObject* co);
  void wakeAround(detail::PhysObject& o);
  void wakeAll();
  /// Puts to sleep the bodies that have fallen far below everything they could meet, and
  /// lets those that stay put fall asleep however they tremble.
  void sleepFallen();
  void settleResting(float dt);
  static void wakeBody(const btCollisionObject* b) {
    if (b && !b->isStaticOrKinematicObject() && b->getActivationState() != DISABLE_DEACTIVATION)
      b->activate(true);
  }

  // Reports
  void collectContacts();
  void dispatchReports();
  template <class F>
  static void forEachReceiver(Collider& self, F&& f);
  /// The reports (Behaviour::k* bits) any behaviour of the collider's object, or its body's,
  /// may take; found once per step.
  std::uint8_t heardBy(Collider& self) {
    return self.receivers_.unionStamp == reportStep ? self.receivers_.unionHeard
                                                    : lookUpHeard(self);
  }
  std::uint8_t lookUpHeard(Collider& self);
  void report(EventKind kind, const PairRecord& p);

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  std::unique_ptr<World> world;

  std::uint64_t nextSerial = 1;
  std::vector<std::unique_ptr<detail::PhysObject>> objects;  // creation order
  std::vector<Collider*> colliders;                          // registered, registration order
  std::vector<Collider*> pending;                            // need (re)assignment
  std::vector<Rigidbody*> bodies;                            // registered
  std::vector<detail::PhysObject*> writeOrder;               // bodies, parents before children
  std::vector<Joint*> joints;
  bool reassignAll = false;
  bool writeOrderDirty = true;
  // The lowest point of the static ground and triggers, worked out again after they change.
  bool floorDirty = true;
  bool floorKnown = false;
  btScalar floorY = 0;
  bool ignoresDirty = false;
  bool shapesDirty = false;    // some body has shapeDirty set
  bool jointsUnbuilt = false;  // some joint may still lack its constraint

  std::array<std::uint32_t, 32> layerMatrix{};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> colliderIgnores;  // sorted serial pairs
  std::vector<std::pair<const detail::PhysObject*, const detail::PhysObject*>> objectIgnores;

  btManifoldArray triggerManifolds;            // scratch of the pair filter
  std::vector<const btManifoldPoint*> points;  // touching points, read only for pairs heard
  std::vector<ContactRun> runs;
  std::vector<std::uint32_t> runOrder;                           // runs by key pair, then arrival
  std::vector<std::pair<std::uint64_t, std::uint64_t>> runKeys;  // what runOrder was sorted for
  std::vector<ContactPoint> contacts;
  std::vector<PairRecord> current;
  std::vector<PairRecord> previous;
  std::uint64_t reportStep = 0;
  bool dispatching = false;
};

}  // namespace tf
