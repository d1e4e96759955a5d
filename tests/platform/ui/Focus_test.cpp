/*
 * Drives the UI's focus with keys, a pad, a mouse, touches and direct moveFocus calls, and checks
 * which control holds it, what gets clicked and when the focus ring shows. The fixture builds an
 * engine with one canvas and a full-screen base panel; tests put buttons on it or stack more
 * panels and canvases over it, then read the outcome through focusedName and clicks. Raw input
 * takes effect when a frame runs, so the tests step the engine after a press and again after its
 * release. Focus answers are current without a frame: many checks directly follow a SetActive or
 * DeclareFocus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "support/StandardEngine.h"

using namespace tf;

namespace {

using Step = UiSystem::FocusStep;

std::string Numbered(const char* prefix, int i) {
  std::string s = prefix;
  s += std::to_string(i);
  return s;
}

class UiFocusTest : public ::testing::Test {
 protected:
  // Runs once engine exists. Tests treat screen as the ordinary page: whatever is added to
  // canvasObject later is drawn over it, and the blocking tests depend on that order.
  void SetUp() override {
    ui().setScreenSize({1920, 1080});
    canvasObject = &ui::MakeCanvas("Canvas");
    canvas = canvasObject->GetComponent<Canvas>();
    screen = &ui::MakeFill("Screen", *canvasObject);
  }
  UiSystem& ui() { return engine.system<UiSystem>(); }
  InputSystem& in() { return engine.system<InputSystem>(); }
  // The step is in microseconds, about a sixtieth of a second; the repeat test counts frames
  // against that.
  void frame() { engine.frame(16666); }
  // Runs one frame with the key down and one after its release. Both are needed for a click, since
  // the control is only pressed in the first frame and clicks in the second.
  void tap(KeyCode k) {
    in().keyDown(k);
    frame();
    in().keyUp(k);
    frame();
  }
  // A button at a point of its parent's centre, counting its clicks.
  Button& button(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size = {200, 100}) {
    Button& b = ui::MakeButton(name, parent, {0.5f, 0.5f}, pos, size, Color::white());
    b.playClickSound = false;
    // The name is copied into the listener because the parameter is gone by the time a click
    // arrives. The listener also holds this, so the buttons must not click after the fixture has
    // ended.
    b.onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // Gives an empty string when nothing has the focus, so a comparison with a button's name fails
  // cleanly instead of following a null pointer.
  std::string focusedName() {
    Selectable* s = ui().focused();
    return s ? s->gameObject().name : "";
  }
  // A full-screen dimmer that takes touches, as the game's overlays have.
  GameObject& dimmer(const std::string& name) {
    // The Image is what makes the panel catch touches and cut off the controls beneath it; the
    // bare rectangle would not do.
    GameObject& d = ui::MakeFill(name, *canvasObject);
    d.AddComponent<Image>().color = Color(0, 0, 0, 0.6f);
    return d;
  }

  StandardEngine engine;
  GameObject* canvasObject = nullptr;
  GameObject* screen = nullptr;
  Canvas* canvas = nullptr;
  // Button names in the order they were clicked. Tests with several phases clear it between them,
  // so each check sees its own clicks only.
  std::vector<std::string> clicks;
};

TEST_F(UiFocusTest, StepsGoToTheNearestControlThatWayAndStopAtTheEdges) {
  //        top
  //  left  mid   right   (locked further right)
  //     lowL   lowR
  button("top", *screen, {0, 300});
  button("left", *screen, {-400, 0});
  button("mid", *screen, {0, 0});
  button("right", *screen, {400, 20});
  // Sits straight to the right of "right", so only its being locked can keep a step from reaching
  // it. The last check also tries to focus it directly, which must be refused.
  button("locked", *screen, {800, 0}).setInteractable(false);
  button("lowL", *screen, {-150, -300});
  button("lowR", *screen, {150, -300});
  button("far", *screen, {-850, 400});  // far off every axis from mid
  struct Case {
    const char* from;
    Step step;
    const char* to;
  };
  // Each case starts from a focus set by hand, so the rows don't depend on each other. From far at
  // (-850, 400), Down reaches left: it is 450 across and 400 down, nearer than lowL at 700 both
  // ways, while top is only 100 lower but 850 across.
  const Case cases[] = {
      {"mid", Step::Right, "right"},   {"mid", Step::Left, "left"},  {"mid", Step::Up, "top"},
      {"mid", Step::Down, "lowL"},      // a tie goes to the one read first
      {"right", Step::Right, "right"},  // the locked one is skipped: the edge, it stays
      {"lowR", Step::Left, "lowL"},    {"lowR", Step::Up, "mid"},    {"top", Step::Down, "mid"},
      {"left", Step::Up, "top"},       {"far", Step::Down, "left"},  {"top", Step::Up, "top"},
      {"lowL", Step::Down, "lowL"},    {"left", Step::Right, "mid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    GameObject* from = screen->transform().Find(c.from)
                           ? &screen->transform().Find(c.from)->gameObject()
                           : nullptr;
    ASSERT_TRUE(from);
    ASSERT_TRUE(ui().setFocus(*from->GetComponent<Selectable>()));
    // moveFocus must report true exactly when the focus changed; rows whose two names match are
    // the steps that stop at an edge.
    EXPECT_EQ(ui().moveFocus(c.step), std::string(c.to) != c.from);
    EXPECT_EQ(focusedName(), c.to);
  }
  Selectable* locked = screen->transform().Find("locked")->gameObject().GetComponent<Selectable>();
  EXPECT_FALSE(ui().setFocus(*locked));
}

TEST_F(UiFocusTest, OnlyTheTopmostBlockingScreenTakesTheFocusAndTheOneBelowGetsItBack) {
  button("a", *screen, {-300, 0});
  button("b", *screen, {300, 0});
  ui().setFocus(*screen->transform().Find("b")->gameObject().GetComponent<Selectable>());

  // Added to the canvas after the base screen, so it is drawn over a and b and takes the focus
  // from b.
  GameObject& dialog = dimmer("Dialog");
  GameObject& card = ui::MakeRect("Card", dialog, {0.5f, 0.5f}, {0, 0}, {900, 500});
  button("no", card, {-200, 0});
  Button& yes = button("yes", card, {200, 0});
  ui::DeclareFocus(card, &yes);
  EXPECT_EQ(focusedName(), "yes") << "the panel's first control";
  EXPECT_TRUE(ui().moveFocus(Step::Left));
  EXPECT_EQ(focusedName(), "no");
  EXPECT_FALSE(ui().moveFocus(Step::Left)) << "nothing under the dimmer is reachable";
  EXPECT_EQ(focusedName(), "no");

  // A dialog without a dimmer blocks the screen below when it says so.
  GameObject& modal = ui::MakeRect("Modal", *canvasObject, {0.5f, 0.5f}, {0, 300}, {600, 200});
  button("ok", modal, {0, 0});
  // This panel has no Image to cover the dialog, so the modal flag alone makes it the topmost
  // blocking one. Hiding it hands the focus back to "no", where the dialog had left it, not to the
  // dialog's first control.
  ui::DeclareFocus(modal, nullptr).modal = true;
  EXPECT_EQ(focusedName(), "ok") << "the first in reading order";
  EXPECT_FALSE(ui().moveFocus(Step::Down));
  modal.SetActive(false);
  EXPECT_EQ(focusedName(), "no");

  dialog.SetActive(false);
  EXPECT_EQ(focusedName(), "b") << "the screen below keeps its focus";
  // A screen that closed starts again from its first control.
  dialog.SetActive(true);
  // The dialog's focus was on "no" when it was hidden. Showing it again gives "yes", so a closed
  // panel forgets its place while one that was merely covered keeps it.
  EXPECT_EQ(focusedName(), "yes");

  // A ride's controls on a later canvas.
  dialog.SetActive(false);
  GameObject& hud = ui::MakeCanvas("Hud", 5);
  // With this flag the canvas gives out no focus until a blocking panel is up. The lower canvas
  // still has a and b, yet the focus does not fall back to them.
  hud.GetComponent<Canvas>()->focusNeedsBlockingPanel = true;
  button("pause", hud, {0, -400});
  EXPECT_FALSE(ui().moveFocus(Step::Down));
  EXPECT_EQ(ui().focused(), nullptr) << "a ride owns the arrows until a screen covers it";
  GameObject& pauseScreen = ui::MakeFill("PauseScreen", hud);
  // The Image turns the fill into a blocking panel, which is enough here: no DeclareFocus is
  // needed for resume to get the focus.
  pauseScreen.AddComponent<Image>();
  button("resume", pauseScreen, {0, 0});
  EXPECT_EQ(focusedName(), "resume");
}

TEST_F(UiFocusTest, EnterSpaceAndPadAPressTheFocusedControlOnceThroughTheClickPath) {
  Button& go = button("go", *screen, {0, 0});
  button("other", *screen, {400, 0});
  int sounds = 0;
  go.playClickSound = true;
  go.clickSound = [&] { ++sounds; };
  ui::DeclareFocus(*screen, &go);

  in().keyDown(KeyCode::Return);
  frame();
  EXPECT_TRUE(go.isPressed()) << "the pressed look while the key is down";
  EXPECT_TRUE(clicks.empty());
  // Holding the key for a second frame must not add a click; the checks below want exactly one
  // after the release.
  frame();
  in().keyUp(KeyCode::Return);
  frame();
  EXPECT_FALSE(go.isPressed());
  EXPECT_EQ(clicks, std::vector<std::string>{"go"});
  EXPECT_EQ(sounds, 1);

  clicks.clear();
  tap(KeyCode::Space);
  in().controllerButton(1, 0, true);  // pad south (A)
  frame();
  in().controllerButton(1, 0, false);
  frame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"go", "go"}));

  // A press the focus leaves, or a control locked while held, does not click.
  clicks.clear();
  in().keyDown(KeyCode::Return);
  frame();
  // The arrow moves the focus to "other" while Return is still held. The release then belongs to
  // neither button: go has lost the focus and other never saw the press.
  tap(KeyCode::RightArrow);
  in().keyUp(KeyCode::Return);
  frame();
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(focusedName(), "other");

  // Where a ride is on, Space is the hop key: it presses nothing, even on a screen over it.
  canvas->focusNeedsBlockingPanel = true;
  // The modal flag lets the screen have the focus although its canvas now demands a blocking
  // panel. The focus stays on "other" even though go is named as the first control, as the Return
  // below shows.
  ui::DeclareFocus(*screen, &go).modal = true;
  tap(KeyCode::Space);
  EXPECT_TRUE(clicks.empty());
  tap(KeyCode::Return);
  EXPECT_EQ(clicks, std::vector<std::string>{"other"});
}

TEST_F(UiFocusTest, EscapeTakesTheTopmostWayBackElseTheFallback) {
  Button& home = button("home", *screen, {-300, 0});
  button("play", *screen, {300, 0});
  int fallbacks = 0;
  ui().backFallback.AddListener([&] { ++fallbacks; });
  tap(KeyCode::Escape);
  EXPECT_EQ(fallbacks, 1) << "no panel declares a way back";

  // The third argument names the button that Escape presses for this panel; the second, the first
  // control, is left open.
  ui::DeclareFocus(*screen, nullptr, &home);
  GameObject& dialog = dimmer("Dialog");
  Button& cancel = button("cancel", dialog, {0, -200});
  button("ok", dialog, {0, 0});
  ui::DeclareFocus(dialog, nullptr, &cancel);
  in().keyDown(KeyCode::Escape);
  frame();
  EXPECT_TRUE(cancel.isPressed());
  in().keyUp(KeyCode::Escape);
  frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"cancel"}) << "only the topmost answers";

  int events = 0;
  // A panel can answer the back key without a button: it names none here and onBack runs instead.
  // It lies inside the dialog and wins over the dialog's own cancel.
  FocusPanel& inner =
      ui::DeclareFocus(ui::MakeRect("Inner", dialog, {0.5f, 0.5f}, {0, 200}, {300, 100}), nullptr);
  inner.onBack.AddListener([&] { ++events; });
  ui::MakeImage("Face", inner.gameObject(), {0.5f, 0.5f}, {0, 0}, {300, 100}, Color::white());
  in().controllerButton(1, 1, true);  // pad east (B)
  frame();
  in().controllerButton(1, 1, false);
  frame();
  EXPECT_EQ(events, 1);

  // A way back covered by something drawn over it is not pressed through.
  inner.gameObject().SetActive(false);
  GameObject& cover =
      ui::MakeImage("Cover", dialog, {0.5f, 0.5f}, {0, -200}, {400, 200}, Color::white())
          .gameObject();
  // The cover is 400 by 200 around the same centre as the 200 by 100 cancel button, so it hides it
  // whole. Escape then does nothing at all: neither home nor the fallback steps in, as the final
  // count of 1 confirms.
  clicks.clear();
  tap(KeyCode::Escape);
  EXPECT_TRUE(clicks.empty());
  cover.SetActive(false);
  dialog.SetActive(false);
  tap(KeyCode::Escape);
  EXPECT_EQ(clicks, std::vector<std::string>{"home"});
  EXPECT_EQ(fallbacks, 1);
}

TEST_F(UiFocusTest, TheRingShowsAfterAKeyAndHidesWhenTheMouseMoves) {
  button("a", *screen, {-300, 0});
  button("b", *screen, {300, 0});
  // The draw size without a ring. Later checks compare against it, so they hold however many quads
  // the ring itself takes.
  const std::size_t plain = ui().buildDrawList().quadCount();
  EXPECT_FALSE(ui().focusRingShown()) << "no ring for a player who has not used a key";

  tap(KeyCode::RightArrow);
  EXPECT_TRUE(ui().focusRingShown());
  EXPECT_EQ(focusedName(), "a") << "the first key shows where the focus starts";
  EXPECT_GT(ui().buildDrawList().quadCount(), plain);
  tap(KeyCode::RightArrow);
  EXPECT_EQ(focusedName(), "b");

  in().mouseMove(100, 100);
  frame();
  EXPECT_FALSE(ui().focusRingShown());
  EXPECT_EQ(ui().buildDrawList().quadCount(), plain);
  tap(KeyCode::LeftArrow);
  EXPECT_TRUE(ui().focusRingShown());
  EXPECT_EQ(focusedName(), "b") << "and so does the first key after the mouse";
  tap(KeyCode::LeftArrow);
  EXPECT_EQ(focusedName(), "a");

  in().touch(7, TouchPhase::Began, 10, 10);
  frame();
  EXPECT_FALSE(ui().focusRingShown());
}

TEST_F(UiFocusTest, HeldDirectionsRepeatAfterADelayOnKeysAndTheStick) {
  canvas->focusNeedsBlockingPanel = true;  // a ride's controls
  // Centres run from -880 to 880 in steps of 160 with buttons 120 wide, leaving room for every
  // step the test makes.
  for (int i = 0; i < 12; ++i)
    button(Numbered("b", i), *screen, {-880 + i * 160.0f, 0}, {120, 100});
  // An arrow held on the ride while a screen comes up over it steps nowhere.
  in().keyDown(KeyCode::RightArrow);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(ui().focused(), nullptr);
  // The panel now blocks, so b0 gets the focus. The arrow has been down since before that, and 40
  // more frames, about 0.67 s, must not turn it into a step or a repeat.
  ui::DeclareFocus(*screen, nullptr).modal = true;
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(focusedName(), "b0");
  in().keyUp(KeyCode::RightArrow);
  frame();

  // Nothing lies to the left, so the focus stays put, but the ring is now up. Without this the
  // next arrow would be spent on showing it and the count below would be one short.
  ui().moveFocus(Step::Left);  // shows the ring on b0
  ASSERT_EQ(focusedName(), "b0");
  in().keyDown(KeyCode::RightArrow);
  // One step at once; 0.4 s later one more, then one each 0.12 s: 3 by 0.65 s.
  for (int i = 0; i < 39; ++i) frame();
  // The first step falls in the first frame, at about 0.02 s, the repeats near 0.42 s and 0.54 s.
  // The next is due near 0.66 s, just after these 39 frames, so the release comes in time and b3
  // is reached.
  in().keyUp(KeyCode::RightArrow);
  frame();
  EXPECT_EQ(focusedName(), "b3");

  in().axis(1, 0, -0.9f);
  frame();
  EXPECT_EQ(focusedName(), "b2");
  // The stick has to come back to the centre before a second push counts as a new step rather than
  // as the first one still held.
  in().axis(1, 0, 0.0f);
  frame();
  in().axis(1, 0, -0.9f);
  frame();
  EXPECT_EQ(focusedName(), "b1");
  in().axis(1, 0, 0.0f);
  in().controllerButton(1, 13, true);  // d-pad right
  frame();
  in().controllerButton(1, 13, false);
  frame();
  EXPECT_EQ(focusedName(), "b2");
}

TEST_F(UiFocusTest, ASliderTakesLeftAndRightAsStepsOfItsValue) {
  Slider& volume = ui::MakeSlider("Volume", *screen, {0.5f, 0.5f}, {0, 0}, {600, 60},
                                  Color::white(), Color::white(), true);
  volume.setValue(0.5f);
  button("done", *screen, {0, -300});
  ASSERT_TRUE(ui().setFocus(volume));
  // A step that changes the value also returns true, though the focus stays on the slider. Each is
  // worth 0.1: 0.5 goes to 0.6, then two steps left give 0.4.
  EXPECT_TRUE(ui().moveFocus(Step::Right));
  EXPECT_NEAR(volume.value(), 0.6f, 1e-5f);
  ui().moveFocus(Step::Left);
  ui().moveFocus(Step::Left);
  EXPECT_NEAR(volume.value(), 0.4f, 1e-5f);
  // A click at the slider's centre would set 0.5, so the value staying at 0.4 shows that Enter is
  // not handled as a touch there.
  tap(KeyCode::Return);
  EXPECT_NEAR(volume.value(), 0.4f, 1e-5f) << "Enter does not set it from the middle";
  EXPECT_TRUE(ui().moveFocus(Step::Down));
  EXPECT_EQ(focusedName(), "done");
}

TEST_F(UiFocusTest, AScrollViewFollowsTheFocus) {
  GameObject& view = ui::MakeRect("Levels", *screen, {0.5f, 0.5f}, {0, 0}, {1000, 300});
  view.AddComponent<Image>();
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = ui::MakeRect("Content", view, {0, 0.5f}, {0, 0}, {0, 300});
  // With the pivot on its left edge, the content grows to the right as the layout widens it. Ten
  // items of 200 and nine gaps of 40 make 2360, which leaves 1360 to scroll in a view 1000 wide.
  content.GetComponent<RectTransform>()->pivot = {0, 0.5f};
  content.AddComponent<HorizontalLayout>().spacing = 40;
  scroll.content = content.GetComponent<RectTransform>();
  for (int i = 0; i < 10; ++i) {
    Button& b =
        ui::MakeButton(Numbered("L", i), content, {0, 0.5f}, {0, 0}, {200, 200}, Color::white());
    b.playClickSound = false;
  }
  Button& below = button("back", *screen, {0, -400});
  ASSERT_EQ(focusedName(), "L0");

  // Compares the left edge of corner 0 and the right edge of corner 2 with the view's own,
  // allowing half a unit for rounding. Only the horizontal extent is checked.
  auto visible = [&](const std::string& name) {
    Vec2 v[4], it[4];
    view.GetComponent<RectTransform>()->canvasCorners(v);
    content.transform().Find(name)->gameObject().GetComponent<RectTransform>()->canvasCorners(it);
    return it[0].x >= v[0].x - 0.5f && it[2].x <= v[2].x + 0.5f;
  };
  for (int i = 1; i < 10; ++i) {
    ASSERT_TRUE(ui().moveFocus(Step::Right));
    ASSERT_EQ(focusedName(), Numbered("L", i));
    EXPECT_TRUE(visible(Numbered("L", i))) << i;
  }
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 1.0f, 0.05f);
  EXPECT_FALSE(ui().moveFocus(Step::Right));
  ASSERT_TRUE(ui().moveFocus(Step::Down));
  EXPECT_EQ(ui().focused(), &below);
  ASSERT_TRUE(ui().moveFocus(Step::Up));
  // Which item Up lands on is left open; it only has to be one that is fully in view.
  EXPECT_TRUE(visible(focusedName()));

  // An item scrolled out of sight is still a press away: Enter clicks the focused one.
  int clicked = 0;
  content.transform().Find("L0")->gameObject().GetComponent<Button>()->onClick.AddListener(
      [&] { ++clicked; });
  // Nine steps are enough from any item; the surplus ones stop at L0.
  for (int i = 0; i < 10; ++i) ui().moveFocus(Step::Left);
  EXPECT_EQ(focusedName(), "L0");
  EXPECT_TRUE(visible("L0"));
  tap(KeyCode::Return);
  EXPECT_EQ(clicked, 1);
}

}  // namespace
