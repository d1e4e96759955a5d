#include <gtest/gtest.h>

#include "hud/FakeHudLevel.h"
#include "hud/GameplayUi.h"
#include "hud/HudFixture.h"
#include "hud/HudParts.h"
#include "hud/UIUICotroller.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/StandardEngine.h"

namespace tf::testing {
namespace {

Vec2 ScreenCentre(GameObject& go) {
  Vec2 c[4];
  go.GetComponent<RectTransform>()->canvasCorners(c);
  const Vec2 mid = (c[0] + c[2]) * 0.5f;
  return go.GetComponent<RectTransform>()->canvas()->canvasToScreen(mid);
}

TEST(TouchControls, HeldButtonsHoldTheirVirtualButtonsPerFinger) {
  StandardEngine engine;
  engine.system<UiSystem>().setScreenSize({1280, 720});
  UIController& ui = BuildGameplayUi();
  ui.level = std::make_shared<FakeHudLevel>();
  engine.frame(16666);
  UiSystem& sys = engine.system<UiSystem>();
  const Vec2 gas = ScreenCentre(*ui.accelerate), lean = ScreenCentre(*ui.left);
  sys.pointerDown(1, gas);
  sys.pointerDown(2, lean);
  engine.frame(16666);
  engine.frame(16666);
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate"));
  EXPECT_TRUE(CrossPlatformInput::GetButton("Left"));
  EXPECT_FALSE(CrossPlatformInput::GetButton("Brake"));
  sys.pointerUp(2, lean);
  engine.frame(16666);
  engine.frame(16666);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Left"));
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate"));
  // The tutorial hides the held button: it lets go at once.
  ui.StartTutorial("hop");
  engine.frame(16666);
  engine.frame(16666);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
}

TEST(TouchControls, HopButtonTapHopsThroughTheController) {
  StandardEngine engine;
  engine.system<UiSystem>().setScreenSize({1920, 1080});
  Motorcycle_Controller::isControllable = true;
  auto fake = std::make_shared<FakeHudLevel>();
  UIController& ui = BuildGameplayUi();
  ui.level = fake;
  engine.frame(16666);
  UiSystem& sys = engine.system<UiSystem>();
  const Vec2 hop = ScreenCentre(*ui.hop);
  sys.pointerDown(3, hop);
  sys.pointerUp(3, hop);
  engine.frame(16666);
  EXPECT_EQ(fake->count("hop"), 1);
}

TEST(TouchControls, KeysTapTheTappedControlsWhileTheyAreShown) {
  StandardEngine engine;
  Motorcycle_Controller::isControllable = true;
  auto fake = std::make_shared<FakeHudLevel>();
  UIController& ui = BuildGameplayUi();
  ui.level = fake;
  engine.frame(16666);
  auto press = [&](KeyCode k) {
    Input::system()->keyDown(k);
    engine.frame(16666);
    Input::system()->keyUp(k);
    engine.frame(16666);
  };
  press(KeyCode::Space);
  press(KeyCode::Space);
  EXPECT_EQ(fake->count("hop"), 1) << "the hop button's lock holds for keys too";
  for (KeyCode k : {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3}) press(k);
  EXPECT_EQ(fake->stunts[1] + fake->stunts[2] + fake->stunts[3], 3);
  EXPECT_EQ(fake->stunts[1], 1);
  for (int i = 0; i < 100; ++i) engine.frame(16666);  // the hop lock runs out
  ui.hop->SetActive(false);                           // a lesson hides it
  press(KeyCode::Space);
  EXPECT_EQ(fake->count("hop"), 1);
  ui.hop->SetActive(true);
  press(KeyCode::Space);
  EXPECT_EQ(fake->count("hop"), 2);
}

TEST(TouchControls, TutorialHintsNameTheKeysOnAKeyboardDevice) {
  const std::pair<Ref<GameObject> UIController::*, const char*> hints[] = {
      {&UIController::raceTutorial, "UP or W"},     {&UIController::brakeTutorial, "DOWN or S"},
      {&UIController::reverseTutorial, "X"},        {&UIController::leftTutorial, "LEFT or A"},
      {&UIController::rightTutorial, "RIGHT or D"}, {&UIController::hopTutorial, "SPACE"},
  };
  for (bool keyboard : {true, false}) {
    StandardEngine engine;
    Input::system()->keyboardDevice = keyboard;
    UIController& ui = BuildGameplayUi();
    for (const auto& [field, keys] : hints) {
      Transform* t = (ui.*field)->transform().Find("Text");
      ASSERT_NE(t, nullptr);
      const std::string& text = t->gameObject().GetComponent<Text>()->text;
      EXPECT_EQ(text.find(keys) != std::string::npos, keyboard) << text;
    }
  }
}

// Each case builds its own scene, so no fixture: a second Engine beside the fixture's would
// break the one-engine rule.
TEST(TutorialStart, FirstTwoCareerLevelsSetUpTheirLessons) {
  struct Case {
    int mode, level;
    bool tutorial;
    const char* trigger;  // nullptr: none
    bool onlyGas, noLean;
  };
  const Case cases[] = {
      {0, 1, true, "triggers:1", true, false},
      {0, 2, true, "triggers:2", false, true},
      {0, 1, false, nullptr, false, false},
      {1, 1, true, nullptr, false, false},  // other sets never run the lessons
  };
  for (const auto& c : cases) {
    StandardEngine engine;
    auto fake = std::make_shared<FakeHudLevel>();
    fake->mode = c.mode;
    fake->level = c.level;
    if (c.tutorial) fake->tutorialLevels = {c.level};
    UIController& ui = BuildGameplayUi();
    ui.level = fake;
    engine.frame(16666);
    EXPECT_EQ(fake->count("triggers:1") + fake->count("triggers:2"), c.trigger ? 1 : 0);
    if (c.trigger) {
      EXPECT_EQ(fake->count(c.trigger), 1);
    }
    EXPECT_EQ(ui.raceTutorial->activeSelf(), c.onlyGas);
    EXPECT_EQ(ui.brake->activeSelf(), !c.onlyGas);
    EXPECT_EQ(ui.left->activeSelf(), !c.noLean && !c.onlyGas);
    EXPECT_EQ(ui.hop->activeSelf(), !c.noLean && !c.onlyGas);
    EXPECT_EQ(ui.levelNumberText->text, "LEVEL " + std::to_string(c.level));
  }
}

TEST(Relay, HopsWithoutTheControllabilityTestAndTogglesPause) {
  StandardEngine engine;
  auto fake = std::make_shared<FakeHudLevel>();
  GameObject& go = GameObject::Create("Relay");
  UIUICotroller& relay = go.AddComponent<UIUICotroller>();
  relay.level = fake;
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b");
  a.SetActive(false);
  relay.pauseObjectsHide = {a, b};
  Motorcycle_Controller::isControllable = false;
  relay.BikeBunnyHop(0.3f);
  relay.BikeBunnyHop(0.3f);
  EXPECT_EQ(fake->count("hop"), 1);
  for (int i = 0; i < 160; ++i) engine.frame(10000);
  relay.BikeBunnyHop(0.3f);
  EXPECT_EQ(fake->count("hop"), 2);
  Motorcycle_Controller::isControllable = true;
  relay.OnPause();
  EXPECT_TRUE(relay.isPaused);
  EXPECT_TRUE(a.activeSelf());
  EXPECT_TRUE(b.activeSelf());
  relay.OnPause();
  EXPECT_FALSE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  relay.StuntStart_2();
  EXPECT_EQ(fake->stunts[2], 1);
}

}  // namespace
}  // namespace tf::testing
