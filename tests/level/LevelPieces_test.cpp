/*
 * Drives the trackside pieces of a level by calling their entry methods directly, with a tag or a
 * layer as the argument, in place of real physics contacts. The usual path is to build a level,
 * place a piece, trigger it, then read the effect on the bike, the game manager, the UI and the
 * static ride state. Where an effect is delayed, frames or seconds are run between the call and
 * the check. The score, the crash flag and the last checkpoint are statics, so the order of
 * assignments and calls within a test matters.
 */
#include <gtest/gtest.h>

#include "data/GameLayers.h"
#include "hud/Tutorialpanel.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/CoinsGet.h"
#include "level/FinishLine.h"
#include "level/LevelFixture.h"
#include "level/Respawn.h"
#include "level/TutorialActive.h"
#include "platform/physics/LayerMask.h"
#include "ride/Motorcycle_Controller.h"
#include "support/SdlEvents.h"

using namespace tf;
using namespace tf::testing;

namespace {

class LevelPieces : public LevelFixture {
 protected:
  // The scope stays open until the return, so the start-line flag and the bike template are both
  // set inside it. The caller gets a reference to a component that belongs to the new object.
  Checkpoint& gate(const char* name, Vec3 at, bool startLine = false) {
    ConstructionScope scope;  // fields set before it wakes, as a template copy would be
    GameObject& g = GameObject::Create(name);
    g.transform().setPosition(at);
    g.transform().setEulerAngles(Vec3(0, 0, 20));  // on a slope
    auto& c = g.AddComponent<Checkpoint>();
    c.isStartLineCheckpoint = startLine;
    c.motorcyclePrefab = Template("Bike", []() -> GameObject& {
      GameObject& b = GameObject::Create("Bike Copy");
      // Disabled, so the controller does not drive the copy before a test compares its position
      // exactly.
      b.AddComponent<Motorcycle_Controller>().setEnabled(false);
      return b;
    });
    return c;
  }
};

}  // namespace

// The score is changed before each activation, so the stored value tells which call saved it: A
// stores 200, B stores 400, and the return to A stores 600.
TEST_F(LevelPieces, CheckpointsABAKeepTheLastScore) {
  Build(0, 3);
  Checkpoint& start = gate("Start", Vec3(4, 0, 0), true);
  Checkpoint& a = gate("A", Vec3(50, 0, 0));
  Checkpoint& b = gate("B", Vec3(90, 0, 0));
  Motorcycle_Controller::score = 10;
  start.Activate("Player");
  EXPECT_EQ(Checkpoint::lastPoint.get(), &start.gameObject());
  EXPECT_FALSE(Motorcycle_Controller::hasEnterenCheckpoint) << "the start line offers no revive";
  Motorcycle_Controller::score = 200;
  a.Activate("Untagged");
  EXPECT_EQ(Checkpoint::lastPoint.get(), &start.gameObject()) << "only the player's shapes count";
  a.Activate("Player");
  Motorcycle_Controller::score = 400;
  b.Activate("Player");
  Motorcycle_Controller::score = 600;
  // Going back to A counts because B was the last point in between; only an immediate repeat is
  // ignored. Had A been refused as already used, the stored score would still be 400.
  a.Activate("Player");
  EXPECT_EQ(Checkpoint::lastPoint.get(), &a.gameObject());
  EXPECT_EQ(Checkpoint::scoreAtLastPoint, 600);
  Motorcycle_Controller::score = 800;
  a.Activate("Player");
  EXPECT_EQ(Checkpoint::scoreAtLastPoint, 600)
      << "the same checkpoint twice in a row changes nothing";
  EXPECT_TRUE(Motorcycle_Controller::hasEnterenCheckpoint);
}

// An ordinary checkpoint adds 5 seconds to the reverse clock, 30 to 35, while the start line
// leaves it at 30.
TEST_F(LevelPieces, ChallengeCheckpointAddsTime) {
  Build(1, 1);
  Checkpoint& start = gate("Start", Vec3(4, 0, 0), true);
  Checkpoint& a = gate("A", Vec3(50, 0, 0));
  fake->reverse = 30.0f;
  start.Activate("Player");
  EXPECT_FLOAT_EQ(fake->reverse, 30.0f);
  a.Activate("Player");
  EXPECT_FLOAT_EQ(fake->reverse, 35.0f);
}

// The score goes from 900 back to the 250 saved at the checkpoint, and the stopped timer is
// switched on again. The gate leans 20 degrees, so an identity rotation proves that the new bike
// takes the gate's position but not its slope.
TEST_F(LevelPieces, RespawnIsUprightWithTheCheckpointScore) {
  Build(0, 3);
  EXPECT_FALSE(level::ResetToCheckpoint(*bike)) << "no checkpoint passed yet";
  Checkpoint& a = gate("A", Vec3(50, 3, 0));
  Motorcycle_Controller::score = 250;
  a.Activate("Player");
  Motorcycle_Controller::score = 900;
  gm->timerEnabled = false;
  // A Ref tests false once its object is destroyed, so it can still be asked about the old bike
  // after the respawn; a plain reference could not.
  Ref<GameObject> old = bike->gameObject();
  ASSERT_TRUE(level::ResetToCheckpoint(*bike));
  engine.frame(8333);
  EXPECT_FALSE(old) << "the old bike is gone";
  EXPECT_EQ(Motorcycle_Controller::score, 250);
  EXPECT_TRUE(gm->timerEnabled);
  GameObject* fresh = GameObject::Find("Bike Copy");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->transform().position(), Vec3(50, 3, 0));
  EXPECT_EQ(fresh->transform().rotation(), quat::Identity());
}

// Career tutorials are not timed, and a respawn in one does not start their clock.
TEST_F(LevelPieces, RespawnInATutorialLeavesItsClockOff) {
  Build(0, 2);
  gate("A", Vec3(50, 3, 0)).Activate("Player");
  gm->timerEnabled = false;
  ASSERT_TRUE(level::ResetToCheckpoint(*bike));
  EXPECT_FALSE(gm->timerEnabled);
}

// A checkpoint has been passed, so the finished flag is the one thing left that can refuse the
// respawn. The frame then shows that no copy turns up late either.
TEST_F(LevelPieces, NoRespawnAfterTheFinish) {
  Build(0, 3);
  gate("A", Vec3(50, 0, 0)).Activate("Player");
  bike->isFinshed = true;
  EXPECT_FALSE(level::ResetToCheckpoint(*bike));
  engine.frame(8333);
  EXPECT_EQ(GameObject::Find("Bike Copy"), nullptr);
}

// Each row calls Collect twice on the same coin. The first row must count 1, not 2, and the others
// 0, because a coin needs the motorcycle layer, no crash and no finish.
TEST_F(LevelPieces, CoinCountsOnceAndOnlyForTheRidingBike) {
  Build(0, 3);
  auto coin = [] {
    GameObject& c = GameObject::Create("Coin");
    GameObject::Create("coin", &c.transform());
    return &c.AddComponent<CoinsGet>();
  };
  struct Case {
    const char* name;
    int layer;
    bool crash, finished;
    int counted;
  };
  for (const Case& c :
       std::vector<Case>{{"bike", layers::kMotorcycle, false, false, 1},
                         {"rider on another layer", layers::kRagdoll, false, false, 0},
                         {"after a crash", layers::kMotorcycle, true, false, 0},
                         {"after the finish", layers::kMotorcycle, false, true, 0}}) {
    SCOPED_TRACE(c.name);
    // The counter, the crash flag and the finished flag outlive a row, so they are set afresh here
    // before the new coin is made.
    gm->gameplayCoinsCollected = 0;
    Motorcycle_Controller::crash = c.crash;
    bike->isFinshed = c.finished;
    CoinsGet* k = coin();
    Ref<GameObject> obj = k->gameObject();
    k->Collect(c.layer);
    k->Collect(c.layer);
    EXPECT_EQ(gm->gameplayCoinsCollected, c.counted);
    // Slightly more than the one second a collected coin lingers. A coin that was not counted must
    // still exist after the same wait.
    run(1.1);
    EXPECT_EQ(static_cast<bool>(obj), c.counted == 0)
        << "a collected coin is removed a second later";
  }
  // The crash flag is static and would otherwise carry over into later tests if the last row left
  // it set.
  Motorcycle_Controller::crash = false;
}

// Both kinds end the run, clear the lean inputs, show the fireworks and hide the in-game panel.
// They differ in what follows: one holds the throttle at speed 120, the other sets speed 60 and
// starts braking a little later.
TEST_F(LevelPieces, FinishKinds) {
  for (auto kind : {FinishLine::FinshType::accelaccelerate, FinishLine::FinshType::brake}) {
    Build(0, 3);
    GameObject& g = GameObject::Create("Finish");
    GameObject& fw = GameObject::Create("Fireworks");
    fw.SetActive(false);
    auto& line = g.AddComponent<FinishLine>();
    line.Ft = kind;
    line.enableFireWorks = fw;
    // Both leans are set beforehand so that the check after the finish sees them cleared, not
    // merely unset.
    bike->left = bike->right = true;
    line.Reached("Untagged");
    EXPECT_FALSE(bike->isFinshed);
    line.Reached("Player");
    EXPECT_TRUE(bike->isFinshed);
    EXPECT_FALSE(bike->left || bike->right);
    EXPECT_TRUE(fw.activeSelf());
    EXPECT_FALSE(on(ui->inGameUIPanel));
    if (kind == FinishLine::FinshType::accelaccelerate) {
      EXPECT_TRUE(bike->accelerate);
      EXPECT_FLOAT_EQ(bike->speed, 120.0f);
      // A tenth of a second is far longer than the two 8333 microsecond frames after which the
      // braking kind starts to brake, so a late start would show up here.
      run(0.1);
      EXPECT_FALSE(bike->brakingAfterFinish);
    } else {
      EXPECT_FLOAT_EQ(bike->speed, 60.0f);
      EXPECT_FALSE(bike->brakingAfterFinish);
      engine.frame(8333);
      engine.frame(8333);
      EXPECT_TRUE(bike->brakingAfterFinish) << "braking begins two frame ends after the contact";
    }
  }
}

// Names mostly match their enumerators, but rigtTile maps to "RightTilt" with a capital R. The
// comparison is by exact text.
TEST_F(LevelPieces, LessonNames) {
  using T = TutorialActive::TutorialType;
  const std::pair<T, const char*> names[] = {{T::race, "race"},          {T::reverse, "reverse"},
                                             {T::brake, "brake"},        {T::leftTilt, "leftTilt"},
                                             {T::rigtTile, "RightTilt"}, {T::hop, "hop"}};
  for (auto [t, n] : names) EXPECT_STREQ(TutorialActive::LessonName(t), n);
}

// Level 3 stands for an ordinary level and level 1 for a tutorial. The return value of Enter says
// whether the trigger fired, and the panel and the trigger object must agree with it.
TEST_F(LevelPieces, LessonTriggersFireOnceInTutorialsOnly) {
  for (int level : {3, 1}) {
    SCOPED_TRACE(level);
    Build(0, level);
    ui->brakeTutorial->SetActive(false);
    GameObject& g = GameObject::Create("Lesson");
    auto& t = g.AddComponent<TutorialActive>();
    t.GetTutorialType = TutorialActive::TutorialType::brake;
    // The wrong tag comes first and must not use the trigger up, since the player's contact right
    // after it still has to fire.
    EXPECT_FALSE(t.Enter("Untagged"));
    const bool tutorial = level == 1;
    EXPECT_EQ(t.Enter("Player"), tutorial);
    EXPECT_EQ(g.activeSelf(), !tutorial) << "a fired trigger is gone; elsewhere it stays";
    EXPECT_EQ(on(ui->brakeTutorial), tutorial);
  }
}

// The three idle seconds exceed the two-second delay, which proves that the countdown waits for a
// hop and does not start when the panel opens.
TEST_F(LevelPieces, HopLessonHoldsTheBrakeUntilTwoSecondsAfterAHop) {
  Build(0, 2);
  GameObject& panel = GameObject::Create("hopPanel");
  GameObject& button = GameObject::Create("hopButton");
  button.SetActive(false);
  auto& p = panel.AddComponent<Tutorialpanel>();
  p.GetTutorialType = Tutorialpanel::TutorialType::hop;
  p.brakeshown = true;
  p.ActivatebuttonOnDisable = {button};
  bike->brake = true;
  bike->intutorial = true;
  run(3.0);
  EXPECT_TRUE(panel.activeSelf()) << "no hop yet";
  ui->hopOnce = true;
  run(0.05);
  // Clearing the flag must not cancel the countdown. The close is timed from the hop: 0.05 + 1.9 =
  // 1.95 s is still too early, and another 0.2 s makes 2.15 s, which is past it.
  ui->hopOnce = false;
  run(1.9);
  EXPECT_TRUE(bike->brake);
  EXPECT_TRUE(panel.activeSelf());
  run(0.2);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(button.activeSelf());
  EXPECT_FALSE(bike->brake);
  EXPECT_FALSE(bike->intutorial);
  EXPECT_TRUE(p.shown);
}

// The throttle is let go after 0.1 s and the countdown keeps going. At 1.95 s the panel is still
// up, at 2.1 s it is closed.
TEST_F(LevelPieces, RaceLessonClosesTwoSecondsAfterThrottle) {
  Build(0, 1);
  GameObject& panel = GameObject::Create("racePanel");
  auto& p = panel.AddComponent<Tutorialpanel>();
  p.GetTutorialType = Tutorialpanel::TutorialType::race;
  bike->accelerate = true;
  run(0.1);
  bike->accelerate = false;
  run(1.85);
  EXPECT_TRUE(panel.activeSelf());
  run(0.15);
  EXPECT_FALSE(panel.activeSelf());
}

// A quick tap, pressed and let go within one frame (a slow frame, or a key tapped fast), uses
// the taught control as much as a hold: each lean lesson closes 2 s after it.
TEST_F(LevelPieces, LeanLessonsCloseAfterATapWithinOneFrame) {
  struct Case {
    Tutorialpanel::TutorialType type;
    SDL_Keycode key;
  };
  for (const Case c : {Case{Tutorialpanel::TutorialType::rigtTile, SDLK_RIGHT},
                       Case{Tutorialpanel::TutorialType::leftTilt, SDLK_a}}) {
    Build(0, 2);
    GameObject& panel = GameObject::Create("leanPanel");
    auto& p = panel.AddComponent<Tutorialpanel>();
    p.GetTutorialType = c.type;
    run(0.5);
    tf::testing::SdlEvents sdl{*Input::system()};
    // Press and release are both queued before the next frame runs, so by the time the panel
    // updates the key is already up. A lesson that looked only at held keys would miss it.
    sdl.key(c.key);
    sdl.key(c.key, false);
    run(0.1);
    EXPECT_TRUE(panel.activeSelf()) << static_cast<int>(c.type) << ": up until 2 s after";
    run(2.0);
    EXPECT_FALSE(panel.activeSelf()) << static_cast<int>(c.type);
  }
}
