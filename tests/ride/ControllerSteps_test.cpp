/*
 * Checks the bike controller's separate duties and the triggers that act on it: flip scoring,
 * button flags, hopping, braking after the finish, rider contacts and the speed pad. The flip test
 * turns a bare frame by hand under its own engine, while the others use a complete bike in a
 * BikeWorld. Tests set flags, buttons or boxes directly, then step, because the controller and the
 * collisions respond only during a step. Score, crash and control flags are static, so they are
 * shared by every controller.
 */
#include <gtest/gtest.h>

#include "RideFixture.h"
#include "hud/UIController.h"
#include "platform/physics/LayerMask.h"
#include "ride/AddForceBike.h"
#include "ride/BodyTrigger.h"
#include "ride/RideLevel.h"
#include "ride/RideRules.h"
#include "support/StandardEngine.h"

using namespace tf;
using ridetest::BikeWorld;

TEST(ControllerSteps, FlipScoringFromBodyAngles) {
  StandardEngine engine;
  // The score is static and would otherwise carry over points from an earlier test.
  Motorcycle_Controller::score = 0;
  GameObject& uiGo = GameObject::Create("UI");
  auto& ui = uiGo.AddComponent<UIController>();
  GameObject& root = GameObject::Create("Bike");
  GameObject& frame = GameObject::Create("Frame", &root.transform());
  auto& rb = frame.AddComponent<Rigidbody>();
  // Kinematic, so neither gravity nor contacts move the frame and its angle is exactly what the
  // test sets.
  rb.setIsKinematic(true);
  auto& mc = root.AddComponent<Motorcycle_Controller>();
  mc.body = &rb;
  // Sets one angle and runs one 20 ms frame, so the controller sees each angle in the lists below
  // as a single sample.
  auto at = [&](float z) {
    frame.transform().setRotation(quat::Euler(0, 0, z));
    engine.frame(20000);
  };
  for (float z : {0.f, 120.f, 215.f, 280.f, 330.f}) at(z);  // nose up through the window: back flip
  EXPECT_EQ(Motorcycle_Controller::score, 200);
  EXPECT_EQ(ui.backflipScore, 200);
  EXPECT_EQ(ui.frontflipScore, 0);
  EXPECT_EQ(ui.FinshedStunt, 1);
  for (float z : {300.f, 214.f, 100.f, 20.f}) at(z);  // nose down: front flip
  EXPECT_EQ(Motorcycle_Controller::score, 400);
  EXPECT_EQ(ui.frontflipScore, 200);
  EXPECT_EQ(ui.FinshedStunt, 2);
  // Scoring needs a sample inside the window. The turns above had one at 215 and 214; this one
  // steps from 205 to 225 and so earns nothing, although it goes all the way round.
  for (float z : {90.f, 205.f, 225.f, 340.f, 10.f}) at(z);  // jumps the window
  EXPECT_EQ(Motorcycle_Controller::score, 400);
}

TEST(ControllerSteps, MobileButtonsDriveTheFlags) {
  ride::BikeOptions o;
  o.forMobile = true;
  BikeWorld w(Vec3(0, 0.02f, 0), o);
  w.step(2);
  CrossPlatformInput::SetButtonDown("Accelerate");
  CrossPlatformInput::SetButtonDown("Left");
  w.step(2);
  EXPECT_TRUE(w.mc->accelerate);
  EXPECT_TRUE(w.mc->left);
  EXPECT_TRUE(w.mc->leftORright);
  w.mc->isFinshed = true;
  CrossPlatformInput::SetButtonUp("Accelerate");
  w.step(2);
  EXPECT_TRUE(w.mc->accelerate);  // not read once finished
  w.mc->isFinshed = false;
  // The button was let go while reading was off. Its state is still up, so the first step that
  // reads again clears the flag.
  w.step(1);
  EXPECT_FALSE(w.mc->accelerate);
  // The controller's own stunt flag holds throttle and lean, not the brake.
  w.mc->inStunt = true;
  CrossPlatformInput::SetButtonDown("Brake");
  CrossPlatformInput::SetButtonDown("Accelerate");
  w.step(2);
  EXPECT_TRUE(w.mc->brake);
  EXPECT_FALSE(w.mc->accelerate);
  w.mc->inStunt = false;
  // The button is still held from before, so the throttle returns without a new press once the
  // stunt flag is cleared.
  w.step(1);
  EXPECT_TRUE(w.mc->accelerate);
}

TEST(ControllerSteps, HopOnlyOnTheGround) {
  {
    // The inner scope destroys this world before the airborne one is built, so the two never exist
    // together.
    BikeWorld w;
    w.step(50);
    w.mc->Hop(1.0f);
    w.step(1);
    EXPECT_GT(w.velocity().y, 0.5f);
    EXPECT_GT(w.velocity().x, 0.2f);
  }
  BikeWorld w(Vec3(0, 4.0f, 0));
  w.step(3);
  // Both flags are needed: with either wheel still down, this would not be the airborne case.
  ASSERT_TRUE(w.mc->inAir && w.mc->inAirFrontWheel);
  const float vy = w.velocity().y;
  w.mc->Hop(1.0f);
  w.step(1);
  EXPECT_LT(w.velocity().y, vy);  // only gravity acted
}

TEST(ControllerSteps, FinishBrakingWaitsForTheGround) {
  BikeWorld w(Vec3(0, 2.0f, 0));
  w.mc->body->setVelocity(Vec3(6, 0, 0));
  for (Rigidbody* rb : w.bike->GetComponentsInChildren<Rigidbody>()) rb->setVelocity(Vec3(6, 0, 0));
  // Raised by hand, so the braking can be tested without riding through a finish.
  w.mc->brakingAfterFinish = true;
  w.step(3);
  ASSERT_FALSE(w.mc->onGround);
  EXPECT_GT(w.velocity().x, 5.5f);  // nothing happens in the air
  // Allows up to 6 s for falling, landing and stopping. The flag is checked afterwards, so running
  // out of time fails the test.
  for (int i = 0; i < 300 && !w.mc->brakingAfterFinishDone; ++i) w.step();
  EXPECT_TRUE(w.mc->brakingAfterFinishDone);
  EXPECT_LT(w.speed(), 0.3f);
  EXPECT_FLOAT_EQ(w.mc->rearWheel->angularDrag(), ride::kAngularDragAfterStop);
}

TEST(ControllerSteps, BodyTriggerIgnoresCheckpointsLevelTriggersAndFinish) {
  BikeWorld w;
  w.step(20);
  BodyTrigger* trig = w.bike->GetComponentInChildren<BodyTrigger>();
  ASSERT_NE(trig, nullptr);
  const Vec3 p = trig->transform().position();
  GameObject& cp = w.box("Checkpoint", p, Vec3(0.5f), 0, "Checkpoint");
  cp.GetComponent<BoxCollider>()->setIsTrigger(true);
  GameObject& lt = w.box("Trigger", p, Vec3(0.5f), 0, "Untagged");
  // Tagged as plain scenery, so only the layer can tell the rider's trigger to ignore this box.
  lt.layer = LayerMask::NameToLayer("LevelTriggers");
  lt.GetComponent<BoxCollider>()->setIsTrigger(true);
  w.step(3);
  EXPECT_FALSE(Motorcycle_Controller::crash);
  // Added last because it takes control away. Unlike the other two boxes it has an effect: it ends
  // the ride and locks the rear wheel's rotation, but must not count as a crash.
  GameObject& fin = w.box("Finish", p, Vec3(0.5f), 0, "Finish");
  fin.GetComponent<BoxCollider>()->setIsTrigger(true);
  w.step(3);
  EXPECT_FALSE(Motorcycle_Controller::crash);
  EXPECT_TRUE(BodyTrigger::finish);
  EXPECT_FALSE(Motorcycle_Controller::isControllable);
  EXPECT_TRUE(w.mc->rearWheel->freezeRotation());
}

TEST(ControllerSteps, TwoContactsMakeOneCrash) {
  BikeWorld w;
  w.step(20);
  BodyTrigger* trig = w.bike->GetComponentInChildren<BodyTrigger>();
  const Vec3 p = trig->transform().position();
  w.box("WallA", p, Vec3(0.4f));
  // Only 0.05 from the first wall, so both overlap the rider's trigger in the same step.
  w.box("WallB", p + Vec3(0.05f, 0, 0), Vec3(0.4f));
  w.step(1);
  EXPECT_TRUE(Motorcycle_Controller::crash);
  // The trigger is detached and switched off after the first contact.
  EXPECT_EQ(trig->transform().parent(), nullptr);
  EXPECT_FALSE(trig->GetComponent<Collider>()->enabled());
  // The contact only raises the request; the controller carries it out within these further steps.
  w.step(2);
  EXPECT_TRUE(Motorcycle_Controller::crashed);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size() > 0, true);
}

TEST(ControllerSteps, SpeedPadPushesEveryStepAndClearsInput) {
  // Returns the forward speed after ten steps. The cleared flag ends up true only if the throttle
  // was found off after every step from the second on.
  auto run = [](bool withPad, bool& cleared, float speed = 2.0f) {
    BikeWorld w;
    w.step(20);
    RideLevel::get().setPlayerBike(w.mc);
    if (withPad) {
      GameObject& pad = w.box("Pad", w.position() + Vec3(3, 0, 0), Vec3(8, 2, 2), 0, "Untagged");
      pad.layer = LayerMask::NameToLayer("LevelTriggers");  // the rider's trigger ignores it
      pad.GetComponent<BoxCollider>()->setIsTrigger(true);
      pad.AddComponent<AddForceBike>().todo = AddForceBike::TriggerType::Force;
    }
    // Not controllable: the input step leaves the flags alone, so only the pad clears them.
    Motorcycle_Controller::isControllable = false;
    for (Rigidbody* rb : w.bike->GetComponentsInChildren<Rigidbody>())
      rb->setVelocity(Vec3(speed, 0, 0));
    cleared = true;
    for (int i = 0; i < 10; ++i) {
      // Set again before each step, so finding it off afterwards means that this very step cleared
      // it.
      w.mc->accelerate = true;
      w.step(1);
      if (i > 0) cleared = cleared && !w.mc->accelerate;  // the first step only enters the pad
    }
    EXPECT_FALSE(Motorcycle_Controller::crash);
    return w.velocity().x;
  };
  bool clearedWithPad = false, clearedWithout = true;
  const float pushed = run(true, clearedWithPad);
  const float coasted = run(false, clearedWithout);
  // Both runs start at the same speed and differ only in the pad, so the gap is the pad's push.
  EXPECT_GT(pushed, coasted + 0.3f);
  EXPECT_TRUE(clearedWithPad);
  EXPECT_FALSE(clearedWithout);
  // A bike stalled on the pad keeps its throttle, so it can ride off.
  bool clearedStalled = true;
  // Starts at 0.2 instead of 2. A single step that leaves the throttle on is enough to turn the
  // result false.
  run(true, clearedStalled, 0.2f);
  EXPECT_FALSE(clearedStalled);
}
