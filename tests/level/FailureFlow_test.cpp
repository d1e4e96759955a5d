/*
 * Plays levels into a pause, a crash and a failed finish, and checks which keys still act, which
 * screen shows and that a lost level is not completed as well. The fixture registers the scenes,
 * load() picks mode and level, and run() or runUntil() then steps the engine while input is held
 * down. Mode, level and last checkpoint live in shared state outside the scene, so load() sets
 * them before the scene is built. Scene builds and menu loads are counted, which is how a restart
 * is told from a return to the menu.
 */
#include <gtest/gtest.h>

#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "ride/BodyTrigger.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/GameplayScene.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

constexpr float kW = 1280, kH = 720;

// Shipped levels in the real gameplay scenes, played with keys and mouse clicks where the
// buttons are drawn; the menu is a stand-in that counts its loads.
class FailureFlow : public ::testing::Test {
 protected:
  TempHome home;
  StandardEngine engine;
  int menuLoads = 0;
  int builds[3] = {0, 0, 0};

  void SetUp() override {
    // The time scale is static and outlives a test, so it is put back to 1 both here and in
    // TearDown; at 0 the game clocks would stand still.
    Time::setTimeScale(1.0f);
    engine.system<UiSystem>().setScreenSize({kW, kH});
    engine.registerScene(0, "menu", [this](Scene&) { ++menuLoads; });
    for (int index : {1, 2}) {
      engine.registerScene(index, "Gameplay", [this, index](Scene& s) {
        ++builds[index];
        BuildGameplayScene(s, index);
      });
    }
  }
  void TearDown() override {
    engine.system<InputSystem>().releaseAll();
    Time::setTimeScale(1.0f);
  }

  // Mode 0 goes to scene 1, other modes to scene 2. Clearing lastPoint lets a test wait for it to
  // be set and know that this ride set it.
  void load(int mode, int level) {
    Checkpoint::lastPoint.reset();
    MainMenuController::modeType = mode;
    PreferenceStore::shared().setInt("CurrentLevel", level);
    engine.loadSceneNow(mode == 0 ? 1 : 2);
  }
  // 120 frames a second, each 8333 microseconds; adding 0.5 rounds to the nearest frame, so 0.05 s
  // is 6 frames and 2.6 s is 312.
  void run(double seconds) {
    for (long i = 0; i < static_cast<long>(seconds * 120.0 + 0.5); ++i) engine.frame(8333);
  }
  bool runUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0.0; t < limit; t += 0.1) {
      if (done()) return true;
      run(0.1);
    }
    return done();
  }
  GameManager& gm() { return *GameManager::instance; }
  UIController& ui() { return *UIController::instance; }
  static bool on(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }

  InputSystem& input() { return engine.system<InputSystem>(); }
  void tap(KeyCode k) {
    input().keyDown(k);
    run(0.05);
    input().keyUp(k);
    run(0.05);
  }
  void click(GameObject& button) {
    auto* rect = button.GetComponent<RectTransform>();
    Vec2 c[4];
    rect->canvasCorners(c);
    // The centre is midway between opposite corners. Screen y here counts down from the top while
    // the mouse feed counts up from the bottom, hence kH - top.y: 50 becomes 670.
    const Vec2 top = rect->canvas()->canvasToScreen((c[0] + c[2]) * 0.5f);
    input().mouseButton(true, top.x, kH - top.y);
    run(0.05);
    input().mouseButton(false, top.x, kH - top.y);
    run(0.05);
  }
  GameObject& under(const Ref<GameObject>& panel, const char* path) {
    Transform* t = panel->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
};

}  // namespace

TEST_F(FailureFlow, RidingKeysWaitUnderThePauseAndFailureScreens) {
  load(0, 4);
  run(2.6);
  input().keyDown(KeyCode::UpArrow);
  ASSERT_TRUE(runUntil([] { return static_cast<bool>(Checkpoint::lastPoint); }, 5.0))
      << "the start line";
  input().keyUp(KeyCode::UpArrow);
  run(0.2);
  // The Ref turns false once its bike is destroyed, so it tells later whether C replaced the bike.
  Ref<Motorcycle_Controller> bike = gm().playerBike;

  click(under(ui().inGameUIPanel, "Pause"));
  ASSERT_TRUE(on(ui().pausePanel));
  tap(KeyCode::C);
  tap(KeyCode::R);
  input().keyDown(KeyCode::UpArrow);
  run(0.3);
  EXPECT_TRUE(bike) << "no return to the checkpoint under the pause screen";
  EXPECT_EQ(builds[1], 1) << "no restart under the pause screen";
  EXPECT_FALSE(bike && bike->accelerate) << "no throttle under the pause screen";
  input().keyUp(KeyCode::UpArrow);
  tap(KeyCode::Escape);
  ASSERT_FALSE(on(ui().pausePanel));

  // Riding again, C returns to the checkpoint as it should.
  tap(KeyCode::C);
  run(0.2);
  EXPECT_FALSE(bike) << "C on the open track makes a fresh bike";
  bike = gm().playerBike;
  ASSERT_TRUE(bike);

  // A crash: throttle and lean back until the rider goes over.
  input().keyDown(KeyCode::UpArrow);
  input().keyDown(KeyCode::LeftArrow);
  // The crash flag comes first and the failure screen some time after, so they are awaited in
  // turn.
  ASSERT_TRUE(runUntil([] { return Motorcycle_Controller::crashed; }, 8.0));
  input().keyUp(KeyCode::LeftArrow);
  input().keyUp(KeyCode::UpArrow);
  ASSERT_TRUE(runUntil([&] { return on(ui().LevelFailedPanel); }, 8.0));
  tap(KeyCode::C);
  tap(KeyCode::R);
  run(0.5);
  EXPECT_TRUE(bike) << "no free bike behind the failure screen";
  EXPECT_EQ(builds[1], 1) << "no restart behind the failure screen but its own button";
  EXPECT_TRUE(on(ui().LevelFailedPanel));
}

TEST_F(FailureFlow, RestartOnAFailedChallengeRestartsIt) {
  // Challenge 1 asks for a back flip; the throttle alone reaches the finish without it.
  load(1, 1);
  run(0.2);
  click(under(ui().challangeInfoPanel, "Card/Start"));
  run(2.6);
  input().keyDown(KeyCode::UpArrow);
  // A crash ends the wait too, so a lost ride does not use up the 60 s; the asserts after it tell
  // the two outcomes apart.
  ASSERT_TRUE(runUntil(
      [&] { return on(ui().restartGameOver_Panel) || Motorcycle_Controller::crashed; }, 60.0));
  input().keyUp(KeyCode::UpArrow);
  ASSERT_FALSE(Motorcycle_Controller::crashed);
  ASSERT_TRUE(BodyTrigger::finish) << "the rider reached the finish before failing";
  click(under(ui().restartGameOver_Panel, "Restart"));
  run(3.0);
  EXPECT_EQ(menuLoads, 0);
  // One build comes from load() and one from the Restart button.
  EXPECT_EQ(builds[2], 2) << "the challenge scene is built again";
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
  EXPECT_EQ(PreferenceStore::shared().getInt("CurrentLevel", 0), 1);
}

TEST_F(FailureFlow, AWreckRollingOverTheFinishCompletesNothing) {
  // Level 4 at full throttle, then leaning back just before the finish: the rider goes over
  // and the riderless bike rolls on over the line.
  load(0, 4);
  run(2.5);
  input().keyDown(KeyCode::UpArrow);
  // The 7 s and 3 s are fitted to this track and bike: a change to either can move the crash away
  // from the finish.
  run(7.0);
  input().keyDown(KeyCode::LeftArrow);
  run(3.0);
  input().keyUp(KeyCode::LeftArrow);
  input().keyUp(KeyCode::UpArrow);
  run(8.0);
  ASSERT_TRUE(Motorcycle_Controller::crashed);
  EXPECT_FALSE(gm().ended) << "the level failed; it must not complete as well";
  EXPECT_EQ(gm().rewardedStars, 0);
  EXPECT_FALSE(on(ui().levelCompletePanel));
  EXPECT_TRUE(on(ui().LevelFailedPanel));
}
