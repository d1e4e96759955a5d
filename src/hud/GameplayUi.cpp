/*
 * Builds the in-level canvas and fills a UIController with references to what it made.
 * BuildGameplayUi sets up the root, its controller and its sounds, then runs the screen builders
 * one after another; the two for the riding display and the touch controls are here. Order
 * matters: BuildControls works on the panel BuildHud stored in the controller, and the tutorial
 * bubbles copy button references stored just before them. Buttons call the controller by operation
 * name with the canvas as target, so those strings are part of the wiring.
 */
#include "hud/GameplayUi.h"

#include "data/ClipLibrary.h"
#include "hud/DeviceHint.h"
#include "hud/HudParts.h"
#include "hud/ScreenControls.h"
#include "hud/SplitHint.h"
#include "hud/Tutorialpanel.h"
#include "hud/UIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Template.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFactory.h"
#include "services/CueLook.h"
#include "services/GameplayUiKit.h"

namespace tf {

using namespace hudstyle;
using namespace hudkit;

namespace {
// Font Awesome 4.7 glyphs not in the toolkit's short list.
constexpr char32_t kForward = 0xf04e, kBackward = 0xf04a, kStop = 0xf04d, kUndo = 0xf0e2,
                   kArrowUp = 0xf062;
}  // namespace

UIController& BuildGameplayUi(Transform* parent, const std::string& storeLink) {
  // Lives until the function returns, so the objects and components below are all made within it.
  ConstructionScope scope;
  GameObject& canvas = ui::MakeCanvas("UIController", 10);
  if (parent) canvas.transform().SetParent(parent, false);
  // Narrow tablets keep the phone layout whole, with room above and below.
  canvas.GetComponent<Canvas>()->expand = true;
  ApplyUiScale(*canvas.GetComponent<Canvas>(), kHudLayoutNeeds);
  // The arrows ride the bike: the keys move a focus here only on the screens over the ride.
  canvas.GetComponent<Canvas>()->focusNeedsBlockingPanel = true;
  UIController& ui = canvas.AddComponent<UIController>();
  // An empty link leaves the value the controller already has.
  if (!storeLink.empty()) ui.storeLink = storeLink;
  AudioSource& source = canvas.AddComponent<AudioSource>();
  ui.audioSource = source;
  ui.Button_Sound = ClipLibrary::instance().get(clips::kClick);
  ui.tickSound = ClipLibrary::instance().get(clips::kTick);

  // The riding display has to come first, as BuildControls needs ui.inGameUIPanel. The full
  // screens follow it, so they are drawn over the display and the controls.
  hudbuild::BuildHud(ui, canvas);
  hudbuild::BuildControls(ui, canvas);
  hudbuild::BuildStartScreens(ui, canvas);
  hudbuild::BuildFailureScreens(ui, canvas);
  hudbuild::BuildCompleteScreen(ui, canvas);
  hudbuild::BuildPauseAndLoading(ui, canvas);
  return ui;
}

namespace hudbuild {

// Lays out the riding display on a panel filling the canvas and stores in ui the parts that change
// during a run. The small notices are made inactive and stored as objects, ready to be switched
// on.
void BuildHud(UIController& ui, GameObject& canvas) {
  GameObject& hud = ui::MakeFill("InGameUI", canvas);
  ui.inGameUIPanel = hud;

  // Top left: level number, and under it the stunt counter that pops on every flip.
  Image& level = Pill(hud, "LevelPill", {0, 1}, {210, -78}, {340, 96});
  ui::MakeIcon("Icon", level.gameObject(), {0, 0.5f}, {52, 0}, 40, fa::kFlagCheckered,
               Color::hex(kGold));
  ui.levelNumberText = Label(level.gameObject(), "Level", {0.5f, 0.5f}, {30, 2}, {230, 70},
                             "LEVEL 1", 46, kTitleFont);

  Image& stunts = Pill(hud, "StuntsPill", {0, 1}, {210, -192}, {340, 96});
  ui::MakeIcon("Icon", stunts.gameObject(), {0, 0.5f}, {52, 0}, 40, fa::kBolt, Color::hex(kGold));
  Text& stuntText =
      Label(stunts.gameObject(), "Stunts", {0.5f, 0.5f}, {30, 2}, {230, 70}, "0", 50, kTitleFont);
  ui.gameplayStuntsText = stuntText;
  // OutBack runs a little past its goal before settling, so the pill briefly grows beyond 1.3
  // within the quarter second.
  auto& grow = stunts.gameObject().AddComponent<TweenScale>();
  grow.from = Vec3(1.0f);
  grow.to = Vec3(1.3f, 1.3f, 1.0f);
  grow.duration = 0.25f;
  grow.ease = Ease::OutBack;
  stunts.gameObject().AddComponent<PanelAnimation>();

  // Top centre: race clock and progress bar.
  Image& clock = Pill(hud, "ClockPill", {0.5f, 1}, {0, -78}, {470, 112});
  ui::MakeIcon("Icon", clock.gameObject(), {0, 0.5f}, {62, 0}, 48, fa::kClock,
               Color(1, 1, 1, 0.85f));
  Text& timer = Label(clock.gameObject(), "Timer", {0.5f, 0.5f}, {30, 2}, {340, 90}, "00:00:00", 64,
                      kTitleFont);
  timer.outlineWidth = 2;
  timer.outlineColor = Color(0, 0, 0, 0.6f);
  ui.gameplayTimerText = timer;

  Image& hint =
      ui::MakeImage("TimerHint", hud, {0.5f, 1}, {340, -78}, {170, 84}, Color::hex(goodCue()), 42);
  // Sits just right of the clock: the clock is 470 wide and ends at 235, the hint is 170 wide
  // around 340 and starts at 255.
  hint.borderWidth = 4;
  hint.borderColor = Color(1, 1, 1, 0.9f);
  Label(hint.gameObject(), "Bonus", {0.5f, 0.5f}, {0, 2}, {150, 70}, "+5s", 52, kTitleFont);
  // Switching the hint on is enough to show it: it pops in by itself and is closed again after 1.6
  // seconds.
  hint.gameObject().AddComponent<AutoHide>().seconds = 1.6f;
  PopOnEnable(hint.gameObject());
  hint.gameObject().SetActive(false);
  ui.TimerHint = hint.gameObject();
  BuildSplitHint(ui, hud);

  // The value is the distance left, so the bar is turned round: it empties from the right.
  Image& barBack = Pill(hud, "ProgressBack", {0.5f, 1}, {0, -168}, {800, 44});
  (void)barBack;
  // The bar is 40 shorter and 24 lower than the pill behind it, which leaves a rim of 20 at the
  // ends and 12 above and below.
  Slider& bar = ui::MakeSlider("Progress", hud, {0.5f, 1}, {0, -168}, {760, 20}, Color::hex(kGreen),
                               Color::hex(0x33405a), true);
  // With a quarter of the distance left the value is 0.25, and the half turn puts the handle three
  // quarters of the way from the start icon to the finish flag.
  bar.transform().setLocalRotation(quat::Euler(0, 0, 180));
  // The bar only displays. White as the disabled colour keeps the switched-off state from tinting
  // it.
  bar.setInteractable(false);
  bar.disabledColor = Color::white();
  bar.setValue(1.0f, false);
  if (RectTransform* handle = bar.handleRect.get()) {
    if (auto* im = handle->gameObject().GetComponent<Image>()) im->color = Color::hex(kGold);
  }
  ui.playerProgressSlider = bar;
  // A child of the turned bar, so marks placed in here are turned too: local left is the right of
  // the screen.
  GameObject& marks = ui::MakeFill("CheckpointMarks", bar.gameObject());
  ui.checkpointsProgressSliderVal = marks;
  ui::MakeIcon("Start", hud, {0.5f, 1}, {-430, -168}, 34, fa::kBicycle, Color(1, 1, 1, 0.9f));
  ui::MakeIcon("Finish", hud, {0.5f, 1}, {430, -168}, 34, fa::kFlagCheckered, Color(1, 1, 1, 0.9f));

  // Top right: coins, pause and the hold-to-restart button.
  Image& coins = Pill(hud, "CoinsPill", {1, 1}, {-390, -78}, {260, 96});
  Icon& coin = ui::MakeIcon("Coin", coins.gameObject(), {0, 0.5f}, {50, 0}, 44, fa::kCircle,
                            Color::hex(kGold));
  coin.outlineWidth = 3;
  coin.outlineColor = Color::hex(0x9a6a00);
  ui.gameplayCoinsText =
      Label(coins.gameObject(), "Coins", {0.5f, 0.5f}, {28, 2}, {160, 70}, "0", 50, kTitleFont);

  Action(hud, "Pause", {1, 1}, {-112, -80}, {124, 124}, kBlue, fa::kPause, "", canvas,
         "PauseButton");
  // The click operation is left empty. The controller is told of the press and the release
  // separately instead, which is what lets it measure a hold.
  Button& restart = Action(hud, "Restart", {1, 1}, {-112, -226}, {104, 104}, kOrange, fa::kRefresh,
                           "", canvas, "");
  restart.onPointerDown.AddCall(canvas, "CheckpointButtonDown");
  restart.onPointerUp.AddCall(canvas, "CheckpointButtonUp");

  Image& wheelie = Pill(hud, "WheelieHint", {0.5f, 1}, {0, -260}, {620, 84});
  Text& wheelieText = Label(wheelie.gameObject(), "Text", {0.5f, 0.5f}, {0, 2}, {580, 64}, "", 38);
  wheelieText.shrinkToFit = true;
  // Enabling the hint writes its words again, so a change of device while the pill was hidden
  // shows up as soon as it appears.
  NameDeviceKeys(wheelieText.gameObject(), [](InputDevice d) -> std::string {
    if (d == InputDevice::Touch) return "Lean back to pull a wheelie!";
    return "Hold " + ActionLabel(InputAction::LeanBack, d) + " to pull a wheelie!";
  });
  wheelie.gameObject().SetActive(false);
  ui.wheeleBG = wheelie.gameObject();

  Image& perfect = Pill(hud, "PerfectLanding", {0.5f, 1}, {0, -340}, {300, 76});
  Label(perfect.gameObject(), "Text", {0.5f, 0.5f}, {0, 2}, {280, 64}, "PERFECT", 46, kTitleFont,
        Color::hex(kGold));
  // Neither this popup nor the wheelie hint has an AutoHide, so closing them is up to the code
  // that shows them.
  PopOnEnable(perfect.gameObject());
  perfect.gameObject().SetActive(false);
  ui.perfectPopup = perfect.gameObject();
}

// Adds the hold buttons, hop, the stunt buttons and then the tutorial bubbles to the panel
// BuildHud made, which must already be in ui.inGameUIPanel. The buttons are stored in ui before
// the bubbles are built, because the bubbles copy those references.
void BuildControls(UIController& ui, GameObject& canvas) {
  GameObject& hud = *ui.inGameUIPanel;
  // One row for each hold button. The button string is handed to TouchHoldButton, and field is a
  // pointer to member that says which UIController reference receives the finished object.
  struct Held {
    const char* name;
    const char* button;
    Vec2 anchor, pos, size;
    unsigned color;
    char32_t icon;
    Ref<GameObject> UIController::*field;
  };
  const Held held[] = {
      {"LeanBack", "Left", {0, 0}, {160, 160}, {220, 220}, kGlass, kUndo, &UIController::left},
      {"LeanForward",
       "Right",
       {0, 0},
       {420, 160},
       {220, 220},
       kGlass,
       fa::kRepeat,
       &UIController::right},
      {"Brake", "Brake", {1, 0}, {-440, 150}, {210, 210}, kRed, kStop, &UIController::brake},
      {"Accelerate",
       "Accelerate",
       {1, 0},
       {-170, 170},
       {250, 250},
       kGreen,
       kForward,
       &UIController::accelerate},
      {"Reverse",
       "Reverse",
       {1, 0},
       {-440, 375},
       {150, 150},
       kBlue,
       kBackward,
       &UIController::reverse},
  };
  for (const Held& h : held) {
    // The glass lean buttons let more of the track through (0.78) than the coloured ones (0.92).
    const Color base = Color::hex(h.color, h.color == kGlass ? 0.78f : 0.92f);
    // A corner radius of half the width makes the face round: 110 for the 220 wide lean buttons.
    Image& face = ui::MakeImage(h.name, hud, h.anchor, h.pos, h.size, base, h.size.x * 0.5f);
    face.gradient = Image::Gradient::Vertical;
    // Each channel is lightened by 0.15 and held at 1, so 0.9 becomes 1.0 and not 1.05; the
    // opacity stays that of the base.
    face.gradientColor = Color(std::min(1.0f, base.r + 0.15f), std::min(1.0f, base.g + 0.15f),
                               std::min(1.0f, base.b + 0.15f), base.a);
    face.borderWidth = 6;
    face.borderColor = Color(1, 1, 1, 0.55f);
    // A plain image has to be made a target for touches, or the TouchHoldButton on it would have
    // nothing to react to.
    face.raycastTarget = true;
    ui::MakeIcon("Icon", face.gameObject(), {0.5f, 0.5f}, {0, 0}, h.size.x * 0.36f, h.icon);
    TouchHoldButton& hold = face.gameObject().AddComponent<TouchHoldButton>();
    hold.button = h.button;
    ui.*h.field = face.gameObject();
  }
  Button& hop = Action(hud, "Hop", {1, 0}, {-170, 430}, {170, 170}, kOrange, kArrowUp, "", canvas,
                       "BikeBunnyHop", 0.0f);
  if (auto* im = hop.gameObject().GetComponent<Image>()) im->cornerRadius = 85;
  // Hop is a single press, so it is an ordinary button with a shortcut for the Hop action, where
  // the controls above are held.
  hop.gameObject().AddComponent<KeyShortcut>().action = "Hop";
  ui.hop = hop.gameObject();

  ScreenControls& controls = hud.AddComponent<ScreenControls>();
  // The order of this list is what mirrorSlots counts by: 0 lean back, 1 lean forward, 2 brake, 3
  // accelerate, 4 reverse, 5 hop, and then the stunts at 6 to 8. A control added or moved here
  // needs mirrorSlots changed with it.
  for (Ref<GameObject> UIController::*f :
       {&UIController::left, &UIController::right, &UIController::brake, &UIController::accelerate,
        &UIController::reverse, &UIController::hop})
    controls.controls.push_back(ui.*f);
  // The first operation has no number in its name, so the three are listed instead of being built
  // from i.
  const char* stuntOps[] = {"StuntStart", "StuntStart_2", "StuntStart_3"};
  for (int i = 0; i < 3; ++i) {
    // The centres fall at 110, 240 and 370; with a width of 112 that leaves 18 between neighbours.
    Button& s = Action(hud, "Stunt" + std::to_string(i + 1), {0, 0}, {110.0f + i * 130.0f, 370},
                       {112, 112}, 0x7a4fd6, fa::kStar, "", canvas, stuntOps[i]);
    if (auto* im = s.gameObject().GetComponent<Image>()) im->cornerRadius = 56;
    // Counts on the digit key codes following one another: i = 2 gives the second code after
    // Alpha1.
    s.gameObject().AddComponent<KeyShortcut>().key =
        static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i);
    Label(s.gameObject(), "Number", {1, 0}, {-18, 20}, {40, 40}, std::to_string(i + 1), 30,
          kTitleFont, Color::hex(kGold));
    controls.controls.push_back(s.gameObject());
  }
  // Left-handed, lean back stays left of lean forward and the stunts still read 1, 2, 3.
  controls.mirrorSlots = {1, 0, 2, 3, 4, 5, 8, 7, 6};

  // Tutorial hints: one bubble per control, centred over the track. Each closes itself
  // once its control is used and gives back the controls taught so far: level 1 teaches
  // throttle, brake and reverse; level 2 adds hop, then lean back, then lean forward.
  using Type = Tutorialpanel::TutorialType;
  using Field = Ref<GameObject> UIController::*;
  // One row for each lesson. For touch the bubble shows touchText as it is; for other devices the
  // sentence is put together from verb, key names, orButton and purpose. restores lists the
  // controls handed back when the bubble closes.
  struct Hint {
    const char* name;
    const char* touchText;
    const char* verb;      // "Hold" or "Press", before the keys
    InputAction action;    // whose keys or pad buttons it names
    const char* orButton;  // the on-screen button beside the keys, while those show
    const char* purpose;
    char32_t icon;
    Field field;
    Type type;
    std::vector<Field> restores;
  };
  // The base set that each lesson gives back; the level 2 lessons add to it.
  const std::vector<Field> riding = {&UIController::accelerate, &UIController::brake,
                                     &UIController::reverse};
  // Takes the list by value, so riding itself stays unchanged for the rows after.
  auto plus = [](std::vector<Field> v, std::initializer_list<Field> more) {
    v.insert(v.end(), more);
    return v;
  };
  // The rows are not in teaching order: hop stands last, though its control is the first one added
  // to the riding set, and both lean lessons already include it.
  const Hint hints[] = {
      {"RaceHint", "Hold the green button to ride", "Hold", InputAction::Accelerate,
       "the green button", "to ride", kForward, &UIController::raceTutorial, Type::race, riding},
      {"BrakeHint", "Hold the red button to brake", "Hold", InputAction::Brake, "the red button",
       "to brake", kStop, &UIController::brakeTutorial, Type::brake, riding},
      {"ReverseHint", "Hold the blue button to roll back", "Hold", InputAction::Reverse,
       "the blue button", "to roll back", kBackward, &UIController::reverseTutorial, Type::reverse,
       riding},
      {"LeanBackHint", "Hold to lean back", "Hold", InputAction::LeanBack, "the lean button",
       "to lean back", kUndo, &UIController::leftTutorial, Type::leftTilt,
       plus(riding, {&UIController::hop, &UIController::left})},
      {"LeanForwardHint", "Hold to lean forward", "Hold", InputAction::LeanForward,
       "the lean button", "to lean forward", fa::kRepeat, &UIController::rightTutorial,
       Type::rigtTile,
       plus(riding, {&UIController::hop, &UIController::left, &UIController::right})},
      {"HopHint", "Tap the orange button to hop", "Press", InputAction::Hop,
       "tap the orange button", "to hop", kArrowUp, &UIController::hopTutorial, Type::hop,
       plus(riding, {&UIController::hop})},
  };
  for (const Hint& h : hints) {
    // Held to the middle of the screen, so on taller screens it stays clear of the rider.
    Image& bubble = Pill(hud, h.name, {0.5f, 0.5f}, {0, 20}, {900, 110});
    bubble.color = Color::hex(kGlass, 0.86f);
    ui::MakeIcon("Icon", bubble.gameObject(), {0, 0.5f}, {70, 0}, 50, h.icon, Color::hex(kGold));
    Text& text = Label(bubble.gameObject(), "Text", {0.5f, 0.5f}, {40, 2}, {740, 80}, "", 44);
    text.shrinkToFit = true;
    // h is captured by copy because the hints array is gone once this function returns, while the
    // words are asked for throughout the ride.
    NameDeviceKeys(text.gameObject(), [h](InputDevice d) -> std::string {
      if (d == InputDevice::Touch) return h.touchText;
      const std::string keys = std::string(h.verb) + " " + ActionLabel(h.action, d);
      // Keys alone once the on-screen buttons are gone (keys or pad in use); both while they
      // show (mouse, or nothing used yet).
      if (d == InputDevice::Keyboard || d == InputDevice::Pad) return keys + " " + h.purpose;
      // The hop row becomes "Press", the key names, then ", or tap the orange button, to hop".
      return keys + ", or " + h.orButton + ", " + h.purpose;
    });
    PopOnEnable(bubble.gameObject(), 0.6f);
    Tutorialpanel& lesson = bubble.gameObject().AddComponent<Tutorialpanel>();
    lesson.GetTutorialType = h.type;
    // Copies each reference as it stands now, which is why the buttons above had to be stored
    // first.
    for (Field f : h.restores) lesson.ActivatebuttonOnDisable.push_back(ui.*f);
    lesson.brakeshown = h.type == Type::hop;
    bubble.gameObject().SetActive(false);
    ui.*h.field = bubble.gameObject();
  }
  Image& back = Pill(hud, "BackAtCheckpoint", {0.5f, 0}, {0, 560}, {900, 110});
  Label(back.gameObject(), "Text", {0.5f, 0.5f}, {0, 2}, {840, 80},
        "Back at the checkpoint: try again!", 44);
  back.gameObject().AddComponent<AutoHide>().seconds = 3.0f;
  back.gameObject().SetActive(false);
  // Despite its name, hintActive holds this checkpoint notice and none of the tutorial bubbles.
  ui.hintActive = back.gameObject();
}

}  // namespace hudbuild
}  // namespace tf
