/*
 * Rides the simulated bike through scripted key presses, drops and slopes, then judges it by
 * speed, pitch and the crash and landing results. Every test builds its own BikeWorld and advances
 * it frame by frame, with fifty frames counted as one second. Input and changes to the bike act
 * only when the world is stepped, so a check has to come after a step. Crash and landing results
 * are static members of Motorcycle_Controller rather than part of one bike, so tests that build
 * several worlds in a loop must read them before the next world is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RideFixture.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "ride/CameraFollow2D.h"
#include "ride/PlayerScript.h"
#include "ride/RideRules.h"

using namespace tf;
using ridetest::BikeWorld;

namespace {

// Holds the throttle until the bike reaches the speed or 600 frames (12 s) have passed. Running
// out of time is not reported, so a caller that depends on the speed has to notice it through its
// own checks.
void rideTo(BikeWorld& w, float speed) {
  w.press(KeyCode::UpArrow);
  for (int i = 0; i < 600 && w.speed() < speed; ++i) w.step();
  w.release(KeyCode::UpArrow);
}

}  // namespace

TEST(BikeHandling, StandsStillOnFlatGround) {
  BikeWorld w;
  w.step(150);
  EXPECT_FALSE(Motorcycle_Controller::crash);
  EXPECT_TRUE(w.mc->onGround);
  EXPECT_LT(w.speed(), 0.2f);
  EXPECT_LT(std::fabs(w.pitch()), 8.0f);
}

TEST(BikeHandling, ThrottleReachesSpeedAndTopsOutBelowSpinLimit) {
  BikeWorld w;
  w.step(10);
  w.press(KeyCode::UpArrow);
  float at4 = 0, top = 0;
  for (int i = 0; i < 600; ++i) {
    w.step();
    // The index starts at 0, so 199 is the 200th frame, four seconds in.
    if (i == 199) at4 = w.speed();
    top = std::max(top, w.speed());
  }
  EXPECT_GE(at4, 8.0f);
  // The speed setting is also the wheels' spin limit in radians per second, so multiplied by the
  // radius it is the road speed of a wheel rolling at that limit without slipping.
  EXPECT_LT(top, w.mc->speed * ride::DefaultBikeConfig().wheelRadius);
  EXPECT_FALSE(Motorcycle_Controller::crash);
}

TEST(BikeHandling, FasterBikeIsFaster) {
  auto topSpeed = [](float speedParam) {
    BikeWorld w;
    w.mc->speed = speedParam;
    // Raising only the controller's speed would leave the wheels capped at their old spin, so both
    // limits move with it.
    w.mc->rearWheel->setMaxAngularVelocity(speedParam);
    w.mc->frontWheel->setMaxAngularVelocity(speedParam);
    w.step(5);
    w.press(KeyCode::UpArrow);
    w.step(400);
    return w.speed();
  };
  EXPECT_GT(topSpeed(75.0f), topSpeed(55.0f) + 1.0f);
}

TEST(BikeHandling, TheChosenVehicleSetsTheHandlingAndTheSpinLimit) {
  BikeWorld w;
  PlayerScript* player = w.bike->GetComponent<PlayerScript>();
  ASSERT_NE(player, nullptr);
  PlayerScript::Vehicle fast;
  fast.speed = 75.0f;
  fast.groundedWeightFactor = 140.0f;
  fast.inAirRotationSpeed = 112.0f;
  player->vehicles = {PlayerScript::Vehicle{}, fast};
  // This is an index into the list above: 1 picks the fast vehicle, not the default one in front
  // of it.
  player->activeVehicle = 1;
  player->SetupVehicle();
  EXPECT_FLOAT_EQ(w.mc->speed, 75.0f);
  EXPECT_FLOAT_EQ(w.mc->groundedWeightFactor, 140.0f);
  EXPECT_FLOAT_EQ(w.mc->inAirRotationSpeed, 112.0f);
  // A spin limit left at the template's would cap every bike at the same top speed.
  EXPECT_FLOAT_EQ(w.mc->rearWheel->maxAngularVelocity(), 75.0f);
  EXPECT_FLOAT_EQ(w.mc->frontWheel->maxAngularVelocity(), 75.0f);
}

TEST(BikeHandling, WheelieLiftsAndComesBackDown) {
  BikeWorld w;
  w.step(10);
  rideTo(w, 8.0f);
  w.press(KeyCode::LeftArrow);
  float maxPitch = 0;
  for (int i = 0; i < 25; ++i) {
    w.step();
    maxPitch = std::max(maxPitch, w.pitch());
  }
  w.release(KeyCode::LeftArrow);
  // The peak is still tracked after the key is let go, because the nose can go on rising on the
  // turn it already has.
  for (int i = 0; i < 100; ++i) {
    w.step();
    maxPitch = std::max(maxPitch, w.pitch());
  }
  EXPECT_GT(maxPitch, 12.0f);
  EXPECT_LT(maxPitch, 70.0f);
  EXPECT_LT(std::fabs(w.pitch()), 8.0f);
  EXPECT_FALSE(w.mc->inAirFrontWheel);
  EXPECT_FALSE(Motorcycle_Controller::crash);
}

TEST(BikeHandling, BrakingFromEightStopsWithinSix) {
  BikeWorld w;
  w.step(10);
  rideTo(w, 8.0f);
  // Measured after rideTo has released the throttle, so the distance covers braking and not the
  // run-up.
  const float x0 = w.position().x;
  w.press(KeyCode::DownArrow);
  // The loop stops below 0.05 or after 400 frames (8 s). The check that follows allows 0.1, so it
  // fails only if the bike never came close to a stop.
  for (int i = 0; i < 400 && w.speed() > 0.05f; ++i) w.step();
  EXPECT_LT(w.speed(), 0.1f);
  EXPECT_LT(w.position().x - x0, 6.0f);
  EXPECT_FALSE(Motorcycle_Controller::crash);
}

TEST(BikeHandling, DropOfThreeOnBothWheelsIsSurvived) {
  BikeWorld w(Vec3(0, 3.0f, 0));
  w.step(200);
  EXPECT_FALSE(Motorcycle_Controller::crash);
  EXPECT_TRUE(w.mc->onGround);
}

TEST(BikeHandling, LandingOnTheHeadCrashesAndHandsOverOnce) {
  BikeWorld w(Vec3(0, 2.5f, 0));
  // The camera has to exist before the crash, since its follow target is one of the things the
  // crash hands over to the ragdoll.
  GameObject& camGo = GameObject::Create("Main Camera");
  camGo.tag = "MainCamera";
  camGo.AddComponent<Camera>();
  auto& follow = camGo.AddComponent<CameraFollow2D>();
  // Half a turn about z puts the bike upside down, so the rider meets the ground before the wheels
  // do.
  w.bike->transform().setRotation(quat::Euler(0, 0, 180));
  int crashedAt = -1;
  for (int i = 0; i < 100 && crashedAt < 0; ++i) {
    w.step();
    // Waits for crashed and not for crash: crash is the request, which can be raised by hand as
    // further down, while crashed shows that it was carried out.
    if (Motorcycle_Controller::crashed) crashedAt = i;
  }
  ASSERT_GE(crashedAt, 0);
  w.step();  // deferred destruction ends with the frame
  EXPECT_FALSE(Motorcycle_Controller::isControllable);
  EXPECT_FALSE(w.mc->hips);
  EXPECT_FALSE(w.mc->leftHand);
  EXPECT_FALSE(w.mc->rightFoot);
  // Without their joints the wheels are no longer held to the frame.
  EXPECT_EQ(w.mc->rearWheel->gameObject().GetComponent<Joint>(), nullptr);
  EXPECT_EQ(w.mc->frontWheel->gameObject().GetComponent<Joint>(), nullptr);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("Motorcycle"),
                                                LayerMask::NameToLayer("Ragdoll")));
  ASSERT_TRUE(w.mc->CharacterIK);
  ASSERT_TRUE(w.mc->CharacterIK->deadCharac);
  GameObject* hips =
      &w.mc->CharacterIK->deadCharac->transform().Find("mixamorig:Hips")->gameObject();
  EXPECT_EQ(follow.target.get(), hips);
  EXPECT_FALSE(w.mc->CharacterIK->gameObject().activeSelf());

  // A second request changes nothing: the ragdoll stays the one made.
  GameObject* ragdoll = w.mc->CharacterIK->deadCharac.get();
  Motorcycle_Controller::crash = true;
  w.step(5);
  EXPECT_EQ(w.mc->CharacterIK->deadCharac.get(), ragdoll);
  EXPECT_EQ(GameObject::Find("RiderRagdoll"), ragdoll);
}

TEST(BikeHandling, HeldWheelieGoesOverOnlyAfterThreeSecondsAndLettingGoSavesIt) {
  struct Case {
    float leanSeconds;
    bool goesOver;
  };
  // The 3.5 s case leans for 175 frames and must still be saved by letting go. The 9 s case must
  // go over, but not before frame 150, which is three seconds.
  for (const Case c : {Case{1.0f, false}, Case{3.0f, false}, Case{3.5f, false}, Case{9.0f, true}}) {
    SCOPED_TRACE(c.leanSeconds);
    BikeWorld w;
    w.step(10);
    w.press(KeyCode::UpArrow);
    w.step(100);  // full throttle on the flat
    w.press(KeyCode::LeftArrow);
    const int leanFrames = static_cast<int>(c.leanSeconds * 50.0f);
    int overAt = -1;
    float maxPitch = 0;
    for (int i = 0; i < leanFrames && overAt < 0; ++i) {
      w.step();
      maxPitch = std::max(maxPitch, w.pitch());
      if (w.pitch() > 90.0f || Motorcycle_Controller::crash) overAt = i;
    }
    w.release(KeyCode::LeftArrow);  // the throttle stays on
    // Five more seconds without the lean show whether the bike recovers. Adding leanFrames keeps
    // overAt counted from the start of the lean: after a 1 s lean, a crash at i = 10 gives 60.
    for (int i = 0; i < 250 && overAt < 0; ++i) {
      w.step();
      if (Motorcycle_Controller::crash) overAt = leanFrames + i;
    }
    EXPECT_GT(maxPitch, 15.0f) << "the lean lifts the front";
    if (c.goesOver) {
      ASSERT_GE(overAt, 0);
      EXPECT_GE(overAt, 150) << "went over after " << overAt / 50.0f << " s";
    } else {
      EXPECT_LT(overAt, 0) << "went over after " << overAt / 50.0f << " s";
      EXPECT_LT(std::fabs(w.pitch()), 8.0f) << "back on both wheels";
    }
  }
}

TEST(BikeHandling, LandingWithinThirtyDegreesOfTheSlopeIsSurvived) {
  // Off a ledge at 10 m/s onto slopes, the bike turned `off` degrees from the slope.
  for (float slope : {0.0f, -15.0f, -30.0f}) {
    // 25 and 35 lie on either side of the 30 degree limit, and both signs are tried, so nose-up
    // and nose-down errors are judged alike.
    for (float off : {-50.0f, -35.0f, -25.0f, 0.0f, 25.0f, 35.0f, 50.0f}) {
      SCOPED_TRACE(testing::Message() << "slope " << slope << " off " << off);
      BikeWorld w(Vec3(-1.0f, 2.5f, 0.0f));
      // The fixture's flat ground would otherwise catch the bike before or instead of the slope.
      w.ground->SetActive(false);
      const float t = std::tan(glm::radians(slope));
      // Both ends lie on one line through the origin, height = x * tan(slope). At -15 degrees that
      // runs from about 13.4 at x = -50 down to about -53.6 at x = 200.
      BuildGroundProfile("Slope", {{-50.0f, -50.0f * t}, {200.0f, 200.0f * t}}, "street", 6.0f,
                         -40.0f, false);
      w.bike->transform().setRotation(quat::Euler(0, 0, slope + off));
      w.step();
      // Every body gets the same velocity; pushing the frame alone would make the joints drag the
      // other parts along and disturb the turn.
      for (Rigidbody* r : w.bike->GetComponentsInChildren<Rigidbody>())
        r->setVelocity(Vec3(10, 0, 0));
      // Comparing with the count before the landing shows that a survived landing adds exactly one
      // and a crash adds none.
      const int landed = Motorcycle_Controller::cleanLandings;
      w.step(150);
      const bool survives = std::fabs(off) <= 30.0f;
      EXPECT_EQ(Motorcycle_Controller::crash, !survives);
      EXPECT_EQ(Motorcycle_Controller::cleanLandings, landed + (survives ? 1 : 0));
    }
  }
}

TEST(BikeHandling, BothWheelsDownTogetherIsAPerfectLanding) {
  // Level drops land both wheels at once; a nose-up one lands the rear wheel well first.
  for (float pitch : {0.0f, 28.0f}) {
    SCOPED_TRACE(pitch);
    BikeWorld w(Vec3(0, 1.0f, 0));
    // 28 degrees is inside the 30 degree limit, so that landing still counts as clean, but the
    // wheels touch too far apart in time for a perfect one.
    w.bike->transform().setRotation(quat::Euler(0, 0, pitch));
    w.step(150);
    EXPECT_FALSE(Motorcycle_Controller::crash);
    EXPECT_EQ(Motorcycle_Controller::cleanLandings, 1);
    EXPECT_EQ(Motorcycle_Controller::perfectLandings, pitch == 0.0f ? 1 : 0);
  }
  // The drop onto the start line while the countdown holds the bike is not the player's.
  BikeWorld w(Vec3(0, 1.0f, 0));
  // Cleared before the first step, so the whole drop happens without the player in control.
  Motorcycle_Controller::isControllable = false;
  w.step(150);
  EXPECT_FALSE(Motorcycle_Controller::crash);
  EXPECT_EQ(Motorcycle_Controller::cleanLandings, 0);
  EXPECT_EQ(Motorcycle_Controller::perfectLandings, 0);
}
