#include <algorithm>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestEngine.h"

namespace tf::test {
namespace {

// A static trigger box at the origin; a ball crosses it along x at constant speed.
TEST(Reports, TriggerReportsEnterOnceStayEveryStepExitOnce) {
  EngineWith<PhysicsWorld> engine;
  GameObject& zone = GameObject::Create("zone");
  auto& box = zone.AddComponent<BoxCollider>(Vec3(1.0f));
  box.setIsTrigger(true);
  auto& zoneRec = zone.AddComponent<Recorder>();
  Rigidbody& ball = MakeBody<SphereCollider>("ball", Vec3(-2, 0, 0), 1.0f, 0.25f);
  ball.setUseGravity(false);
  ball.setVelocity(Vec3(5, 0, 0));  // 0.1 per step: inside for x in (-0.75, 0.75)
  auto& ballRec = ball.gameObject().AddComponent<Recorder>();
  // Reports after a step describe the overlap the step began with.
  int insideSteps = 0;
  for (int i = 0; i < 50; ++i) {
    float x = ball.position().x;
    if (x > -0.75f && x < 0.75f) ++insideSteps;
    Step(engine, 1);
  }
  for (Recorder* r : {&zoneRec, &ballRec}) {
    EXPECT_EQ(r->triggerEnter, 1);
    EXPECT_EQ(r->triggerExit, 1);
    EXPECT_EQ(r->triggerStay, insideSteps - 1);  // the first step inside is the enter
    EXPECT_EQ(r->collisionEnter, 0);
  }
  EXPECT_NEAR(ball.velocity().x, 5.0f, 1e-5f);  // triggers do not push
  EXPECT_EQ(zoneRec.log.front(), "TE:ball");
  EXPECT_EQ(zoneRec.log.back(), "TX:ball");
}

TEST(Reports, TriggerToTriggerReportsOnlyWhenOneSideHasABody) {
  EngineWith<PhysicsWorld> engine;
  GameObject& a = GameObject::Create("a");
  a.AddComponent<BoxCollider>(Vec3(1.0f)).setIsTrigger(true);
  auto& recA = a.AddComponent<Recorder>();
  GameObject& b = GameObject::Create("b");
  b.transform().setPosition(Vec3(0.5f, 0, 0));
  b.AddComponent<BoxCollider>(Vec3(1.0f)).setIsTrigger(true);
  auto& recB = b.AddComponent<Recorder>();
  Step(engine, 3);
  EXPECT_EQ(recA.triggerEnter + recB.triggerEnter, 0);  // two static triggers never report

  // A trigger riding on a kinematic body, moved by game code through trigger a.
  GameObject& mover = GameObject::Create("mover");
  mover.transform().setPosition(Vec3(0, 5, 0));
  mover.AddComponent<SphereCollider>(0.3f).setIsTrigger(true);
  mover.AddComponent<Rigidbody>().setIsKinematic(true);
  auto& recM = mover.AddComponent<Recorder>();
  Step(engine, 2);
  mover.transform().setPosition(Vec3(-0.2f, 0, 0));
  Step(engine, 3);
  mover.transform().setPosition(Vec3(-5, 0, 0));
  Step(engine, 2);
  EXPECT_EQ(recA.triggerEnter, 1);
  EXPECT_EQ(recA.triggerStay, 2);
  EXPECT_EQ(recA.triggerExit, 1);
  EXPECT_EQ(recM.triggerEnter, 2);  // inside a and b
  EXPECT_EQ(recM.triggerExit, 2);
  EXPECT_EQ(recB.triggerEnter, 1);
}

// A trigger on a kinematic body resting against a static trigger: the overlap keeps reporting
// while neither moves, and a move of either side that ends it (with their boxes still
// overlapping, so the pair stays) ends it in the very next step.
TEST(Reports, RestingTriggerOverlapHoldsUntilEitherSideMoves) {
  struct Case {
    const char* what;
    void (*change)(GameObject& piece, GameObject& coin);
  };
  // The coin ends up just off the piece's corner.
  const Case cases[] = {
      {"piece moved",
       [](GameObject& p, GameObject&) { p.transform().setPosition(Vec3(-0.45f, -0.35f, 0)); }},
      {"coin moved",
       [](GameObject&, GameObject& c) { c.transform().setPosition(Vec3(1.25f, 0.75f, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineWith<PhysicsWorld> engine;
    MakeMeshGround("ground", -0.5f);  // touching the piece's trigger throughout
    GameObject& piece = GameObject::Create("piece");
    piece.AddComponent<BoxCollider>(Vec3(2.0f, 1.0f, 1.0f)).setIsTrigger(true);
    piece.AddComponent<Rigidbody>().setIsKinematic(true);
    auto& pieceRec = piece.AddComponent<Recorder>();
    GameObject& coin = GameObject::Create("coin");
    coin.transform().setPosition(Vec3(0.8f, 0.4f, 0));
    coin.AddComponent<SphereCollider>(0.3f).setIsTrigger(true);
    auto& coinRec = coin.AddComponent<Recorder>();
    Step(engine, 20);
    EXPECT_EQ(coinRec.triggerEnter, 1);
    EXPECT_EQ(coinRec.triggerStay, 19);
    EXPECT_EQ(pieceRec.triggerEnter, 2);  // the coin and the ground
    c.change(piece, coin);
    Step(engine, 1);
    EXPECT_EQ(coinRec.triggerExit, 1);
    EXPECT_EQ(coinRec.triggerStay, 19);
    Step(engine, 5);
    EXPECT_EQ(coinRec.triggerEnter, 1);
    EXPECT_EQ(coinRec.triggerExit, 1);
  }
}

TEST(Reports, CompoundChildReportsToItsObjectAndToTheBodyObject) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  GameObject& root = GameObject::Create("bike");
  root.transform().setPosition(Vec3(0, 1.5f, 0));
  auto& rb = root.AddComponent<Rigidbody>();
  auto& rootRec = root.AddComponent<Recorder>();
  GameObject& child = GameObject::Create("skid", &root.transform());
  child.transform().setLocalPosition(Vec3(0, -0.5f, 0));
  child.AddComponent<BoxCollider>(Vec3(2.0f, 0.2f, 1.0f));
  auto& childRec = child.AddComponent<Recorder>();
  auto& groundRec = GameObject::Find("ground")->AddComponent<Recorder>();
  Step(engine, 100);
  EXPECT_EQ(rootRec.collisionEnter, 1);
  EXPECT_EQ(childRec.collisionEnter, 1);
  EXPECT_EQ(groundRec.collisionEnter, 1);
  // Ground's view: the other side is the body.
  EXPECT_EQ(groundRec.last.rigidbody, &rb);
  EXPECT_EQ(groundRec.last.gameObject, &root);
  EXPECT_EQ(groundRec.last.collider, child.GetComponent<BoxCollider>());
  ASSERT_FALSE(groundRec.lastContacts.empty());
  EXPECT_LT(groundRec.lastContacts[0].normal.y, -0.9f);  // points from the bike into the ground
  // The skid's bottom rests on the ground: root at 0.5 + 0.1.
  EXPECT_NEAR(root.transform().position().y, 0.6f, 0.03f);
  EXPECT_NEAR(child.transform().position().y, 0.1f, 0.03f);
}

TEST(Reports, EnterCarriesTheImpactVelocity) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Rigidbody& ball = MakeBody<SphereCollider>("ball", Vec3(0, 0.8f, 0), 1.0f, 0.5f);
  ball.setVelocity(Vec3(0, -6, 0));
  auto& rec = ball.gameObject().AddComponent<Recorder>();
  for (int i = 0; i < 10 && rec.collisionEnter == 0; ++i) Step(engine, 1);
  ASSERT_EQ(rec.collisionEnter, 1);
  EXPECT_GT(rec.last.relativeVelocity.y, 5.5f);  // ground minus ball: upward
  EXPECT_GT(rec.last.impulse.y, 0.0f);
}

// Box resting on ground A (layer 0). Ignoring 8-0 drops it through; re-enabling the pair at
// run time lets ground B, further down, catch it.
TEST(Reports, LayerMatrixBlocksContactsAndReenablesThemAtRunTime) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("groundA", 0.0f);
  MakeMeshGround("groundB", -4.0f);
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0, 0.5f, 0), 1.0f, Vec3(1.0f));
  box.gameObject().layer = kBikeLayer;
  auto& rec = box.gameObject().AddComponent<Recorder>();
  Step(engine, 20);
  EXPECT_NEAR(box.position().y, 0.5f, 0.02f);
  EXPECT_EQ(rec.collisionEnter, 1);

  Physics::IgnoreLayerCollision(kBikeLayer, 0);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, kBikeLayer));
  Step(engine, 1);
  EXPECT_EQ(rec.collisionExit, 1);
  while (box.position().y > -2.0f) Step(engine, 1);
  Physics::IgnoreLayerCollision(kBikeLayer, 0, false);
  Step(engine, 100);
  EXPECT_NEAR(box.position().y, -3.5f, 0.03f);
  EXPECT_EQ(rec.collisionEnter, 2);
  EXPECT_EQ(rec.log.back(), "CE:groundB");
}

TEST(Reports, IgnoreCollisionBetweenTwoColliders) {
  EngineWith<PhysicsWorld> engine;
  auto& ground = MakeMeshGround("ground", 0.0f);
  MakeMeshGround("floor", -3.0f);
  Rigidbody& a = MakeBody<SphereCollider>("a", Vec3(0, 0.5f, 0), 1.0f, 0.5f);
  Rigidbody& b = MakeBody<SphereCollider>("b", Vec3(3, 0.5f, 0), 1.0f, 0.5f);
  Physics::IgnoreCollision(*a.gameObject().GetComponent<Collider>(), ground);
  EXPECT_TRUE(Physics::GetIgnoreCollision(ground, *a.gameObject().GetComponent<Collider>()));
  Step(engine, 100);
  EXPECT_NEAR(a.position().y, -2.5f, 0.03f);  // fell through to the floor
  EXPECT_NEAR(b.position().y, 0.5f, 0.03f);
}

// A receiver that disables the other collider on enter: no report may follow for it.
TEST(Reports, ColliderDisabledDuringAReportGetsNoFurtherCalls) {
  EngineWith<PhysicsWorld> engine;
  GameObject& zone = GameObject::Create("zone");
  zone.AddComponent<BoxCollider>(Vec3(2.0f)).setIsTrigger(true);
  auto& zoneRec = zone.AddComponent<Recorder>();
  Rigidbody& ball = MakeBody<SphereCollider>("ball", Vec3(0, 0, 0), 1.0f, 0.25f);
  ball.setUseGravity(false);
  auto& ballRec = ball.gameObject().AddComponent<Recorder>();
  zoneRec.disableOnEnter = ball.gameObject().GetComponent<Collider>();
  Step(engine, 5);
  EXPECT_EQ(zoneRec.triggerEnter, 1);
  EXPECT_EQ(ballRec.triggerEnter, 0);  // disabled before its side was told
  EXPECT_EQ(zoneRec.triggerStay + zoneRec.triggerExit + ballRec.triggerStay + ballRec.triggerExit,
            0);

  // Destroying a collider that is inside: nothing more is delivered, nothing dangles.
  Rigidbody& other = MakeBody<SphereCollider>("other", Vec3(0.2f, 0, 0), 1.0f, 0.25f);
  other.setUseGravity(false);
  Step(engine, 2);
  EXPECT_EQ(zoneRec.triggerEnter, 2);
  Destroy(&other.gameObject());
  Step(engine, 1);  // destruction happens at the end of this frame, after its step
  int stays = zoneRec.triggerStay;
  Step(engine, 3);
  EXPECT_EQ(zoneRec.triggerExit, 0);
  EXPECT_EQ(zoneRec.triggerStay, stays);
}

// The rider's body trigger rides on a moving body and reports touching static ground.
TEST(Reports, TriggerOnAMovingBodyReportsStaticGround) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  auto& groundRec = GameObject::Find("ground")->AddComponent<Recorder>();
  Rigidbody& bike = MakeBody<BoxCollider>("bike", Vec3(0, 2, 0), 5.0f, Vec3(1.0f, 0.5f, 0.5f));
  auto& bikeRec = bike.gameObject().AddComponent<Recorder>();
  GameObject& rider = GameObject::Create("rider", &bike.transform());
  rider.transform().setLocalPosition(Vec3(0, 0.6f, 0));
  rider.AddComponent<SphereCollider>(0.3f).setIsTrigger(true);
  auto& riderRec = rider.AddComponent<Recorder>();
  EXPECT_EQ(rider.GetComponent<Collider>()->attachedRigidbody(), nullptr);  // not in the world yet
  Step(engine, 1);
  EXPECT_EQ(rider.GetComponent<Collider>()->attachedRigidbody(), &bike);
  Step(engine, 60);
  EXPECT_EQ(riderRec.triggerEnter, 0);  // the body rests upright: the rider is clear of the ground
  // Tip the bike over: the rider's trigger hits the ground.
  bike.transform().setRotation(quat::Euler(0, 0, 90));
  Step(engine, 60);
  EXPECT_EQ(riderRec.triggerEnter, 1);
  EXPECT_EQ(bikeRec.triggerEnter, 1);  // the body's object hears its child's trigger too
  EXPECT_EQ(groundRec.triggerEnter, 1);
  EXPECT_EQ(groundRec.log.front(), "CE:bike");
  EXPECT_NE(std::find(groundRec.log.begin(), groundRec.log.end(), "TE:rider"), groundRec.log.end());
}

TEST(Reports, TriggerOutlivesTheBodyItRodeOn) {
  EngineWith<PhysicsWorld> engine;
  Rigidbody& body = MakeBody<BoxCollider>("body", Vec3(0, 0, 0), 1.0f, Vec3(1.0f));
  body.setUseGravity(false);
  GameObject& sensor = GameObject::Create("sensor", &body.transform());
  auto& trigger = sensor.AddComponent<SphereCollider>(0.5f);
  trigger.setIsTrigger(true);
  Step(engine, 2);
  EXPECT_EQ(trigger.attachedRigidbody(), &body);
  Destroy(&body);
  Step(engine, 2);
  EXPECT_EQ(trigger.attachedRigidbody(), nullptr);
  // Now a static trigger: a passing body still reports against it.
  Rigidbody& ball = MakeBody<SphereCollider>("ball", Vec3(0, 0.3f, 0), 1.0f, 0.2f);
  ball.setUseGravity(false);
  auto& rec = sensor.AddComponent<Recorder>();
  Step(engine, 2);
  EXPECT_EQ(rec.triggerEnter, 1);
}

TEST(Reports, OrderIsStableAcrossRuns) {
  auto run = [] {
    EngineWith<PhysicsWorld> engine;
    MakeMeshGround("ground", 0.0f);
    auto& rec = GameObject::Find("ground")->AddComponent<Recorder>();
    for (int i = 0; i < 6; ++i) {
      MakeBody<BoxCollider>("box" + std::to_string(i),
                            Vec3(i * 1.5f - 4.0f, 1.0f + 0.3f * (i % 3), 0), 1.0f, Vec3(1.0f));
    }
    Step(engine, 60);
    return rec.log;
  };
  auto first = run();
  EXPECT_EQ(first.size(), 6u);
  EXPECT_EQ(first, run());
}

// Listeners of single reports, for pairs where the other side hears nothing.
struct StayOnly : Behaviour {
  int stays = 0;
  std::vector<ContactPoint> contacts;
  void OnCollisionStay(const Collision& c) override {
    ++stays;
    contacts.assign(c.contacts.begin(), c.contacts.end());
  }
};
struct ExitOnly : Behaviour {
  std::vector<std::string> exits;
  void OnCollisionExit(const Collision& c) override {
    exits.push_back(c.collider->gameObject().name);
  }
  void OnTriggerExit(Collider& o) override { exits.push_back("T:" + o.gameObject().name); }
};
struct Deaf : Behaviour {};

// Each side hears just the reports its behaviours take, with full data, and a pair nobody
// listens to still ends with exactly one exit for a listener that takes only exits.
TEST(Reports, ListenersOfSomeReportsHearThemExactly) {
  EngineWith<PhysicsWorld> engine;
  MeshCollider& ground = MakeMeshGround("ground", 0.0f);
  auto& stay = ground.gameObject().AddComponent<StayOnly>();
  GameObject& zone = GameObject::Create("zone");
  zone.transform().setPosition(Vec3(0, 0.5f, 0));
  zone.AddComponent<BoxCollider>(Vec3(2.0f)).setIsTrigger(true);
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0, 0.5f, 0), 1.0f, Vec3(1.0f));
  box.gameObject().AddComponent<Deaf>();
  auto& exit = box.gameObject().AddComponent<ExitOnly>();
  Step(engine, 20);
  EXPECT_EQ(stay.stays, 19);
  ASSERT_FALSE(stay.contacts.empty());
  EXPECT_EQ(stay.contacts[0].thisCollider, &ground);
  EXPECT_LT(stay.contacts[0].normal.y, -0.9f);  // towards the ground
  EXPECT_TRUE(exit.exits.empty());
  box.setPosition(Vec3(0, 5, 0));
  Step(engine, 3);
  EXPECT_EQ(exit.exits, (std::vector<std::string>{"ground", "T:zone"}));
  EXPECT_EQ(stay.stays, 19);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// A behaviour added to an object already in contact hears the ongoing contact from then on,
// and one removed hears nothing more.
TEST(Reports, BehavioursAddedOrRemovedDuringAContactAreHeard) {
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0, 0.5f, 0), 1.0f, Vec3(1.0f));
  Step(engine, 20);
  auto& late = box.gameObject().AddComponent<Recorder>();
  Step(engine, 5);
  EXPECT_EQ(late.collisionStay, 5);
  EXPECT_EQ(late.collisionEnter, 0);
  Destroy(&late);
  Step(engine, 1);
  auto& again = box.gameObject().AddComponent<Recorder>();
  Step(engine, 3);
  EXPECT_EQ(again.collisionStay, 3);
}

// A component of a recorder's size, so that the allocator hands its memory to the next one.
struct Filler : Component {
  char bytes[sizeof(Recorder) - sizeof(Component)] = {};
};

TEST(Reports, ABehaviourInTheMemoryOfARemovedComponentIsHeard) {
  static_assert(sizeof(Filler) == sizeof(Recorder));
  EngineWith<PhysicsWorld> engine;
  MakeMeshGround("ground", 0.0f);
  Rigidbody& box = MakeBody<BoxCollider>("box", Vec3(0, 0.5f, 0), 1.0f, Vec3(1.0f));
  auto& filler = box.gameObject().AddComponent<Filler>();
  Step(engine, 20);
  Destroy(&filler);
  Step(engine, 1);
  // As many components as at the last report, likely at the freed one's address.
  auto& heard = box.gameObject().AddComponent<Recorder>();
  Step(engine, 2);
  EXPECT_EQ(heard.collisionStay, 2);
}

}  // namespace
}  // namespace tf::test
