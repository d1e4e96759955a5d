/*
 * Simulates small rigid-body scenes and compares the resulting poses, velocities, contacts and log
 * counts with values worked out by hand. Each scene begins with a new engine, which must exist
 * before any body is made; bodies are then built, disturbed and advanced with Step, and the
 * numbers assume 0.02 s per step. The early tests drive bodies through the Rigidbody calls, the
 * Sync tests change transforms, colliders or components and check that simulation and objects
 * agree, and one test rolls a ball over a finely divided mesh. Step counts leave time to fall and
 * settle, so changing a start height, size or speed means rechecking them.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestEngine.h"

namespace tf::test {
namespace {

TEST(Rigidbody, BoxFallsAndRestsOnMeshGround) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0.3f, 2.0f, 0.2f), 2.0f, Vec3(1.0f));
  auto& rec = box.gameObject().AddComponent<Recorder>();
  // 150 steps are 3 s. The 1.5 m drop takes about 0.55 s, or 28 steps, so well over 50 steps
  // remain in which the resting contact reports a stay.
  Step(engine, 150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(box.velocity()), 0.05f);
  EXPECT_EQ(rec.collisionEnter, 1);
  EXPECT_EQ(rec.collisionExit, 0);
  EXPECT_GT(rec.collisionStay, 50);
  ASSERT_FALSE(rec.lastContacts.empty());
  // Seen from the box, the ground pushes up.
  EXPECT_GT(rec.lastContacts[0].normal.y, 0.9f);
  EXPECT_EQ(rec.last.collider->gameObject().name, "ground");
  // The ground is a collider without a body, so the collision carries a collider but a null
  // rigidbody.
  EXPECT_EQ(rec.last.rigidbody, nullptr);
}

struct MomentumCase {
  ForceMode mode;
  Vec3 arg;
  Vec3 expectedDeltaP;  // for mass 2 over one 0.02 s step
};

TEST(Rigidbody, ForcesChangeMomentumByTheExpectedAmount) {
  const float m = 2.0f, dt = 0.02f;
  // Traced for x with mass 2 and dt 0.02: Force 50 gives 50 * 0.02 = 1, VelocityChange 1 gives 1 *
  // 2 = 2, and Acceleration 10 gives 10 * 2 * 0.02 = 0.4. Impulse is the momentum change itself.
  const MomentumCase cases[] = {
      {ForceMode::Impulse, Vec3(3, -1, 0.5f), Vec3(3, -1, 0.5f)},
      {ForceMode::Force, Vec3(50, 20, -10), Vec3(50, 20, -10) * dt},
      {ForceMode::VelocityChange, Vec3(1, 2, 0), Vec3(1, 2, 0) * m},
      {ForceMode::Acceleration, Vec3(10, 0, 5), Vec3(10, 0, 5) * m * dt},
  };
  for (const auto& c : cases) {
    EngineWith<PhysicsWorld> engine;
    Rigidbody& rb = MakeBody<SphereCollider>("ball", Vec3(0, 10, 0), m, 0.5f);
    rb.setUseGravity(false);
    rb.setAngularDrag(0.0f);
    Step(engine, 1);
    rb.AddForce(c.arg, c.mode);
    Step(engine, 1);
    Vec3 dp = rb.velocity() * m;
    for (int k = 0; k < 3; ++k) {
      // The tolerance is 1% of the expected value; the added 1e-5 keeps it above zero on axes
      // where no change is expected, such as z under VelocityChange.
      EXPECT_NEAR(dp[k], c.expectedDeltaP[k], std::fabs(c.expectedDeltaP[k]) * 0.01f + 1e-5f)
          << "mode " << static_cast<int>(c.mode) << " axis " << k;
    }
    // The body moved by the new velocity over the step.
    EXPECT_NEAR(rb.position().x, rb.velocity().x * dt, 1e-4f);
  }
}

TEST(Rigidbody, ForceAtOffsetPointAlsoTurnsAndRelativeForceUsesLocalAxes) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& rb = MakeBody<BoxCollider>("b", Vec3(0, 5, 0), 1.0f, Vec3(1.0f));
  rb.setUseGravity(false);
  rb.transform().setRotation(quat::Euler(0, 0, 90));  // local +x now points up
  Step(engine, 1);
  rb.AddRelativeForce(Vec3(1, 0, 0), ForceMode::Impulse);
  // No step lies between the impulse and this check, so an impulse has to show in the velocity at
  // once. With mass 1, an impulse of 1 gives 1 m/s.
  EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-4f);
  // The torque impulse is arm cross force: (1,0,0) x (0,0,1) = (0,-1,0). A unit cube of mass 1 has
  // inertia 1/6, so the spin is about -6 rad/s and the loose bound below mainly checks the sign.
  rb.AddForceAtPosition(Vec3(0, 0, 1), rb.position() + Vec3(1, 0, 0), ForceMode::Impulse);
  EXPECT_LT(rb.angularVelocity().y, -0.1f);  // push on +z at +x turns about -y
}

TEST(Rigidbody, MaxAngularVelocityIsEnforced) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& rb = MakeBody<SphereCollider>("wheel", Vec3(0, 5, 0), 1.0f, 0.5f);
  rb.setUseGravity(false);
  rb.setMaxAngularVelocity(60.0f);
  for (int i = 0; i < 100; ++i) {
    // A solid sphere of mass 1 and radius 0.5 has inertia 0.1, so this torque would add about 100
    // rad/s in one step. The limit of 60 is therefore already needed in the first step, and the
    // check runs after every step rather than just at the end.
    rb.AddTorque(Vec3(0, 0, -500), ForceMode::Force);
    Step(engine, 1);
    ASSERT_LE(glm::length(rb.angularVelocity()), 60.0f * 1.0001f) << "step " << i;
  }
  EXPECT_NEAR(rb.angularVelocity().z, -60.0f, 0.1f);
}

TEST(Rigidbody, PlaneConstraintsKeepTheBodyInTheTrackPlane) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Rigidbody& rb = MakeBody<BoxCollider>("b", Vec3(0, 1, 0), 1.0f, Vec3(1.0f));
  rb.setConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                    RigidbodyConstraints::FreezeRotationY);
  // Unconstrained, this impulse would give 30 m/s along z, or about 18 m over the 30 steps. The
  // torque also pushes on all three axes, of which only z is left free to turn.
  rb.AddForce(Vec3(0, 0, 30), ForceMode::Impulse);
  rb.AddTorque(Vec3(5, 5, 5), ForceMode::Impulse);
  Step(engine, 30);
  EXPECT_NEAR(rb.position().z, 0.0f, 1e-5f);
  EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-5f);
  EXPECT_NEAR(rb.angularVelocity().y, 0.0f, 1e-5f);
}

// Sphere on flat ground pushed along x: free it rolls; locked it slides with no turning.
TEST(Rigidbody, RotationLockedWheelSlidesInsteadOfRolling) {
  for (bool locked : {false, true}) {
    EngineWith<PhysicsWorld> engine;
    MakeMeshGround("ground", 0.0f);
    Rigidbody& wheel = MakeBody<SphereCollider>("wheel", Vec3(0, 0.5f, 0), 1.0f, 0.5f);
    wheel.setMaxAngularVelocity(100.0f);
    Step(engine, 5);
    // Taken after settling and before the lock, so the later comparison covers just the turning
    // that happens while locked.
    Quat before = wheel.rotation();
    wheel.setFreezeRotation(locked);
    // The ball gets speed but no spin, so it starts by sliding in both cases; friction either
    // spins it up or, when locked, can only brake it.
    wheel.setVelocity(Vec3(4, 0, 0));
    Step(engine, 20);
    if (locked) {
      EXPECT_NEAR(glm::length(wheel.angularVelocity()), 0.0f, 1e-6f);
      // A quaternion and its negation are the same rotation, hence the absolute value; a result
      // near 1 means the orientation did not change.
      EXPECT_GT(std::fabs(glm::dot(before, wheel.rotation())), 0.99999f);
      // Sliding friction (0.6 g) slows it down noticeably.
      EXPECT_LT(wheel.velocity().x, 3.0f);
      EXPECT_GT(wheel.position().x, 0.5f);
    } else {
      // Rolling: the contact point rests, so ω·r equals the speed.
      EXPECT_NEAR(-wheel.angularVelocity().z * 0.5f, wheel.velocity().x, 0.1f);
      // A solid sphere that starts sliding at 4 m/s rolls at 5/7 of that, about 2.86. At 0.6 g it
      // gets there in roughly 0.2 s, half of the 20 steps.
      EXPECT_GT(wheel.velocity().x, 2.0f);
    }
  }
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndPushesOthers) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& pusher = MakeBody<BoxCollider>("pusher", Vec3(-2, 0.5f, 0), 1.0f, Vec3(1.0f));
  pusher.setIsKinematic(true);
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0, 0.5f, 0), 1.0f, Vec3(1.0f));
  // There is no ground in this scene, so without gravity the box stays at the pusher's height.
  box.setUseGravity(false);
  for (int i = 0; i < 60; ++i) {
    // The facing sides start 1.0 apart and the pusher advances 0.05 a step, so it reaches the box
    // after about 20 steps and pushes for the rest.
    pusher.transform().setPosition(Vec3(-2.0f + 0.05f * i, 0.5f, 0));
    Step(engine, 1);
  }
  EXPECT_NEAR(pusher.position().x, -2.0f + 0.05f * 59, 1e-4f);
  EXPECT_GT(box.position().x, 0.5f);
}

TEST(Rigidbody, BadInputIsRefusedWithAWarning) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Rigidbody& rb = MakeBody<SphereCollider>("ball", Vec3(0, 3, 0), 1.0f, 0.5f);
  std::size_t warns = Log::count(Log::Level::Warn);
  rb.setMass(0.0f);
  rb.setMass(-3.0f);
  EXPECT_EQ(Log::count(Log::Level::Warn), warns + 1);  // one warning for the refused mass
  EXPECT_TRUE(rb.isStatic());
  Step(engine, 20);
  EXPECT_NEAR(rb.position().y, 3.0f, 1e-6f);  // static: does not fall

  rb.setMass(1.0f);
  // One step of gravity gives the body a velocity of about -0.2 m/s, so the comparison with v
  // below would also notice a refused call that zeroed it.
  Step(engine, 1);
  Vec3 v = rb.velocity();
  warns = Log::count(Log::Level::Warn);
  const float nan = std::nanf("");
  const float inf = INFINITY;
  rb.AddForce(Vec3(nan, 0, 0));
  rb.AddForce(Vec3(0, inf, 0), ForceMode::Impulse);
  rb.AddTorque(Vec3(0, 0, nan));
  // The force is finite and just the point is not; the call must still be refused as a whole.
  rb.AddForceAtPosition(Vec3(1, 0, 0), Vec3(nan));
  rb.setVelocity(Vec3(inf, 0, 0));
  rb.setAngularVelocity(Vec3(nan));
  rb.setPosition(Vec3(0, nan, 0));
  rb.MovePosition(Vec3(inf));
  // One warning for each of the eight calls above; adding a call there means changing this number.
  EXPECT_EQ(Log::count(Log::Level::Warn), warns + 8);
  EXPECT_EQ(rb.velocity(), v);
  // A bad force could be stored and do harm only when the world advances, so the state is checked
  // again after a step.
  Step(engine, 1);
  EXPECT_TRUE(std::isfinite(rb.position().x) && std::isfinite(rb.position().y));
  EXPECT_TRUE(std::isfinite(rb.velocity().x) && std::isfinite(rb.angularVelocity().z));
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST(Sync, GameCodeMovesAndChangesReachTheWorld) {
  EngineWith<PhysicsWorld> engine;
  auto& ground = MakeMeshGround("ground", 0.0f);
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0, 0.5f, 0), 1.0f, Vec3(1.0f));
  Step(engine, 10);
  // Moving the static ground down by game code: the box follows it down.
  ground.transform().setPosition(Vec3(0, -1, 0));
  Step(engine, 60);
  EXPECT_NEAR(box.position().y, -0.5f, 0.03f);
  // Teleporting a dynamic body through its transform (checkpoint reset).
  box.transform().setPosition(Vec3(5, 3, 0));
  Step(engine, 1);
  EXPECT_NEAR(box.position().x, 5.0f, 1e-3f);
  EXPECT_GT(box.position().y, 2.9f);
  // Growing the box at run time rebuilds its shape.
  Step(engine, 80);
  // The half height grows from 0.5 to 1.0 while the centre is at -0.5, which leaves the bottom 0.5
  // below the ground at -1. The contact must push the box up until its centre is at 0.
  box.gameObject().GetComponent<BoxCollider>()->setSize(Vec3(2.0f));
  Step(engine, 80);
  EXPECT_NEAR(box.position().y, 0.0f, 0.03f);
  Bounds b = box.gameObject().GetComponent<Collider>()->bounds();
  EXPECT_NEAR(b.center().x, box.position().x, 1e-3f);
  EXPECT_NEAR(b.extents().y, 1.0f, 0.01f);
  EXPECT_NEAR(b.min.y, -1.0f, 0.04f);
  // Deactivating the object takes it out of the world; the ray then misses it.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 5, 0), Vec3(0, -1, 0), hit, 10.0f));
  EXPECT_EQ(hit.collider->gameObject().name, "box");
  box.gameObject().SetActive(false);
  // No step is made after the deactivation, so queries must see the change at once. The ray starts
  // at y = 5: the box top was 4 away and the ground is 6 away, both within its length of 10.
  ASSERT_TRUE(Physics::Raycast(Vec3(5, 5, 0), Vec3(0, -1, 0), hit, 10.0f));
  EXPECT_EQ(hit.collider->gameObject().name, "ground");
  box.gameObject().SetActive(true);
  Step(engine, 5);
  EXPECT_NEAR(box.position().y, 0.0f, 0.03f);
}

TEST(Sync, RemovingTheBodyLeavesItsCollidersStatic) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0, 3, 0), 1.0f, Vec3(1.0f));
  Step(engine, 10);
  // The object is fetched first because the body reference must not be used once the body is
  // destroyed.
  GameObject& go = box.gameObject();
  Destroy(&box);
  Step(engine, 1);  // removed at the end of this frame
  float y = go.transform().position().y;
  EXPECT_LT(y, 3.0f);
  Step(engine, 30);
  // Without a body the collider hangs in the air where it was, instead of falling on.
  EXPECT_NEAR(go.transform().position().y, y, 1e-4f);
  // Still a collider: another body lands on it.
  Rigidbody& ball = MakeBody<SphereCollider>("ball", Vec3(0, y + 2, 0), 1.0f, 0.25f);
  Step(engine, 80);
  EXPECT_NEAR(ball.position().y, y + 0.5f + 0.25f, 0.03f);
}

TEST(Sync, KinematicMovePositionMovesTheObject) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& platform =
      MakeBody<BoxCollider>("platform", Vec3(0, 0, 0), 1.0f, Vec3(4.0f, 0.2f, 2.0f));
  platform.setIsKinematic(true);
  Rigidbody& rider = MakeBody<BoxCollider>("rider", Vec3(0, 0.6f, 0), 1.0f, Vec3(0.5f));
  Step(engine, 20);
  for (int i = 1; i <= 50; ++i) {
    // The target advances 0.02 per step, a steady 1 m/s, and ends at y = 1.0. The platform's half
    // thickness of 0.1 and the rider's half height of 0.25 put the rider at 1.35.
    platform.MovePosition(Vec3(0, 0.02f * i, 0));
    Step(engine, 1);
  }
  EXPECT_NEAR(platform.transform().position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(rider.position().y, 1.0f + 0.1f + 0.25f, 0.05f);  // carried up on top
}

TEST(Sync, ChildBodiesWriteBackUnderAMovingParentBody) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Rigidbody& parent = MakeBody<BoxCollider>("parent", Vec3(0, 2, 0), 5.0f, Vec3(1.0f));
  GameObject& childGo = GameObject::Create("child", &parent.transform());
  childGo.transform().setLocalPosition(Vec3(3, 0, 0));
  childGo.AddComponent<SphereCollider>(0.5f);
  Rigidbody& child = childGo.AddComponent<Rigidbody>();
  Step(engine, 100);
  // Both fell and rest independently; the child's world pose is its body's, not its parent's.
  EXPECT_NEAR(parent.transform().position().y, 0.5f, 0.03f);
  // Both bodies drop 1.5. If the parent's motion were added to the child's own, the child would
  // end at 2 - 3 = -1.0.
  EXPECT_NEAR(childGo.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(childGo.transform().position().x, 3.0f, 0.05f);
  EXPECT_NEAR(child.position().y, childGo.transform().position().y, 1e-4f);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// Many small triangles: a rolling ball must not hop at their shared edges.
TEST(MeshGround, BallRollsAcrossTriangleEdgesWithoutBumping) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f, 30.0f, 60);
  Rigidbody& ball = MakeBody<SphereCollider>("ball", Vec3(-20, 0.3f, 0.25f), 1.0f, 0.3f);
  ball.setMaxAngularVelocity(100.0f);
  ball.setConstraints(RigidbodyConstraints::FreezePositionZ);
  Step(engine, 10);
  ball.setVelocity(Vec3(10, 0, 0));
  float maxUp = 0.0f;
  for (int i = 0; i < 150; ++i) {
    Step(engine, 1);
    // Keeps the highest upward speed of the whole run, since a hop over an edge may have died away
    // before the final height check.
    maxUp = std::max(maxUp, ball.velocity().y);
  }
  // Starting without spin, the ball loses speed until it rolls at about 7 m/s. Over 3 s that
  // carries it from -20 to slightly past 0, so edges that brake it would show here.
  EXPECT_GT(ball.position().x, 0.0f);
  EXPECT_LT(maxUp, 0.05f);
  EXPECT_NEAR(ball.position().y, 0.3f, 0.02f);
}

TEST(Sync, NonFinitePoseFromGameCodeNeverReachesTheSolver) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0, 0.5f, 0), 1.0f, Vec3(1.0f));
  Step(engine, 5);
  // Only x is not finite. The y of 0 would sink the box halfway into the ground, while the check
  // below expects it still at its resting height.
  box.transform().setPosition(Vec3(std::nanf(""), 0, 0));
  Step(engine, 5);
  EXPECT_TRUE(std::isfinite(box.position().x));
  EXPECT_NEAR(box.position().y, 0.5f, 0.03f);
}

}  // namespace
}  // namespace tf::test
