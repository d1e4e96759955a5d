// Ads inside a real gameplay scene, pressed as a player presses them: through pointer events
// at the controls' drawn centres.
#include <gtest/gtest.h>

#include "data/EconomyManager.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/UiSystem.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/GameplayScene.h"
#include "scenes/ReferenceRider.h"
#include "services/AdsManager.h"
#include "support/PressControl.h"
#include "support/StandardEngine.h"

using namespace tf;
using tf::testing::FindShown;
using tf::testing::PressShown;

namespace {

// Sets up the economy and the ads before a gameplay scene is loaded. The tests then move time with
// run, press controls by name, and read the outcome through the singletons.
class AdFlow : public ::testing::Test {
 protected:
  TempHome home;
  StandardEngine engine;
  // Counts scene builds, so a test can tell whether a press loaded a scene.
  int loads = 0;

  void SetUp() override {
    // Set after the engine member is made, because a new engine can put this switch back to true,
    // and before the AdsManager exists.
    AdsManager::installServices = false;
    {
      ConstructionScope scope;
      GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
      GameObject::Create("AdsManager").AddComponent<AdsManager>();
    }
    engine.system<UiSystem>().setScreenSize({1280, 720});
  }
  // Clears the last checkpoint and the mode, so neither decides how the run starts. The level is
  // stored before the scene is loaded, because the scene is built for it.
  void Load(int level) {
    Checkpoint::lastPoint.reset();
    MainMenuController::modeType = 0;
    PreferenceStore::shared().setInt("CurrentLevel", level);
    engine.registerScene(0, "Menu", [this](Scene&) { ++loads; });
    // The index is captured by value, since the builder runs after the loop variable is gone.
    for (int index : {1, 2}) {
      engine.registerScene(index, "Gameplay", [this, index](Scene& s) {
        ++loads;
        BuildGameplayScene(s, index);
      });
    }
    engine.loadSceneNow(1);
  }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 2.6 seconds are 312 frames even if the product comes
    // out just below that. A frame is 8333 microseconds, 120 to the second.
    const auto frames = static_cast<long>(seconds * 120.0 + 0.5);
    for (long i = 0; i < frames; ++i) engine.frame(8333);
  }
  bool press(GameObject& root, const std::string& name) {
    return PressShown(root, name, [this] { run(1.0 / 120.0); });
  }
  bool adUp() const { return AdsManager::Instance && AdsManager::Instance->FullScreenAdShowing(); }
  GameObject& ads() { return AdsManager::Instance->gameObject(); }
  UIController& ui() { return *UIController::instance; }
  static bool on(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
  // Holds the buttons until `done` or `seconds` pass.
  template <class Done>
  void ride(std::initializer_list<const char*> buttons, double seconds, Done done) {
    // The condition is asked before each slice of 0.05 seconds, 6 frames. The buttons are let go
    // whether it came true or time ran out, so callers have to check which it was.
    for (const char* b : buttons) CrossPlatformInput::SetButtonDown(b);
    for (double t = 0; t < seconds && !done(); t += 0.05) run(0.05);
    for (const char* b : buttons) CrossPlatformInput::SetButtonUp(b);
  }
};

TEST_F(AdFlow, LevelCompleteAdClosesOntoTheResultScreenAndNextWorks) {
  Load(3);
  // Waits out the two-second countdown before the throttle is held.
  run(2.6);
  ride({"Accelerate"}, 60, [] { return GameManager::instance->ended; });
  ASSERT_TRUE(GameManager::instance->ended);
  for (double t = 0; t < 10 && !adUp(); t += 0.05) run(0.05);
  ASSERT_TRUE(adUp()) << "the level-complete interstitial";
  EXPECT_TRUE(on(ui().levelCompletePanel)) << "under the ad";
  // Longer than the ad's own countdown, so its close control can be pressed next.
  run(3.2);
  EXPECT_TRUE(ui().stars.empty() || !on(ui().stars[0])) << "the stars wait for the ad";
  const int before = loads;
  ASSERT_TRUE(press(ads(), "AdClose"));
  EXPECT_FALSE(adUp());
  run(6.0);
  EXPECT_EQ(loads, before) << "closing the ad loads nothing";
  EXPECT_EQ(GameManager::instance->currentLevel, 3);
  EXPECT_TRUE(on(ui().levelCompletePanel));
  EXPECT_TRUE(on(ui().stars[0]));
  ASSERT_TRUE(press(ui().levelCompletePanel.get()->transform().root().gameObject(), "Next"));
  EXPECT_EQ(PreferenceStore::shared().getInt("CurrentLevel", 1), 4);
  EXPECT_TRUE(on(ui().LoadingPanel));
}

TEST_F(AdFlow, RestartedLevelWaitsUnderTheAdAndItsClockStartsAfterTheClose) {
  Load(3);
  run(2.6);
  ride({"Accelerate", "Left"}, 20,
       [this] { return UIController::instance && on(ui().restartGameOver_Panel); });
  ASSERT_TRUE(on(ui().restartGameOver_Panel)) << "looped over: the restart choice";
  const int before = loads;
  ASSERT_TRUE(press(*ui().restartGameOver_Panel, "Restart"));
  run(0.1);
  EXPECT_EQ(loads, before + 1) << "the level restarts";
  ASSERT_TRUE(adUp()) << "behind the failure interstitial";
  run(6.0);
  // Fetched only now, because the restart has built the scene anew.
  GameManager& gm = *GameManager::instance;
  EXPECT_EQ(gm.gameplayTimer, 0.0f) << "no clock runs while the ad covers the level";
  EXPECT_FALSE(gm.timerEnabled);
  EXPECT_FALSE(Motorcycle_Controller::isControllable) << "the countdown waits too";
  ASSERT_TRUE(press(ads(), "AdClose"));
  // The checks at 1.9 and 2.1 seconds lie on either side of the two-second mark. The clock has
  // then run for about 0.1 seconds, below the limit of 0.15.
  run(1.9);
  EXPECT_FALSE(gm.timerEnabled) << "a fresh level's two-second countdown, from the close";
  run(0.2);
  EXPECT_TRUE(gm.timerEnabled);
  EXPECT_LT(gm.gameplayTimer, 0.15f);
  EXPECT_EQ(loads, before + 1) << "closing the ad loads nothing";
}

// Nothing here presses AdClose. The test only lets time pass, and the rider component has to close
// the ad itself.
TEST_F(AdFlow, ReferenceRiderWatchesAnAdOutAndClosesItByItsControl) {
  Load(3);
  GameObject::Create("Rider").AddComponent<ReferenceRider>();
  run(1.0);
  AdsManager::Instance->ShowInterstitial(0);
  ASSERT_TRUE(adUp());
  run(2.9);
  EXPECT_TRUE(adUp()) << "the rider waits for the countdown";
  run(0.3);
  EXPECT_FALSE(adUp());
  // The cast is unchecked, so networkA must be the simulated network here.
  auto* sim = static_cast<SimulatedAdNetwork*>(AdsManager::Instance->networkA.get());
  EXPECT_EQ(sim->interstitialsShown(), 1);
}

}  // namespace
