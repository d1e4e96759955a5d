#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestEngine.h"

namespace tf::test {
namespace {

// A wheel hinged about z to a kinematic frame: torques about every axis only spin it about z.
TEST(Joints, HingedWheelTurnsOnlyAboutItsAxis) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& frame = MakeBody<BoxCollider>("frame", Vec3(0, 2, 0), 5.0f, Vec3(1.0f, 0.2f, 0.2f));
  frame.setIsKinematic(true);
  Rigidbody& wheel = MakeBody<SphereCollider>("wheel", Vec3(1.5f, 2, 0), 1.0f, 0.4f);
  wheel.setMaxAngularVelocity(100.0f);
  auto& hinge = wheel.gameObject().AddComponent<HingeJoint>();
  hinge.connectedBody = &frame;
  for (int i = 0; i < 50; ++i) {
    wheel.AddTorque(Vec3(3, -2, -1), ForceMode::Force);
    wheel.AddForce(Vec3(0, 0, 5));
    Step(engine, 1);
  }
  Vec3 w = wheel.angularVelocity();
  EXPECT_LT(w.z, -1.0f);
  EXPECT_NEAR(w.x, 0.0f, 0.05f);
  EXPECT_NEAR(w.y, 0.0f, 0.05f);
  EXPECT_NEAR(glm::length(wheel.position() - Vec3(1.5f, 2, 0)), 0.0f, 0.01f);  // held at its anchor
  EXPECT_LT(hinge.velocity(), -50.0f);  // deg/s, same sense as ω.z
}

TEST(Joints, HingeLimitsAndMotor) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& door = MakeBody<BoxCollider>("door", Vec3(0.5f, 0, 0), 1.0f, Vec3(1.0f, 0.1f, 0.1f));
  door.setUseGravity(false);
  auto& hinge = door.gameObject().AddComponent<HingeJoint>();
  hinge.anchor = Vec3(-0.5f, 0, 0);
  hinge.useMotor = true;
  hinge.motor = JointMotor{90.0f, 50.0f};  // 90 deg/s counter-clockwise
  Step(engine, 25);                        // half a second
  EXPECT_NEAR(hinge.angle(), 45.0f, 3.0f);
  EXPECT_NEAR(door.angularVelocity().z, mathf::kPi / 2, 0.05f);
  hinge.useLimits = true;
  hinge.limits = JointLimits{-30.0f, 60.0f};
  Step(engine, 50);
  EXPECT_NEAR(hinge.angle(), 60.0f, 2.0f);
  // The anchor end stays at the world origin.
  Vec3 anchorWorld = door.transform().TransformPoint(Vec3(-0.5f, 0, 0));
  EXPECT_LT(glm::length(anchorWorld), 0.01f);
}

TEST(Joints, HingeSpringSettlesAtItsTarget) {
  for (float k : {50.0f, 5000.0f}) {
    EngineWith<PhysicsWorld> engine;
    Rigidbody& flap = MakeBody<BoxCollider>("flap", Vec3(0.5f, 0, 0), 1.0f, Vec3(1.0f, 0.1f, 0.1f));
    flap.setUseGravity(false);
    auto& hinge = flap.gameObject().AddComponent<HingeJoint>();
    hinge.anchor = Vec3(-0.5f, 0, 0);
    hinge.useSpring = true;
    hinge.spring = JointSpring{k, k * 0.2f, 30.0f};
    Step(engine, 200);
    EXPECT_NEAR(hinge.angle(), 30.0f, 1.0f) << "spring " << k;
    EXPECT_NEAR(hinge.velocity(), 0.0f, 1.0f);
  }
}

TEST(Joints, DestroyingAJointFreesTheBody) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& lamp = MakeBody<SphereCollider>("lamp", Vec3(0, 5, 0), 1.0f, 0.3f);
  auto& fix = lamp.gameObject().AddComponent<FixedJoint>();
  Step(engine, 30);
  EXPECT_NEAR(lamp.position().y, 5.0f, 0.01f);
  EXPECT_TRUE(fix.isActive());
  Destroy(&fix);
  Step(engine, 30);
  EXPECT_LT(lamp.position().y, 4.0f);
}

TEST(Joints, DestroyingAConnectedBodyReleasesTheJoint) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& anchorBody = MakeBody<BoxCollider>("anchor", Vec3(0, 5, 0), 1.0f, Vec3(0.2f));
  anchorBody.setIsKinematic(true);
  Rigidbody& bob = MakeBody<SphereCollider>("bob", Vec3(0, 4, 0), 1.0f, 0.2f);
  auto& hinge = bob.gameObject().AddComponent<HingeJoint>();
  hinge.connectedBody = &anchorBody;
  hinge.anchor = Vec3(0, 1, 0);
  Step(engine, 20);
  EXPECT_NEAR(bob.position().y, 4.0f, 0.01f);
  Destroy(&anchorBody.gameObject());
  Step(engine, 30);
  EXPECT_FALSE(hinge.isActive());
  EXPECT_LT(bob.position().y, 3.5f);
}

// The rider's hips: a spring joint whose target moves the hips forward and back.
TEST(Joints, ConfigurableJointDrivesToItsTargetPosition) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& bike = MakeBody<BoxCollider>("bike", Vec3(0, 1, 0), 10.0f, Vec3(2.0f, 0.3f, 0.3f));
  bike.setIsKinematic(true);
  Rigidbody& hips = MakeBody<SphereCollider>("hips", Vec3(0, 2, 0), 1.0f, 0.2f);
  auto& j = hips.gameObject().AddComponent<ConfigurableJoint>();
  j.connectedBody = &bike;
  j.zMotion = ConfigurableJointMotion::Locked;
  j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Locked;
  j.xDrive = j.yDrive = JointDrive{400.0f, 40.0f};
  Step(engine, 50);
  // Gravity sags it by m g / k.
  EXPECT_NEAR(hips.position().x, 0.0f, 0.01f);
  EXPECT_NEAR(hips.position().y, 2.0f - 9.81f / 400.0f, 0.01f);
  j.targetPosition = Vec3(0.3f, 0, 0);
  Step(engine, 100);
  EXPECT_NEAR(hips.position().x, 0.3f, 0.01f);
  EXPECT_NEAR(hips.position().z, 0.0f, 1e-3f);
  j.targetPosition = Vec3(-0.2f, 0.1f, 0);
  Step(engine, 100);
  EXPECT_NEAR(hips.position().x, -0.2f, 0.01f);
  EXPECT_NEAR(hips.position().y, 2.1f - 9.81f / 400.0f, 0.01f);
}

// A limb pinned at its top end, let go level: joint friction stops its swing, yet it still
// drops under its own weight at once and, hanging straight, falls asleep.
TEST(Joints, ConfigurableJointDamperStopsASwingWithoutHoldingTheLimbUp) {
  struct Case {
    float damper;
    bool settles;
  };
  for (const Case c : {Case{0.0f, false}, Case{0.8f, true}}) {
    EngineWith<PhysicsWorld> engine;
    // 0.4 m long, lying along -x from the pin at the origin.
    Rigidbody& limb =
        MakeBody<BoxCollider>("limb", Vec3(-0.2f, 0, 0), 1.0f, Vec3(0.08f, 0.4f, 0.08f));
    limb.transform().setRotation(quat::Euler(0, 0, 90));
    limb.setConstraints(RigidbodyConstraints::FreezePositionZ |
                        RigidbodyConstraints::FreezeRotationX |
                        RigidbodyConstraints::FreezeRotationY);
    limb.setSleepsOnAverage(true);
    auto& pin = limb.gameObject().AddComponent<ConfigurableJoint>();
    pin.anchor = Vec3(0, -0.2f, 0);
    pin.xMotion = pin.yMotion = ConfigurableJointMotion::Locked;
    pin.angularZDamper = c.damper;
    float lowest = 0.0f;
    for (int i = 0; i < 25; ++i) {
      Step(engine, 1);
      lowest = std::min(lowest, limb.position().y);
    }
    EXPECT_LT(lowest, -0.14f) << c.damper << ": past half way down in half a second";
    Step(engine, 175);
    const bool hanging =
        std::fabs(limb.position().x) < 0.01f && std::fabs(limb.angularVelocity().z) < 0.1f;
    EXPECT_EQ(hanging, c.settles) << c.damper;
    EXPECT_EQ(limb.IsSleeping(), c.settles) << c.damper;
    EXPECT_LT(glm::length(limb.transform().TransformPoint(pin.anchor)), 0.01f) << "the pin holds";
  }
}

TEST(Joints, BreakForceReleases) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& weight = MakeBody<SphereCollider>("weight", Vec3(0, 5, 0), 10.0f, 0.3f);
  auto& fix = weight.gameObject().AddComponent<FixedJoint>();
  fix.breakForce = 50.0f;  // less than its weight
  Step(engine, 10);
  EXPECT_FALSE(fix.enabled());
  EXPECT_LT(weight.position().y, 5.0f);
}

// Joints that neither drive nor change are left alone from step to step; a setting changed
// after a long rest must still take hold.
TEST(Joints, SettingsChangedAfterARestTakeHold) {
  {
    EngineWith<PhysicsWorld> engine;
    // A flap hanging from its hinge, held up by a limit, then let down further.
    Rigidbody& flap = MakeBody<BoxCollider>("flap", Vec3(0.5f, 0, 0), 1.0f, Vec3(1.0f, 0.1f, 0.1f));
    auto& hinge = flap.gameObject().AddComponent<HingeJoint>();
    hinge.anchor = Vec3(-0.5f, 0, 0);
    hinge.useLimits = true;
    hinge.limits = JointLimits{-20.0f, 20.0f};
    Step(engine, 200);
    EXPECT_NEAR(hinge.angle(), -20.0f, 2.0f);
    hinge.limits = JointLimits{-60.0f, 60.0f};
    Step(engine, 100);
    EXPECT_NEAR(hinge.angle(), -60.0f, 2.0f);
    hinge.useLimits = false;
    Step(engine, 100);
    EXPECT_LT(hinge.angle(), -75.0f);
  }
  {
    EngineWith<PhysicsWorld> engine;
    Rigidbody& weight = MakeBody<SphereCollider>("weight", Vec3(0, 5, 0), 10.0f, 0.3f);
    auto& fix = weight.gameObject().AddComponent<FixedJoint>();
    Step(engine, 200);
    EXPECT_TRUE(fix.isActive());
    fix.breakForce = 50.0f;  // less than its weight
    Step(engine, 10);
    EXPECT_FALSE(fix.enabled());
    EXPECT_LT(weight.position().y, 5.0f);
  }
}

}  // namespace
}  // namespace tf::test
