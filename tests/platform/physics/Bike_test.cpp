/*
 * Builds a small bike from rigid bodies and joints, runs it over mesh ground and checks that it
 * holds together, brakes, comes apart on demand and repeats exactly. BuildBike hinges two wheels
 * to a frame and hangs the hips on a spring joint. A Driver on the root turns or locks the wheels
 * in each physics step, following a brake flag that the tests set between calls to Step. WheelGap
 * then tells how far a wheel has strayed from its place on the frame.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestEngine.h"

namespace tf::test {
namespace {

// Leaves a body free to move in x and y and to turn about z, which keeps the ride in one plane.
constexpr RigidbodyConstraints kSideOn = RigidbodyConstraints::FreezePositionZ |
                                         RigidbodyConstraints::FreezeRotationX |
                                         RigidbodyConstraints::FreezeRotationY;

// Drives the rear wheel each physics step the way the bike controller does: a torque impulse
// about z, or locks both wheels when braking.
class Driver : public Behaviour {
 public:
  // The wheels are not owned and must be set before the first step, because FixedUpdate uses them
  // without a null check.
  Rigidbody* rear = nullptr;
  Rigidbody* front = nullptr;
  bool brake = false;
  float speed = 60.0f;
  void FixedUpdate() override {
    // Written in every step, so clearing the brake flag frees the wheels again in the next one.
    rear->setFreezeRotation(brake);
    front->setFreezeRotation(brake);
    if (!brake) {
      // Negative z turns the wheels clockwise, which rolls the bike towards +x. Each wheel gets
      // half. An impulse is applied whole, so it is scaled by the step time: with 0.02 s, 60 * 0.5
      // * 0.02 = 0.6 per wheel and step.
      Vec3 t(0, 0, -speed * 0.5f * Time::deltaTime());
      rear->AddTorque(t, ForceMode::Impulse);
      front->AddTorque(t, ForceMode::Impulse);
    }
  }
};

// Plain pointers into the scene, valid only while the engine and the objects live.
struct Bike {
  Rigidbody* frame;
  Rigidbody* rear;
  Rigidbody* front;
  Rigidbody* hips;
  ConfigurableJoint* hipsJoint;
  Driver* driver;
};

// With the root at height 0 the wheel centres sit at 0.35, equal to their radius, so the tyres
// just touch ground at y = 0.
Bike BuildBike(const Vec3& at) {
  GameObject& root = GameObject::Create("bike");
  root.transform().setPosition(at);
  auto body = [&](const char* name, const Vec3& local, float mass) -> Rigidbody& {
    GameObject& g = GameObject::Create(name, &root.transform());
    g.layer = kBikeLayer;
    g.transform().setLocalPosition(local);
    Rigidbody& rb = g.AddComponent<Rigidbody>();
    rb.setMass(mass);
    rb.setConstraints(kSideOn);
    return rb;
  };
  Bike b{};
  b.frame = &body("frame", Vec3(0, 0.7f, 0), 20.0f);
  b.frame->gameObject().AddComponent<BoxCollider>(Vec3(1.2f, 0.25f, 0.2f));
  b.frame->setMaxAngularVelocity(20.0f);
  for (int i = 0; i < 2; ++i) {
    Rigidbody& w = body(i == 0 ? "rear" : "front", Vec3(i == 0 ? -0.6f : 0.6f, 0.35f, 0), 2.0f);
    w.gameObject().AddComponent<SphereCollider>(0.35f);
    // This cap on the spin is the limit that the riding test checks against.
    w.setMaxAngularVelocity(60.0f);
    w.setCollisionDetectionMode(CollisionDetectionMode::Continuous);
    auto& h = w.gameObject().AddComponent<HingeJoint>();
    h.connectedBody = b.frame;
    (i == 0 ? b.rear : b.front) = &w;
  }
  b.hips = &body("hips", Vec3(0, 1.3f, 0), 8.0f);
  // Replaces the bike layer set by the helper, so that contacts between hips and bike can be
  // switched off by layer.
  b.hips->gameObject().layer = kRagdollLayer;
  b.hips->gameObject().AddComponent<CapsuleCollider>(0.15f, 0.6f);
  b.hipsJoint = &b.hips->gameObject().AddComponent<ConfigurableJoint>();
  b.hipsJoint->connectedBody = b.frame;
  b.hipsJoint->zMotion = ConfigurableJointMotion::Locked;
  b.hipsJoint->angularXMotion = b.hipsJoint->angularYMotion = b.hipsJoint->angularZMotion =
      ConfigurableJointMotion::Locked;
  // Only x and y are sprung; z and all rotation are locked above. The rest point is where the hips
  // start, 1.3 - 0.7 = 0.6 above the frame's origin.
  b.hipsJoint->xDrive = b.hipsJoint->yDrive = JointDrive{3000.0f, 150.0f};
  b.driver = &root.AddComponent<Driver>();
  b.driver->rear = b.rear;
  b.driver->front = b.front;
  return b;
}

// Distance from the wheel's centre to its mount on the frame, 0 when the hinge holds perfectly.
// The mount lies at -0.35 because the wheels start at 0.35 and the frame at 0.7. It needs no
// joint, so it also works after the hinges are destroyed.
float WheelGap(const Rigidbody& wheel, const Rigidbody& frame, float localX) {
  Vec3 anchor = frame.transform().TransformPoint(Vec3(localX, -0.35f, 0));
  return glm::length(wheel.position() - anchor);
}

// The bike drives across mesh ground of many pieces for ten seconds, then brakes.
TEST(Bike, RidesStablyOnMeshGroundAndBrakesBySliding) {
  EngineWith<PhysicsWorld> engine;
  for (int i = 0; i < 40; ++i) {
    auto& g = MakeMeshGround("piece" + std::to_string(i), 0.0f, 5.0f, 10);
    g.transform().setPosition(Vec3(i * 10.0f, 0, 0));
  }
  Physics::IgnoreLayerCollision(kBikeLayer, kRagdollLayer);
  Bike bike = BuildBike(Vec3(0, 0, 0));
  float maxGap = 0.0f, minFrameY = 10.0f, maxAngZ = 0.0f;
  for (int i = 0; i < 300; ++i) {
    Step(engine, 1);
    // The first steps are left out so that settling after the start does not count.
    if (i > 25) {
      maxGap = std::max({maxGap, WheelGap(*bike.rear, *bike.frame, -0.6f),
                         WheelGap(*bike.front, *bike.frame, 0.6f)});
      minFrameY = std::min(minFrameY, bike.frame->position().y);
      maxAngZ = std::max(maxAngZ, std::fabs(bike.rear->angularVelocity().z));
    }
  }
  EXPECT_LT(maxGap, 0.03f);
  EXPECT_GT(minFrameY, 0.55f);  // never sinks into the ground
  EXPECT_LE(maxAngZ, 60.0f * 1.001f);
  float x = bike.frame->position().x;
  EXPECT_GT(x, 15.0f);
  EXPECT_GT(bike.frame->velocity().x, 3.0f);
  // Upright: frame pitch stays small while driving on flat ground.
  float pitch = mathf::DeltaAngle(0.0f, bike.frame->transform().eulerAngles().z);
  // DeltaAngle has folded the angle around zero, so a pitch of 350 degrees counts as -10.
  EXPECT_LT(std::fabs(pitch), 15.0f);
  // Hips ride along near where the joint holds them above the frame (jolts at piece seams).
  Vec3 seat = bike.frame->transform().TransformPoint(Vec3(0, 0.6f, 0));
  EXPECT_LT(glm::length(bike.hips->position() - seat), 0.15f);

  bike.driver->brake = true;
  float v0 = bike.frame->velocity().x;
  Step(engine, 25);
  EXPECT_NEAR(bike.rear->angularVelocity().z, 0.0f, 1e-5f);
  EXPECT_LT(bike.frame->velocity().x, v0 - 1.0f);
  Step(engine, 200);
  EXPECT_LT(std::fabs(bike.frame->velocity().x), 0.2f);
  // At rest the hips hang below the seat by m g / k.
  seat = bike.frame->transform().TransformPoint(Vec3(0, 0.6f, 0));
  // Turns the world offset into the frame's own axes, so that a slight tilt of the resting bike
  // does not mix x with y.
  Vec3 off = glm::inverse(bike.frame->rotation()) * (bike.hips->position() - seat);
  EXPECT_NEAR(off.x, 0.0f, 0.005f);
  // 8 * 9.81 / 3000 is about 0.026 m of sag.
  EXPECT_NEAR(off.y, -8.0f * 9.81f / 3000.0f, 0.005f);
  EXPECT_LT(WheelGap(*bike.rear, *bike.frame, -0.6f), 0.03f);
  for (Rigidbody* rb : {bike.frame, bike.rear, bike.front, bike.hips}) {
    EXPECT_NEAR(rb->position().z, 0.0f, 1e-4f);
  }
}

// The crash hand-off: joints destroyed, constraints cleared; the parts fall apart freely.
TEST(Bike, DestroyingTheWheelJointsLetsTheWheelsOff) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Bike bike = BuildBike(Vec3(0, 0.5f, 0));
  bike.driver->setEnabled(false);
  Step(engine, 20);
  for (Rigidbody* w : {bike.rear, bike.front}) Destroy(w->gameObject().GetComponent<HingeJoint>());
  Destroy(bike.hipsJoint);
  // One step without the joints before the kick, so that the impulse of 200 moves the 20 kg frame
  // alone, adding 10 m/s upwards.
  Step(engine, 1);
  bike.frame->AddForce(Vec3(0, 200, 0), ForceMode::Impulse);
  Step(engine, 20);
  EXPECT_GT(WheelGap(*bike.rear, *bike.frame, -0.6f), 0.5f);
  EXPECT_GT(WheelGap(*bike.front, *bike.frame, 0.6f), 0.5f);
}

// Same inputs, same binary: the same poses bit for bit.
TEST(Bike, RunsAreDeterministic) {
  // Each run builds its own engine and destroys it on return, so the second starts afresh.
  auto run = [] {
    EngineWith<PhysicsWorld> engine;
    for (int i = 0; i < 6; ++i) {
      auto& g = MakeMeshGround("piece" + std::to_string(i), 0.0f, 5.0f, 10);
      g.transform().setPosition(Vec3(i * 10.0f, 0, 0));
    }
    Bike bike = BuildBike(Vec3(0, 0.2f, 0));
    std::vector<float> trace;
    for (int i = 0; i < 150; ++i) {
      // Switches every 40 steps: brakes are on in steps 40 to 79 and 120 to 149.
      bike.driver->brake = (i / 40) % 2 == 1;
      Step(engine, 1);
      for (Rigidbody* rb : {bike.frame, bike.rear, bike.front, bike.hips}) {
        trace.push_back(rb->position().x);
        trace.push_back(rb->position().y);
        trace.push_back(rb->angularVelocity().z);
      }
    }
    return trace;
  };
  auto a = run();
  auto b = run();
  // Must stop the test on a mismatch, since memcmp below reads the length of the first trace from
  // both.
  ASSERT_EQ(a.size(), b.size());
  // Compares bytes, not values, so even 0.0 against -0.0 would count as a difference.
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
}

}  // namespace
}  // namespace tf::test
