// One physics step of a bike-sized scene through our layer and through Bullet directly: the
// scene as it settles (Scene30) and while it is ridden (Ride30), plus the cost of a ground
// probe ray. Heap allocations are counted by interposing the C allocator, which operator new
// and Bullet's aligned allocator both go through.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace tf;

constexpr float kDt = 0.02f;
constexpr int kSegments = 40;
constexpr float kSegmentLength = 10.0f;
constexpr int kSettleSteps = 200;

// An extruded, gently bumpy 2D profile: one track piece.
struct Profile {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
};
Profile TrackPiece(int piece) {
  Profile p;
  const int cols = 20;
  for (int i = 0; i <= cols; ++i) {
    float x = kSegmentLength * i / cols;
    float y = 0.08f * std::sin(0.7f * (x + piece * kSegmentLength));
    p.vertices.emplace_back(x, y, -2.0f);
    p.vertices.emplace_back(x, y, 2.0f);
  }
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cols); ++i) {
    std::uint32_t a = 2 * i, b = 2 * i + 1, c = 2 * i + 2, d = 2 * i + 3;
    p.indices.insert(p.indices.end(), {a, b, c, c, b, d});
  }
  return p;
}

// What each body is: shape, size, place, mass. Shared by both worlds.
enum class Shape { Box, Sphere, Capsule };
struct BodySpec {
  Shape shape;
  Vec3 size;  // box: full size; sphere: x = radius; capsule: x = radius, y = height
  Vec3 pos;
  float mass;
  bool planar = false;  // kept in its track plane, turning about z only (the ridden bike)
};
struct JointSpec {
  int a, b;  // body indices; b = -1 for the world
  bool hinge;
  Vec3 worldAnchor;
  bool motor = false;  // a driven wheel hinge
};
struct SceneSpec {
  std::vector<BodySpec> bodies;
  std::vector<JointSpec> joints;
  int bikeFrame = -1;
  std::vector<int> ragdoll;
};

SceneSpec MakeSpec() {
  SceneSpec s;
  auto add = [&](Shape sh, Vec3 size, Vec3 pos, float m) {
    s.bodies.push_back({sh, size, pos, m});
    return static_cast<int>(s.bodies.size()) - 1;
  };
  // Bike: frame, two forks, two wheels.
  float bx = 20.0f;
  int frame = add(Shape::Box, Vec3(1.2f, 0.3f, 0.2f), Vec3(bx, 1.0f, 0), 10.0f);
  int forkR = add(Shape::Box, Vec3(0.1f, 0.5f, 0.1f), Vec3(bx - 0.6f, 0.65f, 0), 1.0f);
  int forkF = add(Shape::Box, Vec3(0.1f, 0.5f, 0.1f), Vec3(bx + 0.6f, 0.65f, 0), 1.0f);
  int wheelR = add(Shape::Sphere, Vec3(0.35f), Vec3(bx - 0.6f, 0.4f, 0), 1.0f);
  int wheelF = add(Shape::Sphere, Vec3(0.35f), Vec3(bx + 0.6f, 0.4f, 0), 1.0f);
  s.joints.push_back({forkR, frame, false, Vec3(bx - 0.6f, 0.9f, 0)});
  s.joints.push_back({forkF, frame, false, Vec3(bx + 0.6f, 0.9f, 0)});
  s.joints.push_back({wheelR, forkR, true, Vec3(bx - 0.6f, 0.4f, 0)});
  s.joints.push_back({wheelF, forkF, true, Vec3(bx + 0.6f, 0.4f, 0)});
  // The game always holds a bike in its track plane; a free one would topple or roll away.
  for (int b : {frame, forkR, forkF, wheelR, wheelF})
    s.bodies[static_cast<std::size_t>(b)].planar = true;
  // Ragdoll lying on the track: a chain of capsules.
  float rx = 60.0f;
  int prev = -1;
  for (int i = 0; i < 11; ++i) {
    int b = add(Shape::Capsule, Vec3(0.1f, 0.45f, 0), Vec3(rx + 0.4f * i, 0.3f, 0.3f * (i % 3 - 1)),
                3.0f);
    if (prev >= 0)
      s.joints.push_back({b, prev, true, Vec3(rx + 0.4f * i - 0.2f, 0.3f, 0.3f * (i % 3 - 1))});
    prev = b;
  }
  // Loose props.
  for (int i = 0; i < 14; ++i) {
    float x = 90.0f + 12.0f * i;
    if (i % 2 == 0) {
      add(Shape::Box, Vec3(0.5f + 0.1f * (i % 3)), Vec3(x, 1.0f, 0), 2.0f);
    } else {
      add(Shape::Sphere, Vec3(0.3f), Vec3(x, 1.0f, 0), 1.0f);
    }
  }
  return s;
}

// The same bodies as a ride looks: the bike upright in its own lane, wheels driven by their
// hinge motors back and forth along the track; the ragdoll thrown up again every 1.5 s so it
// keeps tumbling; the props lie where they fell.
SceneSpec MakeRideSpec() {
  SceneSpec s = MakeSpec();
  constexpr float kLane = -1.3f;
  for (int i = 0; i < 5; ++i) s.bodies[static_cast<std::size_t>(i)].pos.z = kLane;
  for (int i = 0; i < 4; ++i) s.joints[static_cast<std::size_t>(i)].worldAnchor.z = kLane;
  s.joints[2].motor = s.joints[3].motor = true;
  s.bikeFrame = 0;
  for (int i = 5; i < 16; ++i) s.ragdoll.push_back(i);
  return s;
}

constexpr float kMotorSpeed = -1300.0f;  // degrees per second: about 8 m/s forward
constexpr float kMotorTorque = 30.0f;
constexpr int kKickEvery = 75;
constexpr int kBikeBodies = 5;

// Drives a ride scene one step: the bike rides on and is put back near the start before the
// track ends (as a respawn does); the ragdoll is thrown up again every kKickEvery steps.
template <class Scene>
void RideControl(Scene& scene, const SceneSpec& s, std::int64_t step) {
  if (step == 0) scene.setMotor(kMotorSpeed);
  if (scene.bodyX(s.bikeFrame) > kSegments * kSegmentLength - 30.0f)
    scene.shiftBike(-(kSegments - 6) * kSegmentLength);
  if (step % kKickEvery == 0) {
    float side = (step / kKickEvery) % 2 == 0 ? 1.0f : -1.0f;
    for (std::size_t i = 2; i < s.ragdoll.size(); i += 3)
      scene.kick(s.ragdoll[i], Vec3(6.0f * side, 14.0f, 0.0f));
  }
}

// Through our layer.
struct OurScene {
  Engine engine;
  PhysicsWorld* world = nullptr;
  explicit OurScene(const SceneSpec& s) {
    world = &engine.addSystem<PhysicsWorld>();
    for (int i = 0; i < kSegments; ++i) {
      GameObject& g = GameObject::Create("track");
      g.transform().setPosition(Vec3(i * kSegmentLength, 0, 0));
      Profile p = TrackPiece(i);
      g.AddComponent<MeshCollider>(std::move(p.vertices), std::move(p.indices));
    }
    std::vector<Rigidbody*> rbs;
    for (const BodySpec& b : s.bodies) {
      GameObject& g = GameObject::Create("body");
      g.transform().setPosition(b.pos);
      if (b.shape == Shape::Box) g.AddComponent<BoxCollider>(b.size);
      if (b.shape == Shape::Sphere) g.AddComponent<SphereCollider>(b.size.x);
      if (b.shape == Shape::Capsule) g.AddComponent<CapsuleCollider>(b.size.x, b.size.y, 0);
      Rigidbody& rb = g.AddComponent<Rigidbody>();
      rb.setMass(b.mass);
      rb.setMaxAngularVelocity(60.0f);
      if (b.planar) {
        rb.setConstraints(RigidbodyConstraints::FreezePositionZ |
                          RigidbodyConstraints::FreezeRotationX |
                          RigidbodyConstraints::FreezeRotationY);
      }
      rbs.push_back(&rb);
    }
    for (const JointSpec& j : s.joints) {
      Rigidbody& a = *rbs[static_cast<std::size_t>(j.a)];
      Joint* joint;
      if (j.hinge) {
        auto& h = a.gameObject().AddComponent<HingeJoint>();
        if (j.motor) {
          h.useMotor = true;
          h.motor.force = kMotorTorque;
          motors.push_back(&h);
        }
        joint = &h;
      } else {
        joint = &a.gameObject().AddComponent<FixedJoint>();
      }
      joint->anchor = a.transform().InverseTransformPoint(j.worldAnchor);
      if (j.b >= 0) joint->connectedBody = rbs[static_cast<std::size_t>(j.b)];
    }
    for (int i = 0; i < kSettleSteps; ++i) world->fixedStep(kDt);
    bodies = std::move(rbs);
  }
  void step() { world->fixedStep(kDt); }
  std::size_t awakeBodies() const { return world->awakeBodyCount(); }
  float bodyX(int i) const { return bodies[static_cast<std::size_t>(i)]->position().x; }
  void setMotor(float degPerSecond) {
    for (HingeJoint* h : motors) h->motor.targetVelocity = degPerSecond;
  }
  void kick(int i, const Vec3& impulse) {
    bodies[static_cast<std::size_t>(i)]->AddForce(impulse, ForceMode::Impulse);
  }
  void shiftBike(float dx) {
    for (int i = 0; i < kBikeBodies; ++i) {
      Rigidbody* rb = bodies[static_cast<std::size_t>(i)];
      rb->setPosition(rb->position() + Vec3(dx, 0, 0));
    }
  }
  std::vector<Rigidbody*> bodies;
  std::vector<HingeJoint*> motors;
};

bool EdgeCallback(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int partId1, int index1) {
  btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
  return true;
}
// Surfaces combine by their average, as in our layer.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// The same world with Bullet alone, set up the way our layer sets it up.
struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
  std::vector<std::unique_ptr<btTriangleInfoMap>> infos;
  std::vector<std::vector<btScalar>> verts;
  std::vector<std::vector<int>> idx;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  explicit RawScene(const SceneSpec& s, bool leanBoxes = false) {
    gContactAddedCallback = &EdgeCallback;
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = 12;
    world.getSolverInfo().m_splitImpulse = 1;
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = -0.02f;
    // Bullet's default works out every box each step, static ground too; our layer only
    // those that may have moved. The lean variant skips static boxes as well.
    world.setForceUpdateAllAabbs(!leanBoxes);
    for (int i = 0; i < kSegments; ++i) {
      Profile p = TrackPiece(i);
      auto& v = verts.emplace_back();
      for (const Vec3& q : p.vertices) v.insert(v.end(), {q.x, q.y, q.z});
      auto& ix = idx.emplace_back(p.indices.begin(), p.indices.end());
      meshes.push_back(std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(ix.size() / 3), ix.data(), 3 * sizeof(int),
          static_cast<int>(v.size() / 3), v.data(), 3 * sizeof(btScalar)));
      auto mesh = std::make_unique<btBvhTriangleMeshShape>(meshes.back().get(), true, true);
      infos.push_back(std::make_unique<btTriangleInfoMap>());
      btGenerateInternalEdgeInfo(mesh.get(), infos.back().get());
      btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, mesh.get());
      ci.m_startWorldTransform.setOrigin(btVector3(i * kSegmentLength, 0, 0));
      auto body = std::make_unique<btRigidBody>(ci);
      body->setCollisionFlags(body->getCollisionFlags() |
                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
      body->setFriction(0.6f);
      world.addRigidBody(body.get());
      shapes.push_back(std::move(mesh));
      bodies.push_back(std::move(body));
    }
    std::vector<btRigidBody*> dyn;
    for (const BodySpec& b : s.bodies) {
      std::unique_ptr<btCollisionShape> shape;
      if (b.shape == Shape::Box)
        shape = std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f);
      if (b.shape == Shape::Sphere) shape = std::make_unique<btSphereShape>(b.size.x);
      if (b.shape == Shape::Capsule)
        shape = std::make_unique<btCapsuleShapeX>(b.size.x, b.size.y - 2 * b.size.x);
      btVector3 inertia;
      shape->calculateLocalInertia(b.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo ci(b.mass, nullptr, shape.get(), inertia);
      ci.m_startWorldTransform.setOrigin(btVector3(b.pos.x, b.pos.y, b.pos.z));
      ci.m_friction = 0.6f;
      ci.m_angularDamping = 0.05f;
      auto body = std::make_unique<btRigidBody>(ci);
      // Resting bodies sleep, with the thresholds our layer uses.
      body->setSleepingThresholds(0.15f, 0.3f);
      if (b.planar) {
        body->setLinearFactor(btVector3(1, 1, 0));
        body->setAngularFactor(btVector3(0, 0, 1));
      }
      world.addRigidBody(body.get());
      dyn.push_back(body.get());
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    }
    for (const JointSpec& j : s.joints) {
      btRigidBody& a = *dyn[static_cast<std::size_t>(j.a)];
      btRigidBody& b =
          j.b >= 0 ? *dyn[static_cast<std::size_t>(j.b)] : btTypedConstraint::getFixedBody();
      btVector3 anchor(j.worldAnchor.x, j.worldAnchor.y, j.worldAnchor.z);
      btTransform world(btQuaternion::getIdentity(), anchor);
      btTransform fa = a.getWorldTransform().inverse() * world;
      btTransform fb = b.getWorldTransform().inverse() * world;
      std::unique_ptr<btTypedConstraint> c;
      if (j.hinge) {
        auto h = std::make_unique<btHingeConstraint>(a, b, fa, fb);
        if (j.motor) {
          h->enableAngularMotor(true, 0.0f, kMotorTorque * kDt);
          motors.push_back(h.get());
        }
        c = std::move(h);
      } else {
        c = std::make_unique<btFixedConstraint>(a, b, fa, fb);
      }
      this->world.addConstraint(c.get(), true);
      joints.push_back(std::move(c));
    }
    for (int i = 0; i < kSettleSteps; ++i) step();
    this->dyn = std::move(dyn);
  }
  ~RawScene() {
    for (auto& c : joints) world.removeConstraint(c.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void step() { world.stepSimulation(kDt, 0, kDt); }
  std::size_t awakeBodies() const {
    std::size_t n = 0;
    for (const btRigidBody* b : dyn) n += b->isActive() ? 1 : 0;
    return n;
  }
  float bodyX(int i) const {
    return dyn[static_cast<std::size_t>(i)]->getWorldTransform().getOrigin().x();
  }
  void setMotor(float degPerSecond) {
    for (btHingeConstraint* h : motors) {
      h->enableAngularMotor(true, degPerSecond * mathf::kDeg2Rad, kMotorTorque * kDt);
      h->getRigidBodyA().activate(true);
      h->getRigidBodyB().activate(true);
    }
  }
  void kick(int i, const Vec3& impulse) {
    btRigidBody* b = dyn[static_cast<std::size_t>(i)];
    b->activate(true);
    b->applyCentralImpulse(btVector3(impulse.x, impulse.y, impulse.z));
  }
  void shiftBike(float dx) {
    for (int i = 0; i < kBikeBodies; ++i) {
      btRigidBody* b = dyn[static_cast<std::size_t>(i)];
      btTransform t = b->getWorldTransform();
      t.setOrigin(t.getOrigin() + btVector3(dx, 0, 0));
      b->setWorldTransform(t);
      b->setInterpolationWorldTransform(t);
      b->activate(true);
    }
  }
  std::vector<btRigidBody*> dyn;
  std::vector<btHingeConstraint*> motors;
};

template <class Scene, bool kRide>
void RunSteps(benchmark::State& state) {
  SceneSpec layout = kRide ? MakeRideSpec() : MakeSpec();
  std::uint64_t beforeBuild = gAllocs.load();
  Scene scene(layout);
  // Building allocates plenty: a non-zero count here shows the counting hooks are live.
  state.counters["allocs_build"] = static_cast<double>(gAllocs.load() - beforeBuild);
  std::uint64_t before = gAllocs.load();
  std::int64_t steps = 0;
  for (auto _ : state) {
    if constexpr (kRide) RideControl(scene, layout, steps);
    scene.step();
    ++steps;
  }
  std::uint64_t allocs = gAllocs.load() - before;
  state.counters["allocs_per_step"] =
      steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0.0;
  state.counters["bodies"] = static_cast<double>(layout.bodies.size());
  state.counters["awake"] = static_cast<double>(scene.awakeBodies());
}

void BM_PhysicsStep_Scene30(benchmark::State& state) { RunSteps<OurScene, false>(state); }
void BM_PhysicsStep_RawBullet30(benchmark::State& state) { RunSteps<RawScene, false>(state); }
// Bullet alone with static ground boxes left alone, as our layer leaves them; sleeping bodies
// then move between the broadphase's trees, which allocates now and then.
struct RawSceneLean : RawScene {
  explicit RawSceneLean(const SceneSpec& s) : RawScene(s, true) {}
};
void BM_PhysicsStep_RawBulletLean30(benchmark::State& state) {
  RunSteps<RawSceneLean, false>(state);
}
// The same world while it is being ridden: moving bike and tumbling ragdoll.
void BM_PhysicsStep_Ride30(benchmark::State& state) { RunSteps<OurScene, true>(state); }
void BM_PhysicsStep_RawBulletRide30(benchmark::State& state) { RunSteps<RawScene, true>(state); }

// Ground probes as the bike casts them, spread over the track: mesh ground, the resting
// props and ragdoll, and a long box of ground beside the track.
void BM_Raycast_Probes(benchmark::State& state) {
  SceneSpec layout = MakeSpec();
  OurScene scene(layout);
  GameObject& slab = GameObject::Create("long ground");
  slab.transform().setPosition(Vec3(200, -0.5f, 6));
  slab.AddComponent<BoxCollider>(Vec3(400, 1, 4));
  std::uint64_t before = gAllocs.load();
  std::int64_t rays = 0, hits = 0;
  for (auto _ : state) {
    float x = 0.37f * static_cast<float>(rays % 1000);
    float z = (rays / 1000) % 2 == 0 ? 0.0f : 6.0f;
    RaycastHit hit;
    hits += scene.world->Raycast(Vec3(x, 2, z), Vec3(0, -1, 0), &hit, 4.0f, ~0,
                                 QueryTriggerInteraction::Ignore);
    ++rays;
  }
  state.counters["hit_ratio"] = rays ? static_cast<double>(hits) / static_cast<double>(rays) : 0;
  state.counters["allocs_per_ray"] =
      rays ? static_cast<double>(gAllocs.load() - before) / static_cast<double>(rays) : 0;
}

}  // namespace

BENCHMARK(BM_Raycast_Probes)->Iterations(200000)->Repetitions(5);
// A fixed run of 100 s of game time: the worlds change as bodies settle or fall asleep, so
// both sides of a comparison must step through the same stretch.
constexpr int kRunSteps = 5000;
BENCHMARK(BM_PhysicsStep_Scene30)->Iterations(kRunSteps)->Repetitions(5);
BENCHMARK(BM_PhysicsStep_RawBullet30)->Iterations(kRunSteps)->Repetitions(5);
BENCHMARK(BM_PhysicsStep_RawBulletLean30)->Iterations(kRunSteps)->Repetitions(5);
BENCHMARK(BM_PhysicsStep_Ride30)->Iterations(kRunSteps)->Repetitions(5);
BENCHMARK(BM_PhysicsStep_RawBulletRide30)->Iterations(kRunSteps)->Repetitions(5);

BENCHMARK_MAIN();
