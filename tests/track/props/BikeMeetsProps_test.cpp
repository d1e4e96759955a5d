/*
 * Puts a simulated bike or its crashed rider in front of props and checks what the props do to
 * them. Each test builds a BikeWorld of its own, hands its bike to RideLevel as the player's, then
 * steps the world until the effect shows or a step budget runs out. The crash flag, the IK_Snap1
 * switches and RideLevel's bike pointer outlive a test, so tests set the ones they depend on
 * first, and clear the pointer at the end because the bike goes away with its world.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Rigidbody.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideFixture.h"
#include "ride/RideLevel.h"
#include "track/props/Explosionbirdge.h"
#include "track/props/FollowLookAt.h"
#include "track/props/PropLinks.h"
#include "track/props/PropTemplates.h"
#include "track/props/TriggerSystemLoc.h"
#include "track/props/woodPlank.h"

using namespace tf;

// The real bike riding into the props: its colliders carry the tag and layer they test.
TEST(BikeMeetsProps, MineCrashesTheRiderAndThrowsTheBike) {
  ridetest::BikeWorld w;
  RideLevel::get().setPlayerBike(w.mc);
  Motorcycle_Controller::crash = false;
  Instantiate(*props::FindPropTemplate("hazardMine"), Vec3(8, 0, 0), quat::Identity());
  w.step(10);
  w.press(KeyCode::UpArrow);
  float topSpeedUp = 0.0f;
  for (int i = 0; i < 250 && !Motorcycle_Controller::crash; ++i) w.step(1);
  EXPECT_TRUE(Motorcycle_Controller::crash) << "the mine crashed the rider";
  // A single reading could fall before the throw or after gravity has worn it down, so the highest
  // of 20 steps is kept.
  for (int i = 0; i < 20; ++i) {
    w.step(1);
    topSpeedUp = std::max(topSpeedUp, w.velocity().y);
  }
  w.release(KeyCode::UpArrow);
  // Unblasted it would drop at over 1 m/s; how much the rider's heap, thrown with it, takes
  // off the throw varies with the pose the rider was in.
  EXPECT_GT(topSpeedUp, 1.5f) << "thrown upward";
  RideLevel::get().setPlayerBike(nullptr);
  Motorcycle_Controller::crash = false;
}

TEST(BikeMeetsProps, RidingOverPlanksAndASilentBridgeSetsThemOff) {
  ridetest::BikeWorld w;
  RideLevel::get().setPlayerBike(w.mc);
  Motorcycle_Controller::crash = false;
  GameObject& plank =
      Instantiate(*props::FindPropTemplate("flyingPlank"), Vec3(6, 0, 0), quat::Identity());
  // A Ref reads as null once its object is destroyed, so the checks at the end can still ask about
  // a plank that has removed itself; a plain pointer would dangle.
  Ref<woodPlank> wp = plank.GetComponent<woodPlank>();
  // Flush with the ground, as a deck over it.
  GameObject& bridge = Instantiate(*props::FindPropTemplate("collapseBridgeSilent"),
                                   Vec3(12, 0.0f, 0), quat::Identity());
  std::vector<Ref<Explosionbirdge>> pieces;
  for (auto* p : bridge.GetComponentsInChildren<Explosionbirdge>()) pieces.emplace_back(p);
  w.step(10);
  w.press(KeyCode::UpArrow);
  // Stops 10 units past the bridge's origin at x 12, or after 400 steps if the bike gets stuck.
  for (int i = 0; i < 400 && w.position().x < 22.0f; ++i) {
    w.step(1);
    if (Motorcycle_Controller::crash) {
      ADD_FAILURE() << "crashed at x " << w.position().x << " y " << w.position().y;
      break;
    }
  }
  w.release(KeyCode::UpArrow);
  // Pieces and planks remove themselves a few seconds after they go; gone counts as gone off.
  EXPECT_TRUE(!wp || wp->forceActive);
  int falling = 0;
  // The null test has to come first: falling() may not be called on a piece that is already gone.
  for (auto& p : pieces) falling += (!p || p->falling()) ? 1 : 0;
  EXPECT_GE(falling, 3) << "each piece the bike has left";
  EXPECT_FALSE(Motorcycle_Controller::crash);
  RideLevel::get().setPlayerBike(nullptr);
}

TEST(BikeMeetsProps, SlowDownBindingCutsTheBikeToAFifth) {
  ridetest::BikeWorld w;
  RideLevel::get().setPlayerBike(w.mc);
  GameObject& vol = GameObject::Create("Mud");
  auto& tsl = vol.AddComponent<TriggerSystemLoc>();
  tsl._InteractTag = "Player";
  tsl._triggerEnetrEvt.AddCall(vol, "SpeedDec");
  w.step(5);
  w.mc->body->setVelocity(Vec3(10, 0, 0));
  // Invoked directly, with no step after the speed is set, so drag cannot blur the result: 10
  // becomes 2. The tag filter plays no part on this path.
  tsl._triggerEnetrEvt.Invoke();
  EXPECT_NEAR(w.mc->body->velocity().x, 2.0f, 1e-4f);
  RideLevel::get().setPlayerBike(nullptr);
}

TEST(BikeMeetsProps, CrashAftermathBringsTheBirdWhichCarriesTheRiderOff) {
  ridetest::BikeWorld w;
  RideLevel::get().setPlayerBike(w.mc);
  Motorcycle_Controller::crash = false;
  IK_Snap1::alternateCall = true;          // this crash takes the delayed aftermath
  IK_Snap1::alternateCall_Funeral = true;  // and the bird rather than the funeral
  ASSERT_TRUE(w.mc->CharacterIK);
  w.mc->CharacterIK->Animal_object = props::AnimalTemplate();
  w.step(10);
  props::CrashRider(*w.mc);
  FollowLookAt* bird = nullptr;
  // The bird does not exist until the aftermath makes it, so it is looked up by name on each step
  // until found; after that the loop waits for the pick-up.
  for (int i = 0; i < 500 && !(bird && bird->pickedup); ++i) {
    w.step(1);
    if (!bird) {
      if (GameObject* g = GameObject::Find("Animal")) bird = g->GetComponent<FollowLookAt>();
    }
  }
  ASSERT_NE(bird, nullptr) << "the aftermath made the bird";
  ASSERT_TRUE(bird->pickedup) << "it reached the fallen rider";
  const float y0 = bird->transform().position().y;
  w.step(100);
  EXPECT_TRUE(bird->moveauto);
  EXPECT_GT(bird->transform().position().y, y0) << "drifting up and away with its load";
  ASSERT_TRUE(bird->colliderobject);
  EXPECT_TRUE(bird->colliderobject->transform().IsChildOf(bird->transform()));
  RideLevel::get().setPlayerBike(nullptr);
  Motorcycle_Controller::crash = false;
  IK_Snap1::alternateCall = false;
  IK_Snap1::alternateCall_Funeral = false;
}
