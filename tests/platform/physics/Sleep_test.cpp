#include <functional>
#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestEngine.h"

namespace tf::test {
namespace {

constexpr int kSettle = 300;  // 6 s: settling, then the 2 s a body must rest before it sleeps

TEST(Sleep, RestingBodySleepsAndKeepsItsPoseButASlowSlideGoesOn) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0, 1.0f, 0), 2.0f, Vec3(1.0f));
  auto& rec = box.gameObject().AddComponent<Recorder>();
  // Frictionless, so only its own speed (well under Bullet's default threshold) keeps it going.
  GameObject& ice = GameObject::Create("ice");
  ice.transform().setPosition(Vec3(0, 0, 30));
  ice.AddComponent<BoxCollider>(Vec3(40, 1, 4), Vec3(0, -0.5f, 0)).setMaterial({0.0f, 0.0f});
  Rigidbody& slider = MakeBody<BoxCollider>("slider", Vec3(-10, 0.5f, 30), 1.0f, Vec3(1.0f));
  slider.gameObject().GetComponent<Collider>()->setMaterial({0.0f, 0.0f});
  slider.setVelocity(Vec3(0.3f, 0, 0));
  Step(engine, kSettle);

  EXPECT_TRUE(box.IsSleeping());
  EXPECT_EQ(glm::length(box.velocity()), 0.0f);
  EXPECT_NEAR(box.position().y, 0.5f, 0.03f);
  // Contacts of a sleeping body still report.
  int stays = rec.collisionStay;
  Vec3 rested = box.transform().position();
  Step(engine, 10);
  EXPECT_EQ(rec.collisionStay, stays + 10);
  EXPECT_EQ(rec.collisionExit, 0);
  EXPECT_EQ(box.transform().position(), rested);

  EXPECT_FALSE(slider.IsSleeping());
  EXPECT_NEAR(slider.position().x, -10.0f + 0.3f * 0.02f * (kSettle + 10), 0.05f);
  EXPECT_EQ(World().awakeBodyCount(), 1u);
}

// A body that has left the world (fallen far below every piece of ground and every trigger)
// stops being simulated; a trigger further down keeps what falls towards it going.
TEST(Sleep, ABodyFallenFarBelowTheWorldSleeps) {
  struct Case {
    const char* name;
    float netDepth;  // a trigger this far down (0: none)
    float sleepsBelow, sleepsAbove;
  };
  for (const Case& c : {Case{"ground only", 0.0f, -25.0f, -35.0f},
                        Case{"a catching net below", 60.0f, -86.0f, -96.0f}}) {
    SCOPED_TRACE(c.name);
    EngineWith<PhysicsWorld> engine;
    MakeMeshGround("ground", 0.0f, 5.0f);
    if (c.netDepth > 0.0f) {
      GameObject& net = GameObject::Create("net");
      net.transform().setPosition(Vec3(60, -c.netDepth, 0));
      net.AddComponent<BoxCollider>(Vec3(2.0f)).setIsTrigger(true);
    }
    Rigidbody& lost = MakeBody<SphereCollider>("lost", Vec3(20, 1, 0), 1.0f, 0.5f);
    Step(engine, 100);  // 2 s: about 20 m down
    EXPECT_FALSE(lost.IsSleeping());
    Step(engine, 400);
    EXPECT_TRUE(lost.IsSleeping());
    EXPECT_LT(lost.position().y, c.sleepsBelow);
    EXPECT_GT(lost.position().y, c.sleepsAbove) << "it stops soon after it passes the depth";
  }
}

// Judged on average speed, a heap that trembles in place falls asleep; a body gliding on at a
// steady walking pace is moving for real and stays awake.
TEST(Sleep, SleepingOnAverageLeavesRealMotionAlone) {
  EngineWith<PhysicsWorld> engine;
  GameObject& ice = GameObject::Create("ice");
  ice.AddComponent<BoxCollider>(Vec3(200, 1, 4), Vec3(0, -0.5f, 0)).setMaterial({0.0f, 0.0f});
  Rigidbody& slider = MakeBody<BoxCollider>("slider", Vec3(-50, 0.5f, 0), 1.0f, Vec3(1.0f));
  slider.gameObject().GetComponent<Collider>()->setMaterial({0.0f, 0.0f});
  slider.setSleepsOnAverage(true);
  slider.setVelocity(Vec3(0.5f, 0, 0));
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0, 0.5f, 2.0f), 1.0f, Vec3(1.0f));
  box.setSleepsOnAverage(true);
  Step(engine, 300);
  EXPECT_TRUE(box.IsSleeping());
  EXPECT_FALSE(slider.IsSleeping());
  EXPECT_NEAR(slider.position().x, -50.0f + 0.5f * 0.02f * 300, 0.05f);
}

// A sleeping box on mesh ground, and what must wake it.
struct Scene {
  MeshCollider* ground = nullptr;
  Rigidbody* box = nullptr;
};

struct WakeCase {
  const char* name;
  std::function<void(Scene&)> setUp;    // before the box falls asleep (may be empty)
  std::function<void(Scene&)> disturb;  // once it sleeps
  int steps;
  std::function<void(Scene&, const Vec3& rested)> check;
};

void FellThrough(Scene& s, const Vec3&) { EXPECT_LT(s.box->position().y, -0.5f); }

TEST(Sleep, EveryDisturbanceWakesTheBody) {
  const WakeCase cases[] = {
      {"impulse", nullptr, [](Scene& s) { s.box->AddForce(Vec3(0, 6, 0), ForceMode::Impulse); }, 5,
       [](Scene& s, const Vec3& r) { EXPECT_GT(s.box->position().y, r.y + 0.1f); }},
      {"velocity set", nullptr, [](Scene& s) { s.box->setVelocity(Vec3(2, 0, 0)); }, 5,
       [](Scene& s, const Vec3& r) { EXPECT_GT(s.box->position().x, r.x + 0.05f); }},
      {"teleported up", nullptr, [](Scene& s) { s.box->transform().setPosition(Vec3(0, 2.0f, 0)); },
       30, [](Scene& s, const Vec3&) { EXPECT_LT(s.box->position().y, 1.5f); }},
      {"gravity turned", nullptr, [](Scene&) { World().setGravity(Vec3(0, 5, 0)); }, 20,
       [](Scene& s, const Vec3& r) { EXPECT_GT(s.box->position().y, r.y + 0.2f); }},
      {"layer matrix", [](Scene& s) { s.box->gameObject().layer = 3; },
       [](Scene&) { World().IgnoreLayerCollision(0, 3, true); }, 40, FellThrough},
      {"pair ignored", nullptr,
       [](Scene& s) {
         World().IgnoreCollision(*s.box->gameObject().GetComponent<Collider>(), *s.ground, true);
       },
       40, FellThrough},
      {"ground disabled", nullptr, [](Scene& s) { s.ground->setEnabled(false); }, 40, FellThrough},
      {"ground destroyed", nullptr, [](Scene& s) { Destroy(&s.ground->gameObject()); }, 40,
       FellThrough},
      {"ground changes layer", [](Scene&) { World().IgnoreLayerCollision(0, 4, true); },
       [](Scene& s) { s.ground->gameObject().layer = 4; }, 40, FellThrough},
      {"ground lowered", nullptr,
       [](Scene& s) { s.ground->transform().setPosition(Vec3(0, -0.3f, 0)); }, 40,
       [](Scene& s, const Vec3& r) { EXPECT_NEAR(s.box->position().y, r.y - 0.3f, 0.05f); }},
      {"ground raised into it", nullptr,
       [](Scene& s) { s.ground->transform().setPosition(Vec3(0, 0.2f, 0)); }, 40,
       [](Scene& s, const Vec3& r) { EXPECT_NEAR(s.box->position().y, r.y + 0.2f, 0.05f); }},
      {"explosion", nullptr,
       [](Scene& s) { s.box->AddExplosionForce(400, Vec3(-1, 0, 0), 5, 0, ForceMode::Impulse); }, 5,
       [](Scene& s, const Vec3& r) { EXPECT_GT(s.box->position().x, r.x + 0.1f); }},
      {"hit by a falling ball", nullptr,
       [](Scene&) { MakeBody<SphereCollider>("ball", Vec3(0.4f, 3, 0), 5.0f, 0.3f); }, 40,
       [](Scene& s, const Vec3& r) {
         EXPECT_GT(glm::length(s.box->position() - r) + glm::length(s.box->velocity()), 0.01f);
       }},
      {"kinematic pusher",
       [](Scene&) {
         Rigidbody& k = MakeBody<BoxCollider>("pusher", Vec3(-1.6f, 0.5f, 0), 1.0f, Vec3(1.0f));
         k.setIsKinematic(true);
       },
       [](Scene&) {}, 40,
       // It closes the 0.6 gap and pushes on for 0.2.
       [](Scene& s, const Vec3& r) { EXPECT_GT(s.box->position().x, r.x + 0.15f); }},
      {"the box below goes away",
       [](Scene& s) {
         // The box under test rests on a second box, which rests on the ground.
         s.box->transform().setPosition(Vec3(0, 1.5f, 0));
         Rigidbody& under = MakeBody<BoxCollider>("under", Vec3(0, 0.5f, 0), 2.0f, Vec3(1.0f));
         under.gameObject().name = "under";
       },
       [](Scene&) { Destroy(GameObject::Find("under")); }, 40,
       [](Scene& s, const Vec3& r) { EXPECT_LT(s.box->position().y, r.y - 0.8f); }},
  };
  for (const WakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineWith<PhysicsWorld> engine;
    Scene s;
    s.ground = &MakeMeshGround("ground", 0.0f);
    s.box = &MakeBody<BoxCollider>("box", Vec3(0, 0.5f, 0), 2.0f, Vec3(1.0f));
    if (c.setUp) c.setUp(s);
    Step(engine, kSettle);
    ASSERT_TRUE(s.box->IsSleeping());
    Vec3 rested = s.box->position();
    // The pusher starts once everything sleeps.
    if (GameObject* p = GameObject::Find("pusher")) {
      Rigidbody* k = p->GetComponent<Rigidbody>();
      for (int i = 1; i <= c.steps; ++i) {
        k->MovePosition(Vec3(-1.6f + 0.02f * i, 0.5f, 0));
        Step(engine, 1);
      }
    } else {
      c.disturb(s);
      Step(engine, c.steps);
    }
    c.check(s, rested);
  }
}

TEST(Sleep, JointsWakeTheirBodiesWhenTheyDriveOrLetGo) {
  EngineWith<PhysicsWorld> engine;
  // A pendulum hanging at rest from the world, and a wheel whose motor is switched on later.
  Rigidbody& bob = MakeBody<SphereCollider>("bob", Vec3(0, 5, 0), 1.0f, 0.2f);
  auto& hang = bob.gameObject().AddComponent<HingeJoint>();
  hang.anchor = Vec3(0, 1, 0);
  Rigidbody& wheel = MakeBody<SphereCollider>("wheel", Vec3(5, 5, 0), 1.0f, 0.3f);
  wheel.setUseGravity(false);
  auto& axle = wheel.gameObject().AddComponent<HingeJoint>();
  axle.useMotor = true;
  axle.motor.force = 10.0f;
  Step(engine, kSettle);
  ASSERT_TRUE(bob.IsSleeping());
  ASSERT_TRUE(wheel.IsSleeping());

  axle.motor.targetVelocity = 180.0f;
  Destroy(&hang);
  Step(engine, 20);
  EXPECT_LT(bob.position().y, 4.5f);
  EXPECT_NEAR(axle.velocity(), 180.0f, 5.0f);
  // A driven joint keeps its bodies awake.
  Step(engine, kSettle);
  EXPECT_FALSE(wheel.IsSleeping());
}

}  // namespace
}  // namespace tf::test
