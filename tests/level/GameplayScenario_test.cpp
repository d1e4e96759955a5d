#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "data/EconomyManager.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "level/Respawn.h"
#include "menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "ride/BodyTrigger.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/GameplayScene.h"
#include "support/StandardEngine.h"
#include "track/TrackGenerator.h"
#include "track/TrackSegment.h"

using namespace tf;

namespace {

// A real gameplay scene from the shipped content, ridden headless with held buttons.
class GameplayScenario : public ::testing::Test {
 protected:
  TempHome home;
  StandardEngine engine;

  void Load(int mode, int level) {
    Checkpoint::lastPoint.reset();
    MainMenuController::modeType = mode;
    PreferenceStore::shared().setInt("CurrentLevel", level);
    const int index = mode == 0 ? 1 : 2;
    engine.registerScene(index, "Gameplay", [index](Scene& s) { BuildGameplayScene(s, index); });
    engine.loadSceneNow(index);
  }
  void run(double seconds) {
    const auto frames = static_cast<long>(seconds * 120.0 + 0.5);
    for (long i = 0; i < frames; ++i) engine.frame(8333);
  }
  GameManager& gm() { return *GameManager::instance; }
  // The throttle held until the bike passes a checkpoint (or 40 s have gone).
  void rideToFirstCheckpoint() {
    CrossPlatformInput::SetButtonDown("Accelerate");
    for (int i = 0; i < 160 && !Motorcycle_Controller::hasEnterenCheckpoint; ++i) run(0.25);
    CrossPlatformInput::SetButtonUp("Accelerate");
  }
};

}  // namespace

TEST_F(GameplayScenario, CareerLevelBuildsFromItsOrder) {
  Load(0, 5);
  ASSERT_NE(GameManager::instance, nullptr);
  run(0.05);
  TrackGenerator& gen = *gm().trackGenerator;
  ASSERT_NE(gen.trackRoot(), nullptr);
  EXPECT_EQ(gen.trackRoot()->name, "Track - 5");
  EXPECT_GT(gm().trackDistance, 50.0f);
  ASSERT_TRUE(gm().playerBike) << "the bike registered itself with the manager";
  EXPECT_NE(gen.backgroundRoot(), nullptr);
  // The same level lays out the same way on every play.
  std::vector<Vec3> first;
  for (const auto& p : gen.generatedTrackObjects) first.push_back(p->transform().position());
  Load(0, 5);
  run(0.05);
  std::vector<Vec3> second;
  for (const auto& p : gm().trackGenerator->generatedTrackObjects)
    second.push_back(p->transform().position());
  EXPECT_EQ(first, second);
}

TEST_F(GameplayScenario, HoldingThrottleRidesTowardTheFinish) {
  Load(0, 3);
  run(2.6);  // countdown
  ASSERT_TRUE(Motorcycle_Controller::isControllable);
  ASSERT_TRUE(gm().timerEnabled);
  const float startRatio = gm().ratio;
  CrossPlatformInput::SetButtonDown("Accelerate");
  run(8.0);
  EXPECT_LT(gm().ratio, startRatio) << "the share of the track still ahead shrinks";
  EXPECT_TRUE(Checkpoint::lastPoint) << "the start line was passed";
  CrossPlatformInput::SetButtonUp("Accelerate");
}

TEST_F(GameplayScenario, ThrottleRideReachesTheFinishAndCompletes) {
  // Level 3: a hill, a step down and planks; the gates, coins and finish are live shapes.
  Load(0, 3);
  run(2.6);
  CrossPlatformInput::SetButtonDown("Accelerate");
  double t = 0.0;
  while (t < 60.0 && !(gm().playerBike && gm().playerBike->isFinshed) &&
         !Motorcycle_Controller::crashed) {
    run(0.25);
    t += 0.25;
  }
  CrossPlatformInput::SetButtonUp("Accelerate");
  ASSERT_FALSE(Motorcycle_Controller::crashed);
  ASSERT_TRUE(gm().playerBike->isFinshed) << "finish line not reached in 60 s";
  EXPECT_TRUE(Motorcycle_Controller::hasEnterenCheckpoint)
      << "the live gate of the second middle piece";
  EXPECT_GT(gm().gameplayCoinsCollected, 0) << "its coin row lies on the riding line";
  run(4.2);
  EXPECT_TRUE(gm().ended) << "the bike reports the finish and the level completes";
  EXPECT_GE(gm().rewardedStars, 1);
  EXPECT_FLOAT_EQ(gm().playerBike->speed, 120.0f)
      << "this level's finish rides on at full throttle";
  // The track is measured to the finish line; the ground runs on past it.
  const Vec3 bikeAt = gm().playerBike->body->transform().position();
  EXPECT_GT(bikeAt.x, gm().trackGenerator->currentEndSegment->endPointPosition().x);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(bikeAt + Vec3(3.0f, 10.0f, 0.0f), Vec3(0, -1, 0), hit, 30.0f,
                               LayerMask::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore))
      << "the run-out is long enough for the sprint finish";
}

TEST_F(GameplayScenario, FirstTutorialLessonFiresOnTheTrack) {
  Load(0, 1);
  ASSERT_TRUE(gm().Level1Triggers);
  EXPECT_TRUE(gm().Level1Triggers->activeSelf());
  EXPECT_FALSE(gm().Level2Triggers->activeSelf());
  Transform* brake = gm().Level1Triggers->transform().Find("Lesson brake");
  ASSERT_NE(brake, nullptr);
  run(2.6);
  CrossPlatformInput::SetButtonDown("Accelerate");
  for (int i = 0; i < 120 && brake->gameObject().activeSelf(); ++i) run(0.25);
  CrossPlatformInput::SetButtonUp("Accelerate");
  EXPECT_FALSE(brake->gameObject().activeSelf()) << "the bike rode through the brake lesson";
  EXPECT_TRUE(UIController::instance->brakeTutorial &&
              UIController::instance->brakeTutorial->activeSelf());
  EXPECT_FLOAT_EQ(gm().gameplayTimer, 0.0f) << "tutorials are not timed";
}

TEST_F(GameplayScenario, ChallengeLevelGetsItsTimeLimitAndWeather) {
  Load(1, 4);
  run(0.05);
  EXPECT_EQ(gm().levelModes, GameManager::LevelType::Challange);
  EXPECT_FLOAT_EQ(gm().Reverse_Time, gm().trackDistance / 5.0f * 15.0f * 0.5f);
  for (const auto& r : gm().rainParticles) EXPECT_EQ(r->activeSelf(), gm().useRain);
  EXPECT_EQ(gm().IsCoroutineRunning("Thunder"), gm().useRain);
  EXPECT_EQ(gm().trackGenerator->trackRoot()->name, "Track - 4");
}

// Every middle template, twice in a row between a start and an end piece, ridden with the
// throttle held: the designers' gaps and heights must let the default bike through. The two
// big kickers land on steep downhills a bike flying as it left the lip meets too far off the
// slope: they ask for a lean in the air (the reference rider's levels and the flip-ramp
// tests ride them). The drop gully asks for the brake: a bike that keeps the throttle on down
// its slope flies off the lip into the far wall.
TEST_F(GameplayScenario, EveryMiddlePieceCanBeRiddenAtFullThrottle) {
  Load(0, 3);
  const int count = static_cast<int>(gm().trackGenerator->trackSegments.size());
  ASSERT_GE(count, 20);
  for (int k = 1; k <= count; ++k) {
    SCOPED_TRACE(k);
    if (k > 1) Load(0, 3);
    gm().trackGenerator->predefinedTrackOrders[2] =
        "1," + std::to_string(k) + "," + std::to_string(k) + ",1";
    run(2.6);
    CrossPlatformInput::SetButtonDown("Accelerate");
    double t = 0.0;
    while (t < 40.0 && !gm().playerBike->isFinshed && !Motorcycle_Controller::crashed) {
      run(0.25);
      t += 0.25;
    }
    CrossPlatformInput::SetButtonUp("Accelerate");
    const std::string name = gm().trackGenerator->generatedTrackObjects[1]->name;
    if (name.find("Flip Ramp") != std::string::npos ||
        name.find("Double Kicker") != std::string::npos) {
      continue;
    }
    if (name.find("Drop Gully") != std::string::npos) {
      EXPECT_TRUE(Motorcycle_Controller::crashed) << name << " let the throttle alone through";
      continue;
    }
    EXPECT_FALSE(Motorcycle_Controller::crashed) << name;
    EXPECT_TRUE(gm().playerBike->isFinshed)
        << name
        << " not cleared in 40 s, stopped at x=" << gm().playerBike->body->transform().position().x;
  }
}

TEST_F(GameplayScenario, ReturnToCheckpointBuildsAFreshBikeThere) {
  Load(0, 4);
  run(2.6);
  Ref<Motorcycle_Controller> first = gm().playerBike;
  ASSERT_TRUE(first);
  // Before any checkpoint the request does nothing: the bike stays.
  Checkpoint::lastPoint.reset();
  level::ResetToCheckpoint(*first);
  run(0.1);
  ASSERT_TRUE(first) << "no checkpoint yet: the bike must not be removed";

  rideToFirstCheckpoint();
  ASSERT_TRUE(Motorcycle_Controller::hasEnterenCheckpoint);
  const Vec3 at = Checkpoint::lastPoint->transform().position();
  const int scoreThen = Checkpoint::scoreAtLastPoint;
  Motorcycle_Controller::score = scoreThen + 500;
  gm().timerEnabled = false;
  run(1.0);
  level::ResetToCheckpoint(*first);
  run(0.2);
  EXPECT_FALSE(first) << "the old bike is gone";
  ASSERT_TRUE(gm().playerBike);
  EXPECT_NE(gm().playerBike.get(), first.get());
  const Vec3 p = gm().playerBike->transform().position();
  EXPECT_NEAR(p.x, at.x, 0.5f);
  EXPECT_EQ(Motorcycle_Controller::score, scoreThen);
  EXPECT_TRUE(gm().timerEnabled) << "the race clock runs again";
}

// A crashed bike that ends up deep in a pit is still in the world for the frame of the return,
// with the crash already cleared: it must not count as the new ride falling out.
TEST_F(GameplayScenario, ReturnFromABikeInAPitRidesOn) {
  Load(0, 4);
  run(2.6);
  rideToFirstCheckpoint();
  ASSERT_TRUE(Motorcycle_Controller::hasEnterenCheckpoint);
  Ref<Motorcycle_Controller> first = gm().playerBike;
  ASSERT_TRUE(first && first->CharacterIK && first->CharacterIK->bodytrig);
  first->CharacterIK->bodytrig->DeadPlayer();
  run(0.5);
  ASSERT_TRUE(Motorcycle_Controller::crashed);
  Rigidbody& frame = *first->body;
  frame.setIsKinematic(true);
  frame.transform().setPosition(frame.transform().position() - Vec3(0, 40, 0));
  run(0.1);
  level::ResetToCheckpoint(*first);
  run(1.0);
  EXPECT_FALSE(Motorcycle_Controller::crash) << "the new bike rides";
  ASSERT_TRUE(gm().playerBike);
  EXPECT_NE(gm().playerBike.get(), first.get());
}

// The bike's own return (C key, "ResetToCheckpoint", the revive) must take the same path.
TEST_F(GameplayScenario, BikeReturnWithoutCheckpointKeepsTheBike) {
  Load(0, 4);
  run(2.6);
  Ref<Motorcycle_Controller> bike = gm().playerBike;
  ASSERT_TRUE(bike);
  Checkpoint::lastPoint.reset();
  bike->ResetToCheckpoint();
  run(0.1);
  EXPECT_TRUE(bike)
      << "Motorcycle_Controller::ResetToCheckpoint should be level::ResetToCheckpoint(*this)";
}

namespace {

// A keyboard player on the tutorial levels, who reads every hint for 3 s before trying its
// key: a lesson must end however late its control is used while the hint shows.
class TutorialByKeyboard : public GameplayScenario {
 protected:
  using Shown = std::array<bool, 6>;  // accelerate, brake, reverse, left, right, hop

  static void key(KeyCode k, bool down) {
    if (down) {
      Input::system()->keyDown(k);
    } else {
      Input::system()->keyUp(k);
    }
  }
  void tap(KeyCode k, double seconds = 0.3) {
    key(k, true);
    run(seconds);
    key(k, false);
  }
  static bool shows(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
  UIController& ui() { return *UIController::instance; }
  Shown buttons() {
    return {shows(ui().accelerate), shows(ui().brake), shows(ui().reverse),
            shows(ui().left),       shows(ui().right), shows(ui().hop)};
  }
  bool rideUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0.0; t < limit; t += 1.0 / 120.0) {
      if (done()) return true;
      engine.frame(8333);
    }
    return done();
  }
  // Rides to the next hint, lets go of the throttle and reads it for a while.
  void rideToAndRead(const Ref<GameObject>& hint, double readSeconds = 3.0) {
    key(KeyCode::UpArrow, true);
    ASSERT_TRUE(rideUntil([&] { return shows(hint); }, 30.0)) << hint->name << " never showed";
    key(KeyCode::UpArrow, false);
    run(readSeconds);
    ASSERT_TRUE(shows(hint)) << hint->name << " closed before its control was used";
  }
  void rideToTheFinish() {
    key(KeyCode::UpArrow, true);
    EXPECT_TRUE(rideUntil([&] { return gm().playerBike && gm().playerBike->isFinshed; }, 60.0))
        << "finish not reached, bike at x=" << gm().playerBike->body->transform().position().x;
    key(KeyCode::UpArrow, false);
    EXPECT_FALSE(Motorcycle_Controller::crashed);
  }
};

}  // namespace

TEST_F(TutorialByKeyboard, FirstLevelLessonsEndAndGiveTheControlsBack) {
  Load(0, 1);
  run(0.05);
  const Shown riding = {true, true, true, false, false, false};
  EXPECT_TRUE(shows(ui().raceTutorial));
  EXPECT_EQ(buttons(), (Shown{true, false, false, false, false, false}));
  run(2.55 + 3.0);  // countdown, then the hint is read
  key(KeyCode::UpArrow, true);
  run(2.1);
  EXPECT_FALSE(shows(ui().raceTutorial)) << "closes 2 s after the throttle";
  EXPECT_EQ(buttons(), riding);

  // Coasting on, the bike meets the next lesson 2.9 s after this one.
  rideToAndRead(ui().brakeTutorial, 2.0);
  EXPECT_EQ(buttons(), (Shown{false, true, false, false, false, false}));
  tap(KeyCode::DownArrow, 1.0);  // to a stop, short of the next lesson
  run(1.1);
  EXPECT_FALSE(shows(ui().brakeTutorial));
  EXPECT_FALSE(shows(ui().reverseTutorial));
  EXPECT_EQ(buttons(), riding);

  rideToAndRead(ui().reverseTutorial);
  tap(KeyCode::X);
  run(2.0);
  EXPECT_FALSE(shows(ui().reverseTutorial));
  EXPECT_EQ(buttons(), riding);

  // The same hint a second time is a lesson again.
  key(KeyCode::UpArrow, true);
  ASSERT_TRUE(rideUntil([&] { return shows(ui().raceTutorial); }, 30.0));
  EXPECT_EQ(buttons(), (Shown{true, false, false, false, false, false}));
  run(2.1);
  EXPECT_FALSE(shows(ui().raceTutorial));
  EXPECT_EQ(buttons(), riding);
  rideToTheFinish();
}

TEST_F(TutorialByKeyboard, SecondLevelHoldsTheBikeUntilAHopAndTeachesBothLeans) {
  Load(0, 2);
  run(2.6);
  EXPECT_EQ(buttons(), (Shown{true, true, true, false, false, false}));
  rideToAndRead(ui().hopTutorial);
  Motorcycle_Controller& bike = *gm().playerBike;
  EXPECT_EQ(buttons(), (Shown{false, false, false, false, false, true}));
  EXPECT_TRUE(bike.intutorial);
  EXPECT_LT(bike.bodySpeed(), 0.5f) << "the lesson holds the bike";
  key(KeyCode::UpArrow, true);
  run(1.0);
  EXPECT_LT(bike.bodySpeed(), 0.5f) << "the throttle does not free it";
  const float restY = bike.body->position().y;
  float topY = restY;
  key(KeyCode::Space, true);
  for (int i = 0; i < 60; ++i) {
    if (i == 12) key(KeyCode::Space, false);
    engine.frame(8333);
    topY = std::max(topY, bike.body->position().y);
  }
  EXPECT_GT(topY - restY, 0.08f) << "the late hop lifts the bike";
  run(1.6);
  EXPECT_FALSE(shows(ui().hopTutorial));
  EXPECT_FALSE(bike.intutorial);
  EXPECT_FALSE(bike.brake);
  EXPECT_EQ(buttons(), (Shown{true, true, true, false, false, true}));
  run(1.0);
  EXPECT_GT(bike.bodySpeed(), 1.0f) << "the bike rolls again";

  rideToAndRead(ui().leftTutorial);
  tap(KeyCode::LeftArrow);
  run(2.0);
  EXPECT_FALSE(shows(ui().leftTutorial));
  EXPECT_EQ(buttons(), (Shown{true, true, true, true, false, true}));

  rideToAndRead(ui().rightTutorial);
  tap(KeyCode::RightArrow);
  run(2.0);
  EXPECT_FALSE(shows(ui().rightTutorial));
  EXPECT_EQ(buttons(), (Shown{true, true, true, true, true, true}));
  rideToTheFinish();
}
