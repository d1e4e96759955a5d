/*
 * Checks hazard props one by one: mine, bridge piece, plank, patroller, rider-carrying animal and
 * pushed ball. Some tests call the trigger callbacks directly, so the moment of contact is known
 * to the frame, while the patroller and the animal have to travel to theirs. The fixture advances
 * a StandardEngine in 10 ms frames, and delays are bracketed: not yet just before, done just
 * after. The bridge kick needs a real bike and uses BikeWorld instead. Props that destroy
 * themselves are watched through Ref, which turns null when they go.
 */
#include <gtest/gtest.h>

#include <vector>

#include "level/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideFixture.h"
#include "ride/RideLevel.h"
#include "support/StandardEngine.h"
#include "track/props/Explosion.h"
#include "track/props/Explosionbirdge.h"
#include "track/props/FollowList.h"
#include "track/props/FollowLookAt.h"
#include "track/props/MoveBall.h"
#include "track/props/woodPlank.h"

using namespace tf;

namespace {

class Hazards : public ::testing::Test {
 protected:
  StandardEngine engine;
  void frames(int n) {
    // The frame length is in microseconds: 10000 is 10 ms, hence the factor of 100 in seconds().
    for (int i = 0; i < n; ++i) engine.frame(10000);
  }
  // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
  // one: 0.45 s gives 45.5, cut to 45 frames.
  void seconds(float s) { frames(static_cast<int>(s * 100.0f + 0.5f)); }

  // Makes a body that hangs still, kinematic and without gravity, until a prop frees it; whatever
  // speed it has afterwards came from the blast. With more than one collider, the shapes sit on
  // the same body at the same place.
  Rigidbody& body(const char* name, Vec3 at, int layer, Transform* parent = nullptr,
                  int colliders = 1) {
    GameObject& g = GameObject::Create(name, parent);
    g.layer = layer;
    g.transform().setPosition(at);
    for (int i = 0; i < colliders; ++i) g.AddComponent<SphereCollider>(0.2f);
    auto& rb = g.AddComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setIsKinematic(true);
    return rb;
  }
  GameObject& playerShape() {
    GameObject& g = GameObject::Create("Wheel");
    g.tag = "Player";
    // Far below the mine, so the engine reports no contact of its own and the blasts counted are
    // those the test sets off by calling the callback.
    g.transform().setPosition(Vec3(0, -50, 0));
    g.AddComponent<SphereCollider>(0.3f);
    return g;
  }
};

float speedOf(Rigidbody& rb) { return vec::Magnitude(rb.velocity()); }

}  // namespace

TEST_F(Hazards, MineThrowsPlayerBodiesThirtyTimesHarderAndStaysArmed) {
  GameObject& mine = GameObject::Create("Mine");
  mine.AddComponent<BoxCollider>(Vec3(1)).setIsTrigger(true);
  auto& ex = mine.AddComponent<Explosion>();
  int blasts = 0;
  // The template runs this function for each instance made, so blasts counts how often the effect
  // was spawned. It captures a local by reference and must not be used after the test returns.
  ex.explosionParticle = Template("Blast", [&]() -> GameObject& {
    ++blasts;
    return GameObject::Create("Blast");
  });
  GameObject& crate = GameObject::Create("Crate");
  // Layers 8 and 9 mark the player's bodies and layer 0 the loose props. The crate exists to give
  // the plank a parent it can be detached from.
  Rigidbody& bike = body("Frame", {2, 0, 0}, 8);
  Rigidbody& ragdoll = body("Hips", {0, 2, 0}, 9);
  Rigidbody& prop = body("Plank", {-2, 0, 0}, 0, &crate.transform());
  Rigidbody& twoShapes = body("Barrel", {0, -2, 0}, 0, nullptr, 2);
  Rigidbody& far = body("Far", {20, 0, 0}, 8);
  GameObject& wheel = playerShape();
  frames(1);

  // Indexing the returned pointer with [0] is the same as dereferencing it, as the second blast
  // below does.
  ex.OnTriggerEnter(wheel.GetComponent<SphereCollider>()[0]);
  EXPECT_EQ(blasts, 1);
  EXPECT_TRUE(prop.isKinematic()) << "the throw waits two frame ends";
  frames(2);
  EXPECT_FALSE(prop.isKinematic());
  frames(1);  // the next physics step turns the pushes into speed
  EXPECT_FALSE(bike.isKinematic());
  EXPECT_TRUE(far.isKinematic()) << "outside the radius";
  EXPECT_EQ(prop.transform().parent(), nullptr) << "loose props are detached before they fly";
  EXPECT_EQ(bike.transform().parent(), nullptr);
  // Same distance, same mass: the speeds show the strengths.
  EXPECT_NEAR(speedOf(bike) / speedOf(prop), 30.0f, 0.01f);
  EXPECT_NEAR(speedOf(ragdoll) / speedOf(prop), 30.0f, 0.01f) << "layer 9 counts as the player";
  EXPECT_NEAR(speedOf(twoShapes) / speedOf(prop), 2.0f, 0.01f) << "once per collider in range";
  EXPECT_GT(bike.velocity().y, 0.0f) << "the centre sits 3 units low, so bodies go up";

  // Still armed: another player collider sets it off again.
  const float before = speedOf(prop);
  ex.OnTriggerEnter(*wheel.GetComponent<SphereCollider>());
  frames(3);
  EXPECT_EQ(blasts, 2);
  EXPECT_GT(speedOf(prop), before) << "still armed";
  GameObject& rock = GameObject::Create("Rock");
  ex.OnTriggerEnter(rock.AddComponent<SphereCollider>(0.1f));
  EXPECT_EQ(blasts, 2) << "only the player's shapes set it off";
}

TEST_F(Hazards, BridgePiecesFallOnTimeWithOrWithoutTheBlast) {
  using T = Explosionbirdge::ExplosionType;
  // Both types share one timeline; they differ in the blast and in whether the mesh collider is
  // removed.
  for (T type : {T::bridge, T::bridgenoExplosion}) {
    SCOPED_TRACE(static_cast<int>(type));
    int blasts = 0;
    GameObject& piece = GameObject::Create("Piece");
    auto& trig = piece.AddComponent<BoxCollider>(Vec3(2, 2, 2));
    trig.setIsTrigger(true);
    piece.AddComponent<MeshCollider>();
    auto& rb = piece.AddComponent<Rigidbody>();
    rb.setIsKinematic(true);
    rb.setUseGravity(false);
    auto& eb = piece.AddComponent<Explosionbirdge>();
    eb.esType = type;
    eb.explosionParticle = Template("Blast", [&]() -> GameObject& {
      ++blasts;
      return GameObject::Create("Blast");
    });
    Ref<GameObject> ref = &piece;
    GameObject& wheel = GameObject::Create("Wheel");
    // Kept well away from the piece, so the exits are the ones called by hand below.
    wheel.transform().setPosition(Vec3(0, -30, 0));
    auto& w = wheel.AddComponent<SphereCollider>(0.3f);
    frames(1);
    EXPECT_EQ(eb.rgBody.get(), &rb);
    eb.OnTriggerExit(w);
    EXPECT_FALSE(eb.falling()) << "only layer 8 counts";
    wheel.layer = 8;
    eb.OnTriggerExit(w);
    // A second wheel leaving must not start a second fall; the blast count further down would show
    // 2 if it did.
    eb.OnTriggerExit(w);
    EXPECT_FALSE(trig.enabled());
    // The fall is due 0.14 s after the exit. The waits add up to 0.13 s (still held), 0.15 s
    // (falling), 1.15 s (mesh collider looked at), 3.05 s (still there) and 3.20 s (gone), which
    // brackets removal at 0.14 + 3 = 3.14 s.
    seconds(0.13f);
    EXPECT_TRUE(rb.isKinematic());
    seconds(0.02f);
    EXPECT_FALSE(rb.isKinematic());
    EXPECT_TRUE(rb.useGravity());
    EXPECT_EQ(blasts, type == T::bridge ? 1 : 0) << "one blast for several exits";
    seconds(1.0f);
    EXPECT_EQ(piece.GetComponent<MeshCollider>() == nullptr, type == T::bridge);
    seconds(1.9f);
    EXPECT_TRUE(ref);
    seconds(0.15f);
    EXPECT_FALSE(ref) << "gone 3 s after it fell";
  }
}

namespace {

// Rise of the bike's vertical speed over the 0.14 s fall delay and a little after, holding
// the given ground speed; with or without a bridge piece collapsing under it.
float riseAfterFall(float speed, bool collapse) {
  ridetest::BikeWorld w;
  RideLevel::get().setPlayerBike(w.mc);
  w.step(30);  // settle on both wheels
  GameObject& piece = GameObject::Create("Piece");
  piece.AddComponent<BoxCollider>(Vec3(2)).setIsTrigger(true);
  piece.AddComponent<Rigidbody>().setIsKinematic(true);
  auto& eb = piece.AddComponent<Explosionbirdge>();
  w.step(1);
  w.mc->body->setVelocity(Vec3(speed, 0, 0));
  if (collapse) eb.ActivateFall();
  const float vyBefore = w.mc->body->velocity().y;
  for (int i = 0; i < 8; ++i) {
    // The ground speed is set again before each step, since drag would otherwise slow the bike
    // towards the kick's limit. The vertical speed is passed through untouched because it is what
    // is being measured.
    w.mc->body->setVelocity(Vec3(speed, w.mc->body->velocity().y, 0));
    w.step(1);
  }
  // With a collapse the body must have been freed, without one it must still be kinematic. This
  // holds for the fast cases too, where the kick is refused but the piece still falls.
  EXPECT_EQ(piece.GetComponent<Rigidbody>()->isKinematic(), !collapse)
      << "it falls whatever the speed";
  RideLevel::get().setPlayerBike(nullptr);
  return w.mc->body->velocity().y - vyBefore;
}

}  // namespace

TEST(HazardsBike, BridgeKickIsRefusedAtSpeed) {
  // The bike's speed is read after a step whose drag takes a little off what is set here, so
  // the refused case sits just over the limit rather than on it.
  struct Case {
    float speed;
    bool kicked;
  } cases[] = {{0.0f, true}, {9.0f, true}, {10.5f, false}, {14.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // Two runs at the same speed differ only in the collapse, so subtracting them cancels gravity
    // and suspension movement. If the vertical speed rose by 0.05 without it and 0.45 with it, the
    // kick would be 0.4 and pass as kicked.
    const float extra = riseAfterFall(c.speed, true) - riseAfterFall(c.speed, false);
    if (c.kicked) {
      EXPECT_GT(extra, 0.3f);
    } else {
      EXPECT_NEAR(extra, 0.0f, 0.05f);
    }
  }
}

TEST_F(Hazards, PlankIsLiftedAndSpunThenGone) {
  GameObject& plank = GameObject::Create("Plank");
  plank.AddComponent<BoxCollider>(Vec3(2, 0.1f, 0.5f));
  auto& rb = plank.AddComponent<Rigidbody>();
  rb.setIsKinematic(true);
  rb.setUseGravity(false);
  GameObject& trigger = GameObject::Create("PlankTrigger");
  auto& wp = trigger.AddComponent<woodPlank>();
  // The trigger and the plank are separate objects joined by this reference, and the end of the
  // test expects both to be destroyed.
  wp.plankDrop = &rb;
  EXPECT_EQ(wp.dropForce, 50.0f);
  Ref<GameObject> plankRef = &plank, trigRef = &trigger;
  GameObject& wheel = GameObject::Create("Wheel");
  wheel.layer = 8;
  auto& w = wheel.AddComponent<SphereCollider>(0.3f);
  frames(1);
  wp.OnTriggerEnter(w);
  EXPECT_TRUE(wp.forceActive);
  EXPECT_FALSE(rb.isKinematic());
  EXPECT_TRUE(rb.useGravity());
  frames(10);
  EXPECT_GT(rb.angularVelocity().y, 0.5f) << "spins about the vertical";
  // Under earth gravity 0.1 s of free fall would already give about -1 m/s, so staying above -0.5
  // shows the lift at work.
  EXPECT_GT(rb.velocity().y, -0.5f) << "the lift holds it against gravity at first";
  // Brings the time since the trigger to 1.9 s, with the plank still there; the next wait makes it
  // 2.05 s, when it must be gone.
  seconds(1.8f);
  EXPECT_TRUE(plankRef);
  seconds(0.15f);
  EXPECT_FALSE(plankRef);
  EXPECT_FALSE(trigRef);
}

TEST_F(Hazards, PatrollerVisitsWaypointsInARing) {
  std::vector<Vec3> points = {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  GameObject& walker = GameObject::Create("Patroller");
  walker.AddComponent<SphereCollider>(0.3f);
  walker.AddComponent<Rigidbody>().setIsKinematic(true);
  auto& fl = walker.AddComponent<FollowList>();
  fl.speed = 6.0f;
  for (const Vec3& p : points) {
    GameObject& wp = GameObject::Create("Waypoint");
    // The patroller advances on triggers carrying this tag; the untagged coin at the end leaves
    // its target unchanged.
    wp.tag = "target";
    wp.transform().setPosition(p);
    wp.AddComponent<BoxCollider>(Vec3(1.0f)).setIsTrigger(true);
    fl.Targets.push_back(&wp);
  }
  walker.transform().LookAt(points[0]);
  std::vector<int> order{fl.currentTarget};
  // The legs up to the last change are 10, 10, 10, 14.1 and 10, about 54 units. At 6 units a
  // second that is about 9 s, within the 12 s that 1200 frames allow.
  for (int i = 0; i < 1200 && order.size() < 6; ++i) {
    frames(1);
    // Records a target only when it changes, so the list is the order of visits rather than one
    // entry per frame.
    if (fl.currentTarget != order.back()) order.push_back(fl.currentTarget);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  GameObject& other = GameObject::Create("Coin");
  fl.OnTriggerEnter(other.AddComponent<SphereCollider>(0.1f));
  EXPECT_EQ(order.back(), fl.currentTarget) << "untagged triggers do not count";
}

namespace {

// A fallen rider and the animal that comes for it. The hips are what the animal aims at and
// carries; their child, a trigger tagged "target", is what it touches on arrival. The pointers are
// plain and stay valid only while the engine keeps the objects.
struct AnimalWorld {
  GameObject* rider = nullptr;
  Rigidbody* hips = nullptr;
  GameObject* bikeRoot = nullptr;
  FollowLookAt* animal = nullptr;
  Animator* anim = nullptr;

  void build(Vec3 riderAt) {
    rider = &GameObject::Create("Ragdoll");
    rider->transform().setPosition(riderAt);
    GameObject& h = GameObject::Create("mixamorig:Hips", &rider->transform());
    h.AddComponent<SphereCollider>(0.3f);
    hips = &h.AddComponent<Rigidbody>();
    hips->setUseGravity(false);
    hips->setIsKinematic(true);
    GameObject& grab = GameObject::Create("Grab", &h.transform());
    grab.tag = "target";
    grab.AddComponent<SphereCollider>(0.5f).setIsTrigger(true);

    // Holds back the animal's activation until build() returns, so its target and moving flag are
    // in place before its first activation.
    ConstructionScope scope;
    GameObject& a = GameObject::Create("Animal");
    a.transform().setPosition(riderAt + Vec3(15, 10, 0));
    a.AddComponent<SphereCollider>(0.5f);
    a.AddComponent<Rigidbody>().setIsKinematic(true);
    // The controller must declare both bools, since the tests follow the landing and the catch
    // through them.
    auto c = std::make_shared<AnimatorController>();
    c->addBool("land");
    c->addBool("catch");
    c->base().addState("fly");
    anim = &a.AddComponent<Animator>(c);
    animal = &a.AddComponent<FollowLookAt>();
    animal->ismoving = true;
    animal->Target = &h;
  }
};

}  // namespace

// Three pick-ups share one GameManager, whose deatheffect flips each time: true at the start,
// false after pass 0, true after pass 1, false after pass 2. The rider is dropped when the flip
// gives true, so only in pass 1. Pass 2 also marks the bike as finished, which must keep the level
// from failing.
TEST_F(Hazards, AnimalCarriesTheRiderOffThenDropsItTheNextTime) {
  GameObject& gmObj = GameObject::Create("GameManager");
  auto& gm = gmObj.AddComponent<GameManager>();
  GameManager::instance = &gm;
  ASSERT_TRUE(gm.deatheffect);
  GameObject& bikeObj = GameObject::Create("Bike");
  auto& mc = bikeObj.AddComponent<Motorcycle_Controller>();
  // Only the controller's flags are needed; disabled, it does not run its updates on an object
  // that has no bike built around it.
  mc.setEnabled(false);
  gm.playerBike = &mc;

  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    mc.isFinshed = pass == 2;
    // Stops the coroutine the previous pass started, so the later check speaks for this pass
    // alone.
    gm.StopCoroutine("Failed");
    AnimalWorld w;
    // Passes are 40 units apart, so an animal does not meet a rider left over from an earlier one.
    w.build(Vec3(40.0f * static_cast<float>(pass), 0, 0));
    // Taken before the pick-up, because the hips move once carried and the fly-off point is worked
    // out from where they lay.
    const Vec3 hipsAt = w.hips->transform().position();
    bool landed = false;
    // Ends on the frame of the pick-up, so the waits below count from it: no catch at 0.45 s,
    // caught by 0.55 s.
    for (int i = 0; i < 600 && !w.animal->pickedup; ++i) frames(1);
    ASSERT_TRUE(w.animal->pickedup) << "reached the rider";
    landed = w.anim->GetBool("land");
    EXPECT_TRUE(landed);
    EXPECT_FALSE(w.animal->ismoving);
    EXPECT_EQ(w.animal->colliderobject.get(), &w.hips->gameObject());
    EXPECT_TRUE(vec::Magnitude(w.animal->deadpos - (hipsAt + Vec3(-30, 35, 0))) < 1e-3f);
    seconds(0.45f);
    EXPECT_FALSE(w.anim->GetBool("catch"));
    seconds(0.1f);
    EXPECT_TRUE(w.anim->GetBool("catch"));
    EXPECT_EQ(w.hips->transform().parent(), &w.animal->transform()) << "carried";
    EXPECT_TRUE(w.hips->isKinematic());
    EXPECT_TRUE(w.animal->moveauto);
    EXPECT_FLOAT_EQ(w.animal->speed, 0.1f);
    EXPECT_EQ(gm.deatheffect, pass == 1) << "toggled by each pick-up";
    EXPECT_EQ(gm.IsCoroutineRunning("Failed"), pass != 2) << "the level fails unless finished";
    seconds(0.5f);
    if (pass != 1) {
      EXPECT_EQ(w.hips->transform().parent(), &w.animal->transform())
          << "the first keeps the rider";
    } else {
      EXPECT_NE(w.hips->transform().parent(), &w.animal->transform()) << "the second drops it";
      EXPECT_FALSE(w.hips->isKinematic());
      // The dropped rider keeps moving towards negative x, the way the animal was heading.
      EXPECT_LT(w.hips->velocity().x, 0.0f);
    }
  }
  // The manager belongs to this test's engine, so the static pointer must not outlive it.
  GameManager::instance = nullptr;
}

TEST_F(Hazards, FrozenAnimalIgnoresItsTarget) {
  AnimalWorld w;
  w.build(Vec3(0, 0, 0));
  w.animal->onmouseDown = true;
  const Vec3 at = w.animal->transform().position();
  frames(50);
  EXPECT_EQ(w.animal->transform().position(), at);
  // Child 0 of the hips is the tagged trigger, which would count as a pick-up if the animal were
  // not frozen. The freeze must therefore cover contacts as well as movement.
  w.animal->OnTriggerEnter(
      *w.hips->gameObject().transform().GetChild(0)->gameObject().GetComponent<SphereCollider>());
  EXPECT_FALSE(w.animal->pickedup);
}

TEST_F(Hazards, BallIsPushedByTheVerticalAxis) {
  GameObject& ball = GameObject::Create("Ball");
  ball.AddComponent<SphereCollider>(0.5f);
  auto& rb = ball.AddComponent<Rigidbody>();
  rb.setUseGravity(false);
  auto& mb = ball.AddComponent<MoveBall>();
  mb.speed = 100.0f;
  frames(1);
  EXPECT_EQ(mb.rb.get(), &rb);
  Input::system()->keyDown(KeyCode::UpArrow);
  Input::system()->keyDown(KeyCode::Space);
  frames(2);
  // World forward is negative z here, so an axis value of +1, stored as such in movement.z, speeds
  // the ball up towards -z.
  EXPECT_LT(rb.velocity().z, 0.0f) << "toward world forward";
  EXPECT_TRUE(mb.jumpfalse);
  EXPECT_EQ(mb.movement.z, 1.0f);
  Input::system()->keyUp(KeyCode::Space);
  Input::system()->keyUp(KeyCode::UpArrow);
  // The jump flag is not cleared by letting go of the key; it runs out by itself, within this
  // wait.
  seconds(1.1f);
  EXPECT_FALSE(mb.jumpfalse);
}
