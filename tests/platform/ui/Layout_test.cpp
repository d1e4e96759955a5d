/*
 * Checks canvas scaling, anchored placement, hit testing and the controls built on them: buttons,
 * toggles, sliders, scroll views, rows and touch buttons. Tests build objects by hand through
 * element and button, pick a screen size, then compare corners in canvas units or send pointer
 * events in screen pixels. canvasToScreen links the two: canvas units count up from the
 * bottom-left, screen pixels count down from the top-left. Pointer events are handed to the UI
 * system and a frame is run before the result is read, while the touch button tests feed the input
 * system instead, which counts pixels from the bottom-left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiSystem.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

// Parents the object before placing it, as anchor is a fraction of the parent's size and pos an
// offset from that point to the element's pivot. There is no graphic, so such an element is not
// hit by a raycast until an Image is added.
GameObject& element(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size,
                    Vec2 pivot = {0.5f, 0.5f}) {
  GameObject& go = GameObject::Create(name, &parent.transform());
  go.AddComponent<RectTransform>().place(anchor, pos, size, pivot);
  return go;
}

// The Image gives the button a surface for touches to hit. Unlike the focus tests' buttons, these
// keep their click sound on, which the sound count in the tap test needs.
Button& button(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject& go = element(name, parent, anchor, pos, size);
  go.AddComponent<Image>();
  return go.AddComponent<Button>();
}

class UiLayoutTest : public ::testing::Test {
 protected:
  // Leaves the screen size to each test, which must set it before using any pixel position.
  void SetUp() override {
    canvasObject = &GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvas = &canvasObject->AddComponent<Canvas>();
  }
  UiSystem& ui() { return engine.system<UiSystem>(); }
  // Press and release are both queued before the single frame, so this also relies on a tap
  // shorter than a frame still counting as a click.
  void tap(Vec2 px, int finger = 0) {
    ui().pointerDown(finger, px);
    ui().pointerUp(finger, px);
    engine.frame(16666);
  }
  StandardEngine engine;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

struct ScreenCase {
  Vec2 screen;
  float scale;        // pixels per canvas unit
  float canvasWidth;  // canvas units
};

// The default canvas matches the height: 720 pixels give a scale of 2/3 and 1280 / (2/3) = 1920
// units across, while 2560 by 1080 gives a scale of 1 and 2560 units. The height is 1080 units
// each time.
TEST_F(UiLayoutTest, ScalesByHeightAndPlacesAnchoredCornersOnEveryAspect) {
  GameObject& topRight = element("pause", *canvasObject, {1, 1}, {-60, -60}, {100, 100});
  // The pivot is the bottom-left corner here, so pos gives that corner directly: 20 + 150 puts the
  // top edge at 170.
  GameObject& bottomLeft = element("gas", *canvasObject, {0, 0}, {20, 20}, {200, 150}, {0, 0});
  topRight.AddComponent<Image>();
  GameObject& bar = element("bar", *canvasObject, {0, 1}, {0, 0}, {0, 0});
  // Anchored along the whole top edge with offsets for the two corners: 40 in from each side makes
  // it 80 narrower than the canvas, and -90 to -30 makes it 60 high at any width.
  bar.GetComponent<RectTransform>()->stretch({0, 1}, {1, 1}, {40, -90}, {-40, -30});

  for (const ScreenCase& c :
       {ScreenCase{{1280, 720}, 720.0f / 1080.0f, 1920.0f}, ScreenCase{{2560, 1080}, 1.0f, 2560.0f},
        ScreenCase{{1920, 1080}, 1.0f, 1920.0f}}) {
    SCOPED_TRACE(c.screen.x);
    ui().setScreenSize(c.screen);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
    EXPECT_NEAR(canvas->size().x, c.canvasWidth, 1e-2f);
    EXPECT_NEAR(canvas->size().y, 1080.0f, 1e-2f);

    Vec2 k[4];
    topRight.GetComponent<RectTransform>()->canvasCorners(k);
    EXPECT_NEAR(k[2].x, c.canvasWidth - 10, 1e-2f);  // right edge 10 units in from the screen's
    EXPECT_NEAR(k[2].y, 1070, 1e-2f);
    bottomLeft.GetComponent<RectTransform>()->canvasCorners(k);
    EXPECT_NEAR(k[0].x, 20, 1e-3f);
    EXPECT_NEAR(k[2].y, 170, 1e-3f);
    Rect r = bar.GetComponent<RectTransform>()->rect();
    EXPECT_NEAR(r.width, c.canvasWidth - 80, 1e-2f);
    EXPECT_NEAR(r.height, 60, 1e-3f);

    // Screen pixels (origin top-left) of the pause button's centre hit it; 60 units further
    // left (past its edge) miss it.
    Vec2 centre = canvas->canvasToScreen({c.canvasWidth - 60, 1080 - 60});
    EXPECT_NEAR(centre.x, c.screen.x - 60 * c.scale, 1e-2f);
    EXPECT_NEAR(centre.y, 60 * c.scale, 1e-2f);
    auto hit = ui().raycast(centre);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->graphic->gameObject(), &topRight);
    // The button reaches 50 units to each side of its centre, so 60 is just outside. The point
    // does lie within the bar, but that has no Image and so catches nothing.
    EXPECT_FALSE(ui().raycast({centre.x - 60 * c.scale, centre.y}));
  }
}

// Expanding takes the smaller of the two ratios to 1920 by 1080, so neither side of the canvas
// falls below the reference. For 1440 by 900 they are 0.75 and 0.833; 0.75 wins and gives 1920 by
// 1200. For 1680 by 720 the height's 0.667 wins and gives 2520 by 1080.
TEST_F(UiLayoutTest, ExpandingKeepsTheWholeReferenceOnEveryAspect) {
  canvas->expand = true;
  canvas->matchWidthOrHeight = 1.0f;  // ignored while expanding
  struct Case {
    Vec2 screen, canvasSize;
  };
  for (const Case& c : {Case{{1280, 720}, {1920, 1080}}, Case{{1440, 900}, {1920, 1200}},
                        Case{{960, 720}, {1920, 1440}}, Case{{1680, 720}, {2520, 1080}}}) {
    SCOPED_TRACE(c.screen.x);
    ui().setScreenSize(c.screen);
    EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 1e-2f);
    EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 1e-2f);
    // The top-right screen corner is the canvas's top-right corner.
    Vec2 corner = canvas->screenToCanvas({c.screen.x, 0});
    EXPECT_NEAR(corner.x, c.canvasSize.x, 1e-2f);
    EXPECT_NEAR(corner.y, c.canvasSize.y, 1e-2f);
  }
}

TEST_F(UiLayoutTest, MatchingTheWidthKeepsTheReferenceWidthInstead) {
  canvas->matchWidthOrHeight = 0.0f;
  ui().setScreenSize({2560, 1080});
  // 2560 / 1920 is 1.333, which leaves 1080 / 1.333 = 810 units of height.
  EXPECT_NEAR(canvas->scaleFactor(), 2560.0f / 1920.0f, 1e-5f);
  EXPECT_NEAR(canvas->size().x, 1920.0f, 1e-2f);
  EXPECT_NEAR(canvas->size().y, 810.0f, 1e-2f);
  canvas->matchWidthOrHeight = 0.5f;  // a blend lies between the two, geometrically
  // The width asks for 1.333 and the height for 1; halfway between them geometrically is the
  // square root of their product, about 1.155. A plain average would give 1.167 and fail.
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2560.0f / 1920.0f), 1e-5f);
  // Touches map back through the same scale.
  Vec2 c = canvas->screenToCanvas({2560, 0});
  EXPECT_NEAR(c.x, canvas->size().x, 1e-2f);
  EXPECT_NEAR(c.y, canvas->size().y, 1e-2f);
}

TEST_F(UiLayoutTest, TapsClickTheTopmostInteractableButtonOnly) {
  ui().setScreenSize({1280, 720});
  int under = 0, over = 0;
  Button& below = button("below", *canvasObject, {0.5f, 0.5f}, {0, 0}, {300, 300});
  Button& above = button("above", *canvasObject, {0.5f, 0.5f}, {100, 0}, {200, 200});
  below.onClick.AddListener([&] { ++under; });
  above.onClick.AddListener([&] { ++over; });
  int sounds = 0;
  Button::clickSoundHook() = [&] { ++sounds; };

  Vec2 overlap = canvas->canvasToScreen({960 + 100, 540});
  Vec2 belowOnly = canvas->canvasToScreen({960 - 120, 540});
  // In canvas units below spans 810 to 1110 across and above 960 to 1160. The first point, at
  // 1060, is in both, and above wins as the later sibling; the second, at 840, is in below alone.
  tap(overlap);
  tap(belowOnly);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);
  EXPECT_EQ(sounds, 2);

  above.setInteractable(false);  // a disabled button still covers the one below
  tap(overlap);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);

  // The button itself stays interactable; the group on its object is enough to stop the tap.
  below.gameObject().AddComponent<CanvasGroup>().interactable = false;
  tap(belowOnly);
  EXPECT_EQ(under, 1);
  below.gameObject().GetComponent<CanvasGroup>()->interactable = true;

  // A full-screen fade left active at alpha 0 lets touches through; at any alpha it blocks.
  GameObject& fade = element("FadePanel", *canvasObject, {0, 0}, {0, 0}, {0, 0});
  fade.GetComponent<RectTransform>()->stretch();
  fade.AddComponent<Image>().color = Color::black();
  CanvasGroup& group = fade.AddComponent<CanvasGroup>();
  group.alpha = 0.3f;
  // The fade is the last sibling, so it lies over both buttons and takes the tap even though it is
  // only faintly visible.
  tap(belowOnly);
  EXPECT_EQ(under, 1);
  group.alpha = 0.0f;
  tap(belowOnly);
  EXPECT_EQ(under, 2);
  // The hook is shared by all buttons and captures a local counter by reference. It has to be
  // cleared before the test returns, or a later click would write to a dead variable.
  Button::clickSoundHook() = nullptr;
}

TEST_F(UiLayoutTest, HeldButtonsFollowEachFingerAndReleaseWhenSlidOff) {
  ui().setScreenSize({2560, 1080});
  Button& gas = button("Accelerate", *canvasObject, {1, 0}, {-150, 150}, {200, 200});
  Button& brake = button("Brake", *canvasObject, {0, 0}, {150, 150}, {200, 200});
  std::vector<std::string> events;
  gas.onPointerDown.AddListener([&] { events.push_back("gas down"); });
  gas.onPointerUp.AddListener([&] { events.push_back("gas up"); });
  brake.onPointerDown.AddListener([&] { events.push_back("brake down"); });
  brake.onPointerUp.AddListener([&] { events.push_back("brake up"); });
  int clicks = 0;
  gas.onClick.AddListener([&] { ++clicks; });

  Vec2 gasPx = canvas->canvasToScreen({2560 - 150, 150});
  Vec2 brakePx = canvas->canvasToScreen({150, 150});
  ui().pointerDown(1, gasPx);
  ui().pointerDown(2, brakePx);
  engine.frame(16666);
  EXPECT_TRUE(gas.isPressed());
  EXPECT_TRUE(brake.isPressed());
  EXPECT_TRUE(ui().pointerOverUi(1));

  // One finger lifts and the other slides within the same frame. The events are expected in the
  // order they were sent, so the brake's release comes before the throttle's.
  ui().pointerUp(2, brakePx);
  ui().pointerMove(1, {gasPx.x - 500, gasPx.y});  // slides off the throttle
  engine.frame(16666);
  EXPECT_FALSE(gas.isPressed());
  EXPECT_FALSE(brake.isPressed());
  ui().pointerUp(1, {gasPx.x - 500, gasPx.y});
  engine.frame(16666);
  EXPECT_EQ(clicks, 0) << "a finger that slid off is no tap";
  EXPECT_EQ(events, (std::vector<std::string>{"gas down", "brake down", "brake up", "gas up"}));
  events.clear();

  // Locking or hiding a held button lets go of it.
  ui().pointerDown(4, brakePx);
  engine.frame(16666);
  brake.setInteractable(false);
  // The release is reported from within setInteractable, with no frame in between, so a held
  // control can't stay on after being locked.
  EXPECT_EQ(events.back(), "brake up");
  ui().pointerUp(4, brakePx);
  engine.frame(16666);
  EXPECT_EQ(events.back(), "brake up");
  events.push_back("-");
  ui().pointerDown(3, gasPx);
  engine.frame(16666);
  // Hiding works the same way: the listener has already run when SetActive returns.
  gas.gameObject().SetActive(false);
  EXPECT_FALSE(gas.isPressed());
  EXPECT_EQ(events.back(), "gas up");
}

TEST_F(UiLayoutTest, ScrollViewMovesByNormalizedPositionAndByDragAndCancelsTaps) {
  ui().setScreenSize({1280, 720});
  GameObject& view = element("levels", *canvasObject, {0.5f, 0.5f}, {0, 0}, {1000, 400});
  view.AddComponent<Image>();
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = element("content", view, {0, 0.5f}, {0, 0}, {3000, 400}, {0, 0.5f});
  scroll.content = content.GetComponent<RectTransform>();
  Button& first = button("level1", content, {0, 0.5f}, {150, 0}, {200, 200});
  int clicks = 0;
  first.onClick.AddListener([&] { ++clicks; });

  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 0.0f, 1e-5f);
  scroll.setHorizontalNormalizedPosition(1.0f);
  // The content is 3000 wide in a view of 1000, so position 1 means a shift of 2000 to the left
  // and 0.25 a shift of 500.
  EXPECT_NEAR(content.GetComponent<RectTransform>()->anchoredPosition.x, -2000.0f, 1e-2f);
  scroll.setHorizontalNormalizedPosition(0.25f);
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 0.25f, 1e-5f);
  scroll.setHorizontalNormalizedPosition(0.0f);

  // The level button sits inside the viewport: a tap clicks it; a drag scrolls instead.
  Vec2 px = canvas->canvasToScreen({960 - 500 + 150, 540});
  // The view's left edge is at 960 - 500 = 460 and the button's centre 150 further in, at 610, as
  // long as the scroll position is 0.
  tap(px);
  EXPECT_EQ(clicks, 1);
  ui().pointerDown(0, px);
  engine.frame(16666);
  EXPECT_TRUE(first.isPressed());
  float s = canvas->scaleFactor();
  // Moves are given in pixels, so distances in canvas units are multiplied by the scale. The two
  // moves end 300 units from the press, not 400, since both are measured from px.
  ui().pointerMove(0, {px.x - 100 * s, px.y});
  engine.frame(16666);
  ui().pointerMove(0, {px.x - 300 * s, px.y});
  engine.frame(16666);
  EXPECT_FALSE(first.isPressed());
  EXPECT_TRUE(scroll.dragging());
  // All 300 units count, including the part travelled before the drag was recognised: 300 / 2000 =
  // 0.15.
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 300.0f / 2000.0f, 1e-3f);
  ui().pointerUp(0, {px.x - 300 * s, px.y});
  engine.frame(16666);
  EXPECT_EQ(clicks, 1);
  // It glides on after the release, then rests; it never leaves 0–1.
  float released = scroll.horizontalNormalizedPosition();
  // Some five seconds of frames, long enough for the glide to end. The speed must then be exactly
  // zero, not just small.
  for (int i = 0; i < 300; ++i) engine.frame(16666);
  EXPECT_GT(scroll.horizontalNormalizedPosition(), released);
  EXPECT_LE(scroll.horizontalNormalizedPosition(), 1.0f);
  EXPECT_EQ(scroll.velocity(), 0.0f);

  // Content outside the viewport is clipped away from touches.
  scroll.setHorizontalNormalizedPosition(1.0f);
  EXPECT_FALSE(ui().raycast(canvas->canvasToScreen({960 - 500 - 50, 540})));
}

TEST_F(UiLayoutTest, SliderFollowsTheFingerAndLaysOutFillAndHandle) {
  ui().setScreenSize({2560, 1080});
  GameObject& bar = element("progress", *canvasObject, {0.5f, 0.5f}, {0, 0}, {800, 40});
  bar.AddComponent<Image>();
  GameObject& fill = element("fill", bar, {0, 0}, {0, 0}, {0, 0});
  fill.GetComponent<RectTransform>()->stretch();
  GameObject& handle = element("handle", bar, {0, 0.5f}, {0, 0}, {40, 40});
  Slider& slider = bar.AddComponent<Slider>();
  slider.fillRect = fill.GetComponent<RectTransform>();
  slider.handleRect = handle.GetComponent<RectTransform>();
  std::vector<float> seen;
  slider.onValueChanged = [&](float v) { seen.push_back(v); };

  slider.setValue(0.25f);
  EXPECT_NEAR(fill.GetComponent<RectTransform>()->rect().width, 200.0f, 1e-3f);
  Vec2 k[4];
  handle.GetComponent<RectTransform>()->canvasCorners(k);
  // Corners run anticlockwise from the bottom-left, so 0 and 1 are the bottom pair and their mean
  // is the handle's centre. The bar starts at 1280 - 400 = 880, and a quarter of its 800 adds 200.
  EXPECT_NEAR((k[0].x + k[1].x) * 0.5f, 1280 - 400 + 200, 1e-2f);
  // Values outside 0 to 1 are clamped.
  slider.setValue(7.0f);
  EXPECT_EQ(slider.value(), 1.0f);

  Vec2 at = canvas->canvasToScreen({1280 - 400 + 600, 540});
  // The finger sits 600 units into the 800 wide bar, which gives 0.75; the move below goes to 80
  // units, which gives 0.1. The value follows the position itself, not the distance moved.
  ui().pointerDown(0, at);
  engine.frame(16666);
  EXPECT_NEAR(slider.value(), 0.75f, 1e-4f);
  ui().pointerMove(0, canvas->canvasToScreen({1280 - 400 + 80, 540}));
  engine.frame(16666);
  EXPECT_NEAR(slider.value(), 0.1f, 1e-4f);
  ui().pointerUp(0, at);
  engine.frame(16666);
  // The four changes are 0.25, 1, 0.75 and 0.1. The finger was lifted at the 0.75 point, so the
  // count also shows that a release doesn't set the value.
  EXPECT_EQ(seen.size(), 4u);

  slider.setInteractable(false);  // a progress bar only shows
  ui().pointerDown(0, at);
  engine.frame(16666);
  EXPECT_NEAR(slider.value(), 0.1f, 1e-4f);
}

TEST_F(UiLayoutTest, TurnedAndScaledElementsHitWhereTheyAreDrawn) {
  ui().setScreenSize({1280, 720});
  GameObject& card = element("card", *canvasObject, {0.5f, 0.5f}, {0, 0}, {400, 100});
  card.AddComponent<Image>();
  card.transform().setLocalEulerAngles({0, 0, 90});  // now tall and narrow
  card.transform().setLocalScale({1.5f, 1.5f, 1});
  // Turned by 90 degrees and scaled by 1.5, the 400 by 100 card covers 150 across and 600 up: 75
  // and 300 to each side of the centre. 280 above the centre is a hit only because of the turn,
  // and 150 to the side, which the unturned card would cover, is a miss.
  EXPECT_TRUE(ui().raycast(canvas->canvasToScreen({960, 540 + 280})));
  EXPECT_FALSE(ui().raycast(canvas->canvasToScreen({960 + 150, 540})));
  EXPECT_TRUE(card.GetComponent<RectTransform>()->containsCanvasPoint({960 + 60, 540 - 250}));
}

// Records the operations a scene event calls on it.
class Target : public Behaviour {
 public:
  // Scene events find their operation by its registered name, so "LoadLevel" must match the string
  // given to AddCall. The handler reads the call's argument as an int.
  void Awake() override {
    RegisterMessage("LoadLevel", [this](const MessageArg& a) { levels.push_back(ArgInt(a)); });
  }
  std::vector<int> levels;
};

TEST_F(UiLayoutTest, ClicksRaiseBoundSceneEventsAndTogglesFlip) {
  ui().setScreenSize({1280, 720});
  Target& target = GameObject::Create("menu").AddComponent<Target>();
  Button& play = button("play", *canvasObject, {0.5f, 0.5f}, {0, 0}, {300, 120});
  // Binds by object and name rather than by a function; the 2 is passed along with each click.
  play.onClick.AddCall(target.gameObject(), "LoadLevel", 2);
  Vec2 px = canvas->canvasToScreen({960, 540});
  tap(px);
  EXPECT_EQ(target.levels, (std::vector<int>{2}));
  play.gameObject().SendMessage("Press");  // taps from code go through the same path
  EXPECT_EQ(target.levels, (std::vector<int>{2, 2}));
  play.setInteractable(false);
  // Press from code respects the lock as a tap does, so no third entry is added.
  play.Press();
  EXPECT_EQ(target.levels.size(), 2u);

  GameObject& musicGo = element("music", *canvasObject, {0.5f, 0.5f}, {0, 300}, {120, 120});
  musicGo.AddComponent<Image>();
  GameObject& check = element("check", musicGo, {0.5f, 0.5f}, {0, 0}, {80, 80});
  Toggle& music = musicGo.AddComponent<Toggle>();
  // The toggle shows its state by switching this object on and off, which is why the checks read
  // check.activeSelf.
  music.checkmark = &check;
  // Sets the starting state before the listener is attached, so seen holds only the two taps.
  music.setIsOn(true, false);
  std::vector<bool> seen;
  music.onValueChanged = [&](bool on) { seen.push_back(on); };
  tap(canvas->canvasToScreen({960, 840}));
  EXPECT_FALSE(music.isOn());
  EXPECT_FALSE(check.activeSelf());
  tap(canvas->canvasToScreen({960, 840}));
  EXPECT_TRUE(check.activeSelf());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(UiLayoutTest, TouchButtonsHoldVirtualButtonsPerFingerThroughTheScaling) {
  ui().setScreenSize({1280, 720});
  InputSystem& in = *Input::system();
  // The input system keeps its own screen size, separate from the UI's. Both need the same one for
  // a touch to land on the button drawn there.
  in.setScreenSize(1280, 720);
  Button& gas = button("accelerate", *canvasObject, {1, 0}, {-150, 150}, {200, 200});
  gas.gameObject().AddComponent<TouchButton>("Accelerate");
  Button& brake = button("brake", *canvasObject, {0, 0}, {150, 150}, {200, 200});
  brake.gameObject().AddComponent<TouchButton>("Brake");
  int taps = 0;
  gas.onClick.AddListener([&] { ++taps; });

  // The input layer counts pixels from the bottom-left: 150 units = 100 px at 1280x720.
  in.touch(7, TouchPhase::Began, 1280 - 100, 100);
  in.touch(9, TouchPhase::Began, 100, 100);
  engine.frame(16666);
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate"));
  // The down flag holds for the one frame in which the press arrives; after the next frame only
  // GetButton is still true.
  EXPECT_TRUE(CrossPlatformInput::GetButtonDown("Accelerate"));
  EXPECT_TRUE(CrossPlatformInput::GetButton("Brake"));
  EXPECT_TRUE(gas.isPressed()) << "the touch reaches the UI's pointers too";
  engine.frame(16666);
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate"));
  EXPECT_FALSE(CrossPlatformInput::GetButtonDown("Accelerate"));

  in.touch(9, TouchPhase::Ended, 100, 100);
  engine.frame(16666);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Brake"));
  // Each button follows its own finger: lifting the one on the brake must not let go of the
  // throttle.
  EXPECT_TRUE(CrossPlatformInput::GetButton("Accelerate"));
  in.touch(7, TouchPhase::Ended, 1280 - 100, 100);
  engine.frame(16666);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
  EXPECT_EQ(taps, 1);

  // A pause panel drawn over the controls takes the touch.
  GameObject& pause = element("pausePanel", *canvasObject, {0, 0}, {0, 0}, {0, 0});
  pause.GetComponent<RectTransform>()->stretch();
  pause.AddComponent<Image>().color = Color(0, 0, 0, 0.6f);
  in.touch(3, TouchPhase::Began, 100, 100);
  engine.frame(16666);
  // The touch is at the brake's centre, but the panel was added later and has an Image, so it lies
  // in front and the virtual button stays up.
  EXPECT_FALSE(CrossPlatformInput::GetButton("Brake"));
  in.touch(3, TouchPhase::Ended, 100, 100);
  engine.frame(16666);
}

// The tutorial hides on-screen buttons: a hidden button lets go and cannot be pressed, and
// fingers still on it press it again once it shows.
TEST_F(UiLayoutTest, HidingATouchButtonReleasesItsButton) {
  ui().setScreenSize({1280, 720});
  InputSystem& in = *Input::system();
  in.setScreenSize(1280, 720);
  Button& gas = button("accelerate", *canvasObject, {1, 0}, {-150, 150}, {200, 200});
  gas.gameObject().AddComponent<TouchButton>("Accelerate");
  in.touch(1, TouchPhase::Began, 1280 - 100, 100);
  engine.frame(16666);
  EXPECT_TRUE(CrossPlatformInput::GetButtonDown("Accelerate"));
  // Finger 1 stays down from here to the end. Every release below therefore comes from the button
  // being hidden or destroyed, not from a lifted finger.
  gas.gameObject().SetActive(false);
  engine.frame(16666);
  EXPECT_TRUE(CrossPlatformInput::GetButtonUp("Accelerate"));
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
  // A second finger lands where the hidden button was. It spans 33 to 167 pixels from the right
  // edge, so 90 is well inside and only its being hidden prevents a press.
  in.touch(2, TouchPhase::Began, 1280 - 90, 90);
  engine.frame(16666);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
  gas.gameObject().SetActive(true);
  engine.frame(16666);
  // Showing the button counts as a new press, so the down flag is set again although no new touch
  // began.
  EXPECT_TRUE(CrossPlatformInput::GetButtonDown("Accelerate"));
  // Destroying a held button must not leave its virtual button stuck on.
  Destroy(&gas.gameObject());
  engine.frame(16666);
  engine.frame(16666);
  EXPECT_FALSE(CrossPlatformInput::GetButton("Accelerate"));
}

}  // namespace

namespace {

TEST_F(UiLayoutTest, HorizontalRowsLineUpChildrenAndSizeTheScrollContent) {
  ui().setScreenSize({2560, 1080});
  GameObject& view = element("levels", *canvasObject, {0.5f, 0.5f}, {0, 0}, {1000, 300});
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = element("content", view, {0, 0}, {0, 0}, {0, 0});
  // Both anchors are at the left edge, so the width starts at 0 and is left for the row to set,
  // while the height follows the view's 300.
  content.GetComponent<RectTransform>()->stretch({0, 0}, {0, 1});
  HorizontalLayout& row = content.AddComponent<HorizontalLayout>();
  row.spacing = 50;
  row.paddingLeft = row.paddingRight = 25;
  scroll.content = content.GetComponent<RectTransform>();
  std::vector<GameObject*> buttons;
  buttons.reserve(10);
  // The centre anchor given here has no say in the result: the row decides where each child goes.
  for (int i = 0; i < 10; ++i)
    buttons.push_back(
        &element("level" + std::to_string(i), content, {0.5f, 0.5f}, {0, 0}, {200, 200}));
  buttons[9]->SetActive(false);  // hidden ones take no room

  // 9 × 200 + 8 × 50 + 2 × 25 = 2250 wide: 1250 of travel.
  scroll.setHorizontalNormalizedPosition(1.0f);
  // No frame has run since the row was filled, so setting the scroll position has to bring the
  // layout up to date first; with a stale width there would be no travel.
  EXPECT_NEAR(content.GetComponent<RectTransform>()->rect().width, 2250.0f, 1e-2f);
  EXPECT_NEAR(content.GetComponent<RectTransform>()->offsetMin().x, -1250.0f, 1e-2f);
  scroll.setHorizontalNormalizedPosition(0.0f);
  Vec2 k[4];
  buttons[3]->GetComponent<RectTransform>()->canvasCorners(k);
  // Each child takes 200 plus a gap of 50. The view starts at 1280 - 500 = 780, so the fourth one
  // begins at 780 + 25 + 750 = 1555.
  EXPECT_NEAR(k[0].x, 1280 - 500 + 25 + 3 * 250, 1e-2f);
  // Corners 0 and 3 are the left pair, bottom and top, so their mean is the vertical centre, which
  // must match the view's.
  EXPECT_NEAR((k[0].y + k[3].y) * 0.5f, 540, 1e-2f);
}

}  // namespace

namespace {

TEST(UiCanvas, ABareCanvasAndANestedOneLayOutLikeAnyElement) {
  StandardEngine engine;
  engine.system<UiSystem>().setScreenSize({1280, 720});
  GameObject& root = GameObject::Create("Canvas");
  root.AddComponent<Canvas>();  // no RectTransform given: the canvas adds its own
  ASSERT_NE(root.GetComponent<RectTransform>(), nullptr);
  GameObject& inner = GameObject::Create("Popup", &root.transform());
  // Anchored to the top-right corner with its centre 200 in and 100 down, the 400 by 200 popup
  // fits exactly into that corner: from 1520 to 1920 across and 880 to 1080 up.
  inner.AddComponent<RectTransform>().place({1, 1}, {-200, -100}, {400, 200});
  inner.AddComponent<Canvas>().sortingOrder = 5;
  GameObject& ok = GameObject::Create("Ok", &inner.transform());
  // Stretched over its parent, so its corners are the popup's. They come out in the root canvas's
  // units even though a nested canvas lies between.
  ok.AddComponent<RectTransform>().stretch();
  ok.AddComponent<Image>();
  Vec2 k[4];
  ok.GetComponent<RectTransform>()->canvasCorners(k);
  EXPECT_NEAR(k[0].x, 1920 - 400, 1e-2f);
  EXPECT_NEAR(k[2].y, 1080, 1e-2f);
  auto hit = engine.system<UiSystem>().raycast(
      root.GetComponent<Canvas>()->canvasToScreen({1920 - 200, 1080 - 100}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->graphic->gameObject(), &ok);
  // The nested canvas is a Canvas too, so drawing each one on its own as well as through the root
  // would give two quads for the single Image.
  EXPECT_EQ(engine.system<UiSystem>().buildDrawList().quadCount(), 1u)
      << "drawn once, inside its root canvas";
}

}  // namespace
