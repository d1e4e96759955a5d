/*
 * Drives the gameplay interface by finger, mouse, key and pad, and checks what reaches the virtual
 * buttons and the fake level. BuildGameplayUi makes the controls, ScreenCentre finds where one is
 * drawn, and events sent there are checked after engine frames have run. Further tests cover the
 * hint texts per device, the size, opacity and mirror settings, the first lessons, and the
 * UIUICotroller relay. Engines are kept in separate scopes because two must not exist at once, and
 * settings are written before the interface is built.
 */
#include <gtest/gtest.h>

#include "data/PreferenceKeys.h"
#include "hud/DeviceHint.h"
#include "hud/FakeHudLevel.h"
#include "hud/GameplayUi.h"
#include "hud/HudFixture.h"
#include "hud/HudParts.h"
#include "hud/ScreenControls.h"
#include "hud/UIUICotroller.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/SdlEvents.h"
#include "support/StandardEngine.h"

namespace tf::testing {
namespace {

// Corners 0 and 2 lie diagonally opposite, so their mean is the centre; the canvas then maps it to
// the screen position that pointer events use. The object needs a RectTransform on a canvas.
Vec2 ScreenCentre(GameObject& go) {
  Vec2 c[4];
  go.GetComponent<RectTransform>()->canvasCorners(c);
  const Vec2 mid = (c[0] + c[2]) * 0.5f;
  return go.GetComponent<RectTransform>()->canvas()->canvasToScreen(mid);
}

// Finger 1 holds the throttle and finger 2 leans. Lifting finger 2 must release Left and leave
// Accelerate held, which shows that a press is tied to its finger id.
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
  // Finger 1 is still down here, so it is the hiding of the button alone that releases Accelerate.
  engine.frame(16666);
  engine.frame(16666);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
}

// A gameplay interface at 1280x720 fed by real SDL events.
struct ScreenButtonsRig {
  StandardEngine engine;
  // Members initialise in declaration order: the input system comes out of engine, and sdl is
  // bound to the input system, so the three must stay in this order.
  InputSystem& in = engine.system<InputSystem>();
  testing::SdlEvents sdl{in};
  UIController* ui = nullptr;

  ScreenButtonsRig() {
    engine.system<UiSystem>().setScreenSize({1280, 720});
    // Both systems get the same size, so a position from ScreenCentre can be fed back as an SDL
    // event position.
    in.setScreenSize(1280, 720);
    ui = &BuildGameplayUi();
    ui->level = std::make_shared<FakeHudLevel>();
    engine.frame(16666);
  }
  // Rounds to whole frames at 60 per second: 0.15 s is 9 frames, 0.05 s is 3.
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) engine.frame(16666);
  }
  float alpha(GameObject& control) {
    auto* g = control.GetComponent<CanvasGroup>();
    return g ? g->alpha : 1.0f;
  }
  bool listed(const std::string& name) {
    for (const auto& c : engine.system<UiSystem>().visibleControls()) {
      if (c.name == name) return true;
    }
    return false;
  }
};

TEST(ScreenButtons, KeysAndPadHideThemATouchOrAClickOnThemBringsThemBack) {
  ScreenButtonsRig r;
  GameObject& gas = *r.ui->accelerate;
  // Nothing used yet: they show, so a new player sees what to press.
  EXPECT_FLOAT_EQ(r.alpha(gas), 1.0f);
  EXPECT_TRUE(r.listed("Accelerate"));

  // The key stays down for 0.4 s in total. After 9 frames the fade must be part way, after 24 it
  // must be finished.
  r.sdl.key(SDLK_UP);
  r.run(0.15f);
  EXPECT_GT(r.alpha(gas), 0.2f) << "they fade, not vanish";
  EXPECT_LT(r.alpha(gas), 0.8f);
  r.run(0.25f);
  r.sdl.key(SDLK_UP, false);
  for (GameObject* g : {r.ui->accelerate.get(), r.ui->left.get(), r.ui->hop.get()})
    EXPECT_FLOAT_EQ(r.alpha(*g), 0.0f) << g->name;
  // Faded controls must also leave the list of visible controls, while Pause stays in it.
  for (const char* name : {"Accelerate", "Brake", "LeanBack", "Hop", "Stunt1"})
    EXPECT_FALSE(r.listed(name)) << name;
  EXPECT_TRUE(r.listed("Pause"));

  // A click on the track (or the pause button) is not a wish for the buttons.
  r.sdl.mouseButton(640, 300);
  r.sdl.mouseButton(640, 300, false);
  r.run(0.4f);
  EXPECT_FLOAT_EQ(r.alpha(gas), 0.0f);

  // Faded buttons keep their place, so the centre read now serves for this click and for the last
  // finger press in the test.
  const Vec2 at = ScreenCentre(gas);
  r.sdl.mouseButton(static_cast<int>(at.x), static_cast<int>(at.y));
  r.run(0.4f);
  EXPECT_FLOAT_EQ(r.alpha(gas), 1.0f);
  EXPECT_TRUE(r.listed("Accelerate"));
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate")) << "the press held on it rides";
  r.sdl.mouseButton(static_cast<int>(at.x), static_cast<int>(at.y), false);
  r.run(0.1f);

  r.sdl.padButton(SDL_CONTROLLER_BUTTON_X);
  r.run(0.4f);
  r.sdl.padButton(SDL_CONTROLLER_BUTTON_X, false);
  EXPECT_FLOAT_EQ(r.alpha(gas), 0.0f);
  // A finger anywhere: a touch player wants them wherever the first touch lands.
  r.sdl.finger(5, 640, 300);
  r.run(0.4f);
  EXPECT_FLOAT_EQ(r.alpha(gas), 1.0f);
  r.sdl.finger(5, 640, 300, false);
  r.run(0.1f);
  // Shown again, a finger on the throttle rides.
  r.sdl.finger(6, at.x, at.y);
  r.run(0.05f);
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate"));
}

// Builds a new interface for each combination of settings and compares it with the one at 100%
// size, 100% opacity and right-handed layout. Size should scale the width and the distance to the
// side edge by the same factor: at 60% both are 0.6 of the base, within a pixel.
TEST(ScreenButtons, SettingsSizeFadeAndMirrorThem) {
  struct Look {
    int size, opacity, leftHanded;
  };
  const Look looks[] = {{100, 100, 0}, {60, 100, 0}, {140, 50, 1}, {100, 30, 1}};
  struct Seen {
    float width, edge, alpha;  // edge: the throttle's centre from its own side of the screen
    bool gasOnLeft, leanOnLeft, held;
    bool rowsInOrder;  // lean back left of lean forward, stunts 1-2-3 from the left
  };
  auto see = [](const Look& look) {
    // Written before the rig exists, so that the interface is built with them.
    PreferenceKeys::setInt(PreferenceKeys::ButtonSize, look.size);
    PreferenceKeys::setInt(PreferenceKeys::ButtonOpacity, look.opacity);
    PreferenceKeys::setInt(PreferenceKeys::LeftHanded, look.leftHanded);
    ScreenButtonsRig r;
    r.run(0.05f);
    Vec2 c[4];
    r.ui->accelerate->GetComponent<RectTransform>()->canvasCorners(c);
    const Canvas* canvas = r.ui->accelerate->GetComponent<RectTransform>()->canvas();
    const Vec2 gas = ScreenCentre(*r.ui->accelerate), lean = ScreenCentre(*r.ui->left);
    Seen s{};
    s.width = (canvas->canvasToScreen(c[1]) - canvas->canvasToScreen(c[0])).x;
    s.gasOnLeft = gas.x < 640.0f;
    s.leanOnLeft = lean.x < 640.0f;
    // Measured from the near side, so mirrored layouts compare directly: a centre at x = 1180 and
    // one at x = 100 both give 100.
    s.edge = s.gasOnLeft ? gas.x : 1280.0f - gas.x;
    s.alpha = r.alpha(*r.ui->accelerate);
    Transform& hud = r.ui->inGameUIPanel->transform();
    // Mirroring swaps the sides of the screen but must not reverse the order within a row.
    s.rowsInOrder = lean.x < ScreenCentre(*r.ui->right).x &&
                    ScreenCentre(hud.Find("Stunt1")->gameObject()).x <
                        ScreenCentre(hud.Find("Stunt2")->gameObject()).x &&
                    ScreenCentre(hud.Find("Stunt2")->gameObject()).x <
                        ScreenCentre(hud.Find("Stunt3")->gameObject()).x;
    // The hit test follows the layout: a finger on the drawn throttle holds it.
    r.sdl.finger(1, gas.x, gas.y);
    r.run(0.05f);
    s.held = CrossPlatformInput::GetButton("Accelerate");
    return s;
  };
  const Seen base = see(looks[0]);
  EXPECT_FALSE(base.gasOnLeft);
  EXPECT_TRUE(base.leanOnLeft);
  for (const Look& look : looks) {
    const Seen s = see(look);
    const float k = static_cast<float>(look.size) / 100.0f;
    EXPECT_NEAR(s.width, base.width * k, 1.0f) << look.size;
    EXPECT_NEAR(s.edge, base.edge * k, 1.0f) << "grown from its corner, " << look.size;
    EXPECT_FLOAT_EQ(s.alpha, static_cast<float>(look.opacity) / 100.0f);
    EXPECT_EQ(s.gasOnLeft, look.leftHanded == 1);
    EXPECT_EQ(s.leanOnLeft, look.leftHanded == 0);
    EXPECT_TRUE(s.held) << look.size << "% " << look.leftHanded;
    EXPECT_TRUE(s.rowsInOrder) << look.leftHanded;
  }
  // The store is shared by the whole process, so the values would otherwise carry over into later
  // tests.
  for (const char* key :
       {PreferenceKeys::ButtonSize, PreferenceKeys::ButtonOpacity, PreferenceKeys::LeftHanded})
    PreferenceStore::shared().deleteKey(key);
}

// Feeds one event per device and reads the same two texts again. A device stays current until
// another one is used, so the order of the steps is part of the test.
TEST(ScreenButtons, HintsNameTheDeviceInUse) {
  ScreenButtonsRig r;
  r.ui->raceTutorial->SetActive(true);
  r.ui->challangeInfoPanel->SetActive(true);
  Text& race = *r.ui->raceTutorial->transform().Find("Text")->gameObject().GetComponent<Text>();
  Transform* goalAt = r.ui->challangeInfoPanel->transform().Find("Card/Goal");
  ASSERT_NE(goalAt, nullptr);
  Text& goal = *goalAt->gameObject().GetComponent<Text>();
  struct Step {
    const char* what;
    std::function<void()> feed;
    const char* raceText;
    const char* goalText;
  };
  // F1 is not among the keys the hints name, yet it counts as keyboard use. The stick value 9000
  // is a bit over a quarter of SDL's axis maximum of 32767. The mouse brings back the wording of
  // the start, which names both keys and button.
  const Step steps[] = {
      {"nothing yet", [] {}, "Hold UP or W, or the green button, to ride",
       "In the air hold LEFT to flip back, RIGHT to flip forward"},
      {"a key", [&] { r.sdl.key(SDLK_F1); }, "Hold UP or W to ride",
       "In the air hold LEFT to flip back, RIGHT to flip forward"},
      {"the pad's stick", [&] { r.sdl.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 9000); },
       "Hold X/D-PAD UP to ride", "In the air hold LB to flip back, RB to flip forward"},
      {"a finger", [&] { r.sdl.finger(2, 20, 20); }, "Hold the green button to ride",
       "In the air lean back to flip back, forward to flip forward"},
      {"the mouse", [&] { r.sdl.mouseButton(20, 20); },
       "Hold UP or W, or the green button, to ride",
       "In the air hold LEFT to flip back, RIGHT to flip forward"},
  };
  for (const Step& s : steps) {
    s.feed();
    r.run(0.05f);
    EXPECT_EQ(race.text, s.raceText) << s.what;
    EXPECT_EQ(goal.text, s.goalText) << s.what;
  }
  // Two different actions give two entries, the same action twice is merged into one, and touch
  // gets an empty line.
  EXPECT_EQ(PanelKeysLine(InputDevice::Keyboard, "restart", "menu"),
            "ENTER  restart    \u00b7    ESC  menu");
  EXPECT_EQ(PanelKeysLine(InputDevice::Pad, "resume", "resume"), "A or B  resume");
  EXPECT_EQ(PanelKeysLine(InputDevice::Touch, "restart", "menu"), "");
}

// Press and release both arrive before the next frame; such a short tap must still give one hop
// and not be lost.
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
  // 100 frames are about 1.67 s, past the lock of 1.5 s.
  for (int i = 0; i < 100; ++i) engine.frame(16666);  // the hop lock runs out
  ui.hop->SetActive(false);                           // a lesson hides it
  press(KeyCode::Space);
  EXPECT_EQ(fake->count("hop"), 1);
  // The Space pressed while the button was hidden must not have started the lock, or the one that
  // follows here would be refused.
  ui.hop->SetActive(true);
  press(KeyCode::Space);
  EXPECT_EQ(fake->count("hop"), 2);
}

// Reads the hints straight after the build, with no frame in between, so keyboardDevice has to be
// set before BuildGameplayUi. Without a keyboard device, none of the listed key names may appear.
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
  // Expected result per mode and level: trigger is the call the fake should record, onlyGas takes
  // away brake, lean and hop and shows the throttle's hint, and noLean hides lean and hop but
  // keeps the brake.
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
    // The fake is filled in before the first frame, and that single frame must be enough to set up
    // the lesson.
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

// The relay hops even while isControllable is false, which UIController's own BikeBunnyHop
// refuses, yet it keeps a lock: the second call is dropped, and 160 frames of 10 ms, 1.6 s, free
// it.
TEST(Relay, HopsWithoutTheControllabilityTestAndTogglesPause) {
  StandardEngine engine;
  auto fake = std::make_shared<FakeHudLevel>();
  GameObject& go = GameObject::Create("Relay");
  UIUICotroller& relay = go.AddComponent<UIUICotroller>();
  relay.level = fake;
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b");
  // The two objects start in opposite states. Both are on after the first OnPause and off after
  // the second, so the relay sets them alike and does not flip each one.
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
