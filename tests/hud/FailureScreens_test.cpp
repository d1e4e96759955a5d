#include <gtest/gtest.h>

#include <memory>

#include "hud/FakeHudLevel.h"
#include "hud/GameplayUi.h"
#include "hud/UIController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ride/Motorcycle_Controller.h"
#include "support/StandardEngine.h"

namespace tf::testing {
namespace {

constexpr float kW = 1280, kH = 720;

// The failure, revive and pause screens of the real interface, answered the ways a player
// answers them: a mouse click or a finger where the button is drawn, Enter/Escape, pad A/B.
class FailureScreens : public ::testing::Test {
 protected:
  StandardEngine engine;
  std::shared_ptr<FakeHudLevel> fake = std::make_shared<FakeHudLevel>();
  UIController* ui = nullptr;
  int menuLoads = 0;
  int levelLoads = 0;

  void SetUp() override {
    Motorcycle_Controller::hasEnterenCheckpoint = false;
    Time::setTimeScale(1.0f);
    engine.system<UiSystem>().setScreenSize({kW, kH});
    engine.registerScene(0, "menu", [this](Scene&) { ++menuLoads; });
    engine.registerScene(1, "level", [this](Scene&) {
      ++levelLoads;
      ui = &BuildGameplayUi();
      ui->level = fake;
    });
    engine.loadSceneNow(1);
    levelLoads = 0;
    // The level controller's failure sequence ends in the failure screen.
    fake->onLevelFailed = [this](float) { ui->OnCrash(); };
    run(0.1);
  }
  void TearDown() override { Time::setTimeScale(1.0f); }

  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 120.0 + 0.5); ++i) engine.frame(8333);
  }
  static bool on(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
  // A key pressed and let go, a frame each.
  void tap(KeyCode k) {
    InputSystem& in = engine.system<InputSystem>();
    in.keyDown(k);
    engine.frame(8333);
    in.keyUp(k);
    engine.frame(8333);
  }

  // Where the button is drawn, in the input layer's pixels (origin bottom-left).
  static Vec2 drawnAt(GameObject& button) {
    auto* rect = button.GetComponent<RectTransform>();
    Vec2 c[4];
    rect->canvasCorners(c);
    const Vec2 top = rect->canvas()->canvasToScreen((c[0] + c[2]) * 0.5f);
    return {top.x, kH - top.y};
  }

  enum class Via { Mouse, Touch, Key, Pad };
  void press(Via via, GameObject& button, bool submit) {
    InputSystem& in = engine.system<InputSystem>();
    const Vec2 p = drawnAt(button);
    const KeyCode key = submit ? KeyCode::Return : KeyCode::Escape;
    const int pad = submit ? 0 : 1;  // south (A), east (B)
    for (bool down : {true, false}) {
      switch (via) {
        case Via::Mouse:
          in.mouseButton(down, p.x, p.y);
          break;
        case Via::Touch:
          in.touch(5, down ? TouchPhase::Began : TouchPhase::Ended, p.x, p.y);
          break;
        case Via::Key:
          down ? in.keyDown(key) : in.keyUp(key);
          break;
        case Via::Pad:
          in.controllerButton(1, pad, down);
          break;
      }
      engine.frame(8333);
    }
    engine.frame(8333);
  }

  // A crash that ends in the funeral cut-scene and then the failure screen.
  void funeralThenFailure() {
    ui->StartFuneralScene();
    run(3.6);
    ASSERT_TRUE(on(ui->LevelFailedPanel));
  }
};

TEST_F(FailureScreens, EveryPanelHasAWayOnByMouseTouchKeysAndPad) {
  enum class Panel { Offer, Restart, Pause };
  enum class Then { RestartChoice, NoVideoNotice, LevelReloads, MenuLoads, Resumed };
  struct Case {
    Panel panel;
    Via via;
    bool submit;  // the panel's main button, else its way back
    Then then;
  };
  const Case cases[] = {
      {Panel::Offer, Via::Mouse, false, Then::RestartChoice},
      {Panel::Offer, Via::Touch, false, Then::RestartChoice},
      {Panel::Offer, Via::Key, false, Then::RestartChoice},
      {Panel::Offer, Via::Pad, false, Then::RestartChoice},
      {Panel::Offer, Via::Mouse, true, Then::NoVideoNotice},
      {Panel::Offer, Via::Key, true, Then::NoVideoNotice},
      {Panel::Offer, Via::Pad, true, Then::NoVideoNotice},
      {Panel::Restart, Via::Mouse, true, Then::LevelReloads},
      {Panel::Restart, Via::Touch, false, Then::MenuLoads},
      {Panel::Restart, Via::Key, true, Then::LevelReloads},
      {Panel::Restart, Via::Key, false, Then::MenuLoads},
      {Panel::Restart, Via::Pad, true, Then::LevelReloads},
      {Panel::Restart, Via::Pad, false, Then::MenuLoads},
      {Panel::Pause, Via::Mouse, true, Then::Resumed},
      {Panel::Pause, Via::Key, false, Then::Resumed},
      {Panel::Pause, Via::Pad, true, Then::Resumed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "panel " << static_cast<int>(c.panel) << " via "
                                      << static_cast<int>(c.via) << (c.submit ? " main" : " back"));
    menuLoads = 0;
    engine.loadSceneNow(1);
    levelLoads = 0;
    run(0.1);
    GameObject* target = nullptr;
    if (c.panel == Panel::Pause) {
      press(Via::Mouse, ui->inGameUIPanel->transform().Find("Pause")->gameObject(), true);
      ASSERT_TRUE(on(ui->pausePanel));
      target = &ui->pausePanel->transform().Find("Card/Resume")->gameObject();
    } else {
      Motorcycle_Controller::hasEnterenCheckpoint = c.panel == Panel::Offer;
      if (c.panel == Panel::Offer) {
        // A first failure and the revive the video pays for: the next offer still has its decline.
        funeralThenFailure();
        ui->RewardCompleted();
      }
      funeralThenFailure();
      EXPECT_FALSE(on(ui->cutSceneObject)) << "the cut-scene gives way to the failure screen";
      Ref<GameObject> card = c.panel == Panel::Offer ? ui->goToCheckpoint_RewardedVideoPanel
                                                     : ui->restartGameOver_Panel;
      ASSERT_TRUE(on(card));
      const char* name = c.panel == Panel::Offer ? (c.submit ? "Continue" : "NoThanks")
                                                 : (c.submit ? "Restart" : "Menu");
      target = &card->transform().Find(name)->gameObject();
      ASSERT_TRUE(target->activeInHierarchy()) << name;
    }
    press(c.via, *target, c.submit);
    switch (c.then) {
      case Then::RestartChoice:
        EXPECT_TRUE(on(ui->restartGameOver_Panel));
        EXPECT_FALSE(on(ui->goToCheckpoint_RewardedVideoPanel));
        break;
      case Then::NoVideoNotice:
        EXPECT_TRUE(on(ui->videoNotAvailable)) << "no ad service here: the offer says so and stays";
        EXPECT_TRUE(on(ui->goToCheckpoint_RewardedVideoPanel));
        break;
      case Then::Resumed:
        EXPECT_FALSE(on(ui->pausePanel));
        EXPECT_TRUE(on(ui->inGameUIPanel));
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        break;
      default:
        break;
    }
    // One press answers one panel: the restart choice that Escape opened does not also go home.
    run(2.5);
    EXPECT_EQ(levelLoads, c.then == Then::LevelReloads ? 1 : 0);
    EXPECT_EQ(menuLoads, c.then == Then::MenuLoads ? 1 : 0);
  }
}

TEST_F(FailureScreens, ArrowsMoveTheFocusOnTheScreenAndEnterPressesWhereItIs) {
  InputSystem& in = engine.system<InputSystem>();
  // An arrow held on the ride when the screen comes up leaves the focus on the main button.
  in.keyDown(KeyCode::LeftArrow);
  run(0.2);
  funeralThenFailure();
  ASSERT_TRUE(on(ui->restartGameOver_Panel));
  run(1.0);
  in.keyUp(KeyCode::LeftArrow);
  UiSystem& canvas = engine.system<UiSystem>();
  ASSERT_NE(canvas.focused(), nullptr);
  EXPECT_EQ(canvas.focused()->gameObject().name, "Restart");

  tap(KeyCode::LeftArrow);  // shows the ring where it is
  tap(KeyCode::LeftArrow);
  EXPECT_EQ(canvas.focused()->gameObject().name, "Menu");
  tap(KeyCode::Return);
  run(2.5);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(levelLoads, 0);
}

// The key line under a card says what Enter does where the focus is, with the keys the
// player bound.
TEST_F(FailureScreens, KeyLinesFollowTheFocusAndTheBindings) {
  InputSystem& in = engine.system<InputSystem>();
  auto line = [](const Ref<GameObject>& card) {
    return card->transform().Find("Keys")->gameObject().GetComponent<Text>()->text;
  };
  Motorcycle_Controller::hasEnterenCheckpoint = true;
  funeralThenFailure();
  ASSERT_TRUE(on(ui->goToCheckpoint_RewardedVideoPanel));
  tap(KeyCode::DownArrow);  // keys in use: shows the ring on the main button
  ASSERT_EQ(engine.system<UiSystem>().focused()->gameObject().name, "Continue");
  EXPECT_EQ(line(ui->goToCheckpoint_RewardedVideoPanel),
            "ENTER  continue    \u00b7    ESC  no thanks");
  tap(KeyCode::DownArrow);
  ASSERT_EQ(engine.system<UiSystem>().focused()->gameObject().name, "NoThanks");
  EXPECT_EQ(line(ui->goToCheckpoint_RewardedVideoPanel), "ENTER or ESC  no thanks");
  tap(KeyCode::UpArrow);
  EXPECT_EQ(line(ui->goToCheckpoint_RewardedVideoPanel),
            "ENTER  continue    \u00b7    ESC  no thanks");

  Bindings bound;
  ASSERT_TRUE(bound.rebind("Confirm", KeyCode::F).done);
  ASSERT_TRUE(bound.rebind("Back", KeyCode::Q).done);
  in.setBindings(bound);
  engine.loadSceneNow(1);
  run(0.1);
  Motorcycle_Controller::hasEnterenCheckpoint = false;
  funeralThenFailure();
  ASSERT_TRUE(on(ui->restartGameOver_Panel));
  EXPECT_EQ(line(ui->restartGameOver_Panel), "F  restart    \u00b7    Q  menu");
}

}  // namespace
}  // namespace tf::testing
