/*
 * Rides real levels to the finish, or off the track, and checks what the result and failure
 * screens then do: which control loads which scene, when the clocks stop and how many reports go
 * out. A typical test calls Load(), waits out the countdown, rides with a held button and then
 * clicks controls found by the operation they are bound to. Loads are counted by scene index, and
 * Load() clears the count it caused, so a later non-zero count means the game itself changed
 * scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "data/EconomyManager.h"
#include "hud/UIController.h"
#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Analytics.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/GameplayScene.h"
#include "support/StandardEngine.h"
#include "track/TrackGenerator.h"

using namespace tf;

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

// Real gameplay scenes from the shipped content, played through the input layer: held
// buttons, mouse clicks, touches and keys as the window feeds them.
class FinishFlow : public ::testing::Test {
 protected:
  TempHome home;
  StandardEngine engine;
  ScopedAnalyticsCapture reportsSeen;
  int loads[3] = {0, 0, 0};

  void SetUp() override {
    engine.registerScene(0, "Menu", [this](Scene&) { ++loads[0]; });
    for (int index : {1, 2}) {
      engine.registerScene(index, "Gameplay", [this, index](Scene& s) {
        ++loads[index];
        BuildGameplayScene(s, index);
      });
    }
    // The UI and the input layer each hold a screen size; clicks are given in window pixels, so
    // both must agree or a click lands beside its button.
    engine.system<UiSystem>().setScreenSize(Vec2(kW, kH));
    in().setScreenSize(kW, kH);
  }
  void TearDown() override { in().releaseAll(); }

  InputSystem& in() { return *Input::system(); }
  GameManager& gm() { return *GameManager::instance; }
  UIController& ui() { return *UIController::instance; }
  int activeIndex() { return SceneManager::GetActiveScene().buildIndex(); }

  // index is given apart from mode so that a level can be loaded into the scene of another set.
  // The count is cleared last because loadSceneNow has just raised it.
  void Load(int mode, int level, int index) {
    Checkpoint::lastPoint.reset();
    MainMenuController::modeType = mode;
    PreferenceStore::shared().setInt("CurrentLevel", level);
    engine.loadSceneNow(index);
    loads[index] = 0;
  }
  void run(double seconds) {
    const auto frames = static_cast<long>(seconds * 120.0 + 0.5);
    for (long i = 0; i < frames; ++i) engine.frame(8333);
  }
  // Tests the condition before each 0.05 s step and once more at the end, so a result reached in
  // the last step still counts. The limit is stepped game time, not wall time.
  bool runUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0.0; t < limit; t += 0.05) {
      if (done()) return true;
      run(0.05);
    }
    return done();
  }

  // Left mouse press and release at a window pixel (origin bottom-left, as the input layer
  // counts), one frame apart.
  void click(Vec2 px) {
    in().mouseButton(true, px.x, px.y);
    engine.frame(8333);
    in().mouseButton(false, px.x, px.y);
    engine.frame(8333);
  }
  void tap(Vec2 px) {
    in().touch(41, TouchPhase::Began, px.x, px.y);
    engine.frame(8333);
    in().touch(41, TouchPhase::Ended, px.x, px.y);
    engine.frame(8333);
  }
  void press(KeyCode k) {
    in().keyDown(k);
    engine.frame(8333);
    in().keyUp(k);
    engine.frame(8333);
  }

  // The visible, enabled button bound to an operation.
  Button* button(std::string_view operation) {
    // Goes through the engine's scenes in turn and returns the first match; a button that is
    // hidden or disabled counts as absent, so null can also mean not shown yet.
    for (Scene* s : engine.scenes()) {
      for (const auto& g : s->objects()) {
        if (!g || !g->activeInHierarchy()) continue;
        Button* b = g->GetComponent<Button>();
        if (b && b->isActiveAndEnabled() && b->onClick.Binds(operation)) return b;
      }
    }
    return nullptr;
  }
  // Centre of a control in window pixels, origin bottom-left.
  Vec2 centreOf(const Button& b) {
    const RectTransform* rt = b.gameObject().GetComponent<RectTransform>();
    Vec2 k[4];
    rt->canvasCorners(k);
    // Corners are in canvas units and the scale factor turns them into pixels: x of 100 and 300 at
    // scale 0.5 give 100. No flip is needed, as both count from the bottom.
    const float s = rt->canvas()->scaleFactor();
    return Vec2((k[0].x + k[2].x) * 0.5f * s, (k[0].y + k[2].y) * 0.5f * s);
  }
  void clickButton(std::string_view operation) {
    Button* b = button(operation);
    ASSERT_NE(b, nullptr) << operation;
    click(centreOf(*b));
  }

  // Holds the throttle until the bike crosses the finish line.
  void rideToFinish() {
    CrossPlatformInput::SetButtonDown("Accelerate");
    const bool finished = runUntil(
        [&] {
          // The null check comes first, so a missing bike simply means not finished. A crash stops
          // the wait early, which is why the assert below asks for isFinshed again.
          return gm().playerBike && (gm().playerBike->isFinshed || Motorcycle_Controller::crashed);
        },
        60.0);
    CrossPlatformInput::SetButtonUp("Accelerate");
    ASSERT_TRUE(finished && gm().playerBike->isFinshed) << "finish line not reached in 60 s";
  }
  // Rides a career level and waits for the result screen's buttons to take clicks.
  void finishCareerLevel(int level) {
    Load(0, level, 1);
    run(2.6);
    rideToFinish();
    ASSERT_TRUE(
        runUntil([&] { return button("LoadNextLevelButton") && resultButtonsOpen(); }, 15.0))
        << "result screen buttons never appeared";
  }
  // A button can be visible while a parent still blocks it; a click then would do nothing, so
  // interactability is asked of the whole hierarchy.
  bool resultButtonsOpen() {
    Button* next = button("LoadNextLevelButton");
    return next && next->isInteractableInHierarchy();
  }
  int reportsOf(const std::string& fragment) const {
    int n = 0;
    // Adds one for a line that holds the fragment, however often it occurs there.
    for (const auto& l : reportsSeen.jsonLines()) n += l.find(fragment) != std::string::npos;
    return n;
  }
};

}  // namespace

TEST_F(FinishFlow, ResultScreenDoesOnlyWhatTheControlUnderThePointerDoes) {
  finishCareerLevel(3);
  GameManager* level = GameManager::instance;
  // Records are zero-based: level 3 is entry 2.
  const float bestTime = EconomyManager::instance->Game_Eco.level_details[2].best_time;

  // Clicks, taps and keys away from every button: nothing loads, the record stays.
  const Vec2 empty[] = {{40, 40}, {kW / 2.0f, kH - 40.0f}, {kW - 40.0f, kH / 2.0f}};
  for (Vec2 px : empty) click(px);
  tap(empty[1]);
  press(KeyCode::Space);
  // Scene changes from the result screen can come with a delay (Next is given 6 s in its own
  // test), so loads are counted after a wait.
  run(3.0);
  EXPECT_EQ(loads[0] + loads[1] + loads[2], 0) << "a click off the buttons loaded a scene";
  EXPECT_EQ(GameManager::instance, level);
  EXPECT_EQ(activeIndex(), 1);
  EXPECT_FLOAT_EQ(EconomyManager::instance->Game_Eco.level_details[2].best_time, bestTime);
  EXPECT_TRUE(ui().levelCompletePanel->activeInHierarchy());

  // Home leads to the menu and nowhere else.
  clickButton("LoadMainMenu");
  run(3.0);
  EXPECT_EQ(loads[0], 1);
  EXPECT_EQ(loads[1] + loads[2], 0) << "Home started a level";
  EXPECT_EQ(activeIndex(), 0);
}

TEST_F(FinishFlow, NextPlaysTheFollowingLevelOfTheSameSet) {
  finishCareerLevel(3);
  clickButton("LoadNextLevelButton");
  ASSERT_TRUE(runUntil([&] { return loads[1] > 0; }, 6.0)) << "Next loaded nothing";
  // A few frames for the new scene to set up its manager and lay its track before they are read.
  run(0.1);
  EXPECT_EQ(loads[0] + loads[2], 0);
  EXPECT_EQ(activeIndex(), 1);
  EXPECT_EQ(gm().currentLevel, 4);
  EXPECT_EQ(gm().levelModes, GameManager::LevelType::Simple);
  ASSERT_NE(gm().trackGenerator->trackRoot(), nullptr);
  EXPECT_EQ(gm().trackGenerator->trackRoot()->name, "Track - 4");
}

TEST_F(FinishFlow, EveryLoadOfALevelSceneLaysThatLevelsTrack) {
  // A career level past the other scene's orders, loaded into that scene, still gets its own
  // track, as does a challenge level in its own scene.
  struct Case {
    int mode, level, index;
  };
  for (Case c : {Case{0, 31, 2}, Case{0, 31, 1}, Case{1, 4, 2}}) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level) + " in " +
                 std::to_string(c.index));
    Load(c.mode, c.level, c.index);
    run(0.05);
    ASSERT_NE(gm().trackGenerator->trackRoot(), nullptr);
    EXPECT_EQ(gm().trackGenerator->trackRoot()->name, "Track - " + std::to_string(c.level));
    // The name alone could match with nothing laid, so the length is checked too.
    EXPECT_GT(gm().trackDistance, 50.0f);
  }
}

TEST_F(FinishFlow, RidingOffTheTrackFailsTheLevel) {
  // Reversing off the back of the start piece drops the bike below all of the track.
  Load(0, 5, 1);
  run(2.6);
  CrossPlatformInput::SetButtonDown("Reverse");
  const bool failed = runUntil([&] { return ui().LevelFailedPanel->activeInHierarchy(); }, 20.0);
  CrossPlatformInput::SetButtonUp("Reverse");
  ASSERT_TRUE(failed) << "the bike fell without end";
  EXPECT_TRUE(Motorcycle_Controller::crashed) << "the fall went through the crash";
  EXPECT_FALSE(gm().timerEnabled);
  // The bike can be below the track for many frames; a failure raised afresh on each would show up
  // here as more than one report.
  EXPECT_EQ(reportsOf("\"State\":\"Revive\""), 1) << "one failure screen";
}

TEST_F(FinishFlow, ChallengeFinishWithoutItsFlipsFailsOnceAndStopsBothClocks) {
  Load(1, 1, 2);
  run(0.5);
  clickButton("Discleinfo");  // the briefing's start button
  run(2.6);
  ASSERT_TRUE(gm().timerEnabled);
  rideToFinish();
  // gameplayTimer counts up and Reverse_Time counts down; 5 s later neither may have moved, or the
  // time-out could fail the level a second time.
  const float raced = gm().gameplayTimer;
  const float left = gm().Reverse_Time;
  run(5.0);
  EXPECT_FLOAT_EQ(gm().gameplayTimer, raced);
  EXPECT_FLOAT_EQ(gm().Reverse_Time, left);
  EXPECT_FALSE(gm().ended) << "no completion";
  EXPECT_TRUE(ui().restartGameOver_Panel->activeInHierarchy());
  EXPECT_FALSE(ui().FailedTimesUp->activeInHierarchy());
  EXPECT_EQ(reportsOf("\"status\":\"fail\""), 1) << "one finish, one stunt failure";
}

// The key line under the result buttons says what Enter does on the control the focus is on.
TEST_F(FinishFlow, ResultKeyLineSaysWhatEnterDoesWhereTheFocusIs) {
  finishCareerLevel(3);
  auto line = [&]() -> std::string {
    for (Scene* s : engine.scenes()) {
      for (const auto& g : s->objects()) {
        // The name "Keys" is not enough on its own; the parent must be "Buttons" for it to be the
        // result screen's line.
        if (!g || !g->activeInHierarchy() || g->name != "Keys") continue;
        const Transform* parent = g->transform().parent();
        if (parent && parent->gameObject().name == "Buttons") {
          if (const Text* t = g->GetComponent<Text>()) return t->text;
        }
      }
    }
    return "(no key line)";
  };
  const std::map<std::string, std::string> words = {
      {"Next", "next level"}, {"WatchReplay", "replay"}, {"RaceGhost", "race the ghost"},
      {"Restart", "restart"}, {"Share", "share"},        {"Menu", "menu"}};
  press(KeyCode::LeftArrow);  // the keys in use: the ring shows on Next
  std::set<std::string> seen;
  // Seven looks at six possible names, so the walk must come back to at least one of them.
  for (int i = 0; i < 7; ++i) {
    const Selectable* focused = engine.system<UiSystem>().focused();
    ASSERT_NE(focused, nullptr);
    const std::string name = focused->gameObject().name;
    ASSERT_TRUE(words.count(name)) << name;
    seen.insert(name);
    // On Menu, Enter and Escape lead to the same place and share one phrase; on WatchReplay the
    // line names replay for Enter, then a middle dot, then menu for Escape.
    const std::string expected = name == "Menu"
                                     ? "ENTER or ESC  menu"
                                     : "ENTER  " + words.at(name) + "    \u00b7    ESC  menu";
    EXPECT_EQ(line(), expected) << "focus on " << name;
    press(KeyCode::LeftArrow);
  }
  EXPECT_TRUE(seen.count("Next") && seen.count("WatchReplay") && seen.count("Menu"))
      << "the focus did not move along the buttons";
}
